// The project file: its layout, the round trip through the main window, the loader's checks
// and messages, change detection and the project commands.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "app/config.h"
#include "app/file_helpers.h"
#include "app/ui/main_form.h"
#include "app/ui/my_dialog.h"
#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/vcl.h"
#include "sound/image_compiler.h"
#include "sound/memory_variant.h"
#include "sound/project_cv_set.h"
#include "sound/project_file.h"
#include "sound/sound_project.h"
#include "sound/sound_table.h"
#include "sound/ui/sound_table_form.h"
#include "sound/ui/sound_type_form.h"
#include "support/fifo_guard.h"
#include "support/main_window_fixture.h"
#include "project_fixture.h"

namespace dlg = platform::dialogs;
namespace pf = projectfile;

namespace {

// kDamaged is the box text the window adds, under kOpenCaption, after any project file it refuses
// or cannot open. It comes after the loader's own box, if the loader showed one.
const QString kDamaged = QStringLiteral("Файл проекта поврежден.");
const QString kOpenCaption = QStringLiteral("Ошибка открытия файла");

using Bytes = std::vector<uint8_t>;

// The buffer is sized by imageSize, so the vector's length is the file's length. That is the fixed
// 278000-byte part plus the stored sound bytes, as the layout test's size check shows.
Bytes imageOf(const pf::Project& p)
{
    Bytes b(pf::imageSize(p));
    pf::writeImage(p, b.data());
    return b;
}

// A file that cannot be opened comes back as an empty vector, just like a zero-length file.
// Callers therefore compare contents rather than test for failure.
Bytes readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray a = f.readAll();
    return Bytes(a.begin(), a.end());
}

void writeBytes(const QString& path, const Bytes& b)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(reinterpret_cast<const char*>(b.data()), qint64(b.size())), qint64(b.size()));
}

