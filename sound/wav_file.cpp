#include "sound/wav_file.h"

#include <cstring>

namespace {

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

} // namespace

uint32_t CheckWavHeader(const uint8_t* image, size_t size, const uint8_t** samples)
{
    if (samples)
        *samples = nullptr;
    // The fixed part up to the format block length must be there before anything is read.
    if (!image || size < 20)
        return 0;
    if (std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVEfmt ", 8) != 0)
        return 0;
    const uint32_t blockLength = le32(image + 16);
    if (blockLength != 16 && blockLength != 18)
        return 0;
    const size_t header = 28 + size_t(blockLength);  // 44 or 46
    if (size < header)
        return 0;
    if (le16(image + 20) != 1 || le16(image + 22) != 1 || le32(image + 24) != 16000 || le16(image + 34) != 8)
        return 0;
    // The data chunk must follow the format block directly.
    const uint8_t* data = image + 20 + blockLength;
    if (std::memcmp(data, "data", 4) != 0)
        return 0;
    const uint32_t n = le32(data + 4);
    // Compared in size_t after the header check: no wrap-around for any 32-bit length.
    if (size_t(n) > size - header || n < kMinWavSamples)
        return 0;
    if (samples)
        *samples = image + header;
    return n;
}
