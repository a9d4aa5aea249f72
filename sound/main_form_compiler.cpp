// The sound image compiler: builds the decoder's sound image from the open project into
// DecoderImage (FlashSize bytes). Layout, all multi-byte addresses big-endian:
//   0x0000  address table, 16 bytes per sound slot 0..99 (start, end behind last byte, 0xFF..)
//   0x0800  compiled sound tables, 32 bytes each at 0x800 + t * 32 for t = 1..126
//   0x1800  header (scheme settings, brake and random sounds, steam shift, thresholds)
//   0x1840  project name, 41 bytes
//   0x1C00 or 0x10000  the samples, unscrambled and volume-scaled, in slot order
// Everything not written stays 0xFF. Nothing is ever written at or beyond FlashSize: a project
// that does not fit still gets its full length counted, so the upload can refuse it.
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/file_helpers.h"
#include "app/globals.h"
#include "app/main_form.h"
#include "platform/convert.h"
#include "platform/cp1251.h"
#include "platform/dialogs.h"
#include "sound/sound_list.h"
#include "sound/compiler_layout.h"
#include "sound/memory_variant.h"
#include "sound/project_cv_set.h"
#include "sound/sound_table.h"
#include "sound/sound_volume.h"

namespace {


// The steam-shift edits with their error texts, in the order they are checked.
struct SteamShiftField {
    QLineEdit* TForm1::*edit;
    int offset;
    const char* message;
};
const SteamShiftField kSteamShift[] = {
    {&TForm1::STEAM_SHIFT_MIN_Edit, 0x181F, "Не допустимое значение 'Минимальный сдвиг цилиндров'"},
    {&TForm1::STEAM_SHIFT_MAX_Edit, 0x1820, "Не допустимое значение 'Максимальный сдвиг цилиндров'"},
    {&TForm1::STEAM_SHIFT_INC_Edit, 0x1821, "Не допустимое значение 'Увеличение сдвига цилиндров'"},
};

uint8_t lowByte(int v) { return static_cast<uint8_t>(v & 0xFF); }

// The twelve slot bytes of a table in slot order (Init1, Loop1, End1, ... End4).
uint8_t SOUNDTABLE::* const kSlotBytes[12] = {
    &SOUNDTABLE::Init1, &SOUNDTABLE::Loop1, &SOUNDTABLE::End1, &SOUNDTABLE::Init2,
    &SOUNDTABLE::Loop2, &SOUNDTABLE::End2,  &SOUNDTABLE::Init3, &SOUNDTABLE::Loop3,
    &SOUNDTABLE::End3,  &SOUNDTABLE::Init4, &SOUNDTABLE::Loop4, &SOUNDTABLE::End4,
};

} // namespace

void PutAddr24(uint32_t address, uint8_t* out)
{
    out[0] = static_cast<uint8_t>((address >> 16) & 0xFF);
    out[1] = static_cast<uint8_t>((address >> 8) & 0xFF);
    out[2] = static_cast<uint8_t>(address & 0xFF);
}

// A slot holds a sound when its list row shows one and it really has samples (a row and a
// slot that disagree never make the compiler read a null buffer).
static bool slotHasSound(TForm1* form, int slot)
{
    const PCMFILE& f = form->Files[slot];
    return form->ListFiles_StringGrid->Cell(0, slot + 1) != kEmptyRow && f.Data && f.Size > 0;
}

int TForm1::FindSoundRow(const QString& name)
{
    // "..." marks an empty row; it is never the name of a sound.
    if (name == kEmptyRow)
        return -1;
    for (int r = 1; r <= 100; ++r)
        if (ListFiles_StringGrid->Cell(0, r) == name)
            return r;
    return -1;
}

