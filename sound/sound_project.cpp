/*
 * Holds the project being edited: the sound slots with their list rows, the sound tables, the text
 * edits, the random sounds, the function keys and the memory variant. Every change is told through
 * signals. ResetProject and CloseProject empty the project with ClearProjectData and then lay out
 * the default scheme with InitSoundScheme, which adds to the table count that was cleared just
 * before. BuildProjectImage serialises this state through projectfile into a byte image;
 * SaveProjectToFile writes that image and keeps it as SavedImage. LoadProject does the reverse: it
 * checks and allocates everything before applying anything, and keeps the file's bytes as the same
 * reference. ReadCompileInput gathers the state the decoder image compiler needs.
 */
#include "sound/sound_project.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/file_helpers.h"
#include "platform/cp1251.h"
#include "sound/project_cv_set.h"
#include "sound/sound_list.h"
#include "sound/sound_table.h"

namespace pf = projectfile;

namespace {

// A table with a fixed number and name, which InitSoundScheme names and counts in NumSoundTables.
struct FixedTable {
    int number;
    const char* name;
};

// Speed step 1 with "M to S" and "S to M": listed and counted.
const FixedTable kStep1[] = {
    {1, "M to S"},        {20, "S to M"},      {21, "Stop"},       {22, "Stop to D1"},
    {23, "D1 to Stop"},   {24, "D1"},          {25, "D1 to A1"},   {26, "A1 to D1"},
    {27, "A1"},           {28, "D1 to CX1"},   {29, "CX1 to D1"},  {30, "CX1"},
    {31, "CX1 to Stop"},
};

// The extra scheme: listed and counted.
const FixedTable kExtraScheme[] = {
    {85, "_Start"},       {86, "_End"},        {87, "_Stop"},      {88, "_Stop to D1"},
    {89, "_D1 to Stop"},  {90, "_D1"},         {91, "_D1 to D2"},  {92, "_D2 to D1"},
    {93, "_D2"},          {94, "_D2 to D3"},   {95, "_D3 to D2"},  {96, "_D3"},
};

// The ten tables of speed step k, in table order: name patterns with 'k' for the step and 'p'
// for the step below it.
const char* const kStepNamePatterns[10] = {
    "Dp to Dk", "Dk to Dp", "Dk", "Dk to Ak", "Ak to Dk", "Ak", "Ap to Ak", "Dk to CXk", "CXk to Dk", "CXk",
};


// Position of the function-key byte of key i (NumKeys order).
int keyByteOf(int i)
{
    // Keys 0..39 take bytes 20..59, and later keys continue from pf::kStateKeys. So key 5 is byte
    // 25 and key 42 is byte kStateKeys + 2.
    return i < 40 ? 20 + i : pf::kStateKeys + (i - 40);
}

// A slot is in the file when the sound list shows a name in its row.
bool rowShowsSound(const QString& name)
{
    // An empty name and the "..." mark both mean the row holds no sound, so neither is written to
    // the image.
    return !name.isEmpty() && name != kEmptyRow;
}

using Field = SoundProject::TextField;

// The four brake-shoe edits in the image's order, and their texts in a new project.
const Field kBrakeFields[4] = {Field::SmaxBremse, Field::DecTresholdBremse, Field::OffBremse, Field::ExitPlayBremse};
const char* const kBrakeDefaults[4] = {"120", "31", "16", "31"};

// The texts before any project, in TextField order.
const char* const kInitialTexts[SoundProject::NumTextFields] = {"0", "0", "0", "0", "16", "224", "230", "0", "0"};

} // namespace

// Replaces every 'k' with k and every 'p' with k - 1, so "Dp to Dk" with k = 3 gives "D2 to D3".
// Any other lowercase k or p in a pattern would be replaced too, so the patterns hold none.
QString SoundProject::StepName(const char* pattern, int k)
{
    QString s = QString::fromLatin1(pattern);
    s.replace(QLatin1Char('k'), QString::number(k));
    s.replace(QLatin1Char('p'), QString::number(k - 1));
    return s;
}

