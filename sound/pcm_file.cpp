#include "sound/pcm_file.h"

int PCMFILE::SetVolume(int slot, int percent)
{
    if (slot < 0 || slot >= NumSlots)
        return 0;
    Volume = uint8_t(percent);
    if (ShowVolumeView)
        ShowVolumeView(slot, percent);
    return percent;
}
