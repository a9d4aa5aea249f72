#pragma once
// T_P2: the second (reference) project, opened read-only as a source of sounds (global P2).
#include <QString>
#include <cstdint>

#include "sound/pcm_file.h"

class T_P2 {
public:
    PCMFILE Files[100];
    uint8_t NumFiles = 0;
    QString FileName;
    uint32_t Loaded = 0;

    // Stubs: the second project fills these in.
    uint32_t Open() { return 0; }
    uint8_t Load(const QString& path) { (void)path; return 0; }
    int Clear() { return 0; }
};