// Reads four bytes least significant first, so 05 00 00 00 gives 5. The caller keeps at + 3 inside
// the vector, since operator[] is not checked.
uint32_t u32At(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Writes v least significant byte first, the order u32At reads. So putU32(b, 140, 11) followed by
// u32At(b, 140) gives 11.
void putU32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// A small valid project: a steam scheme with one sound in slot 2.
std::unique_ptr<pf::Project> smallProject(const uint8_t* samples, uint32_t size)
{
    auto p = std::make_unique<pf::Project>();
    p->header.schemeType = 0;
    p->header.numFiles = 1;
    p->header.numSoundTables = 44;
    p->sounds[2] = {true, QStringLiteral("horn.wav"), size, 80, samples};
    p->tables[1].name = QStringLiteral("M to S");
    p->tables[21].name = QStringLiteral("Stop");
    // Both directions of F1 carry table 1. Because of this, when oddProject rebinds F1 forward, F1
    // reverse still names the start table.
    p->keys[pf::forwardKeyByte(1)] = 1;
    p->keys[pf::reverseKeyByte(1)] = 1;
    for (int i = 0; i < pf::kNumCVs; ++i)
        p->cvPairs[2 * i + 1] = 255;   // unknown CVs, as the program writes them
    return p;
}

TEST(ProjectLayout, FieldsSitAtTheirOffsetsAndReadBack)
{
    // The two sample buffers differ in length so that their order in the data area can be read
    // off. Slot 0's three bytes must sit at 278000 and slot 5's five bytes at 278003.
    uint8_t a[3] = {1, 2, 3}, b[5] = {9, 8, 7, 6, 5};
    pf::Project p;
    p.sounds[5] = {true, QStringLiteral("b.wav"), 5, 0, b};
    // A 41-character name fills the 40-byte name field completely, so the next byte is already the
    // slot's size.
    p.sounds[0] = {true, QString(41, QLatin1Char('x')), 3, 55, a};   // cut to 40
    p.tables[24].slotNames[11] = QStringLiteral("End4.wav");
    p.tables[24].params[12] = 0x80;
    p.tables[24].name = QStringLiteral("D1 длинное имя таблицы");   // cut to 20 bytes
    p.header.speedSteps = 3;
    p.header.randomCount = 2;
    p.header.random[0] = 5;
    p.header.random[1] = 7;
    p.header.memory = pf::MemoryVariant::Mb16;
    p.keys[pf::forwardKeyByte(20)] = 9;   // F20 forward at 58
    p.cvCount = 200;
    p.cvPairs[2 * 2] = 1;                 // CV3 known, 40
    p.cvPairs[2 * 2 + 1] = 40;
    const Bytes img = imageOf(p);

    // The fixed part ends at 278000, and the data area holds both sample buffers back to back, 3 +
    // 5 bytes, with nothing between them.
    ASSERT_EQ(img.size(), size_t(278000 + 3 + 5));
    // Directory entries are 50 bytes each: the name in bytes 0 to 39, the 32-bit size at 40 and
    // the volume at 44. Slot 5's name therefore starts at 250 and its size at 290.
    EXPECT_EQ(img[39], 'x');
    EXPECT_EQ(img[40], 3) << "a 40-character name has no terminating zero";
    EXPECT_EQ(img[44], 55);
    EXPECT_EQ(std::memcmp(&img[250], "b.wav", 6), 0);
    EXPECT_EQ(u32At(img, 290), 5u);
    // Table t's record starts at 13000 + (t - 1) * 1000. Its twelve slot names take 40 bytes each,
    // so table 24's slot 11 name lies 23 * 1000 + 440 past 13000. The 13 parameters begin at 480,
    // which puts parameter 12, the flags, at 492.
    EXPECT_EQ(std::memcmp(&img[13000 + 23 * 1000 + 11 * 40], "End4.wav", 9), 0);
    EXPECT_EQ(img[13000 + 23 * 1000 + 492], 0x80);
    // The table name is kept to 20 characters: the last kept character is at 539 and the byte at
    // 540 is zero.
    EXPECT_NE(img[13000 + 23 * 1000 + 539], 0);
    EXPECT_EQ(img[13000 + 23 * 1000 + 540], 0);
    // The header starts at 268000. The version is at +0, the speed steps at +5, the random tables
    // from +10, their count at +27 and the memory text at +34.
    EXPECT_EQ(img[268000], 2);
    EXPECT_EQ(img[268005], 3);
    EXPECT_EQ(img[268010], 5);
    EXPECT_EQ(img[268011], 7);
    EXPECT_EQ(img[268027], 2);
    EXPECT_EQ(img[268028], 0x55);
    EXPECT_EQ(std::memcmp(&img[268034], "Quorix 16Mb", 12), 0);
    // The key map starts at 270000. Here forwardKeyByte(20) resolves to byte 58, and the
    // round-trip tests find F2 forward at byte 22.
    EXPECT_EQ(img[270058], 9);
    // The CV block at 273000 opens with a 16-bit little-endian count, so 200 is stored as C8 00.
    // Then come two bytes per CV, so CV3, pair index 2, lands at 273006 and 273007.
    EXPECT_EQ(img[273000], 200);
    EXPECT_EQ(img[273001], 0);
    EXPECT_EQ(img[273006], 1);
    EXPECT_EQ(img[273007], 40);
    EXPECT_EQ(std::memcmp(&img[278000], a, 3), 0) << "the lower slot first";
    EXPECT_EQ(std::memcmp(&img[278003], b, 5), 0);

    pf::Project q;
    // readImage reads in place: sounds[5].data is checked below to point into img itself, so img
    // must outlive q.
    const pf::LoadResult r = pf::readImage(img.data(), img.size(), q);
    ASSERT_EQ(r.error, pf::LoadError::None);
    EXPECT_EQ(q.sounds[0].name, QString(40, QLatin1Char('x')));
    EXPECT_EQ(q.sounds[5].volume, 100) << "a stored volume of 0 reads as 100";
    EXPECT_EQ(q.sounds[5].data, img.data() + 278003);
    EXPECT_EQ(q.tables[24].name, QStringLiteral("D1 длинное имя табли"));
    EXPECT_EQ(q.header.memory, pf::MemoryVariant::Mb16);
    EXPECT_EQ(q.header.speedSteps, 3);
    // Only one byte changes when the read-back project is written again. That is slot 5's volume
    // at 5 * 50 + 44, which was stored as 0, read as 100 and is now written as 100.
    Bytes expected = img;
    expected[5 * 50 + 44] = 100;
    EXPECT_EQ(imageOf(q), expected) << "whatever reads back writes the same bytes";
}

// A sound as the import leaves it in the project: scrambled samples, listed, counted.
void putSound(SoundProject& project, int slot, const QString& name, int size, uint8_t volume)
{
    // The buffer is allocated with malloc and passed to StoreSound. This helper keeps no pointer
    // to it and never frees it.
    auto* data = static_cast<uint8_t*>(std::malloc(size_t(size)));
    // Each slot gets its own pattern, slot * 31 + i. Two slots' data cannot then pass for each
    // other when file bytes are compared with Files[slot].Data.
    for (int i = 0; i < size; ++i)
        data[i] = uint8_t(slot * 31 + i);
    // XOR with SoundDataKey puts the samples in their stored, scrambled form. The round-trip tests
    // expect exactly these bytes in the file's data area.
    XorWithKey(data, size, SoundDataKey);
    project.StoreSound(slot, data, size, name);
    project.Files[slot].SetVolume(slot, volume);
}

// The populated project's setting, sounds (slots 5 and 0, added in that order) and tables.
void populateSoundsAndTables(SoundProject& project)
{
    project.ProjectSetting = 3;
    // Slot 5 is added before slot 0 so that the insertion order differs from the file's order,
    // which is by slot number. The round trip then finds slot 0's 300 bytes at 278000 and slot 5's
    // 120 bytes after them.
    putSound(project, 5, QStringLiteral("звук5.wav"), 120, 70);
    putSound(project, 0, QStringLiteral("zero.wav"), 300, 100);
    SOUNDTABLE& d1 = project.SoundTable[24];
    d1.SlotNames[0] = QStringLiteral("zero.wav");
    d1.SlotNames[1] = QStringLiteral("звук5.wav");
    d1.SMax = 40;
    d1.SMaxOver = 25;
    // A negative threshold is stored as a byte, so -3 becomes 0xFD. It lands at parameter 4 of the
    // table record, which the window's round trip reads at offset 480 + 4.
    d1.AccTreshold = -3;
    d1.MinPlay = 2;
    d1.MaxPlay = 9;
    // Flags of 0x80 land in parameter 12, the last of the table's 13 parameter bytes.
    d1.SetFlags(0x80);
    // Table 24 gets a name of its own. After the reload the window's table list must show this
    // name and must not contain "D1".
    d1.SetName(QStringLiteral("Ход 1"));
    project.SoundTable[5].SetName(QStringLiteral("Гудок"));
}

// Refusal describes one way to damage a valid image. The struct carries a label, the edit to
// apply, and the box the loader itself raises. A null caption means the loader refuses without a
// box, so only the caller's box appears.
struct Refusal {
    const char* what;
    // The edit works in place on the bytes of smallProject's image after it is built, so its
    // offsets follow that layout.
    std::function<void(Bytes&)> damage;
    const char* caption;   // the loader's own box, if any
    QString text;
};

// Damaged files of every kind the loader refuses, with the box it raises first, if any.
std::vector<Refusal> damagedFiles()
{
    // Offsets follow the layout test: 268000 is the version, 268005 the speed steps, 268027 the
    // random count, 268034 the 20-byte memory text, 273000 the CV count, and 2 * 50 + 40 slot 2's
    // size. Edges shown: speed steps 0 and 8 fail, 18 random tables fail and 17 load, CV counts
    // 199 and 1025 fail while 200 loads. The version byte prints as signed, so 200 reads as -56.
    // Slot 2 holds ten bytes, so sizes 11 and 0xFFFFFFFF reach past the file.
    return {
        {"one byte short", [](Bytes& b) { b.resize(277999); }, nullptr, {}},
        {"empty file", [](Bytes& b) { b.clear(); }, nullptr, {}},
        {"version 1", [](Bytes& b) { b[268000] = 1; }, "Ошибка",
         QStringLiteral("Эта программа не может редактировать проекты для декодеров\nверсии \"1.xx.xx\"")},
        {"version 200", [](Bytes& b) { b[268000] = 200; }, "Ошибка",
         QStringLiteral("Эта программа не может редактировать проекты для декодеров\nверсии \"-56.xx.xx\"")},
        {"18 random sounds", [](Bytes& b) { b[268027] = 18; }, "Error", kDamaged},
        {"negative random count", [](Bytes& b) { b[268027] = 0x80; }, "Error", kDamaged},
        {"memory text without end", [](Bytes& b) { std::memset(&b[268034], 'Q', 21); }, "Ошибка в поле 'размер SPI флэша (поле 20 байт)'",
         QStringLiteral("Ошибка в поле 'размер SPI флэша (поле 20 байт)'")},
        {"speed steps 0", [](Bytes& b) { b[268005] = 0; }, "Error", QStringLiteral("ошибка - не может быть SpeedStep >7 или <1.")},
        {"speed steps 8", [](Bytes& b) { b[268005] = 8; }, "Error", QStringLiteral("ошибка - не может быть SpeedStep >7 или <1.")},
        {"199 CVs", [](Bytes& b) { b[273000] = 199; }, nullptr, {}},
        {"1025 CVs", [](Bytes& b) { b[273000] = 1; b[273001] = 4; }, nullptr, {}},
        {"sound data cut short", [](Bytes& b) { b.pop_back(); }, nullptr, {}},
        {"size past the file", [](Bytes& b) { putU32(b, 2 * 50 + 40, 11); }, nullptr, {}},
        {"oversized size", [](Bytes& b) { putU32(b, 2 * 50 + 40, 0xFFFFFFFFu); }, nullptr, {}},
    };
}

// The damaged file of a case, written as bad.kt2 in folder; the bytes.
Bytes writeDamaged(const Refusal& c, const QString& folder)
{
    // Slot 2's ten samples are the image's last ten bytes, which is what the "sound data cut
    // short" case trims by one.
    const uint8_t samples[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Bytes b = imageOf(*smallProject(samples, 10));
    c.damage(b);
    // Every case overwrites the same bad.kt2, so a loop over the cases always loads the damage of
    // the current case only.
    writeBytes(folder + QStringLiteral("/bad.kt2"), b);
    return b;
}

// The loader's own box for a case, as the messages list it.
QStringList loaderBoxOf(const Refusal& c)
{
    // A case without a caption expects no box from the loader, so the expected list starts empty.
    if (!c.caption)
        return {};
    // The box is formatted the same way messagesOf formats each shown box, caption and text joined
    // by " | ", so the two lists compare directly.
    return {QString::fromUtf8(c.caption) + QStringLiteral(" | ") + c.text};
}

// A project whose random list and key map name tables out of range, without a memory text,
// and with a directory entry that has a size but no name.
Bytes oddProject()
{
    // The sample values do not matter here, only the directory, header and key map the loader
    // reads.
    const uint8_t samples[10] = {};
    auto p = smallProject(samples, 10);
    // Of the three random tables, only 6 is in range; 0 and 200 are dropped on load. Both the
    // model test and the window test check this.
    p->header.randomCount = 3;
    p->header.random[0] = 0;
    p->header.random[1] = 200;
    p->header.random[2] = 6;
    p->keys[pf::forwardKeyByte(1)] = 200;   // F1 forward
    // 128 is one past 127, the last real table number. So STOP forward binds nothing, while the
    // 127 on F2 reverse is kept.
    p->keys[pf::kStateKeys] = 128;           // STOP forward
    p->keys[pf::reverseKeyByte(2)] = 127;    // the last real table number
    p->header.memory = pf::MemoryVariant::Keep;   // an empty memory text
    Bytes b = imageOf(*p);
    // Slot 7 gets a size of 5000 but keeps an empty name. The loaders skip it, so TotalWavBytes
    // stays at slot 2's 10 bytes, even though the file holds no 5000 extra bytes.
    putU32(b, 7 * 50 + 40, 5000);   // an entry without a name is skipped, size and all
    return b;
}

// Only message boxes and message dialogs are listed. Modal answers and file dialogs in the same
// script are left out, so tests can compare the exact sequence of messages.
QStringList messagesOf(const dlg::Script& script)
{
    QStringList out;
    for (const dlg::Shown& s : script.shown)
        if (s.kind == dlg::Shown::MessageBox || s.kind == dlg::Shown::MessageDlg)
            out << s.caption + QStringLiteral(" | ") + s.text;
    return out;
}

// ------------------------------------------------------------------------------ the project

// The project file on the session's project, without a window.
class ProjectModelTest : public ProjectTest {
protected:
    using Field = SoundProject::TextField;
    void putSound(int slot, const QString& name, int size, uint8_t volume)
    {
        ::putSound(project(), slot, name, size, volume);
    }
    // A new steam project of the second generation, populated as the window's test populates
    // its own: sounds, tables, header fields, random sounds, keys and CVs.
    void populate()
    {
        startAsTheProgram();
        // ResetProject comes before NewProject, as in the window's new-project command. The reload
        // later reports decoder version 2.
        project().ResetProject();
        project().NewProject(0, 2);
        populateSoundsAndTables(project());
        // Smax Bremse is a signed byte in the file, so "200" reads back as "-56", that is 200 -
        // 256.
        project().SetText(Field::SmaxBremse, QStringLiteral("200"));
        // "-1" is stored as 255, which the window round trip finds at 268000 + 8.
        project().SetText(Field::OffBremse, QStringLiteral("-1"));
        project().AddRandomSound(5);
        project().AddRandomSound(3);
        project().SetSteamShift(true);
        project().SetText(Field::SteamShiftMin, QStringLiteral("20"));
        project().SetText(Field::SteamShiftMax, QStringLiteral("x"));   // becomes 224
        project().SetText(Field::SteamShiftInc, QStringLiteral("100"));
        // Surrounding spaces are dropped: the field reads back as "7" and the window round trip
        // finds 7 at 268000 + 33.
        project().SetText(Field::GearInterval, QStringLiteral(" 7 "));
        project().SetText(Field::TresholdD1ToStop, QStringLiteral("9"));
        project().SetMemoryVariant(pf::MemoryVariant::Mb16);
        // The key-table indexes differ from the file's byte offsets. F2 forward lands at 270022
        // and HL reverse at 270005.
        project().SetKeyTable(2, 5);    // F2 forward
        project().SetKeyTable(45, 5);   // HL reverse
        cv(3).SetValue(40);
    }
    // An empty project again, as the commands reset it before a file is loaded.
    void reset()
    {
        // DecoderVersion is zeroed before ResetProject, as the commands do before a load. A
        // refused load must then still leave it at 0.
        project().DecoderVersion = 0;
        project().ResetProject();
    }
    QStringList messages() { return messagesOf(dialogs()); }
};

TEST_F(ProjectModelTest, RoundTripIsByteIdentical)
{
    populate();
    const QString path = this->path(QStringLiteral("p.kt2"));
    // The model shows no box. SaveResult carries whether the file was written and the text the
    // window would show.
    const SoundProject::SaveResult saved = project().SaveProjectToFile(path);
    ASSERT_TRUE(saved.written) << saved.text.toStdString();
    EXPECT_EQ(saved.text, QStringLiteral("Проект сохранен в файл\n\n") + path);
    // Saving replaces an unparseable field with its default and writes that default. So "x"
    // becomes 224, both in the field and at header offset +31.
    EXPECT_EQ(project().Text(Field::SteamShiftMax), QStringLiteral("224")) << "the default the file got";
    const Bytes file = readBytes(path);
    ASSERT_EQ(file.size(), size_t(278000 + 300 + 120));
    EXPECT_EQ(std::memcmp(&file[278000], project().Files[0].Data, 300), 0) << "slot 0 first, still scrambled";
    EXPECT_EQ(file[270000 + 22], 5);   // F2 forward
    EXPECT_EQ(file[270000 + 5], 5);    // HL reverse
    // After a save the reference image equals the file's bytes, and change detection compares
    // against that reference.
    EXPECT_TRUE(project().IsSavedImage(file.data(), int(file.size())));

    reset();
    // LoadProject gives 0 when the file loads and -1 when it is refused. The messages are joined
    // into the failure output so a refusal explains itself.
    ASSERT_EQ(project().LoadProject(path), 0) << messages().join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(project().DecoderVersion, 2);
    EXPECT_EQ(project().ProjectOpened, 1);
    EXPECT_EQ(project().ProjectPath, path);
    EXPECT_EQ(project().Text(Field::SmaxBremse), QStringLiteral("-56"));
    EXPECT_EQ(project().Text(Field::GearInterval), QStringLiteral("7"));
    EXPECT_TRUE(project().SteamShift());
    EXPECT_EQ(project().ListName(5), QStringLiteral("звук5.wav"));
    EXPECT_EQ(project().Files[5].Volume, 70);
    // Two directory entries count as two files, and TotalWavBytes is 300 + 120 from slots 0 and 5.
    EXPECT_EQ(project().NumFiles, 2);
    EXPECT_EQ(project().TotalWavBytes, 420);
    EXPECT_EQ(project().KeyTable(2), 5);
    EXPECT_EQ(project().KeyTable(45), 5);
    EXPECT_EQ(project().RandomSounds(), (std::vector<int>{5, 3}));
    EXPECT_EQ(project().Memory(), pf::MemoryVariant::Mb16);
    EXPECT_EQ(project().SoundMemSize, kSoundMemSize16Mb);
    EXPECT_EQ(tables()[24].AccTreshold, -3);
    EXPECT_EQ(tables()[24].GetName(), QStringLiteral("Ход 1"));
    EXPECT_EQ(cv(3).GetValue(), 40);

    // Rebuilding from the loaded state must give the same bytes as the file. The built buffer is
    // released here with std::free.
    uint8_t* again = nullptr;
    const int n = project().BuildProjectImage(&again);
    ASSERT_EQ(n, int(file.size()));
    EXPECT_EQ(std::memcmp(again, file.data(), file.size()), 0);
    EXPECT_TRUE(project().IsSavedImage(again, n)) << "nothing has changed since the load";
    std::free(again);
}

TEST_F(ProjectModelTest, DamagedFilesAreRefusedWithTheLoadersBoxAndChangeNothing)
{
    startAsTheProgram();
    for (const Refusal& c : damagedFiles()) {
        SCOPED_TRACE(c.what);
        writeDamaged(c, programDir());
        reset();
        // Clearing the script leaves only the boxes this case's load raises.
        dialogs().shown.clear();
        EXPECT_EQ(project().LoadProject(path(QStringLiteral("bad.kt2"))), -1);
        EXPECT_EQ(messages(), loaderBoxOf(c));
        EXPECT_EQ(project().ProjectOpened, 0);
        EXPECT_EQ(project().DecoderVersion, 0);
        // A SchemeType of -1 is the reset value, meaning no scheme; a refused load must not set it
        // from the damaged header.
        EXPECT_EQ(project().SchemeType, -1);
        EXPECT_EQ(project().NumFiles, 0);
        // "..." is what an empty slot lists as, so slot 2 of smallProject was never entered.
        EXPECT_EQ(project().ListName(2), QStringLiteral("..."));
        EXPECT_EQ(project().SavedImage, nullptr);
        EXPECT_TRUE(project().ProjectPath.isEmpty());
    }
}

TEST_F(ProjectModelTest, OutOfRangeTableNumbersLoadAndBindNothing)
{
    const QString file = path(QStringLiteral("odd.kt2"));
    writeBytes(file, oddProject());
    startAsTheProgram();
    // 16Mb is selected before the load, so that the 8Mb result later can only come from the file's
    // empty memory text.
    project().SetMemoryVariant(pf::MemoryVariant::Mb16);
    cv(201).SetValue(77);   // beyond the 200 CVs the file applies

    reset();
    ASSERT_EQ(project().LoadProject(file), 0) << messages().join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(project().RandomSounds(), std::vector<int>{6}) << "only table 6 entered the random list";
    // KeyTable indexes keys by function: 0 is F1 forward, 1 F1 reverse, 3 F2 reverse and 40 STOP
    // forward. The out-of-range 200 and 128 leave 0, while 127 is kept.
    EXPECT_EQ(project().KeyTable(0), 0);    // F1 forward
    EXPECT_EQ(project().KeyTable(40), 0);   // STOP forward
    EXPECT_EQ(project().KeyTable(3), 127);  // F2 reverse
    EXPECT_EQ(project().KeyTable(1), 1);    // F1 reverse
    EXPECT_EQ(project().Files[7].Data, nullptr);
    EXPECT_EQ(project().TotalWavBytes, 10);
    EXPECT_EQ(project().Memory(), pf::MemoryVariant::Mb8) << "an empty memory text selects 8Mb";
    EXPECT_EQ(project().SoundMemSize, kSoundMemSize8Mb);
    // The file applies only its 200 CVs, so CV201 keeps the 77 set before the load.
    EXPECT_EQ(cv(201).GetValue(), 77);
    EXPECT_EQ(project().Files[2].Volume, 80);
}

// The largest random list and a memory text that fills its field load like any other.
TEST_F(ProjectModelTest, FieldsAtTheirLimitsLoadWithoutAMessage)
{
    const uint8_t samples[10] = {};
    auto p = smallProject(samples, 10);
    // 17 is the largest random count that loads; 18 is among the damaged cases.
    p->header.randomCount = 17;
    for (int j = 0; j < 17; ++j)
        p->header.random[j] = uint8_t(2 + j);   // the extra sounds' tables 2..18
    Bytes b = imageOf(*p);
    std::memset(&b[268034], 'Q', 20);   // the zero that ends it is the next byte's
    // Byte 268054 is also the D1-to-Stop threshold field. A zero there ends a memory text of
    // exactly 20 characters; the damaged case writes 21 and runs into it.
    b[268054] = 0;
    const QString file = path(QStringLiteral("limits.kt2"));
    writeBytes(file, b);

    startAsTheProgram();
    reset();
    ASSERT_EQ(project().LoadProject(file), 0);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QStringLiteral("\n")).toStdString();
    ASSERT_EQ(project().RandomSounds().size(), 17u);
    for (int j = 0; j < 17; ++j)
        EXPECT_EQ(project().RandomSounds()[size_t(j)], 2 + j);
}

TEST_F(ProjectModelTest, AFailedSaveTellsWhyAndKeepsTheOldFileAndTheReference)
{
    populate();
    const QString path = this->path(QStringLiteral("keep.kt2"));
    ASSERT_TRUE(project().SaveProjectToFile(path).written);
    const Bytes before = readBytes(path);
    // The change after the save would show up in the reference if a failed save replaced it.
    project().SetText(Field::GearInterval, QStringLiteral("99"));

    const QString missing = this->path(QStringLiteral("missing/keep.kt2"));
    // mkpath makes a folder at the very path the file should take, so opening it for writing
    // fails.
    const QString blocked = this->path(QStringLiteral("dir.kt2"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    const struct {
        QString path;
        const char* reason;
    } cases[] = {{missing, "файл не найден"}, {blocked, "это папка"}};
    for (const auto& c : cases) {
        const SoundProject::SaveResult saved = project().SaveProjectToFile(c.path);
        EXPECT_FALSE(saved.written);
        // The message names the path and the reason, one reason per case.
        EXPECT_EQ(saved.text, QStringLiteral("Ошибка сохранения проекта #2\nФайл '") + c.path +
                                  QStringLiteral("' не открывается\n") + QString::fromUtf8(c.reason));
    }
    // A failed save leaves nothing behind, not even a temporary "*.kt2.*" file beside the target.
    EXPECT_EQ(QDir(programDir()).entryList({QStringLiteral("*.kt2.*")}, QDir::Files), QStringList())
        << "no temporary file is left behind";
    EXPECT_EQ(readBytes(path), before);
    // The reference still matches the old file, so the change to 99 still counts as unsaved.
    EXPECT_TRUE(project().IsSavedImage(before.data(), int(before.size()))) << "the reference is the file";
    // The model shows no box: the window is what shows saved.text.
    EXPECT_TRUE(messages().isEmpty()) << "the window tells the result";
}

// ------------------------------------------------------------------------------ the main window

class ProjectFileTest : public testsupport::ProjectWindowTest {
protected:
    SoundProject& project() { return session().Project(); }
    SOUNDTABLE* tables() { return session().SoundTable(); }

    void putSound(int slot, const QString& name, int size, uint8_t volume)
    {
        ::putSound(project(), slot, name, size, volume);
    }

    // Answers the next scheme-type question with a steam scheme of the second generation.
    void answerSchemeType(int result = 1 + 2 * 256)
    {
        // Modal answers are queued and taken in order by the next modal dialogs. The default 1 + 2
        // * 256 leads, per newProject's checks, to scheme type 0 and decoder version 2.
        dialogs().modal.push_back([result](QDialog*) { return result; });
    }
    void answerSaveQuestion(int answer)
    {
        // The answers used below are 1 to save to the project's file, 2 to save under a new name,
        // 3 to discard and 4 to cancel.
        dialogs().modal.push_back([answer](QDialog*) { return answer; });
    }
    void newProject()
    {
        answerSchemeType();
        // The new-project command takes the queued answer for its scheme question.
        Form1->CreateNewClick(Form1->CreateNew);
        ASSERT_EQ(project().ProjectIsNew, 1);
    }

    // A populated project: sounds in slots 5 and 0 (added in that order), tables, header
    // fields, random sounds, keys and CVs.
    void populate()
    {
        newProject();
        populateSoundsAndTables(project());
        // Values go through the window's edits here; saving reads them back from the edits.
        Form1->Smax_Bremse_Edit->setText(QStringLiteral("200"));
        Form1->Off_Bremse_Edit->setText(QStringLiteral("-1"));
        project().AddRandomSound(5);
        project().AddRandomSound(3);
        vcl::setChecked(Form1->SteamShift_CheckBox, true);
        Form1->STEAM_SHIFT_MIN_Edit->setText(QStringLiteral("20"));
        Form1->STEAM_SHIFT_MAX_Edit->setText(QStringLiteral("x"));   // becomes 224
        Form1->STEAM_SHIFT_INC_Edit->setText(QStringLiteral("100"));
        Form1->Gear_interval_Edit->setText(QStringLiteral(" 7 "));
        Form1->TRESHOLD_D1_to_Stop_Edit->setText(QStringLiteral("9"));
        // The 16Mb radio button selects the memory variant that the header's memory text records.
        vcl::setChecked(Form1->F16Mb_RadioButton, true);
        project().SetKeyTable(2, 5);    // F2 forward
        // SetKeyTable updates the key edit at once: F2 forward shows table 5's name.
        ASSERT_EQ(Form1->F2_F_Edit->text(), QStringLiteral("Гудок"));
        project().SetKeyTable(45, 5);   // HL reverse
        // Cv is indexed from zero, so Cv[2] is CV3.
        session().CVs().Cv[2].SetValue(40);
    }

    // This is the state after a reset with no project. All 100 slots are empty, the table list
    // holds 25 entries and the random grid has a single row.
    void expectCleanEmptyProject()
    {
        EXPECT_EQ(project().ProjectOpened, 0);
        EXPECT_EQ(project().ProjectIsNew, 0);
        EXPECT_EQ(project().SchemeType, -1);
        EXPECT_EQ(project().DecoderVersion, 0);
        EXPECT_EQ(project().TotalWavBytes, 0);
        EXPECT_EQ(project().NumFiles, 0);
        EXPECT_TRUE(project().ProjectPath.isEmpty());
        // Row i + 1 of the file grid shows slot i.
        for (int i = 0; i < 100; ++i) {
            EXPECT_EQ(project().Files[i].Data, nullptr) << i;
            EXPECT_EQ(Form1->ListFiles_StringGrid->Cell(0, i + 1), QStringLiteral("...")) << i;
        }
        EXPECT_EQ(Form1->SoundTables_ListBox->count(), 25);
        EXPECT_EQ(Form1->RND_StringGrid->RowCount(), 1);
    }

    QStringList messages() { return messagesOf(dialogs()); }
};

TEST_F(ProjectFileTest, RoundTripIsByteIdentical)
{
    populate();
    const QString path = this->path(QStringLiteral("p.kt2"));
    // The queued path answers the next file dialog, here the save dialog of a new project.
    dialogs().files.push_back(path);
    Form1->SaveProjectClick(Form1->SaveProject);
    ASSERT_EQ(messages().last(), QStringLiteral("Информация | Проект сохранен в файл\n\n") + path);
    EXPECT_EQ(project().ProjectPath, path);
    EXPECT_EQ(project().ProjectIsNew, 0);
    EXPECT_EQ(Form1->STEAM_SHIFT_MAX_Edit->text(), QStringLiteral("224"));

    const Bytes saved = readBytes(path);
    ASSERT_EQ(saved.size(), size_t(278000 + 300 + 120));
    EXPECT_EQ(std::memcmp(&saved[278000], project().Files[0].Data, 300), 0) << "slot 0 first, still scrambled";
    EXPECT_EQ(std::memcmp(&saved[278300], project().Files[5].Data, 120), 0);
    // Slot 0's size is at 40, and slot 5's size and volume are at 290 and 294.
    EXPECT_EQ(u32At(saved, 40), 300u);
    EXPECT_EQ(u32At(saved, 5 * 50 + 40), 120u);
    EXPECT_EQ(saved[5 * 50 + 44], 70);
    // Header +6 holds the 200 of Smax Bremse, +8 the -1 of Off Bremse as 255, +31 the default 224
    // and +33 the gear interval 7.
    EXPECT_EQ(saved[268000 + 6], 200);
    EXPECT_EQ(saved[268000 + 8], 255);
    EXPECT_EQ(saved[268000 + 29], 128);
    EXPECT_EQ(saved[268000 + 31], 224);
    EXPECT_EQ(saved[268000 + 33], 7);
    EXPECT_EQ(saved[270000 + 22], 5);   // F2 forward
    EXPECT_EQ(saved[270000 + 5], 5);    // HL reverse
    // Table 24's parameter 4 holds -3 as 0xFD, and parameter 12 holds the flags 0x80.
    EXPECT_EQ(saved[13000 + 23 * 1000 + 480 + 4], 0xFD);
    EXPECT_EQ(saved[13000 + 23 * 1000 + 480 + 12], 0x80);

    project().DecoderVersion = 0;
    // DecoderVersion is cleared before ResetProject, as the commands do before loading a file.
    Form1->ResetProject();
    ASSERT_EQ(Form1->LoadProject(path), 0) << messages().join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(project().DecoderVersion, 2);
    EXPECT_EQ(project().ProjectOpened, 1);
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Project  \"") + path + QLatin1Char('"'));
    EXPECT_EQ(Form1->Smax_Bremse_Edit->text(), QStringLiteral("-56"));
    EXPECT_EQ(project().Files[5].Name, QStringLiteral("звук5.wav"));
    EXPECT_EQ(project().Files[5].Volume, 70);
    EXPECT_EQ(Form1->ListFiles_StringGrid->Cell(2, 1), QStringLiteral("0.018"));
    EXPECT_EQ(project().TotalWavBytes, 420);
    EXPECT_EQ(Form1->F2_F_Edit->text(), QStringLiteral("Гудок"));
    // Random grid column 0 holds the table number and column 1 its name. Its rows are one per
    // random table plus one, so two tables give 3 rows, one gives 2 and none gives 1.
    EXPECT_EQ(Form1->RND_StringGrid->Cell(1, 0), QStringLiteral("Гудок"));
    EXPECT_EQ(Form1->RND_StringGrid->RowCount(), 3);
    EXPECT_TRUE(Form1->F16Mb_RadioButton->isChecked());
    EXPECT_EQ(project().SoundMemSize, kSoundMemSize16Mb);
    EXPECT_EQ(tables()[24].AccTreshold, -3);
    EXPECT_EQ(session().CVs().Cv[2].GetValue(), 40);
    // The table list holds each table once, with the loaded names.
    QSet<QString> names;
    // The names go into a set, so a listed duplicate would make the set smaller than the list's
    // count.
    for (int i = 0; i < Form1->SoundTables_ListBox->count(); ++i)
        names.insert(Form1->SoundTables_ListBox->item(i)->text());
    EXPECT_EQ(Form1->SoundTables_ListBox->count(), 25);
    EXPECT_EQ(names.size(), 25);
    EXPECT_TRUE(names.contains(QStringLiteral("Ход 1")));
    EXPECT_FALSE(names.contains(QStringLiteral("D1")));

    uint8_t* again = nullptr;
    const int n = project().BuildProjectImage(&again);
    ASSERT_EQ(n, int(saved.size()));
    EXPECT_EQ(std::memcmp(again, saved.data(), saved.size()), 0);
    std::free(again);
    // After the load the reference equals the file, so there is nothing to ask. The only modal
    // counted is newProject's scheme question.
    EXPECT_EQ(Form1->AskSaveChanges(), 0);
    EXPECT_EQ(dialogs().count(dlg::Shown::Modal), 1) << "only the scheme-type question was asked";
}

TEST_F(ProjectFileTest, DamagedFilesAreRefusedWithTheirMessagesAndLeaveAnEmptyProject)
{
    for (const Refusal& c : damagedFiles()) {
        SCOPED_TRACE(c.what);
        const Bytes b = writeDamaged(c, programDir());
        dialogs().shown.clear();
        // The list is given like argv, with the program name first. With one file after the name
        // the call returns 1.
        EXPECT_EQ(Form1->OpenCommandLineProjects({QStringLiteral("fonarix2"), path(QStringLiteral("bad.kt2"))}), 1);
        QStringList expected = loaderBoxOf(c);
        // After the loader's own box, if any, the window adds its damaged-file box under
        // kOpenCaption.
        expected << kOpenCaption + QStringLiteral(" | ") + kDamaged;
        EXPECT_EQ(messages(), expected);
        expectCleanEmptyProject();

        // The reader alone gives the same verdict.
        pf::Project p;
        EXPECT_NE(pf::readImage(b.data(), b.size(), p).error, pf::LoadError::None);
    }
}

// A loaded key map on the key edits: a table out of range shows nothing, and the start key
// is the first key that carries table 1.
TEST_F(ProjectFileTest, TheKeysOfALoadedProjectShowOnTheirEdits)
{
    const QString file = path(QStringLiteral("odd.kt2"));
    writeBytes(file, oddProject());
    // The 16Mb choice is made before the load, so the 8Mb check later can only pass through the
    // file's empty memory text.
    vcl::setChecked(Form1->F16Mb_RadioButton, true);

    project().DecoderVersion = 0;
    Form1->ResetProject();
    ASSERT_EQ(Form1->LoadProject(file), 0) << messages().join(QStringLiteral("\n")).toStdString();
    // F1 forward names table 200, which does not exist, so its edit stays empty.
    EXPECT_EQ(Form1->F1_F_Edit->text(), QString());
    EXPECT_EQ(Form1->STOP_F_Edit->text(), QString());
    EXPECT_EQ(Form1->F1_R_Edit->text(), tables()[1].GetName());
    EXPECT_EQ(Form1->Start_Sound_ComboBox->ItemIndex(), 0) << "F1 reverse still carries table 1";
    EXPECT_EQ(Form1->RND_StringGrid->RowCount(), 2) << "only table 6 entered the random list";
    // Column 0 of the only filled row shows 6, the one random table that loaded.
    EXPECT_EQ(Form1->RND_StringGrid->Cell(0, 0), QStringLiteral("6"));
    EXPECT_TRUE(Form1->F8Mb_RadioButton->isChecked()) << "an empty memory text selects 8Mb";
}

TEST_F(ProjectFileTest, CancelKeepsTheProjectForNewOpenAndClose)
{
    newProject();
    EXPECT_EQ(project().DecoderVersion, 2);
    EXPECT_EQ(project().SchemeType, 0);
    ASSERT_NE(project().SavedImage, nullptr);
    // The edit makes the new project differ from its reference, so each command below asks the
    // save question.
    Form1->Smax_Bremse_Edit->setText(QStringLiteral("100"));

    // Answer 4 cancels, and the new-project command leaves the current project as it was.
    answerSaveQuestion(4);
    Form1->CreateNewClick(Form1->CreateNew);
    EXPECT_EQ(MyDialog->StaticText->text(), QStringLiteral("Новый проект не сохранен.\nСохранить изменения ?"));
    answerSaveQuestion(4);
    Form1->OpenProjectClick(Form1->OpenProject);
    // Cancelling the save question stops the open command before its file dialog.
    EXPECT_EQ(dialogs().count(dlg::Shown::OpenFile), 0);
    answerSaveQuestion(4);
    Form1->CloseProjectClick(Form1->CloseProject);
    EXPECT_EQ(project().ProjectIsNew, 1);
    EXPECT_EQ(project().SchemeType, 0);
    EXPECT_EQ(Form1->Smax_Bremse_Edit->text(), QStringLiteral("100"));

    // Answer 3 discards the changes, so this close does reset the project.
    answerSaveQuestion(3);
    Form1->CloseProjectClick(Form1->CloseProject);
    EXPECT_EQ(project().ProjectIsNew, 0);
    EXPECT_EQ(project().SchemeType, -1);
    EXPECT_EQ(project().DecoderVersion, 0);
    EXPECT_EQ(Form1->AskSaveChanges(), 0) << "no project: nothing to ask";
}

TEST_F(ProjectFileTest, AFailedSaveIsNeverSuccessAndTheOldFileSurvives)
{
    populate();
    const QString path = this->path(QStringLiteral("keep.kt2"));
    // The window's SaveProjectToFile returns 0 on success and -1 on failure.
    ASSERT_EQ(Form1->SaveProjectToFile(path), 0);
    const Bytes before = readBytes(path);
    project().DecoderVersion = 0;
    Form1->ResetProject();
    ASSERT_EQ(Form1->LoadProject(path), 0);
    Form1->Gear_interval_Edit->setText(QStringLiteral("99"));

    // The folder is gone: the file cannot be created.
    project().ProjectPath = this->path(QStringLiteral("missing/keep.kt2"));
    dialogs().shown.clear();
    answerSaveQuestion(1);
    Form1->CloseProjectClick(Form1->CloseProject);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0], QStringLiteral("Ошибка | Ошибка сохранения проекта #2\nФайл '") + project().ProjectPath +
                                 QStringLiteral("' не открывается\nфайл не найден"));
    // A failed save on close keeps the project open with its edits.
    EXPECT_EQ(project().ProjectOpened, 1) << "the project was not discarded";
    EXPECT_EQ(Form1->Gear_interval_Edit->text(), QStringLiteral("99"));

    // A folder stands where the file should go: refused before anything is written.
    const QString blocked = this->path(QStringLiteral("dir.kt2"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    dialogs().shown.clear();
    // A folder at the target path is refused with the window's error box, and -1 is returned.
    EXPECT_EQ(Form1->SaveProjectToFile(blocked), -1);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Ошибка | Ошибка сохранения проекта #2\nФайл '") + blocked +
                                      QStringLiteral("' не открывается\nэто папка")});
    EXPECT_EQ(QDir(programDir()).entryList({QStringLiteral("*.kt2.*")}, QDir::Files), QStringList())
        << "no temporary file is left behind";
    // The earlier file keeps its bytes through both failures.
    EXPECT_EQ(readBytes(path), before);
    EXPECT_NE(Form1->AskSaveChanges(), 0) << "the change is still unsaved";
}