// Every slot and every table from 0 to 127 learns its number and this owner, so the tables array
// passed in must hold at least 128 entries.
SoundProject::SoundProject(SOUNDTABLE* tables, T_CVs& cvs) : SoundTable(tables), CVs(cvs)
{
    for (int f = 0; f < NumTextFields; ++f)
        texts_[f] = QString::fromLatin1(kInitialTexts[f]);
    for (int i = 0; i < NumSlots; ++i) {
        Files[i].Index = i;
        Files[i].Owner = this;
    }
    for (int n = 0; n <= 127; ++n) {
        SoundTable[n].Number = n;
        SoundTable[n].Owner = this;
    }
}

// Both images are owned here and released with free.
SoundProject::~SoundProject()
{
    std::free(SavedImage);
    std::free(DecoderImage);
}

// ------------------------------------------------------------------------------ sound slots

const QString& SoundProject::ListName(int slot) const
{
    static const QString none;
    // An out-of-range slot gets a shared empty string, so a reference can be returned in every
    // case.
    return slot >= 0 && slot < NumSlots ? listNames_[slot] : none;
}

// Takes ownership of data, freeing whatever the slot held, and adds size to TotalWavBytes and one
// to NumFiles. The list row is set together with the stored name, so the row and the slot agree.
void SoundProject::StoreSound(int slot, uint8_t* data, int size, const QString& name)
{
    if (slot < 0 || slot >= NumSlots)
        return;
    PCMFILE& f = Files[slot];
    std::free(f.Data);
    f.Data = data;
    f.Size = size;
    f.Name = name;
    listNames_[slot] = name;
    TotalWavBytes += size;
    ++NumFiles;
    emit soundStored(slot);
}

void SoundProject::RemoveSound(int slot)
{
    if (slot < 0 || slot >= NumSlots)
        return;
    // The size is taken off before FreeFileSlot zeroes it, and the row goes back to the empty
    // mark.
    TotalWavBytes -= Files[slot].Size;
    listNames_[slot] = kEmptyRow;
    // The guard keeps the count from going below zero.
    if (NumFiles > 0)
        --NumFiles;
    FreeFileSlot(slot);
    emit soundRemoved(slot);
}

int SoundProject::FindFreeFileSlot() const
{
    // A slot counts as free by its Data pointer alone, not by its name. The result is -1 when
    // every slot holds data.
    for (int i = 0; i < NumSlots; ++i)
        if (!Files[i].Data)
            return i;
    return -1;
}

void SoundProject::FreeFileSlot(int slot)
{
    if (slot < 0 || slot >= NumSlots)
        return;
    PCMFILE& f = Files[slot];
    f.Name.clear();
    std::free(f.Data);
    f.Data = nullptr;
    f.Size = 0;
}

bool SoundProject::AcceptSoundName(const QString& name)
{
    // Empty names, the empty-row mark and names that cannot be written in CP1251 are refused, each
    // with a message.
    if (name.isEmpty() || name == kEmptyRow || !platform::fitsCp1251(name)) {
        emit message(QStringLiteral("Недопустимое имя файла ") + name, QStringLiteral("Ошибка"));
        return false;
    }
    for (const PCMFILE& f : Files) {
        // Names are compared in their stored form, so two names that store alike count as
        // duplicates. Only slots holding data take part.
        if (f.Data && pf::storedSoundName(f.Name) == pf::storedSoundName(name)) {
            emit message(QStringLiteral("Файл с именем ") + name + QStringLiteral(" уже есть в проекте"),
                         QStringLiteral("Ошибка"));
            return false;
        }
    }
    return true;
}

