#include "sound/sound_volume.h"

#include <cstdlib>
#include <vector>

#include "app/file_helpers.h"

void ApplyVolume(uint8_t* samples, int length, int volume)
{
    if (!samples || length <= 0 || volume == 100)
        return;
    const float f = static_cast<float>(volume * 0.01);
    for (int i = 0; i < length; ++i) {
        const float d = static_cast<float>(static_cast<int>(samples[i]) - 128);
        const float scaled = d * f;
        const float x = 128.0f + scaled;
        // Truncation toward zero of x + 0.5 (negative results end at 0 through the limit).
        const double rounded = static_cast<double>(x) + 0.5;
        int v;
        if (rounded <= 0.0)
            v = 0;
        else if (rounded >= 255.0)
            v = 255;
        else
            v = static_cast<int>(rounded);
        samples[i] = static_cast<uint8_t>(v);
    }
}

int SamplePeak(const uint8_t* samples, int length)
{
    int peak = 0;
    if (!samples)
        return 0;
    for (int i = 0; i < length; ++i) {
        const int d = std::abs(static_cast<int>(samples[i]) - 128);
        if (d > peak)
            peak = d;
    }
    return peak;
}

int VolumeForPeak(int peak)
{
    // A silent sound has no peak to scale to: it gets the largest factor.
    const double p = peak > 0 ? static_cast<double>(peak) : 0.00001;
    float factor = static_cast<float>(128.0 / p);
    if (factor > 2.559999)
        factor = 2.56f;
    return static_cast<int>(static_cast<double>(factor) * 100.0);
}

int ProposeVolume(const uint8_t* scrambledSamples, int length)
{
    if (!scrambledSamples || length <= 0)
        return VolumeForPeak(0);
    std::vector<uint8_t> copy(scrambledSamples, scrambledSamples + length);
    XorWithKey(copy.data(), length, SoundDataKey);
    return VolumeForPeak(SamplePeak(copy.data(), length));
}
