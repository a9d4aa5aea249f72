// The sound image compiler: a small hand-built project compiled and checked region by region,
// the data start and the image bound, and the error cases with their texts and order.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/file_helpers.h"
#include "app/globals.h"
#include "app/main_form.h"
#include "platform/convert.h"
#include "platform/cp1251.h"
#include "platform/widgets/string_grid.h"
#include "sound/compiler_layout.h"
#include "sound/memory_variant.h"
#include "sound/project_cv_set.h"
#include "sound/sound_table.h"
#include "support/main_window_fixture.h"

namespace {

using platform::dialogs::Shown;

const QString kNewName = QStringLiteral("no name (new project)");
const char* const kRandomText =
    "\".\nЧтобы случайный звук не звучал бесконечно\nу него должен быть определен параметр MaxPlay>0";

class Compiler : public testsupport::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeForm();
        emptyProject();
    }

    // An empty project of the diesel scheme with the usual brake settings.
    void emptyProject()
    {
        for (int i = 0; i < 100; ++i) {
            Form1->Files[i].Clear();
            Form1->ListFiles_StringGrid->setCell(0, i + 1, QStringLiteral("..."));
        }
        for (int t = 1; t <= 126; ++t)
            SoundTable[t].Reset();
        Form1->NumFiles = 0;
        Form1->SchemeType = 1;
        Form1->ProjectOpened = 0;
        Form1->ProjectSetting = 0;
        Form1->NumSoundTables = 44;
        Form1->NumSpeedSteps = 1;
        DecoderVersion = 2;
        Form1->Smax_Bremse_Edit->setText(QStringLiteral("120"));
        Form1->Dec_Treshold_Bremse_Edit->setText(QStringLiteral("31"));
        Form1->Off_Bremse_Edit->setText(QStringLiteral("16"));
        Form1->Exit_Play_Bremse_Edit->setText(QStringLiteral("31"));
        Form1->TRESHOLD_D1_to_Stop_Edit->setText(QStringLiteral("0"));
        Form1->Gear_interval_Edit->setText(QStringLiteral("0"));
        Form1->SteamShift_CheckBox->setChecked(false);
        Form1->RND_StringGrid->setRowCount(1);
        allocateImage(kFlashSize8Mb);
    }

    void allocateImage(int flashSize)
    {
        FlashSize = flashSize;
        // Exactly FlashSize bytes, so that a write past the end is caught under ASan.
        ASSERT_TRUE(Form1->AllocDecoderImage());
        std::memset(Form1->DecoderImage, 0x00, static_cast<size_t>(flashSize));
    }

    // Puts plain samples into slot, scrambled as the project keeps them, and shows the row.
    void addSound(int slot, const QString& name, const std::vector<uint8_t>& plain, uint8_t volume = 100)
    {
        PCMFILE& f = Form1->Files[slot];
        f.Data = static_cast<uint8_t*>(std::malloc(plain.size()));
        std::memcpy(f.Data, plain.data(), plain.size());
        f.Size = static_cast<int>(plain.size());
        XorWithKey(f.Data, f.Size, SoundDataKey);
        f.Name = name;
        f.Volume = volume;
        Form1->ListFiles_StringGrid->setCell(0, slot + 1, name);
        ++Form1->NumFiles;
    }

    void addRandom(int t, const QString& name, int maxPlay)
    {
        SoundTable[t].Name = name;
        SoundTable[t].MaxPlay = static_cast<uint8_t>(maxPlay);
        StringGrid* g = Form1->RND_StringGrid;
        const int row = g->RowCount() - 1;
        g->setCell(0, row, QString::number(t));
        g->setCell(1, row, name);
        g->setRowCount(row + 2);
    }

    int compile(QString* error = nullptr)
    {
        QString e;
        const int r = Form1->CompileProject(&e);
        if (error)
            *error = e;
        return r;
    }

    const uint8_t* image() const { return Form1->DecoderImage; }
    std::vector<uint8_t> bytes(int offset, int n) const { return {image() + offset, image() + offset + n}; }
};

// The project of the main test: slots 0, 2 and 5 filled (holes at 1, 3, 4), volumes 100, 50
// and 200; table 24 with init and end sounds and its thresholds; table 19 (brake shoes) and
// table 85 (start sound) in use; two random sounds.
class SmallProject : public Compiler {
protected:
    void SetUp() override
    {
        Compiler::SetUp();
        fill();
    }