TEST_F(ProjectFileTest, ASavedNewProjectKeepsBeingWatched)
{
    newProject();
    const QString path = this->path(QStringLiteral("new.kt2"));
    dialogs().files.push_back(path);
    Form1->SaveProjectClick(Form1->SaveProject);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(project().ProjectIsNew, 0);
    // A new project's save clears ProjectIsNew and records the path without setting ProjectOpened.
    EXPECT_EQ(project().ProjectOpened, 0) << "the compiled image still names a new project";
    EXPECT_EQ(Form1->AskSaveChanges(), 0);

    Form1->TRESHOLD_D1_to_Stop_Edit->setText(QStringLiteral("12"));
    answerSaveQuestion(4);
    // After the edit there is something to save, and cancelling with 4 gives -1; the question
    // names the saved path.
    EXPECT_EQ(Form1->AskSaveChanges(), -1);
    EXPECT_EQ(MyDialog->StaticText->text(),
              QStringLiteral("Открытый проект \n") + path + QStringLiteral("\nбыл изменен.\nСохранить ?"));
    // Answer 1 writes to that path without a file dialog, and the threshold 12 lands at 268054.
    answerSaveQuestion(1);
    EXPECT_EQ(Form1->AskSaveChanges(), 0);
    EXPECT_EQ(readBytes(path)[268054], 12);
    EXPECT_EQ(dialogs().count(dlg::Shown::SaveFile), 1) << "saved to its own file without asking for a name";
}