// The free memory is negative when the project already holds more than the variant's room.
bool SoundProject::FitsFreeMemory(int64_t n)
{
    // Worked in 64 bits, so the difference can go negative. With room 1000 and 900 bytes used, a
    // 150-byte sound finds 100 free and is refused, with both numbers shown.
    const int64_t freeMemory = int64_t(SoundMemSize) - int64_t(TotalWavBytes);
    if (n <= freeMemory)
        return true;
    emit message(QStringLiteral("Файл не может быть добавлен\n         размер файла :") + QString::number(n) +
                     QStringLiteral("\n   свободно памяти :") + QString::number(freeMemory),
                 QStringLiteral("Не хватает свободной памяти"));
    return false;
}

// ------------------------------------------------------------------------------ edits and lists

const QString& SoundProject::Text(TextField field) const
{
    return texts_[int(field)];
}

void SoundProject::SetText(TextField field, const QString& text)
{
    // An unchanged text emits nothing, so setting the same text again costs no signal.
    if (texts_[int(field)] == text)
        return;
    texts_[int(field)] = text;
    emit textChanged(field);
}

void SoundProject::SetSteamShift(bool on)
{
    if (steamShift_ == on)
        return;
    steamShift_ = on;
    emit steamShiftChanged();
}

int SoundProject::AddRandomSound(int t)
{
    // Only table numbers 1..127 are taken, and nothing once MaxRandomSounds are listed. The result
    // is the new row, or -1.
    if (t < 1 || t > 127 || int(random_.size()) >= MaxRandomSounds)
        return -1;
    random_.push_back(t);
    const int row = int(random_.size()) - 1;
    emit randomSoundAdded(row);
    return row;
}

void SoundProject::DeleteRandomSound(int row)
{
    if (row < 0 || row >= int(random_.size()))
        return;
    random_.erase(random_.begin() + row);
    emit randomSoundDeleted(row);
}

int SoundProject::CheckRandomTable(int t)
{
    // RandomTableError gives an empty text when table t may serve as a random sound. Otherwise its
    // text is shown and -1 returned.
    const QString box = RandomTableError(SoundTable, t);
    if (box.isEmpty())
        return 1;
    emit message(box, kProjectErrorCaption);
    return -1;
}

int SoundProject::KeyTable(int i) const
{
    // Keys outside 0..NumKeys-1 read as 0.
    return i >= 0 && i < NumKeys ? keys_[i] : 0;
}

void SoundProject::SetKeyTable(int i, int table)
{
    if (i < 0 || i >= NumKeys)
        return;
    keys_[i] = table;
    emit keyTableChanged(i);
}

// ------------------------------------------------------------------------------ memory and image

void SoundProject::SetMemoryVariant(pf::MemoryVariant variant)
{
    // Only the 16 Mb and 8 Mb variants set sizes. Any other value leaves the sizes and the variant
    // unchanged and emits no signal.
    if (variant == pf::MemoryVariant::Mb16) {
        FlashSize = kFlashSize16Mb;
        SoundMemSize = kSoundMemSize16Mb;
    } else if (variant == pf::MemoryVariant::Mb8) {
        FlashSize = kFlashSize8Mb;
        SoundMemSize = kSoundMemSize8Mb;
    } else {
        return;
    }
    memory_ = variant;
    emit memoryVariantChanged();
}

bool SoundProject::AllocDecoderImage()
{
    // The previous image is released first. On an allocation failure the size becomes 0, so
    // DecoderImage and DecoderImageSize agree either way.
    std::free(DecoderImage);
    DecoderImage = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(FlashSize)));
    DecoderImageSize = DecoderImage ? FlashSize : 0;
    return DecoderImage != nullptr;
}