    // Back to the small project, for tables of cases that each change it.
    void restart()
    {
        emptyProject();
        fill();
    }

    void fill()
    {
        addSound(0, QStringLiteral("a.wav"), {0, 1, 64, 127, 128, 129, 200, 254, 255, 17}, 100);
        addSound(2, QStringLiteral("b.wav"), {0, 128, 255, 64, 192, 1, 100}, 50);
        addSound(5, QStringLiteral("c.wav"), {64, 160, 255, 0, 130}, 200);

        SOUNDTABLE& d1 = SoundTable[24];
        d1.SlotNames[0] = QStringLiteral("a.wav");  // Init1
        d1.SlotNames[2] = QStringLiteral("c.wav");  // End1
        d1.SMax = 40;
        d1.SMaxOver = 27;
        d1.SMin = 5;
        d1.SMinOver = 23;
        d1.AccTreshold = -3;
        d1.AccTresholdOver = 25;
        d1.DecTreshold = 7;
        d1.DecTresholdOver = 22;
        d1.NextSound = 21;
        d1.ASpeed = 9;
        d1.MinPlay = 3;
        d1.MaxPlay = 5;
        d1.Flags = 0x80;
        d1.Volume = 60;  // not part of the image

        SoundTable[19].SlotNames[1] = QStringLiteral("b.wav");  // Loop1 of the brake shoes
        SoundTable[85].SlotNames[0] = QStringLiteral("b.wav");  // Init1 of the start sound

        addRandom(3, QStringLiteral("Доп. Звук 2"), 1);
        addRandom(7, QStringLiteral("Доп. Звук 6"), 15);

        Form1->ProjectSetting = 5;
        Form1->TRESHOLD_D1_to_Stop_Edit->setText(QStringLiteral("300"));  // low byte 0x2C
        Form1->Gear_interval_Edit->setText(QStringLiteral("  12 "));
    }
};

std::vector<uint8_t> emptyTable()
{
    std::vector<uint8_t> t(12, 0xFE);
    t.resize(32, 0x00);
    return t;
}

TEST_F(SmallProject, EveryRegionByteByByte)
{
    const int n = compile();
    // 22 sample bytes; far below FlashSize - 0x10000, so the data start in the second sector.
    ASSERT_EQ(n, 0x10000 + 22);

    std::vector<uint8_t> want(kFlashSize8Mb, 0xFF);
    // Address table: entries follow the slot number; holes stay 0xFF.
    const uint8_t entries[][6] = {{0x01, 0x00, 0x00, 0x01, 0x00, 0x0A},
                                  {0x01, 0x00, 0x0A, 0x01, 0x00, 0x11},
                                  {0x01, 0x00, 0x11, 0x01, 0x00, 0x16}};
    const int entrySlots[] = {0, 2, 5};
    for (int k = 0; k < 3; ++k)
        std::memcpy(&want[entrySlots[k] * 16], entries[k], 6);
    // Tables 1..126; tables 0 and 127 keep 0xFF.
    for (int t = 1; t <= 126; ++t) {
        const std::vector<uint8_t> e = emptyTable();
        std::memcpy(&want[0x800 + t * 32], e.data(), 32);
    }
    want[0x800 + 3 * 32 + 22] = 0x10;  // the random tables' MaxPlay 1 and 15
    want[0x800 + 7 * 32 + 22] = 0xF0;
    const uint8_t d1[32] = {0x00, 0xFF, 0x05, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE,
                            40, 27, 5, 23, 0xFD, 25, 7, 22, 21, 9, 0x53, 0x80};
    std::memcpy(&want[0x800 + 24 * 32], d1, 32);
    const uint8_t brake[12] = {0xFF, 0x02, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE};
    std::memcpy(&want[0x800 + 19 * 32], brake, 12);
    const uint8_t start[12] = {0x02, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE};
    std::memcpy(&want[0x800 + 85 * 32], start, 12);
    // Header.
    const uint8_t header[0x24] = {
        2, 5, 1, 3, 44, 1, 120, 31, 16, 31,           // version .. brake edits
        3, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // random tables, zero after the last
        0xFF, 2, 0x55,                                // 0x181B, count, start sound
        0xFF, 0xFF, 0xFF, 0xFF,                       // no steam shift for the diesel scheme
        0x2C, 12};
    std::memcpy(&want[0x1800], header, sizeof header);
    // Project name, zero padded to 41 bytes.
    std::memset(&want[0x1840], 0, 41);
    std::memcpy(&want[0x1840], "no name (new project)", 21);
    // Data: unscrambled and scaled.
    const uint8_t data[22] = {0, 1, 64, 127, 128, 129, 200, 254, 255, 17,  // volume 100
                              64, 128, 192, 96, 160, 65, 114,              // volume 50
                              0, 192, 255, 0, 132};                        // volume 200
    std::memcpy(&want[0x10000], data, sizeof data);

    for (int i = 0; i < kFlashSize8Mb; ++i)
        ASSERT_EQ(image()[i], want[i]) << "offset 0x" << std::hex << i;

    int nonFF = 0;
    for (int i = 0; i < kFlashSize8Mb; ++i)
        nonFF += image()[i] != 0xFF;
    // 18 address bytes + 126 tables * 32 - 2 gaps + 31 header + 41 name + 20 data bytes.
    EXPECT_EQ(nonFF, 4140);
}

