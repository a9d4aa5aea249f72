#include "sound/memory_variant.h"

// The 8Mb variant is the one checked in the layout; FormCreate confirms it from the buttons.
int FlashSize = kFlashSize8Mb;
int SoundMemSize = kSoundMemSize8Mb;
