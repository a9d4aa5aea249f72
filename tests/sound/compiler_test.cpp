// The sound image compiler on plain data: a small hand-built project compiled and checked region
// by region, the data start and the image bound, and the error cases with their texts and order.
// Then the session's project as its input: what it reads of the project and how it tells errors.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "app/file_helpers.h"
#include "platform/convert.h"
#include "platform/cp1251.h"
#include "sound/compiler_layout.h"
#include "sound/image_compiler.h"
#include "sound/memory_variant.h"
#include "sound/project_cv_set.h"
#include "sound/sound_project.h"
#include "sound/sound_table.h"
#include "project_fixture.h"

namespace {

using platform::TypedInt;
using platform::dialogs::Shown;

const QString kNewName = QStringLiteral("no name (new project)");
const char* const kRandomText =
    "\".\nЧтобы случайный звук не звучал бесконечно\nу него должен быть определен параметр MaxPlay>0";

TypedInt typed(const char* text) { return TypedInt::of(QString::fromUtf8(text)); }

class Compiler : public ::testing::Test {
protected:
    void SetUp() override { emptyProject(); }

    // An empty project of the diesel scheme with the usual brake settings.
    void emptyProject()
    {
        tables = std::vector<SOUNDTABLE>(128);
        for (int n = 0; n < 128; ++n)
            tables[size_t(n)].Number = n;
        samples.clear();
        in = CompileInput{};
        for (CompileSound& s : in.sounds)
            s.listName = QStringLiteral("...");
        in.tables = tables.data();
        in.decoderVersion = 2;
        in.schemeType = 1;
        in.numSoundTables = 44;
        in.numSpeedSteps = 1;
        const char* brake[4] = {"120", "31", "16", "31"};
        for (int i = 0; i < 4; ++i)
            in.brake[i] = typed(brake[i]);
        in.thresholdD1ToStop = typed("0");
        in.gearInterval = typed("0");
        in.projectName = kNewName;
        allocateImage(kFlashSize8Mb);
    }

    void allocateImage(int flashSize)
    {
        in.flashSize = flashSize;
        // Exactly flashSize bytes, so that a write past the end is caught under ASan.
        imageSize = flashSize;
        buffer.reset(new uint8_t[size_t(flashSize)]);
        std::memset(buffer.get(), 0x00, size_t(flashSize));
    }

    // Puts plain samples into slot, scrambled as the project keeps them, and shows the row.
    void addSound(int slot, const QString& name, const std::vector<uint8_t>& plain, uint8_t volume = 100)
    {
        std::vector<uint8_t>& kept = samples.emplace_back(plain);
        XorWithKey(kept.data(), int(kept.size()), SoundDataKey);
        in.sounds[slot] = {name, kept.data(), int(kept.size()), volume};
        ++in.numFiles;
    }

    void addRandom(int t, const QString& name, int maxPlay)
    {
        tables[size_t(t)].Name = name;
        tables[size_t(t)].MaxPlay = static_cast<uint8_t>(maxPlay);
        in.random.push_back(TypedInt::of(QString::number(t)));
    }

    int compile(QString* error = nullptr, QString* box = nullptr)
    {
        const CompileResult r = CompileImage(in, buffer.get(), imageSize);
        if (error)
            *error = r.error;
        if (box)
            *box = r.box;
        return r.length;
    }

    const uint8_t* image() const { return buffer.get(); }
    std::vector<uint8_t> bytes(int offset, int n) const { return {image() + offset, image() + offset + n}; }

public:
    // The error cases' set-ups change these.
    CompileInput in;
    std::vector<SOUNDTABLE> tables;
    std::vector<std::vector<uint8_t>> samples;   // the scrambled samples the input points at
    std::unique_ptr<uint8_t[]> buffer;
    int imageSize = 0;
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

        SOUNDTABLE& d1 = tables[24];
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

        tables[19].SlotNames[1] = QStringLiteral("b.wav");  // Loop1 of the brake shoes
        tables[85].SlotNames[0] = QStringLiteral("b.wav");  // Init1 of the start sound

        addRandom(3, QStringLiteral("Доп. Звук 2"), 1);
        addRandom(7, QStringLiteral("Доп. Звук 6"), 15);