TEST_F(ProjectFileTest, AnImageThatCannotBeBuiltBehavesAsCancel)
{
    newProject();
    // "abc" is not an integer, so no image can be built to compare. AskSaveChanges then gives -2,
    // and the commands that depend on it stop as on cancel.
    Form1->Dec_Treshold_Bremse_Edit->setText(QStringLiteral("abc"));
    dialogs().shown.clear();
    EXPECT_EQ(Form1->AskSaveChanges(), -2);
    Form1->CloseProjectClick(Form1->CloseProject);
    Form1->CreateNewClick(Form1->CreateNew);
    EXPECT_EQ(project().SchemeType, 0);
    EXPECT_EQ(project().ProjectIsNew, 1);
    EXPECT_EQ(Form1->Dec_Treshold_Bremse_Edit->text(), QStringLiteral("abc"));
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_EQ(messages()[0], QStringLiteral("Fonarix2 | 'abc' is not a valid integer value"));
    // No modal is shown: neither the save question nor a new scheme question.
    EXPECT_EQ(dialogs().count(dlg::Shown::Modal), 0) << "no question and no new scheme";
}

TEST_F(ProjectFileTest, ProjectFilesAreSavedUnderNamesEndingInKt2)
{
    // A name without extension gets ".kt2" from the dialog.
    newProject();
    // The dialog itself adds ".kt2" to a name without an extension.
    dialogs().files.push_back(path(QStringLiteral("demo")));
    Form1->SaveProjectClick(Form1->SaveProject);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("demo.kt2"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("demo"))));
    EXPECT_EQ(project().ProjectPath, path(QStringLiteral("demo.kt2")));
    EXPECT_EQ(project().ProjectIsNew, 0);

    // A name with an extension of its own gets it from the program, after it.
    dialogs().files.push_back(path(QStringLiteral("notes.txt")));
    Form1->SaveAsProjectClick(Form1->SaveAsProject);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("notes.txt"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("notes.txt.kt2"))));
    EXPECT_EQ(project().ProjectPath, path(QStringLiteral("notes.txt.kt2")));

    // Without a scheme neither command does anything.
    Form1->CloseProjectClick(Form1->CloseProject);
    Form1->SaveAsProjectClick(Form1->SaveAsProject);
    Form1->SaveProjectClick(Form1->SaveProject);
    EXPECT_EQ(dialogs().count(dlg::Shown::SaveFile), 2);
}

