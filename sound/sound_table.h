#pragma once
// SOUNDTABLE: one sound table of the engine-sound scheme. The session holds 128 records indexed
// by table number (Session::SoundTable()); record 0 belongs to no table.
// The first 22 bytes are laid out as the packed image copies them, so keep their order.
#include <QString>
#include <cstdint>

class SoundProject;

struct SOUNDTABLE {
    // The twelve sound slots: Init1, Loop1, End1, ... Init4, Loop4, End4 (255 = empty).
    uint8_t Init1 = 255, Loop1 = 255, End1 = 255;
    uint8_t Init2 = 255, Loop2 = 255, End2 = 255;
    uint8_t Init3 = 255, Loop3 = 255, End3 = 255;
    uint8_t Init4 = 255, Loop4 = 255, End4 = 254;
    uint8_t SMax = 0;
    uint8_t SMaxOver = 0;
    uint8_t SMin = 0;
    uint8_t SMinOver = 0;
    int8_t AccTreshold = 0;
    uint8_t AccTresholdOver = 0;
    uint8_t DecTreshold = 0;
    uint8_t DecTresholdOver = 0;
    uint8_t NextSound = 0;
    uint8_t ASpeed = 0;
    uint8_t MinPlay = 0;
    uint8_t MaxPlay = 0;
    uint8_t Flags = 0;          // bit 7: RequireEngine
    uint8_t Volume = 100;
    uint8_t Image[24] = {};     // packed image for the decoder
    QString SlotNames[12];      // file name of the sound in each slot
    int Number = 0;             // the table's own number 1..127
    QString Name;
    // The project whose table this is: a new name or new flags are told through its signals
    // (the windows show them). Null for a record on its own, whose changes reach it alone.
    SoundProject* Owner = nullptr;

    SOUNDTABLE();

    void Reset();
    void SetName(const QString& name);
    QString GetName() const;
    uint8_t SetFlags(uint8_t flags);
    int PackImage();
};

// The twelve slot bytes of a table in slot order (Init1, Loop1, End1, ... End4).
inline constexpr uint8_t SOUNDTABLE::* kSlotBytes[12] = {
    &SOUNDTABLE::Init1, &SOUNDTABLE::Loop1, &SOUNDTABLE::End1, &SOUNDTABLE::Init2,
    &SOUNDTABLE::Loop2, &SOUNDTABLE::End2,  &SOUNDTABLE::Init3, &SOUNDTABLE::Loop3,
    &SOUNDTABLE::End3,  &SOUNDTABLE::Init4, &SOUNDTABLE::Loop4, &SOUNDTABLE::End4,
};

// The five links of a table to the tables that follow it, in the table editor's order.
inline constexpr uint8_t SOUNDTABLE::* kLinkBytes[5] = {
    &SOUNDTABLE::SMaxOver, &SOUNDTABLE::SMinOver, &SOUNDTABLE::AccTresholdOver,
    &SOUNDTABLE::DecTresholdOver, &SOUNDTABLE::NextSound,
};