TEST_F(SmallProject, ResolvedReferencesStayInTheTablesAndTheSamplesStayScrambled)
{
    const std::vector<uint8_t> before(Form1->Files[2].Data, Form1->Files[2].Data + 7);
    ASSERT_GT(compile(), 0);
    EXPECT_EQ(SoundTable[24].Init1, 0);
    EXPECT_EQ(SoundTable[24].Loop1, 0xFF);
    EXPECT_EQ(SoundTable[24].End1, 5);
    EXPECT_EQ(SoundTable[24].End4, 0xFE);
    EXPECT_EQ(SoundTable[40].Init1, 0xFE);  // an unused table: all twelve 0xFE
    EXPECT_EQ(std::vector<uint8_t>(Form1->Files[2].Data, Form1->Files[2].Data + 7), before);
}

TEST_F(SmallProject, SteamShiftOnlyForTheSteamScheme)
{
    Form1->SteamShift_CheckBox->setChecked(true);
    Form1->STEAM_SHIFT_MIN_Edit->setText(QStringLiteral("10"));
    Form1->STEAM_SHIFT_MAX_Edit->setText(QStringLiteral("200"));
    Form1->STEAM_SHIFT_INC_Edit->setText(QStringLiteral("0"));
    Form1->SchemeType = 0;
    ASSERT_GT(compile(), 0);
    EXPECT_EQ(bytes(0x181E, 4), (std::vector<uint8_t>{0x7F, 10, 200, 0}));
    EXPECT_EQ(image()[0x1802], 0);

    // The diesel scheme ignores the texts, even bad ones.
    Form1->SchemeType = 1;
    Form1->STEAM_SHIFT_MIN_Edit->setText(QStringLiteral("300"));
    ASSERT_GT(compile(), 0);
    EXPECT_EQ(bytes(0x181E, 4), (std::vector<uint8_t>(4, 0xFF)));
}

TEST_F(SmallProject, HeaderFieldsFromTheEdits)
{
    const struct { const char* threshold; const char* gear; uint8_t b1822; uint8_t b1823; } cases[] = {
        {"0", "0", 0, 0},     {"255", "1", 255, 1}, {"", "254", 0, 254}, {"x", "255", 0, 0},
        {"-1", "-5", 0xFF, 0}, {"7", " 33\t", 7, 33}, {"$10", "abc", 0x10, 0},
    };
    for (const auto& c : cases) {
        Form1->TRESHOLD_D1_to_Stop_Edit->setText(QString::fromUtf8(c.threshold));
        Form1->Gear_interval_Edit->setText(QString::fromUtf8(c.gear));
        ASSERT_GT(compile(), 0);
        EXPECT_EQ(image()[0x1822], c.b1822) << c.threshold;
        EXPECT_EQ(image()[0x1823], c.b1823) << c.gear;
    }
}

TEST_F(SmallProject, BrakeThresholdOnlyWithABrakeSound)
{
    SoundTable[19].SlotNames[1].clear();
    ASSERT_GT(compile(), 0);
    EXPECT_EQ(image()[0x1806], 0);
    EXPECT_EQ(image()[0x1807], 31);  // the other three are written regardless

    SoundTable[19].SlotNames[11] = QStringLiteral("c.wav");  // End4 alone counts too
    Form1->Smax_Bremse_Edit->setText(QStringLiteral("260"));
    ASSERT_GT(compile(), 0);
    EXPECT_EQ(image()[0x1806], 4);
}