CompileInput SoundProject::ReadCompileInput() const
{
    using platform::TypedInt;
    // A snapshot of what both the compiler and BuildProjectImage read: slots, tables, header
    // values and the edits' texts parsed as TypedInt.
    CompileInput in;
    for (int i = 0; i < CompileInput::NumSlots; ++i) {
        CompileSound& s = in.sounds[i];
        s.listName = listNames_[i];
        s.data = Files[i].Data;
        s.size = Files[i].Size;
        s.volume = Files[i].GetVolume();
    }
    in.tables = SoundTable;

    in.decoderVersion = DecoderVersion;
    in.projectSetting = ProjectSetting;
    in.schemeType = SchemeType;
    in.numFiles = NumFiles;
    in.numSoundTables = NumSoundTables;
    in.numSpeedSteps = NumSpeedSteps;

    for (int i = 0; i < 4; ++i)
        in.brake[i] = TypedInt::of(Text(kBrakeFields[i]));
    // Random table numbers go through the same TypedInt parsing as the typed texts.
    for (int t : random_)
        in.random.push_back(TypedInt::of(QString::number(t)));
    in.steamShift = steamShift_;
    in.steamMin = TypedInt::of(Text(Field::SteamShiftMin));
    in.steamMax = TypedInt::of(Text(Field::SteamShiftMax));
    in.steamInc = TypedInt::of(Text(Field::SteamShiftInc));
    in.thresholdD1ToStop = TypedInt::of(Text(Field::TresholdD1ToStop));
    // The gear interval is the only text trimmed before parsing.
    in.gearInterval = TypedInt::of(Text(Field::GearInterval).trimmed());

    // The image names the project's file only once the project came from one.
    in.projectName = ProjectOpened ? QFileInfo(ProjectPath).fileName() : QStringLiteral("no name (new project)");
    in.flashSize = FlashSize;
    return in;
}

int SoundProject::CompileProject(QString* errorText)
{
    // The compiler is given DecoderImage with its current size, and its length is returned as it
    // comes.
    const CompileResult r = CompileImage(ReadCompileInput(), DecoderImage, DecoderImageSize);
    if (!r.box.isEmpty())
        emit message(r.box, kProjectErrorCaption);
    // errorText is written only when there is an error text, so a caller's earlier text survives a
    // clean compile.
    if (errorText && !r.error.isEmpty())
        *errorText = r.error;
    return r.length;
}

// ------------------------------------------------------------------------------ scheme

int SoundProject::FindTableByName(const QString& name) const
{
    // Unused tables have no name: an empty name names no table.
    if (name.isEmpty())
        return 0;
    // Table 127 is not searched. The lowest table with the name wins, and 0 means no match.
    for (int t = 1; t <= 126; ++t)
        if (SoundTable[t].GetName() == name)
            return t;
    return 0;
}

void SoundProject::RenameTable(int t, const QString& name)
{
    if (t < 1 || t > 127)
        return;
    // The old name travels with the signal, so listeners can find the rows that showed it.
    const QString oldName = SoundTable[t].GetName();
    SoundTable[t].SetName(name);
    emit tableRenamed(t, oldName);
}

void SoundProject::SetTableLink(int t, int link, int target)
{
    // The link index 0..4 selects a byte member through kLinkBytes. The target is cut to 8 bits,
    // so 300 is stored as 44.
    if (t < 1 || t > 127 || link < 0 || link > 4)
        return;
    SoundTable[t].*kLinkBytes[link] = uint8_t(target);
    emit tableLinksChanged(t);
}

// ------------------------------------------------------------------------------ project steps

void SoundProject::ClearProjectData()
{
    // aboutToClear comes before any slot changes; soundsCleared and cleared come after.
    emit aboutToClear();
    for (int i = 0; i < NumSlots; ++i) {
        Files[i].Clear();
        listNames_[i] = kEmptyRow;
    }
    NumFiles = 0;
    emit soundsCleared();

    // Table 127 belongs to no scheme and is left alone.
    for (int t = 1; t <= 126; ++t)
        SoundTable[t].Reset();
    // Left at 0 for InitSoundScheme, which adds to this value rather than setting it.
    NumSoundTables = 0;

    random_.clear();
    emit randomSoundsCleared();

    // Going through SetKeyTable tells listeners about each key's change.
    for (int i = 0; i < NumKeys; ++i)
        SetKeyTable(i, 0);
    // A new project binds F1, both directions, to table 1; its name arrives with the scheme
    // set-up that follows.
    SetKeyTable(0, 1);
    SetKeyTable(1, 1);
    emit cleared();
}

