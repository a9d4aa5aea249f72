#pragma once
// The decoder's memory variants, chosen with the 8Mb / 16Mb radio buttons of the sound page and
// kept by the project (SoundProject::SetMemoryVariant):
//   flash size      bounds the compiled sound image
//   sound memory    the room for sound samples: the flash size less the 0x1C00 bytes of tables
inline constexpr int kFlashSize8Mb = 0xFFFFF;      // one less than 1 MiB
inline constexpr int kSoundMemSize8Mb = 0xFE3FF;
inline constexpr int kFlashSize16Mb = 0x200000;
inline constexpr int kSoundMemSize16Mb = 0x1FE400;