// A locomotive's name ("BR 01.10", "ВЛ80.С") looks to the save dialog like a name with an
// extension, so it adds none: the program adds ".kt2", asks as the dialog does before it replaces
// a file of that final name, and saves.
TEST_F(ProjectFileTest, ADottedNameIsSavedWithKt2AddedAskingBeforeAFileIsReplaced)
{
    const QString existing = path(QStringLiteral("BR 01.10.kt2"));
    const QString fresh = path(QStringLiteral("BR 02.20.kt2"));
    const struct {
        const char* what;
        std::function<void()> save;
    } ways[] = {
        {"Сохранить как", [this] { Form1->SaveAsProjectClick(Form1->SaveAsProject); }},
        {"Сохранить of a new project", [this] { Form1->SaveProjectClick(Form1->SaveProject); }},
        {"the save-changes question's Сохранить как",
         [this] {
             // Answer 2 makes the save question go on to Save As.
             answerSaveQuestion(2);
             Form1->AskSaveChanges();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        QFile::remove(fresh);
        // The old file is rewritten on each pass, so that a No can be checked byte for byte.
        writeBytes(existing, Bytes{'o', 'l', 'd'});
        newProject();
        Form1->TRESHOLD_D1_to_Stop_Edit->setText(QStringLiteral("12"));   // a change, for the question
        const QString newCaption = Form1->windowTitle();

        // dlgAnswers answers the replace question: first No, then Yes.
        for (const int answer : {int(dlg::mrNo), int(dlg::mrYes)}) {
            SCOPED_TRACE(answer == dlg::mrNo ? "Нет" : "Да");
            dialogs().shown.clear();
            dialogs().files.push_back(path(QStringLiteral("BR 01.10")));
            dialogs().dlgAnswers.push_back(answer);
            way.save();
            const QStringList shown = messages();
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_EQ(shown[0], QStringLiteral("Предупреждение | BR 01.10.kt2 уже существует.\nЗаменить его?"));
            if (answer == dlg::mrNo) {
                EXPECT_EQ(shown.size(), 1);
                // No leaves everything as it was: the old file, the title, an empty ProjectPath
                // and the new-project flag.
                EXPECT_EQ(readBytes(existing), (Bytes{'o', 'l', 'd'}));
                EXPECT_EQ(Form1->windowTitle(), newCaption);
                EXPECT_TRUE(project().ProjectPath.isEmpty());
                EXPECT_EQ(project().ProjectIsNew, 1);
            } else {
                EXPECT_EQ(shown.value(1), QStringLiteral("Информация | Проект сохранен в файл\n\n") + existing);
                // Yes replaces the file with the project's bytes, the threshold 12 at 268054, and
                // adopts its path.
                EXPECT_EQ(readBytes(existing)[268054], 12);
                EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Project  \"") + existing + QLatin1Char('"'));
                EXPECT_EQ(project().ProjectPath, existing);
                EXPECT_EQ(project().ProjectIsNew, 0);
            }
        }

        // Nothing under the final name: saved without a question.
        newProject();
        Form1->TRESHOLD_D1_to_Stop_Edit->setText(QStringLiteral("12"));
        dialogs().shown.clear();
        dialogs().files.push_back(path(QStringLiteral("BR 02.20")));
        way.save();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Информация | Проект сохранен в файл\n\n") + fresh});
        EXPECT_TRUE(QFile::exists(fresh));
        EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Project  \"") + fresh + QLatin1Char('"'));
        EXPECT_EQ(project().ProjectPath, fresh);
    }
}

