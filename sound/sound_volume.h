#pragma once
// Volume scaling of 8-bit unsigned mono samples (silence = 128) and the volume proposal made
// from a sound's peak. Pure functions over byte buffers.
//
// The arithmetic rounds to single precision at every step, as the decoder images have always
// been built; the build keeps fused multiply-add off so that the bytes do not change.
#include <cstdint>

// Scales length samples in place by volume percent: 100 leaves them untouched; otherwise each
// sample s becomes 128 + (s - 128) * f with f = volume / 100 in single precision, rounded half
// up and limited to 0..255.
void ApplyVolume(uint8_t* samples, int length, int volume);

// The largest |s - 128| over the samples (0..128); 0 for an empty buffer.
int SamplePeak(const uint8_t* samples, int length);

// The volume that brings the given peak to full scale: 128 / peak in single precision, capped
// at 2.56, times 100 truncated (peak 64 -> 200, 100 -> 127, 0 or below 51 -> 255).
int VolumeForPeak(int peak);

// The proposal for a sound kept scrambled with the sound-data key: unscrambles a copy, finds
// its peak and returns VolumeForPeak. The samples themselves are not changed.
int ProposeVolume(const uint8_t* scrambledSamples, int length);