        in.projectSetting = 5;
        in.thresholdD1ToStop = typed("300");  // low byte 0x2C
        in.gearInterval = typed("12");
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
    const std::vector<uint8_t> before(in.sounds[2].data, in.sounds[2].data + 7);
    ASSERT_GT(compile(), 0);
    EXPECT_EQ(tables[24].Init1, 0);
    EXPECT_EQ(tables[24].Loop1, 0xFF);
    EXPECT_EQ(tables[24].End1, 5);
    EXPECT_EQ(tables[24].End4, 0xFE);
    EXPECT_EQ(tables[40].Init1, 0xFE);  // an unused table: all twelve 0xFE
    EXPECT_EQ(std::vector<uint8_t>(in.sounds[2].data, in.sounds[2].data + 7), before);
}

TEST_F(SmallProject, SteamShiftOnlyForTheSteamScheme)
{
    in.steamShift = true;
    in.steamMin = typed("10");
    in.steamMax = typed("200");
    in.steamInc = typed("0");
    in.schemeType = 0;
    ASSERT_GT(compile(), 0);
    EXPECT_EQ(bytes(0x181E, 4), (std::vector<uint8_t>{0x7F, 10, 200, 0}));
    EXPECT_EQ(image()[0x1802], 0);

    // The diesel scheme ignores the texts, even bad ones.
    in.schemeType = 1;
    in.steamMin = typed("300");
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
        in.thresholdD1ToStop = typed(c.threshold);
        in.gearInterval = typed(c.gear);
        ASSERT_GT(compile(), 0);
        EXPECT_EQ(image()[0x1822], c.b1822) << c.threshold;
        EXPECT_EQ(image()[0x1823], c.b1823) << c.gear;
    }
}

TEST_F(SmallProject, BrakeThresholdOnlyWithABrakeSound)
{
    tables[19].SlotNames[1].clear();
    in.brake[0] = typed("x");   // not even read
    ASSERT_GT(compile(), 0);
    EXPECT_EQ(image()[0x1806], 0);
    EXPECT_EQ(image()[0x1807], 31);  // the other three are written regardless

    tables[19].SlotNames[11] = QStringLiteral("c.wav");  // End4 alone counts too
    in.brake[0] = typed("260");
    ASSERT_GT(compile(), 0);
    EXPECT_EQ(image()[0x1806], 4);
}

TEST_F(SmallProject, StartSoundFlagFollowsTheFirstSlotOfTable85)
{
    tables[85].SlotNames[0].clear();
    tables[85].SlotNames[1] = QStringLiteral("a.wav");
    ASSERT_GT(compile(), 0);
    EXPECT_EQ(image()[0x181D], 0);
}

TEST_F(SmallProject, ProjectNameField)
{
    const QString longName = QString(45, QLatin1Char('n')) + QStringLiteral(".kt2");
    const struct { QString name; QByteArray field; } cases[] = {
        {kNewName, QByteArray("no name (new project)")},
        {QStringLiteral("Паровоз 1.kt2"), platform::toCp1251(QStringLiteral("Паровоз 1.kt2"))},
        // 41 bytes or more: cut, no terminating zero.
        {longName, QByteArray(41, 'n')},
    };
    for (const auto& c : cases) {
        in.projectName = c.name;
        ASSERT_GT(compile(), 0);
        QByteArray want = c.field;
        want.append(41 - want.size(), '\0');
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(image() + 0x1840), 41), want) << c.name.toStdString();
        EXPECT_EQ(image()[0x1840 + 41], 0xFF);
    }
}

// A reference names the slot of the row that shows the sound, the last slot too.
TEST_F(Compiler, EverySlotCanBeReferenced)
{
    for (int slot : {0, 57, 99}) {
        SCOPED_TRACE(slot);
        emptyProject();
        addSound(slot, QStringLiteral("s.wav"), {1, 2, 3});
        tables[30].SlotNames[0] = QStringLiteral("s.wav");
        ASSERT_EQ(compile(), 0x10000 + 3);
        EXPECT_EQ(image()[0x800 + 30 * 32], slot);
        EXPECT_EQ(bytes(slot * 16, 6), (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x01, 0x00, 0x03}));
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
        emptyProject();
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
    in.flashSize = kFlashSize16Mb;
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
    QString boxText;  // the project error box; empty: none
};

class CompilerErrors : public SmallProject {
public:
    void addRandomSound(int t) { addRandom(t, QStringLiteral("r"), 1); }

    void run(const ErrorCase& c)
    {
        SCOPED_TRACE(c.what);
        c.setUp(*this);
        QString error, box;
        EXPECT_EQ(compile(&error, &box), c.result);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(box, c.boxText);
        // No error writes sample data.
        EXPECT_EQ(image()[0x10000], 0xFF);
    }
};

const QString kMissing = QStringLiteral("' используется, но не загружен в проект");