TEST_F(ProjectFileTest, FileDialogsOpenWhereTheProjectIsWithItSelected)
{
    const uint8_t samples[10] = {};
    // The project sits in a subfolder, so the dialog's folder after the open differs from
    // ProjectsDir.
    ASSERT_TRUE(QDir(programDir()).mkpath(QStringLiteral("work")));
    const QString file = path(QStringLiteral("work/demo.kt2"));
    writeBytes(file, imageOf(*smallProject(samples, 10)));

    // Before any project: the projects folder, nothing selected.
    dialogs().files.push_back(file);
    Form1->OpenProjectClick(Form1->OpenProject);
    ASSERT_EQ(project().ProjectPath, file);
    const dlg::Shown* first = dialogs().last(dlg::Shown::OpenFile);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, session().AppConfig().ProjectsDir);
    EXPECT_TRUE(first->file.isEmpty());

    // An empty answer; only the dialog's starting folder and preselected name are checked.
    dialogs().files.push_back(QString());
    Form1->OpenProjectClick(Form1->OpenProject);
    const dlg::Shown* again = dialogs().last(dlg::Shown::OpenFile);
    EXPECT_EQ(again->text, path(QStringLiteral("work")));
    EXPECT_EQ(again->file, QStringLiteral("demo.kt2"));

    dialogs().files.push_back(QString());
    Form1->SaveAsProjectClick(Form1->SaveAsProject);
    const dlg::Shown* saveAs = dialogs().last(dlg::Shown::SaveFile);
    ASSERT_NE(saveAs, nullptr);
    EXPECT_EQ(saveAs->text, path(QStringLiteral("work")));
    EXPECT_EQ(saveAs->file, QStringLiteral("demo.kt2"));
}

