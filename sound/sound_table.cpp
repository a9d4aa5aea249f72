#include "sound/sound_table.h"

#include "sound/sound_project.h"

// Construction leaves every field at its reset value (the member initialisers).
SOUNDTABLE::SOUNDTABLE() = default;

// Back to an unused table; the number and the owner stay, the packed image is left as it is
// (the compiler packs it afresh). Nothing is told: the name goes without a word.
void SOUNDTABLE::Reset()
{
    for (uint8_t SOUNDTABLE::* s : kSlotBytes)
        this->*s = 255;
    End4 = 254;
    SMax = SMaxOver = SMin = SMinOver = 0;
    AccTreshold = 0;
    AccTresholdOver = DecTreshold = DecTresholdOver = NextSound = ASpeed = 0;
    MinPlay = MaxPlay = 0;
    Flags = 0;
    Volume = 100;
    for (QString& n : SlotNames)
        n.clear();
    Name.clear();
}

void SOUNDTABLE::SetName(const QString& name)
{
    Name = name;
    if (Owner)
        emit Owner->tableNameChanged(*this);
}

QString SOUNDTABLE::GetName() const { return Name; }

uint8_t SOUNDTABLE::SetFlags(uint8_t flags)
{
    Flags = flags;
    if (Owner)
        emit Owner->tableFlagsChanged(*this);
    return Flags;
}

int SOUNDTABLE::PackImage()
{
    const uint8_t bytes[22] = {Init1, Loop1, End1, Init2, Loop2, End2, Init3, Loop3, End3,
                               Init4, Loop4, End4, SMax, SMaxOver, SMin, SMinOver,
                               uint8_t(AccTreshold), AccTresholdOver, DecTreshold,
                               DecTresholdOver, NextSound, ASpeed};
    for (int i = 0; i < 22; ++i)
        Image[i] = bytes[i];
    Image[22] = uint8_t(MaxPlay * 16 + MinPlay);
    Image[23] = Flags;
    return 1;
}