TEST_F(CompilerErrors, TextsAndOrder)
{
    const ErrorCase cases[] = {
        {"missing sound",
         [](Compiler& c) { c.tables[30].SlotNames[4] = QStringLiteral("gone.wav"); }, 0,
         QStringLiteral("Файл 'gone.wav") + kMissing, {}},
        {"the empty-row marker is no sound name",
         [](Compiler& c) { c.tables[31].SlotNames[0] = QStringLiteral("..."); }, 0,
         QStringLiteral("Файл '...") + kMissing, {}},
        {"a row that shows a name but holds no samples",
         [](Compiler& c) {
             c.in.sounds[9].listName = QStringLiteral("ghost.wav");
             c.tables[31].SlotNames[5] = QStringLiteral("ghost.wav");
         },
         0, QStringLiteral("Файл 'ghost.wav") + kMissing, {}},
        {"names match exactly",
         [](Compiler& c) { c.tables[31].SlotNames[0] = QStringLiteral("A.wav"); }, 0,
         QStringLiteral("Файл 'A.wav") + kMissing, {}},
        {"slots from the last to the first",
         [](Compiler& c) {
             c.tables[30].SlotNames[2] = QStringLiteral("first.wav");
             c.tables[30].SlotNames[9] = QStringLiteral("ninth.wav");
         },
         0, QStringLiteral("Файл 'ninth.wav") + kMissing, {}},
        {"tables in number order",
         [](Compiler& c) {
             c.tables[90].SlotNames[11] = QStringLiteral("late.wav");
             c.tables[2].SlotNames[0] = QStringLiteral("early.wav");
         },
         0, QStringLiteral("Файл 'early.wav") + kMissing, {}},
        {"random table without MaxPlay",
         [](Compiler& c) { c.tables[7].MaxPlay = 0; }, -1, {},
         QStringLiteral("Ошибка в звуковой таблице \"Доп. Звук 6") + QString::fromUtf8(kRandomText)},
        {"a missing sound comes before the random check",
         [](Compiler& c) {
             c.tables[7].MaxPlay = 0;
             c.tables[126].SlotNames[3] = QStringLiteral("z.wav");
         },
         0, QStringLiteral("Файл 'z.wav") + kMissing, {}},
        {"random table number outside the tables",
         [](Compiler& c) { c.in.random[1] = typed("200"); }, -1, {},
         QStringLiteral("Недопустимый номер звуковой таблицы 200")},
        {"more random sounds than the header holds",
         [](Compiler& c) {
             auto& self = static_cast<CompilerErrors&>(c);
             for (int t = 2; t <= 17; ++t)  // 2 already listed + 16 = 18
                 self.addRandomSound(t);
         },
         0, QStringLiteral("Слишком много случайных звуков (не более 17)"), {}},
        {"random check comes before the steam shift",
         [](Compiler& c) {
             c.tables[3].MaxPlay = 0;
             c.in.schemeType = 0;
             c.in.steamShift = true;
             c.in.steamMin = typed("300");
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
        // Minimum, maximum, increment: the first bad one is named.
        {"300", "256", "abc", "Не допустимое значение 'Минимальный сдвиг цилиндров'"},
    };
    in.schemeType = 0;
    in.steamShift = true;
    for (const auto& c : cases) {
        in.steamMin = typed(c.min);
        in.steamMax = typed(c.max);
        in.steamInc = typed(c.inc);
        run({c.message, [](Compiler&) {}, 0, QString::fromUtf8(c.message), {}});
    }
}

TEST_F(CompilerErrors, BadBrakeOrRandomTextRaisesTheConversionError)
{
    const struct { int brake; int randomRow; const char* text; } cases[] = {
        {0, -1, "12a"}, {1, -1, ""}, {2, -1, "1.5"}, {3, -1, "x"}, {-1, 0, "abc"}, {-1, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        restart();
        if (c.brake >= 0)
            in.brake[c.brake] = typed(c.text);
        else
            in.random[size_t(c.randomRow)] = typed(c.text);
        try {
            compile();
            ADD_FAILURE() << "no conversion error";
        } catch (const platform::EConvertError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'") + QString::fromUtf8(c.text) +
                                       QStringLiteral("' is not a valid integer value"));
        }
        EXPECT_EQ(image()[0x10000], 0xFF);
    }
}

// ------------------------------------------------------------------------------ the main window

// The session's project read into the compiler's input, compiled as the sound upload does it,
// and its project errors in their box.
class CompileProjectTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        startAsTheProgram();
        project().SchemeType = 1;
        project().DecoderVersion = 2;
        text(Field::SmaxBremse, "120");
        text(Field::DecTresholdBremse, "31");
        text(Field::OffBremse, "16");
        text(Field::ExitPlayBremse, "31");
        ASSERT_EQ(project().FlashSize, kFlashSize8Mb);
        ASSERT_TRUE(project().AllocDecoderImage());
        // One sound in slot 3, played by table 19 (the brake shoes), and one random table.
        auto* data = static_cast<uint8_t*>(std::malloc(4));
        std::memset(data, 0x40, 4);
        project().StoreSound(3, data, 4, QStringLiteral("a.wav"));
        tables()[19].SlotNames[0] = QStringLiteral("a.wav");
        ASSERT_EQ(project().AddRandomSound(5), 0);
        tables()[5].MaxPlay = 1;
    }
    using Field = SoundProject::TextField;
    void text(Field field, const char* typed) { project().SetText(field, QString::fromUtf8(typed)); }
    const uint8_t* image() { return project().DecoderImage; }
};