int TForm1::ResolveSoundName(uint8_t* reference, const QString& name, uint8_t* listState, QString* errorText)
{
    if (name.isEmpty()) {
        *reference = *listState;
        return 0;
    }
    // A row that shows the name without holding samples is as good as missing: its reference
    // would point the decoder at an empty address entry.
    const int r = FindSoundRow(name);
    if (r < 0 || !slotHasSound(this, r - 1)) {
        if (errorText)
            *errorText = QStringLiteral("Файл '") + name + QStringLiteral("' используется, но не загружен в проект");
        return -1;
    }
    *reference = static_cast<uint8_t>(r - 1);
    *listState = 0xFF;
    return 1;
}

int TForm1::CompileSoundTable(int t, QString* errorText)
{
    if (t < 1 || t > 127 || !SoundTable)
        return -1;
    SOUNDTABLE& table = SoundTable[t];
    uint8_t listState = 0xFE;
    int result = 0;
    for (int k = 11; k >= 0; --k) {
        result = ResolveSoundName(&(table.*kSlotBytes[k]), table.SlotNames[k], &listState, errorText);
        if (result < 0)
            return -1;
    }
    return result;
}

int TForm1::CheckRandomTable(int t)
{
    // Only numbers of real tables may index the table array; a damaged list binds nothing.
    if (t < 1 || t > 127 || !SoundTable) {
        platform::dialogs::messageBox(QStringLiteral("Недопустимый номер звуковой таблицы ") + QString::number(t),
                                      QStringLiteral("Ошибка в проекте"));
        return -1;
    }
    if (SoundTable[t].MaxPlay >= 1)
        return 1;
    platform::dialogs::messageBox(
        QStringLiteral("Ошибка в звуковой таблице \"") + SoundTable[t].GetName() +
            QStringLiteral("\".\nЧтобы случайный звук не звучал бесконечно\nу него должен быть определен параметр MaxPlay>0"),
        QStringLiteral("Ошибка в проекте"));
    return -1;
}

