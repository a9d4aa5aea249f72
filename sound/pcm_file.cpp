#include "sound/pcm_file.h"

#include "sound/sound_project.h"

int PCMFILE::SetVolume(int slot, int percent)
{
    if (slot < 0 || slot >= NumSlots)
        return 0;
    Volume = uint8_t(percent);
    if (Owner)
        emit Owner->volumeChanged(slot, percent);
    return percent;
}
