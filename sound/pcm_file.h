#pragma once
// PCMFILE: one sound-file slot of a project (100 per project). A slot is free exactly when
// Data is null. The samples stay scrambled with the sound-data key while they are held here.
#include <QString>
#include <cstdint>
#include <cstdlib>

class SoundProject;

struct PCMFILE {
    static constexpr int NumSlots = 100;

    uint8_t Volume = 100;      // playback volume in percent
    int Index = 0;             // the slot's own number 0..99
    QString Name;              // file name as the sound list shows it
    uint8_t* Data = nullptr;   // owned, malloc/free
    int Size = 0;              // bytes in Data
    // The project whose slot this is: a new volume is told through its signals (the sound
    // list shows it). Null for a slot of no project (the second project's).
    SoundProject* Owner = nullptr;

    PCMFILE() = default;
    PCMFILE(const PCMFILE&) = delete;
    PCMFILE& operator=(const PCMFILE&) = delete;
    ~PCMFILE() { std::free(Data); }

    // Frees the data; data null, size 0, name empty, volume 100; the index is kept.
    void Clear()
    {
        std::free(Data);
        Data = nullptr;
        Size = 0;
        Name.clear();
        Volume = 100;
    }
    uint8_t GetVolume() const { return Volume; }
    // Stores the volume byte and tells it as the volume of the given slot. Returns percent, or
    // 0 (and changes nothing) when slot is not one of the project's slots.
    int SetVolume(int slot, int percent);
};