TEST_F(CompileProjectTest, ReadsTheProjectItCompiles)
{
    text(Field::SmaxBremse, "99");
    text(Field::GearInterval, "7\n");   // white space around it is cut
    text(Field::TresholdD1ToStop, "300");
    project().SetSteamShift(true);
    project().SchemeType = 0;
    text(Field::SteamShiftMin, "1");
    text(Field::SteamShiftMax, "2");
    text(Field::SteamShiftInc, "3");
    ASSERT_EQ(project().CompileProject(nullptr), 0x10000 + 4);
    EXPECT_EQ(std::vector<uint8_t>(image() + 3 * 16, image() + 3 * 16 + 6),
              (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x01, 0x00, 0x04}));
    EXPECT_EQ(image()[0x800 + 19 * 32], 3);
    EXPECT_EQ(image()[0x1806], 99);
    EXPECT_EQ(image()[0x180A], 5);
    EXPECT_EQ(image()[0x181C], 1);
    EXPECT_EQ(std::vector<uint8_t>(image() + 0x181E, image() + 0x1824),
              (std::vector<uint8_t>{0x7F, 1, 2, 3, 0x2C, 7}));

    // The image names the project's file once it was opened from one, a new project even after
    // its first save.
    const struct { uint8_t opened; QString path; QByteArray name; } names[] = {
        {0, QStringLiteral("/p/Saved.kt2"), QByteArray("no name (new project)")},
        {1, QStringLiteral("/p/q/Паровоз 1.kt2"), platform::toCp1251(QStringLiteral("Паровоз 1.kt2"))},
    };
    for (const auto& c : names) {
        project().ProjectOpened = c.opened;
        project().ProjectPath = c.path;
        ASSERT_GT(project().CompileProject(nullptr), 0);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(image() + 0x1840), c.name.size()), c.name);
        EXPECT_EQ(image()[0x1840 + c.name.size()], 0);
    }
}

TEST_F(CompileProjectTest, ErrorsAreTextsBoxesOrConversionErrors)
{
    QString error = QStringLiteral("unchanged");
    EXPECT_GT(project().CompileProject(&error), 0);
    EXPECT_EQ(error, QStringLiteral("unchanged")) << "a good compile leaves the text alone";

    tables()[5].MaxPlay = 0;
    EXPECT_EQ(project().CompileProject(&error), -1);
    ASSERT_EQ(dialogs().count(Shown::MessageBox), 1);
    EXPECT_EQ(dialogs().last(Shown::MessageBox)->caption, QStringLiteral("Ошибка в проекте"));
    EXPECT_EQ(dialogs().last(Shown::MessageBox)->text,
              QStringLiteral("Ошибка в звуковой таблице \"Доп. Звук 4") + QString::fromUtf8(kRandomText));
    EXPECT_EQ(project().CheckRandomTable(5), -1);
    EXPECT_EQ(dialogs().count(Shown::MessageBox), 2) << "the scheme editor's check shows the same box";

    tables()[30].SlotNames[0] = QStringLiteral("gone.wav");
    EXPECT_EQ(project().CompileProject(&error), 0);
    EXPECT_EQ(error, QStringLiteral("Файл 'gone.wav' используется, но не загружен в проект"));

    tables()[30].SlotNames[0].clear();
    text(Field::SmaxBremse, "12a");
    EXPECT_THROW(project().CompileProject(&error), platform::EConvertError);
    EXPECT_EQ(dialogs().count(Shown::MessageBox), 2);
}

} // namespace