void SoundProject::InitSoundScheme()
{
    for (int n = 1; n <= 127; ++n)
        SoundTable[n].Number = n;
    for (const FixedTable& t : kStep1) {
        SoundTable[t.number].SetName(QString::fromUtf8(t.name));
        // Each of the 13 fixed step-1 tables adds one to the count.
        ++NumSoundTables;
    }
    // Steps 2..7 get ten names each, at SpeedStepBase(k) + i, but they are not counted, and
    // NumSpeedSteps stays 1.
    for (int k = 2; k <= 7; ++k)
        for (int i = 0; i < 10; ++i)
            SoundTable[SpeedStepBase(k) + i].SetName(StepName(kStepNamePatterns[i], k));
    for (int t = 2; t <= 18; ++t)
        SoundTable[t].SetName(QStringLiteral("Доп. Звук ") + QString::number(t - 1));
    SoundTable[19].SetName(QStringLiteral("Тормозные колодки"));
    SoundTable[100].SetName(QStringLiteral("Переключение передач"));
    // The 17 tables 2..18, plus tables 19 and 100, make these 19. From a cleared count the total
    // becomes 13 + 19 + 12 = 44.
    NumSoundTables += 19;
    for (const FixedTable& t : kExtraScheme) {
        SoundTable[t.number].SetName(QString::fromUtf8(t.name));
        ++NumSoundTables;
    }
    NumSpeedSteps = 1;
    emit schemeSetUp();
}

void SoundProject::PrepareProjectCVs()
{
    // The set is sized to 200 CVs, and each one is reset.
    CVs.SetCount(200);
    for (int i = 0; i < 200; ++i)
        CVs.Cv[i].Reset();
}

void SoundProject::ResetProject()
{
    // An empty project is neither opened nor new, so nothing of the one before is asked about.
    ProjectOpened = 0;
    ProjectIsNew = 0;
    ProjectSetting = 0;
    SchemeType = -1;
    ProjectPath.clear();
    SetText(Field::GearInterval, QStringLiteral("0"));
    SetText(Field::TresholdD1ToStop, QStringLiteral("0"));
    for (int i = 0; i < 4; ++i)
        SetText(kBrakeFields[i], QString::fromLatin1(kBrakeDefaults[i]));
    // TotalWavBytes is zeroed after the slots are emptied. InitSoundScheme has to follow
    // ClearProjectData, whose zeroed table count it adds to.
    ClearProjectData();
    TotalWavBytes = 0;
    InitSoundScheme();
    PrepareProjectCVs();
}

void SoundProject::CloseProject()
{
    // Unlike ResetProject, closing also resets DecoderVersion, and it leaves the edits' texts and
    // ProjectSetting as they were.
    DecoderVersion = 0;
    SchemeType = -1;
    ProjectPath.clear();
    ClearProjectData();
    TotalWavBytes = 0;
    InitSoundScheme();
    PrepareProjectCVs();
    ProjectIsNew = 0;
    ProjectOpened = 0;
}

void SoundProject::NewProject(int8_t schemeType, uint8_t decoderVersion)
{
    // Clears nothing itself. It sets the scheme type, the decoder version and the brake defaults,
    // then configures the CV set for that version.
    SchemeType = schemeType;
    DecoderVersion = decoderVersion;
    for (int i = 0; i < 4; ++i)
        SetText(kBrakeFields[i], QString::fromLatin1(kBrakeDefaults[i]));
    CVs.SetHandlersForType(DecoderVersion);
    CVs.SetBasicDescriptions();
    CVs.SetDescriptions(DecoderVersion);
    CVs.SetDefaultValues(DecoderVersion);
    CVs.MarkProjectCVs(DecoderVersion);
}

// ------------------------------------------------------------------------------ the image

