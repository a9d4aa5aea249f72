#pragma once
// The one WAV layout the decoder's sounds are imported from: RIFF/WAVE, a PCM format block of
// 16 or 18 bytes directly followed by the "data" chunk, 16000 samples per second, 8-bit
// unsigned, mono, at least 100 samples.
#include <cstddef>
#include <cstdint>

#include "sound/memory_variant.h"

// The smallest number of samples a sound file may hold.
inline constexpr uint32_t kMinWavSamples = 100;

// The largest sound file that is read at all (a WAV or a raw one): the sound room of the larger
// memory variant and 64 KiB for a header and whatever follows the samples. A larger file
// could never be added, so it is refused before it takes any memory.
inline constexpr uint64_t kMaxSoundFileSize = uint64_t(kSoundMemSize16Mb) + 64 * 1024;

// Checks the file image (size bytes) and returns the number of samples n with *samples
// pointing at the first one inside image; 0 with *samples null when the image is not such a
// file, is shorter than its header, holds fewer than n bytes after the header, or has fewer
// than kMinWavSamples samples. Reads nothing outside image[0, size).
uint32_t CheckWavHeader(const uint8_t* image, size_t size, const uint8_t** samples);
