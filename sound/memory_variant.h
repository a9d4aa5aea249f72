#pragma once
// The decoder's memory variant, chosen with the 8Mb / 16Mb radio buttons of the sound page
// (TForm1::FxxMb_RadioButtonClick is the only writer).
//   FlashSize     bounds the compiled sound image
//   SoundMemSize  the room for sound samples: FlashSize less the 0x1C00 bytes of tables
extern int FlashSize;
extern int SoundMemSize;

inline constexpr int kFlashSize8Mb = 0xFFFFF;      // one less than 1 MiB
inline constexpr int kSoundMemSize8Mb = 0xFE3FF;
inline constexpr int kFlashSize16Mb = 0x200000;
inline constexpr int kSoundMemSize16Mb = 0x1FE400;