int TForm1::CompileProject(QString* errorText)
{
    using namespace compiler_layout;
    QString scratch;
    QString& error = errorText ? *errorText : scratch;

    if (NumFiles == 0)
        return -2;
    // The caller allocates FlashSize bytes (AllocDecoderImage); a buffer allocated for a smaller
    // memory variant than the one now chosen, or one that could not hold the fixed regions plus
    // one sector, is never written.
    if (!DecoderImage || FlashSize < kSecondSector || FlashSize > DecoderImageSize) {
        error = QStringLiteral("Нет памяти для образа");
        return 0;
    }
    const int64_t flashSize = FlashSize;
    uint8_t* const image = DecoderImage;
    std::memset(image, 0xFF, static_cast<size_t>(flashSize));

    // Total and data start.
    int64_t total = 0;
    for (int i = 0; i < 100; ++i)
        if (slotHasSound(this, i))
            total += Files[i].Size;
    const int64_t dataStart = (flashSize - kSecondSector <= total) ? kDataStartLow : kSecondSector;

    // Address table.
    int64_t address = dataStart;
    for (int i = 0; i < 100; ++i) {
        if (!slotHasSound(this, i))
            continue;
        uint8_t* entry = image + kAddressTable + i * kAddressEntrySize;
        PutAddr24(static_cast<uint32_t>(address), entry);
        address += Files[i].Size;
        PutAddr24(static_cast<uint32_t>(address), entry + 3);
    }

    // Sound tables 1..126.
    for (int t = 1; t <= 126; ++t) {
        if (CompileSoundTable(t, &error) < 0)
            return 0;
        SoundTable[t].PackImage();
        uint8_t* dst = image + kTables + t * kTableSize;
        std::memcpy(dst, SoundTable[t].Image, sizeof SoundTable[t].Image);
        std::memset(dst + sizeof SoundTable[t].Image, 0, kTableSize - sizeof SoundTable[t].Image);
    }

    // Header: scheme settings.
    uint8_t* const header = image + kHeader;
    header[0] = DecoderVersion;
    header[1] = ProjectSetting;
    header[2] = static_cast<uint8_t>(SchemeType);
    header[3] = NumFiles;
    header[4] = NumSoundTables;
    header[5] = lowByte(NumSpeedSteps);

    // Brake shoes (table 19): the speed threshold only counts when the table has a sound.
    bool brakeUsed = false;
    for (uint8_t SOUNDTABLE::* slot : kSlotBytes)
        if (SoundTable[19].*slot < 0xFE)
            brakeUsed = true;
    header[6] = brakeUsed ? lowByte(platform::StrToInt(Smax_Bremse_Edit->text())) : 0;
    header[7] = lowByte(platform::StrToInt(Dec_Treshold_Bremse_Edit->text()));
    header[8] = lowByte(platform::StrToInt(Off_Bremse_Edit->text()));
    header[9] = lowByte(platform::StrToInt(Exit_Play_Bremse_Edit->text()));

    // Random sounds: their table numbers in list order, then zeros; the last grid row is the
    // empty one that takes drops.
    const int randomCount = std::max(0, RND_StringGrid->RowCount() - 1);
    if (randomCount > kMaxRandomSounds) {
        error = QStringLiteral("Слишком много случайных звуков (не более ") + QString::number(kMaxRandomSounds) +
                QStringLiteral(")");
        return 0;
    }
    std::memset(header + 0x0A, 0, kMaxRandomSounds);
    for (int j = 0; j < randomCount; ++j) {
        const int n = platform::StrToInt(RND_StringGrid->Cell(0, j));
        if (CheckRandomTable(n) < 0)
            return -1;
        header[0x0A + j] = lowByte(n);
    }
    header[0x1C] = static_cast<uint8_t>(randomCount);

    // Start sound: the first slot of table 85.
    const int start = CompileSoundTable(85, &error);
    if (start < 0)
        return 0;
    header[0x1D] = start == 1 ? 0x55 : 0x00;

    // Steam shift, only for the steam scheme.
    if (SteamShift_CheckBox->isChecked() && SchemeType == 0) {
        header[0x1E] = 0x7F;
        for (const SteamShiftField& field : kSteamShift) {
            int v = 0;
            if (!platform::TryStrToInt((this->*field.edit)->text(), &v) || v < 0 || v > 255) {
                error = QString::fromUtf8(field.message);
                return 0;
            }
            image[field.offset] = static_cast<uint8_t>(v);
        }
    } else {
        std::memset(header + 0x1E, 0xFF, 4);
    }

    header[0x22] = lowByte(platform::StrToIntDef(TRESHOLD_D1_to_Stop_Edit->text(), 0));
    const int gear = platform::StrToIntDef(Gear_interval_Edit->text().trimmed(), 0);
    header[0x23] = (gear >= 1 && gear <= 254) ? static_cast<uint8_t>(gear) : 0;

    // Project name: the file name when the project came from a file.
    const QString name = ProjectOpened ? QFileInfo(ProjectPath).fileName() : QStringLiteral("no name (new project)");
    const QByteArray encoded = platform::toCp1251(name).left(kProjectNameSize);
    uint8_t* const nameField = image + kProjectName;
    std::memset(nameField, 0, kProjectNameSize);
    std::memcpy(nameField, encoded.constData(), static_cast<size_t>(encoded.size()));

    // The samples, each unscrambled and scaled in a copy of its own.
    int64_t position = dataStart;
    for (int i = 0; i < 100; ++i) {
        if (!slotHasSound(this, i))
            continue;
        const int size = Files[i].Size;
        std::vector<uint8_t> copy(Files[i].Data, Files[i].Data + size);
        XorWithKey(copy.data(), size, SoundDataKey);
        ApplyVolume(copy.data(), size, Files[i].Volume);
        if (position < flashSize) {
            const int64_t room = flashSize - position;
            std::memcpy(image + position, copy.data(), static_cast<size_t>(std::min<int64_t>(room, size)));
        }
        position += size;
    }
    return static_cast<int>(std::min<int64_t>(position, INT32_MAX));
}

bool TForm1::AllocDecoderImage()
{
    std::free(DecoderImage);
    DecoderImage = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(FlashSize)));
    DecoderImageSize = DecoderImage ? FlashSize : 0;
    return DecoderImage != nullptr;
}
