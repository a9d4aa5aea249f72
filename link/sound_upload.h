#pragma once
// The sound upload: a compiled sound image (sound/image_compiler.h) and the project's CV set
// written into the linked sound decoder.
//
// In this order, each step only after the one before succeeded:
//   1. the decoder is read again (PROG::ConnectSoundDecoder) and its sound flash, told by its
//      name, must hold the image;
//   2. the project's CV set goes into the decoder's CV image (the caller's writeCVSet: the
//      project's T_CVs::WriteAll), which the decoder checks first: nothing is erased before it
//      has accepted the values, nor in a decoder whose firmware is not whole (an update that
//      stopped halfway), which the CV set's step finds (reading the loader's mark) and tells;
//   3. the sound flash: the 64 KB sectors the image covers erased, then the image written in
//      blocks that never cross a 256-byte flash page (a block the erase left as it is, all
//      0xFF, is not sent); then the image's first 0x1C00 bytes and the first and last block
//      written in each sector read back, a block that differs written once more;
//   4. three blocks the decoder's controller keeps, each read back as it is programmed and
//      written once more when it differs: the function-key block at 0xDA00 (second generation
//      on), the sound slots' start and end addresses at 0xEC00, and the compiled sound tables
//      (image 0x0800..0x17EF) at 0xDC00.
// The progress shows on the programming page through the link's signals (Prog1, Prog2, Bytes,
// Loaded).
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "link/prog.h"

struct SoundUploadSettings {
    static constexpr int kFunctionKeyBytes = 100;

    // Step 2: writes the project's CV set into the linked decoder, telling the user in a box of
    // its own why the decoder would not take it, or that its firmware is not whole
    // (PROG::FirmwareIncomplete set). 0 when it took it; unset: the upload fails there.
    std::function<int(PROG& link)> writeCVSet;
    // The open project's decoder generation: from the second on the function keys go too.
    int generation = 0;
    // "Не переписывать звуковые файлы": only the first sector (tables, header, name and the
    // sounds that start there) is rewritten; the sounds above 64 KB stay as they are.
    bool onlyHeaders = false;
    int imageSize = 0;       // the bytes the image buffer holds (FlashSize)
    // The function-key block: bytes 0..5 the running states' sound tables (stop, drive, light;
    // forward and reverse), 20 + 2(k - 1) and 21 + 2(k - 1) those of key Fk; 0xFF elsewhere.
    std::array<uint8_t, kFunctionKeyBytes> functionKeys;
};

// Writes image bytes 0..n-1 (n from the compiler). Results:
//    1 written;
//    0 failed once the decoder was reached (a write that did not read back right included), or
//      the decoder did not take the CV set or has too little memory (those tell why in a box of
//      their own first);
//   -1 no decoder answered;
//   -2 no image;
//   kSoundUploadFirmwareIncomplete the decoder's firmware is not whole: nothing written, the
//      link left up, and the user told so by the CV set's step (nothing more to say).
constexpr int kSoundUploadFirmwareIncomplete = -3;
int ProgramSoundDecoder(PROG* prog, const uint8_t* image, int n, const SoundUploadSettings& settings);

// What the user is told of an upload's other results (caption "Programmer").
QString SoundUploadMessage(int result);
