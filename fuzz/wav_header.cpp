// The WAV header check on arbitrary bytes: it must accept or refuse without reading outside
// the buffer, and an accepted file's samples must lie inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/seeds.h"
#include "sound/wav_file.h"

namespace {

void put16(std::vector<uint8_t>& b, uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
void put32(std::vector<uint8_t>& b, uint32_t v) { put16(b, uint16_t(v)); put16(b, uint16_t(v >> 16)); }
void putText(std::vector<uint8_t>& b, const char* s) { b.insert(b.end(), s, s + std::strlen(s)); }

// 16 kHz, 8-bit unsigned mono PCM with a format block of blockLength (16 or 18) bytes.
std::vector<uint8_t> wav(uint32_t blockLength, uint32_t samples)
{
    std::vector<uint8_t> b;
    putText(b, "RIFF");
    put32(b, 20 + blockLength + samples);
    putText(b, "WAVEfmt ");
    put32(b, blockLength);
    put16(b, 1);       // PCM
    put16(b, 1);       // mono
    put32(b, 16000);   // samples per second
    put32(b, 16000);   // bytes per second
    put16(b, 1);       // block align
    put16(b, 8);       // bits per sample
    if (blockLength == 18)
        put16(b, 0);
    putText(b, "data");
    put32(b, samples);
    for (uint32_t i = 0; i < samples; ++i)
        b.push_back(uint8_t(128 + (i % 32) - 16));
    return b;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzseeds::writeSeedsIfAsked([](const char* folder) {
        fuzzseeds::writeSeed(folder, "fmt16.wav", wav(16, 100));
        fuzzseeds::writeSeed(folder, "fmt18.wav", wav(18, 300));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exactly sized copy, so that the sanitizer sees any read past the end.
    auto* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size)
        std::memcpy(copy, data, size);
    const uint8_t* samples = nullptr;
    const uint32_t n = CheckWavHeader(size ? copy : nullptr, size, &samples);
    if (n != 0) {
        if (!samples || samples < copy || size_t(samples - copy) + n > size)
            std::abort();
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < n; ++i)
            sum = uint8_t(sum + samples[i]);
    } else if (samples) {
        std::abort();
    }
    std::free(copy);
    return 0;
}