int SoundProject::BuildProjectImage(uint8_t** image)
{
    // Whatever image the caller held is released first, so *image stays null on every failure
    // path.
    std::free(*image);
    *image = nullptr;

    const CompileInput in = ReadCompileInput();
    auto p = std::make_unique<pf::Project>();

    for (int i = 0; i < pf::kNumSlots; ++i) {
        const CompileSound& slot = in.sounds[i];
        // Only rows that show a name are written. A shown row without data gets size 0.
        if (!rowShowsSound(slot.listName))
            continue;
        pf::Sound& s = p->sounds[i];
        s.stored = true;
        s.name = slot.listName;
        s.size = slot.data && slot.size > 0 ? uint32_t(slot.size) : 0;
        s.volume = slot.volume;
        s.data = slot.data;
    }

    for (int t = 1; t <= pf::kNumTables; ++t) {
        const SOUNDTABLE& st = in.tables[t];
        pf::Table& tb = p->tables[t];
        for (int k = 0; k < 12; ++k)
            tb.slotNames[k] = st.SlotNames[k];
        // The thirteen parameter bytes in file order. AccTreshold is signed and is stored as its
        // byte, which LoadProject casts back.
        const uint8_t params[13] = {st.SMax, st.SMaxOver, st.SMin, st.SMinOver,
                                    uint8_t(st.AccTreshold), st.AccTresholdOver, st.DecTreshold,
                                    st.DecTresholdOver, st.NextSound, st.ASpeed, st.MinPlay,
                                    st.MaxPlay, st.Flags};
        std::memcpy(tb.params, params, sizeof params);
        tb.name = st.GetName();
    }

    pf::Header& h = p->header;
    h.version = in.decoderVersion;
    h.setting = in.projectSetting;
    h.schemeType = in.schemeType;
    h.numFiles = in.numFiles;
    h.numSoundTables = in.numSoundTables;
    h.speedSteps = int8_t(in.numSpeedSteps);
    for (int i = 0; i < 4; ++i)
        h.brake[i] = uint8_t(in.brake[i].strict());
    // At most kMaxRandomSounds numbers are written; any extra ones are dropped.
    h.randomCount = std::min(int(in.random.size()), pf::kMaxRandomSounds);
    for (int j = 0; j < h.randomCount; ++j)
        h.random[j] = uint8_t(in.random[size_t(j)].strict());

    // A number typed into an edit that must hold 0..255: its value, or def written back into
    // the edit.
    auto byteOrDefault = [this](const platform::TypedInt& typed, TextField field, int def) {
        // For example, a steam minimum typed as 300 is out of range, so 16 is written back into
        // the edit and stored.
        if (typed.valid && typed.value >= 0 && typed.value <= 255)
            return uint8_t(typed.value);
        SetText(field, QString::number(def));
        return uint8_t(def);
    };
    h.steamShift = in.steamShift;
    // With steam shift off, the three steam bytes are not set here.
    if (h.steamShift) {
        h.steamMin = byteOrDefault(in.steamMin, Field::SteamShiftMin, 16);
        h.steamMax = byteOrDefault(in.steamMax, Field::SteamShiftMax, 224);
        h.steamInc = byteOrDefault(in.steamInc, Field::SteamShiftInc, 230);
    }
    h.gearInterval = byteOrDefault(in.gearInterval, Field::GearInterval, 0);
    h.memory = memory_;
    {
        // Unlike byteOrDefault, an out-of-range threshold becomes 0 in the image while the edit
        // keeps its text.
        const int v = in.thresholdD1ToStop.orDefault(0);
        h.thresholdD1ToStop = v >= 0 && v <= 255 ? uint8_t(v) : 0;
    }

    for (int i = 0; i < NumKeys; ++i)
        p->keys[keyByteOf(i)] = uint8_t(keys_[i]);

    p->cvCount = CVs.Count;
    for (int i = 0; i < pf::kNumCVs; ++i) {
        // Every CV up to kNumCVs gets a pair, whatever CVs.Count is: a known CV gives (1, value)
        // and an unknown one gives (0, 255).
        const bool known = CVs.Cv[i].Known;
        p->cvPairs[2 * i] = known ? 1 : 0;
        p->cvPairs[2 * i + 1] = known ? CVs.Cv[i].GetValue() : 255;
    }

    // The length is returned as an int, so an image above INT_MAX bytes is refused.
    const uint64_t length = pf::imageSize(*p);
    if (length > uint64_t(INT_MAX))
        return -1;
    auto* buffer = static_cast<uint8_t*>(std::malloc(size_t(length)));
    if (!buffer)
        return -1;
    pf::writeImage(*p, buffer);
    *image = buffer;
    return int(length);
}

