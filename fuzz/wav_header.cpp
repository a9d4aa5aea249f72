// The WAV header check on arbitrary bytes: it must accept or refuse without reading outside
// the buffer, and an accepted file's samples must lie inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "sound/wav_file.h"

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