TEST_F(SmallProject, StartSoundFlagFollowsTheFirstSlotOfTable85)
{
    SoundTable[85].SlotNames[0].clear();
    SoundTable[85].SlotNames[1] = QStringLiteral("a.wav");
    ASSERT_GT(compile(), 0);
    EXPECT_EQ(image()[0x181D], 0);
}

TEST_F(SmallProject, ProjectNameField)
{
    const QString longName = QString(45, QLatin1Char('n')) + QStringLiteral(".kt2");
    const struct { uint8_t opened; QString path; QByteArray field; } cases[] = {
        // Saved but not reloaded: still the new project's name.
        {0, QStringLiteral("/p/Saved.kt2"), QByteArray("no name (new project)")},
        {1, QStringLiteral("/p/q/Паровоз 1.kt2"), platform::toCp1251(QStringLiteral("Паровоз 1.kt2"))},
        // 41 bytes or more: cut, no terminating zero.
        {1, QStringLiteral("/p/") + longName, QByteArray(41, 'n')},
    };
    for (const auto& c : cases) {
        Form1->ProjectOpened = c.opened;
        Form1->ProjectPath = c.path;
        ASSERT_GT(compile(), 0);
        QByteArray want = c.field;
        want.append(41 - want.size(), '\0');
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(image() + 0x1840), 41), want) << c.path.toStdString();
        EXPECT_EQ(image()[0x1840 + 41], 0xFF);
    }
}

// Total size against the data start, in both memory variants: FlashSize - 0x10000 bytes of
// sound or more start at 0x1C00, less start at 0x10000.
TEST_F(Compiler, DataStartDependsOnTheTotal)
{
    const struct { int flashSize; int less; int start; } cases[] = {
        {kFlashSize8Mb, 0, 0x1C00},
        {kFlashSize8Mb, 1, 0x10000},
        {kFlashSize16Mb, 0, 0x1C00},
        {kFlashSize16Mb, 1, 0x10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flashSize);
        for (int i = 0; i < 100; ++i)
            Form1->Files[i].Clear();
        Form1->NumFiles = 0;
        allocateImage(c.flashSize);
        const int total = c.flashSize - 0x10000 - c.less;
        // Two sounds split the total; the last byte of the second is 0x11 once unscrambled.
        std::vector<uint8_t> first(1000, 0x40);
        std::vector<uint8_t> second(static_cast<size_t>(total - 1000), 0x90);
        second.back() = 0x11;
        addSound(3, QStringLiteral("x"), first);
        addSound(7, QStringLiteral("y"), second);
        ASSERT_EQ(compile(), c.start + total);
        EXPECT_EQ(bytes(3 * 16, 6), (std::vector<uint8_t>{uint8_t(c.start >> 16), uint8_t(c.start >> 8),
                                                          uint8_t(c.start), uint8_t((c.start + 1000) >> 16),
                                                          uint8_t((c.start + 1000) >> 8), uint8_t(c.start + 1000)}));
        const int end = c.start + total;
        EXPECT_EQ(bytes(7 * 16 + 3, 3), (std::vector<uint8_t>{uint8_t(end >> 16), uint8_t(end >> 8), uint8_t(end)}));
        EXPECT_EQ(image()[c.start], 0x40);
        EXPECT_EQ(image()[c.start + 1000], 0x90);
        EXPECT_EQ(image()[end - 1], 0x11);
        if (c.start == 0x1C00) {
            EXPECT_EQ(image()[0x1C00 - 1], 0xFF);
        } else {
            EXPECT_EQ(image()[0xFFFF], 0xFF);
            EXPECT_EQ(image()[0x1C00], 0xFF);
        }
    }
}

