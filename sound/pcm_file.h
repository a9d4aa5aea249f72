#pragma once
// PCMFILE: one sound-file slot of a project (100 per project). A slot is free exactly when
// Data is null. The samples stay scrambled with the sound-data key while they are held here.
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <functional>

struct PCMFILE {
    static constexpr int NumSlots = 100;

    // The sound list's view of a slot's volume: "<percent>%" in the slot's row. The main window
    // installs it; unset, the volume is only stored.
    static inline std::function<void(int slot, int percent)> ShowVolumeView;

    uint8_t Volume = 100;      // playback volume in percent
    int Index = 0;             // the slot's own number 0..99
    QString Name;              // file name as the sound list shows it
    uint8_t* Data = nullptr;   // owned, malloc/free
    int Size = 0;              // bytes in Data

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
    // Stores the volume byte and shows it as the sound of the given slot's. Returns percent, or
    // 0 (and changes nothing) when slot is not one of the project's slots.
    int SetVolume(int slot, int percent);
};
