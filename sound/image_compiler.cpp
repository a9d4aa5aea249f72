#include "sound/image_compiler.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "app/file_helpers.h"
#include "platform/cp1251.h"
#include "sound/compiler_layout.h"
#include "sound/sound_list.h"
#include "sound/sound_table.h"
#include "sound/sound_volume.h"

void PutAddr24(uint32_t address, uint8_t* out)
{
    out[0] = static_cast<uint8_t>((address >> 16) & 0xFF);
    out[1] = static_cast<uint8_t>((address >> 8) & 0xFF);
    out[2] = static_cast<uint8_t>(address & 0xFF);
}

bool CompileSound::holdsSound() const
{
    return listName != kEmptyRow && data && size > 0;
}

QString RandomTableError(const SOUNDTABLE* tables, int t)
{
    // Only numbers of real tables may index the table array; a damaged list binds nothing.
    if (t < 1 || t > 127 || !tables)
        return QStringLiteral("Недопустимый номер звуковой таблицы ") + QString::number(t);
    if (tables[t].MaxPlay >= 1)
        return {};
    return QStringLiteral("Ошибка в звуковой таблице \"") + tables[t].GetName() +
           QStringLiteral("\".\nЧтобы случайный звук не звучал бесконечно\nу него должен быть определен параметр MaxPlay>0");
}

namespace {

using namespace compiler_layout;

uint8_t lowByte(int v) { return static_cast<uint8_t>(v & 0xFF); }

// The steam-shift values with their error texts, in the order they are checked.
struct SteamShiftField {
    platform::TypedInt CompileInput::*value;
    int offset;
    const char* message;
};
const SteamShiftField kSteamShift[] = {
    {&CompileInput::steamMin, 0x181F, "Не допустимое значение 'Минимальный сдвиг цилиндров'"},
    {&CompileInput::steamMax, 0x1820, "Не допустимое значение 'Максимальный сдвиг цилиндров'"},
    {&CompileInput::steamInc, 0x1821, "Не допустимое значение 'Увеличение сдвига цилиндров'"},
};

class Compiler {
public:
    explicit Compiler(const CompileInput& in) : in_(in) {}

    // The slot whose list row shows name, as the decoder refers to it: 0 when the slot stays as
    // the list state says (no name), 1 when it was resolved, -1 (error set) when no slot holds
    // that sound.
    int resolve(uint8_t* reference, const QString& name, uint8_t* listState)
    {
        if (name.isEmpty()) {
            *reference = *listState;
            return 0;
        }
        // "..." marks an empty row; it is never the name of a sound. A row that shows the name
        // without holding samples is as good as missing: its reference would point the
        // decoder at an empty address entry.
        const int slot = name == kEmptyRow ? -1 : findSlot(name);
        if (slot < 0 || !in_.sounds[slot].holdsSound()) {
            error = QStringLiteral("Файл '") + name + QStringLiteral("' используется, но не загружен в проект");
            return -1;
        }
        *reference = static_cast<uint8_t>(slot);
        *listState = 0xFF;
        return 1;
    }

    // Resolves table t's sounds from the last to the first: -1 on a missing sound, else what
    // the first slot gave (1: it holds a sound).
    int compileTable(int t)
    {
        SOUNDTABLE& table = in_.tables[t];
        uint8_t listState = 0xFE;
        int result = 0;
        for (int k = 11; k >= 0; --k) {
            result = resolve(&(table.*kSlotBytes[k]), table.SlotNames[k], &listState);
            if (result < 0)
                return -1;
        }
        return result;
    }

    QString error;

private:
    int findSlot(const QString& name) const
    {
        for (int i = 0; i < CompileInput::NumSlots; ++i)
            if (in_.sounds[i].listName == name)
                return i;
        return -1;
    }

    const CompileInput& in_;
};

CompileResult failed(int length, const QString& error = {}, const QString& box = {})
{
    return {length, error, box};
}

} // namespace