// A project larger than the image: the length says so, nothing is written past the buffer.
TEST_F(Compiler, OversizedProjectIsCountedButNotWrittenPastTheImage)
{
    const int room = kFlashSize8Mb - 0x1C00;
    std::vector<uint8_t> first(static_cast<size_t>(room - 10), 0x30);
    first.back() = 0x31;
    std::vector<uint8_t> second(500, 0x32);
    addSound(0, QStringLiteral("big"), first);
    addSound(1, QStringLiteral("over"), second);
    EXPECT_EQ(compile(), 0x1C00 + room - 10 + 500);
    EXPECT_EQ(image()[kFlashSize8Mb - 11], 0x31);
    for (int i = kFlashSize8Mb - 10; i < kFlashSize8Mb; ++i)
        EXPECT_EQ(image()[i], 0x32) << i;
    // The address table tells the true (unreachable) end.
    const int end = 0x1C00 + room - 10 + 500;
    EXPECT_EQ(bytes(16 + 3, 3), (std::vector<uint8_t>{uint8_t(end >> 16), uint8_t(end >> 8), uint8_t(end)}));
}

// The memory variant changed after the buffer was made: a 16Mb image is never compiled into a
// buffer made for 8Mb.
TEST_F(Compiler, ImageBufferSmallerThanTheChosenVariantIsNeverWritten)
{
    addSound(0, QStringLiteral("s"), std::vector<uint8_t>(200, 0x40));
    FlashSize = kFlashSize16Mb;
    QString error;
    EXPECT_EQ(compile(&error), 0);
    EXPECT_EQ(error, QStringLiteral("Нет памяти для образа"));
    EXPECT_EQ(image()[0], 0x00);
    EXPECT_EQ(image()[kFlashSize8Mb - 1], 0x00);
}

TEST_F(Compiler, NoFilesReturnsMinus2AndWritesNothing)
{
    EXPECT_EQ(compile(), -2);
    EXPECT_EQ(image()[0], 0x00);
    EXPECT_EQ(image()[0x1800], 0x00);
}

// The error cases: result, error text and message boxes, each stopping the compile at its step.
struct ErrorCase {
    const char* what;
    std::function<void(Compiler&)> setUp;
    int result;
    QString error;
    QString boxText;  // empty: no box
};

class CompilerErrors : public SmallProject {
public:
    void addRandomSound(int t) { addRandom(t, QStringLiteral("r"), 1); }

    void run(const ErrorCase& c)
    {
        SCOPED_TRACE(c.what);
        c.setUp(*this);
        dialogs().shown.clear();
        QString error;
        EXPECT_EQ(compile(&error), c.result);
        EXPECT_EQ(error, c.error);
        if (c.boxText.isEmpty()) {
            EXPECT_EQ(dialogs().count(Shown::MessageBox), 0);
        } else {
            ASSERT_EQ(dialogs().count(Shown::MessageBox), 1);
            EXPECT_EQ(dialogs().last(Shown::MessageBox)->caption, QStringLiteral("Ошибка в проекте"));
            EXPECT_EQ(dialogs().last(Shown::MessageBox)->text, c.boxText);
        }
        // No error writes sample data.
        EXPECT_EQ(image()[0x10000], 0xFF);
    }
};

const QString kMissing = QStringLiteral("' используется, но не загружен в проект");