SoundProject::SaveResult SoundProject::SaveProjectToFile(const QString& path)
{
    uint8_t* image = nullptr;
    const int length = BuildProjectImage(&image);
    if (length < 0) {
        std::free(image);
        return {false, QStringLiteral("Ошибка сохранения проекта #1")};
    }

    FileFailure failure;
    // -1 means the file did not open; any other nonzero value means it was not written. The image
    // is freed in both cases.
    const int written = WriteFileReplacing(path, image, size_t(length), &failure);
    if (written != 0) {
        std::free(image);
        const QString text = written == -1 ? QStringLiteral("Ошибка сохранения проекта #2\nФайл '") + path
                                                 + QStringLiteral("' не открывается")
                                           : QStringLiteral("Ошибка сохранения проекта #3\nФайл '") + path
                                                 + QStringLiteral("' не записан");
        return {false, FileRefusal(text, path, failure)};
    }

    // The written image becomes the reference for change detection.
    TakeSavedImage(image, length);
    return {true, QStringLiteral("Проект сохранен в файл\n\n") + path};
}

bool SoundProject::IsSavedImage(const uint8_t* image, int length) const
{
    // False before any save or load, since SavedImage is then null. Otherwise both the length and
    // the bytes must match.
    return SavedImage && length == SavedImageSize && std::memcmp(image, SavedImage, size_t(length)) == 0;
}

void SoundProject::TakeSavedImage(uint8_t* image, int length)
{
    // Takes ownership of image. A null image also sets the size to 0.
    std::free(SavedImage);
    SavedImage = image;
    SavedImageSize = image ? length : 0;
}

// ------------------------------------------------------------------------------ loading