CompileResult CompileImage(const CompileInput& in, uint8_t* const image, int imageSize)
{
    if (in.numFiles == 0)
        return failed(-2);
    // A buffer allocated for a smaller memory variant than the one now chosen, or one that
    // could not hold the fixed regions plus one sector, is never written.
    if (!image || !in.tables || in.flashSize < kSecondSector || in.flashSize > imageSize)
        return failed(0, QStringLiteral("Нет памяти для образа"));
    const int64_t flashSize = in.flashSize;
    std::memset(image, 0xFF, static_cast<size_t>(flashSize));
    SOUNDTABLE* const tables = in.tables;
    Compiler compiler(in);

    // Total and data start.
    int64_t total = 0;
    for (const CompileSound& s : in.sounds)
        if (s.holdsSound())
            total += s.size;
    const int64_t dataStart = (flashSize - kSecondSector <= total) ? kDataStartLow : kSecondSector;

    // Address table.
    int64_t address = dataStart;
    for (int i = 0; i < CompileInput::NumSlots; ++i) {
        if (!in.sounds[i].holdsSound())
            continue;
        uint8_t* entry = image + kAddressTable + i * kAddressEntrySize;
        PutAddr24(static_cast<uint32_t>(address), entry);
        address += in.sounds[i].size;
        PutAddr24(static_cast<uint32_t>(address), entry + 3);
    }

    // Sound tables 1..126.
    for (int t = 1; t <= 126; ++t) {
        if (compiler.compileTable(t) < 0)
            return failed(0, compiler.error);
        tables[t].PackImage();
        uint8_t* dst = image + kTables + t * kTableSize;
        std::memcpy(dst, tables[t].Image, sizeof tables[t].Image);
        std::memset(dst + sizeof tables[t].Image, 0, kTableSize - sizeof tables[t].Image);
    }

    // Header: scheme settings.
    uint8_t* const header = image + kHeader;
    header[0] = in.decoderVersion;
    header[1] = in.projectSetting;
    header[2] = static_cast<uint8_t>(in.schemeType);
    header[3] = in.numFiles;
    header[4] = in.numSoundTables;
    header[5] = lowByte(in.numSpeedSteps);

    // Brake shoes (table 19): the speed threshold only counts when the table has a sound.
    bool brakeUsed = false;
    for (uint8_t SOUNDTABLE::* slot : kSlotBytes)
        if (tables[19].*slot < 0xFE)
            brakeUsed = true;
    header[6] = brakeUsed ? lowByte(in.brake[0].strict()) : 0;
    for (int i = 1; i < 4; ++i)
        header[6 + i] = lowByte(in.brake[i].strict());

    // Random sounds: their table numbers in list order, then zeros.
    const int randomCount = static_cast<int>(in.random.size());
    if (randomCount > kMaxRandomSounds)
        return failed(0, QStringLiteral("Слишком много случайных звуков (не более ") +
                             QString::number(kMaxRandomSounds) + QStringLiteral(")"));
    std::memset(header + 0x0A, 0, kMaxRandomSounds);
    for (int j = 0; j < randomCount; ++j) {
        const int n = in.random[size_t(j)].strict();
        const QString box = RandomTableError(tables, n);
        if (!box.isEmpty())
            return failed(-1, {}, box);
        header[0x0A + j] = lowByte(n);
    }
    header[0x1C] = static_cast<uint8_t>(randomCount);

    // Start sound: the first slot of table 85.
    const int start = compiler.compileTable(85);
    if (start < 0)
        return failed(0, compiler.error);
    header[0x1D] = start == 1 ? 0x55 : 0x00;

    // Steam shift, only for the steam scheme.
    if (in.steamShift && in.schemeType == 0) {
        header[0x1E] = 0x7F;
        for (const SteamShiftField& field : kSteamShift) {
            const platform::TypedInt& v = in.*field.value;
            if (!v.valid || v.value < 0 || v.value > 255)
                return failed(0, QString::fromUtf8(field.message));
            image[field.offset] = static_cast<uint8_t>(v.value);
        }
    } else {
        std::memset(header + 0x1E, 0xFF, 4);
    }

    header[0x22] = lowByte(in.thresholdD1ToStop.orDefault(0));
    const int gear = in.gearInterval.orDefault(0);
    header[0x23] = (gear >= 1 && gear <= 254) ? static_cast<uint8_t>(gear) : 0;

    const QByteArray encoded = platform::toCp1251(in.projectName).left(kProjectNameSize);
    uint8_t* const nameField = image + kProjectName;
    std::memset(nameField, 0, kProjectNameSize);
    std::memcpy(nameField, encoded.constData(), static_cast<size_t>(encoded.size()));

    // The samples, each unscrambled and scaled in a copy of its own.
    int64_t position = dataStart;
    std::vector<uint8_t> copy;
    for (const CompileSound& s : in.sounds) {
        if (!s.holdsSound())
            continue;
        copy.assign(s.data, s.data + s.size);
        XorWithKey(copy.data(), s.size, SoundDataKey);
        ApplyVolume(copy.data(), s.size, s.volume);
        if (position < flashSize) {
            const int64_t room = flashSize - position;
            std::memcpy(image + position, copy.data(), static_cast<size_t>(std::min<int64_t>(room, s.size)));
        }
        position += s.size;
    }
    return {static_cast<int>(std::min<int64_t>(position, INT32_MAX)), {}, {}};
}