TEST_F(ProjectFileTest, TheFileCountIsTheDirectorysNotTheHeaders)
{
    const uint8_t samples[10] = {};
    // Header counts of 0, 1, 7 and 255 all load as 1, because the count comes from the directory's
    // named entries.
    for (const int headerCount : {0, 1, 7, 255}) {
        auto p = smallProject(samples, 10);   // one named entry
        p->header.numFiles = uint8_t(headerCount);
        const QString file = path(QStringLiteral("count.kt2"));
        writeBytes(file, imageOf(*p));
        project().DecoderVersion = 0;
        Form1->ResetProject();
        ASSERT_EQ(Form1->LoadProject(file), 0) << headerCount;
        EXPECT_EQ(project().NumFiles, 1) << headerCount;
        EXPECT_EQ(Form1->NumFiles_Label->text(), QStringLiteral("1")) << headerCount;
        const QString saved = path(QStringLiteral("saved.kt2"));
        ASSERT_EQ(Form1->SaveProjectToFile(saved), 0);
        // Saving writes the true count back at 268003, whatever the header said.
        EXPECT_EQ(readBytes(saved)[268003], 1) << "the true count is written back; header said " << headerCount;
    }
}

TEST_F(ProjectFileTest, OnlyARegularFileOpensAsAProject)
{
    // The FIFO is made at a project path. The check at the end reports whether the loader waited
    // in the FIFO's open.
    testsupport::FifoGuard fifo(path(QStringLiteral("pipe.kt2")));
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(QDir(programDir()).mkdir(QStringLiteral("folder.kt2")));
    const struct {
        QString file;
        const char* reason;
    } cases[] = {
        {path(QStringLiteral("pipe.kt2")), "не обычный файл"},
        {path(QStringLiteral("folder.kt2")), "это папка"},
    };
    for (const auto& c : cases) {
        // Each case starts from a new project, so the reset after the refused open is visible.
        newProject();
        dialogs().shown.clear();
        dialogs().files.push_back(c.file);
        Form1->OpenProjectClick(Form1->OpenProject);
        // Two boxes appear: the open failure with its reason, then the window's damaged-file box.
        const QStringList expected = {kOpenCaption + QStringLiteral(" | File '") + c.file + QStringLiteral("' Not Open.\n") +
                                          QString::fromUtf8(c.reason),
                                      kOpenCaption + QStringLiteral(" | ") + kDamaged};
        EXPECT_EQ(messages(), expected);
        expectCleanEmptyProject();
    }
    fifo.release();
    EXPECT_FALSE(fifo.rescued()) << "the project loader waited in the FIFO's open";
}

TEST_F(ProjectFileTest, EveryProjectResetClosesTheTableEditor)
{
    const uint8_t samples[10] = {};
    const QString file = path(QStringLiteral("demo.kt2"));
    writeBytes(file, imageOf(*smallProject(samples, 10)));
    // Editor sets the global SoundTable_Form for this test and clears it on exit, so later tests
    // never reach a deleted form.
    struct Editor {
        explicit Editor(Session& session) { SoundTable_Form = new TSoundTable_Form(session); }
        ~Editor() { delete SoundTable_Form; SoundTable_Form = nullptr; }
    } editor(session());
    const struct {
        const char* command;
        std::function<void()> run;
    } commands[] = {
        {"Закрыть", [] { Form1->CloseProjectClick(Form1->CloseProject); }},
        {"Создать новый проект", [this] { newProject(); }},
        {"Открыть проект", [&] {
             dialogs().files.push_back(file);
             Form1->OpenProjectClick(Form1->OpenProject);
         }},
    };
    for (const auto& c : commands) {
        newProject();
        // The editor is opened on table 24, and every command below must hide it when it resets
        // the project.
        Form1->OpenTableEditor(24);
        ASSERT_TRUE(SoundTable_Form->isVisible()) << c.command;
        c.run();
        EXPECT_FALSE(SoundTable_Form->isVisible()) << c.command << ": the old project's table is still open";
    }
}