int SoundProject::LoadProject(const QString& path)
{
    uint8_t* buffer = nullptr;
    size_t size = 0;
    FileFailure failure;
    // The read is capped at pf::kMaxFileSize, and from here on this function owns the buffer it
    // returns.
    if (ReadRegularFile(path, &buffer, &size, pf::kMaxFileSize, &failure) != 0) {
        emit message(FileRefusal(QStringLiteral("File '") + path + QStringLiteral("' Not Open."), path, failure),
                     QStringLiteral("Ошибка открытия файла"));
        return -1;
    }

    // Everything is checked before anything is applied: a damaged file changes nothing.
    auto p = std::make_unique<pf::Project>();
    const pf::LoadResult result = pf::readImage(buffer, size, *p);
    // Not every load error has a message; an error without one refuses the file silently.
    if (result.error != pf::LoadError::None) {
        if (const auto m = pf::loaderMessage(result))
            emit message(m->text, m->caption);
        std::free(buffer);
        return -1;
    }

    // Sound slots first: an allocation failure must leave the project untouched as well.
    uint8_t* data[pf::kNumSlots] = {};
    for (int i = 0; i < pf::kNumSlots; ++i) {
        const pf::Sound& s = p->sounds[i];
        if (!s.stored)
            continue;
        // At least one byte is allocated, so a stored empty sound still has non-null Data and
        // FindFreeFileSlot does not treat its slot as free.
        data[i] = static_cast<uint8_t*>(std::malloc(s.size ? s.size : 1));
        if (!data[i]) {
            // Entries not yet allocated are null, and free does nothing with null.
            for (uint8_t* d : data)
                std::free(d);
            std::free(buffer);
            return -1;
        }
        if (s.size)
            std::memcpy(data[i], s.data, s.size);
    }

    // Set before the CV set is configured below, since those calls take it.
    DecoderVersion = pf::kFormatVersion;

    // Directory and sound data.
    for (int i = 0; i < pf::kNumSlots; ++i) {
        const pf::Sound& s = p->sounds[i];
        if (!s.stored)
            continue;
        // StoreSound takes ownership of data[i] and counts the sound in NumFiles and
        // TotalWavBytes.
        StoreSound(i, data[i], int(s.size), s.name);
        Files[i].SetVolume(i, s.volume);
    }

    // Tables.
    for (int t = 1; t <= pf::kNumTables; ++t) {
        const pf::Table& tb = p->tables[t];
        SOUNDTABLE& st = SoundTable[t];
        for (int k = 0; k < 12; ++k)
            st.SlotNames[k] = tb.slotNames[k];
        // The inverse of the byte order in BuildProjectImage, with the flags going through
        // SetFlags.
        const uint8_t* b = tb.params;
        st.SMax = b[0];
        st.SMaxOver = b[1];
        st.SMin = b[2];
        st.SMinOver = b[3];
        st.AccTreshold = int8_t(b[4]);
        st.AccTresholdOver = b[5];
        st.DecTreshold = b[6];
        st.DecTresholdOver = b[7];
        st.NextSound = b[8];
        st.ASpeed = b[9];
        st.MinPlay = b[10];
        st.MaxPlay = b[11];
        st.SetFlags(b[12]);
        st.SetName(tb.name);
    }

    // Header. The file count is the directory's, counted above: a header count that differs
    // would put a wrong number into the compiled image (the decoder would look into empty
    // slots), so it is not taken, and the next save writes the true one.
    const pf::Header& h = p->header;
    ProjectSetting = h.setting;
    SchemeType = h.schemeType;
    NumSoundTables = h.numSoundTables;
    NumSpeedSteps = h.speedSteps;
    for (int i = 0; i < 4; ++i)
        SetText(kBrakeFields[i], QString::number(int8_t(h.brake[i])));
    // AddRandomSound also stops adding once MaxRandomSounds are listed.
    for (int j = 0; j < h.randomCount; ++j)
        if (h.random[j] >= 1 && h.random[j] <= 127)   // other numbers bind no table
            AddRandomSound(h.random[j]);
    SetSteamShift(h.steamShift);
    // When the file has steam shift off, the steam edits keep their current texts.
    if (h.steamShift) {
        SetText(Field::SteamShiftMin, QString::number(h.steamMin));
        SetText(Field::SteamShiftMax, QString::number(h.steamMax));
        SetText(Field::SteamShiftInc, QString::number(h.steamInc));
    }
    SetText(Field::GearInterval, QString::number(h.gearInterval));
    // An empty memory text keeps the variant chosen; a chosen one is set again all the same.
    SetMemoryVariant(h.memory);
    SetText(Field::TresholdD1ToStop, QString::number(h.thresholdD1ToStop));

    // Function keys: a byte outside 1..127 binds nothing.
    for (int i = 0; i < NumKeys; ++i) {
        const int t = p->keys[keyByteOf(i)];
        SetKeyTable(i, t <= 127 ? t : 0);
    }

    // CV set.
    CVs.SetHandlersForType(DecoderVersion);
    CVs.SetDescriptions(DecoderVersion);
    CVs.MarkProjectCVs(DecoderVersion);
    CVs.SetCount(p->cvCount);
    // The loaded pairs fill CVs 0..cvCount-1, after the count has been set.
    CVs.LoadPairs(0, p->cvCount - 1, p->cvPairs);

    // The file as read is the reference for change detection.
    TakeSavedImage(buffer, int(size));

    // ProjectOpened makes ReadCompileInput name the image after this file.
    ProjectOpened = 1;
    ProjectIsNew = 0;
    ProjectPath = path;
    emit loaded();
    return 0;
}