TEST_F(CompilerErrors, TextsAndOrder)
{
    const ErrorCase cases[] = {
        {"missing sound",
         [](Compiler&) { SoundTable[30].SlotNames[4] = QStringLiteral("gone.wav"); }, 0,
         QStringLiteral("Файл 'gone.wav") + kMissing, {}},
        {"the empty-row marker is no sound name",
         [](Compiler&) { SoundTable[31].SlotNames[0] = QStringLiteral("..."); }, 0,
         QStringLiteral("Файл '...") + kMissing, {}},
        {"a row that shows a name but holds no samples",
         [](Compiler&) {
             Form1->ListFiles_StringGrid->setCell(0, 10, QStringLiteral("ghost.wav"));
             SoundTable[31].SlotNames[5] = QStringLiteral("ghost.wav");
         },
         0, QStringLiteral("Файл 'ghost.wav") + kMissing, {}},
        {"names match exactly",
         [](Compiler&) { SoundTable[31].SlotNames[0] = QStringLiteral("A.wav"); }, 0,
         QStringLiteral("Файл 'A.wav") + kMissing, {}},
        {"slots from the last to the first",
         [](Compiler&) {
             SoundTable[30].SlotNames[2] = QStringLiteral("first.wav");
             SoundTable[30].SlotNames[9] = QStringLiteral("ninth.wav");
         },
         0, QStringLiteral("Файл 'ninth.wav") + kMissing, {}},
        {"tables in number order",
         [](Compiler&) {
             SoundTable[90].SlotNames[11] = QStringLiteral("late.wav");
             SoundTable[2].SlotNames[0] = QStringLiteral("early.wav");
         },
         0, QStringLiteral("Файл 'early.wav") + kMissing, {}},
        {"random table without MaxPlay",
         [](Compiler&) { SoundTable[7].MaxPlay = 0; }, -1, {},
         QStringLiteral("Ошибка в звуковой таблице \"Доп. Звук 6") + QString::fromUtf8(kRandomText)},
        {"a missing sound comes before the random check",
         [](Compiler&) {
             SoundTable[7].MaxPlay = 0;
             SoundTable[126].SlotNames[3] = QStringLiteral("z.wav");
         },
         0, QStringLiteral("Файл 'z.wav") + kMissing, {}},
        {"random table number outside the tables",
         [](Compiler&) { Form1->RND_StringGrid->setCell(0, 1, QStringLiteral("200")); }, -1, {},
         QStringLiteral("Недопустимый номер звуковой таблицы 200")},
        {"more random sounds than the header holds",
         [](Compiler& c) {
             auto& self = static_cast<CompilerErrors&>(c);
             for (int t = 2; t <= 17; ++t)  // 2 already listed + 16 = 18
                 self.addRandomSound(t);
         },
         0, QStringLiteral("Слишком много случайных звуков (не более 17)"), {}},
        {"random check comes before the steam shift",
         [](Compiler&) {
             SoundTable[3].MaxPlay = 0;
             Form1->SchemeType = 0;
             Form1->SteamShift_CheckBox->setChecked(true);
             Form1->STEAM_SHIFT_MIN_Edit->setText(QStringLiteral("300"));
         },
         -1, {}, QStringLiteral("Ошибка в звуковой таблице \"Доп. Звук 2") + QString::fromUtf8(kRandomText)},
    };
    for (const ErrorCase& c : cases) {
        restart();
        run(c);
    }
}

TEST_F(CompilerErrors, SteamShiftValues)
{
    const struct { const char* min; const char* max; const char* inc; const char* message; } cases[] = {
        {"300", "1", "1", "Не допустимое значение 'Минимальный сдвиг цилиндров'"},
        {"-1", "1", "1", "Не допустимое значение 'Минимальный сдвиг цилиндров'"},
        {"0", "256", "300", "Не допустимое значение 'Максимальный сдвиг цилиндров'"},
        {"0", "255", "abc", "Не допустимое значение 'Увеличение сдвига цилиндров'"},
        {"0", "255", "", "Не допустимое значение 'Увеличение сдвига цилиндров'"},
    };
    Form1->SchemeType = 0;
    Form1->SteamShift_CheckBox->setChecked(true);
    for (const auto& c : cases) {
        Form1->STEAM_SHIFT_MIN_Edit->setText(QString::fromUtf8(c.min));
        Form1->STEAM_SHIFT_MAX_Edit->setText(QString::fromUtf8(c.max));
        Form1->STEAM_SHIFT_INC_Edit->setText(QString::fromUtf8(c.inc));
        run({c.message, [](Compiler&) {}, 0, QString::fromUtf8(c.message), {}});
    }
}

TEST_F(CompilerErrors, BadBrakeOrRandomTextRaisesTheConversionError)
{
    const struct { QLineEdit* TForm1::*edit; int randomRow; const char* text; } cases[] = {
        {&TForm1::Smax_Bremse_Edit, -1, "12a"},
        {&TForm1::Dec_Treshold_Bremse_Edit, -1, ""},
        {&TForm1::Off_Bremse_Edit, -1, "1.5"},
        {&TForm1::Exit_Play_Bremse_Edit, -1, "x"},
        {nullptr, 0, "abc"},
        {nullptr, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        restart();
        if (c.edit)
            (Form1->*c.edit)->setText(QString::fromUtf8(c.text));
        else
            Form1->RND_StringGrid->setCell(0, c.randomRow, QString::fromUtf8(c.text));
        dialogs().shown.clear();
        QString error;
        EXPECT_THROW(Form1->CompileProject(&error), platform::EConvertError);
        EXPECT_EQ(dialogs().count(Shown::MessageBox), 0);
        EXPECT_EQ(image()[0x10000], 0xFF);
    }
}

} // namespace