// The compiler's input made straight from a project file, as the window holds the project once
// the file is loaded: the sounds as stored (scrambled), the tables, the header's values typed as
// the window shows them.
struct InputFromFile {
    InputFromFile(const pf::Project& p, const QString& fileName)
    {
        for (int i = 0; i < pf::kNumSlots; ++i) {
            const pf::Sound& s = p.sounds[i];
            // An empty slot goes to the compiler as "..." with no data, size 0 and volume 100.
            in.sounds[i] = s.stored ? CompileSound{s.name, s.data, int(s.size), s.volume} : CompileSound{"...", nullptr, 0, 100};
        }
        // Tables are indexed by their number, from 1 to kNumTables, so the vector's 128 entries
        // cover numbers up to 127 and entry 0 stays unused.
        for (int t = 1; t <= pf::kNumTables; ++t) {
            const pf::Table& tb = p.tables[t];
            SOUNDTABLE& st = tables[size_t(t)];
            st.Number = t;
            for (int k = 0; k < 12; ++k)
                st.SlotNames[k] = tb.slotNames[k];
            // The 13 parameter bytes are copied in file order. AccTreshold is written through a
            // byte pointer, so 0xFD becomes -3 again.
            uint8_t* const fields[13] = {&st.SMax, &st.SMaxOver, &st.SMin, &st.SMinOver,
                                         reinterpret_cast<uint8_t*>(&st.AccTreshold), &st.AccTresholdOver,
                                         &st.DecTreshold, &st.DecTresholdOver, &st.NextSound, &st.ASpeed,
                                         &st.MinPlay, &st.MaxPlay, &st.Flags};
            for (int k = 0; k < 13; ++k)
                *fields[k] = tb.params[k];
            st.Name = tb.name;
        }
        in.tables = tables.data();
        const pf::Header& h = p.header;
        in.decoderVersion = h.version;
        in.projectSetting = h.setting;
        in.schemeType = h.schemeType;
        in.numFiles = h.numFiles;
        in.numSoundTables = h.numSoundTables;
        in.numSpeedSteps = h.speedSteps;
        // Each header value becomes text and is then typed from that text, the way the window
        // takes values from its edits.
        auto typed = [](int v) { return platform::TypedInt::of(QString::number(v)); };
        for (int i = 0; i < 4; ++i)
            in.brake[i] = typed(int8_t(h.brake[i]));
        for (int j = 0; j < h.randomCount; ++j)
            in.random.push_back(typed(h.random[j]));
        in.steamShift = h.steamShift;
        in.steamMin = typed(h.steamMin);
        in.steamMax = typed(h.steamMax);
        in.steamInc = typed(h.steamInc);
        in.thresholdD1ToStop = typed(h.thresholdD1ToStop);
        in.gearInterval = typed(h.gearInterval);
        in.projectName = fileName;
        // Any memory variant other than Mb16 gives the 8Mb flash size, matching the rule that an
        // empty memory text selects 8Mb.
        in.flashSize = h.memory == pf::MemoryVariant::Mb16 ? kFlashSize16Mb : kFlashSize8Mb;
    }
    std::vector<SOUNDTABLE> tables = std::vector<SOUNDTABLE>(128);
    CompileInput in;
};

TEST_F(ProjectFileTest, TheWindowCompilesTheImageThePureCompilerMakesOfTheFile)
{
    const uint8_t samples[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const QString small = path(QStringLiteral("small.kt2"));
    writeBytes(small, imageOf(*smallProject(samples, 10)));
    populate();
    tables()[5].MaxPlay = 2;   // the two random tables may play at random
    tables()[3].MaxPlay = 1;
    const QString populated = path(QStringLiteral("populated.kt2"));
    ASSERT_EQ(Form1->SaveProjectToFile(populated), 0);

    for (const QString& file : {small, populated}) {
        SCOPED_TRACE(file.toStdString());
        project().DecoderVersion = 0;
        Form1->ResetProject();
        ASSERT_EQ(Form1->LoadProject(file), 0);
        // The decoder image is allocated before CompileProject writes into it.
        ASSERT_TRUE(project().AllocDecoderImage());
        QString error;
        const int length = project().CompileProject(&error);
        ASSERT_GT(length, 0) << error.toStdString();

        const Bytes contents = readBytes(file);
        auto p = std::make_unique<pf::Project>();
        ASSERT_EQ(pf::readImage(contents.data(), contents.size(), *p).error, pf::LoadError::None);
        const InputFromFile pure(*p, QFileInfo(file).fileName());
        // The flash sizes are checked to agree first, so the two images compared below have the
        // same length.
        ASSERT_EQ(pure.in.flashSize, project().FlashSize);
        Bytes image(static_cast<size_t>(project().FlashSize));
        const CompileResult r = CompileImage(pure.in, image.data(), int(image.size()));
        EXPECT_EQ(r.length, length);
        // The whole flash image is compared, not only the compiled length, so the bytes past the
        // length must agree too.
        EXPECT_EQ(image, Bytes(project().DecoderImage, project().DecoderImage + project().FlashSize));
    }
}

// The program is started from a terminal's folder and makes its own folder current.
class CommandLineTest : public testsupport::MainWindowTest {
protected:
    SoundProject& project() { return session().Project(); }
};

TEST_F(CommandLineTest, ProjectPathsAreTakenFromTheFolderTheProgramWasStartedIn)
{
    const uint8_t samples[10] = {};
    ASSERT_TRUE(QDir(programDir()).mkpath(QStringLiteral("terminal/sub")));
    const QString file = path(QStringLiteral("terminal/sub/my.kt2"));
    writeBytes(file, imageOf(*smallProject(samples, 10)));
    // The current folder is set before the form is made. The assertion after makeForm checks that
    // the form has moved the current folder away from it.
    ASSERT_TRUE(QDir::setCurrent(path(QStringLiteral("terminal"))));
    makeForm();
    ASSERT_NE(QDir::currentPath(), path(QStringLiteral("terminal")));

    // The relative path with ".." is resolved against the starting folder, not against the current
    // one.
    Form1->OpenCommandLineProjects({QStringLiteral("fonarix2"), QStringLiteral("sub/../sub/my.kt2")});
    EXPECT_EQ(dialogs().count(dlg::Shown::MessageBox), 0);
    EXPECT_EQ(project().ProjectOpened, 1);
    EXPECT_EQ(project().ProjectPath, file) << "a full path, so that saving finds the file again";
}

TEST_F(ProjectFileTest, CommandLineLoadsEachProjectAndKeepsTheLast)
{
    const uint8_t samples[10] = {};
    // The first project's extension is upper case.
    const QString a = path(QStringLiteral("a.KT2")), b = path(QStringLiteral("b.kt2"));
    writeBytes(a, imageOf(*smallProject(samples, 10)));
    auto second = smallProject(samples, 10);
    second->header.schemeType = 2;
    writeBytes(b, imageOf(*second));
    // "notes.txt" and ".kt2" are not loaded and raise no message. The return, 4, equals the count
    // of arguments after the program name.
    const QStringList args = {QStringLiteral("fonarix2"), a, QStringLiteral("notes.txt"), QStringLiteral(".kt2"), b};
    EXPECT_EQ(Form1->OpenCommandLineProjects(args), 4);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(project().ProjectPath, b);
    EXPECT_EQ(project().SchemeType, 2);
    EXPECT_EQ(project().ProjectOpened, 1);
    // LastProjectDir holds the full path of the last project loaded.
    EXPECT_EQ(Form1->LastProjectDir, b);
    EXPECT_EQ(dialogs().count(dlg::Shown::Modal), 0) << "an unchanged project is not asked about";

    // A file that cannot be opened names itself and the system's reason.
    const QString gone = path(QStringLiteral("gone.kt2"));
    Form1->OpenCommandLineProjects({QStringLiteral("fonarix2"), gone});
    ASSERT_EQ(messages().size(), 2);
    // The first box starts with fixed text and goes on with the system's reason, so it is longer
    // than that text. The second box is the damaged-file message.
    EXPECT_TRUE(messages()[0].startsWith(kOpenCaption + QStringLiteral(" | File '") + gone + QStringLiteral("' Not Open.\n")));
    EXPECT_GT(messages()[0].size(), (kOpenCaption + QStringLiteral(" | File '") + gone + QStringLiteral("' Not Open.\n")).size());
    expectCleanEmptyProject();
}

} // namespace
