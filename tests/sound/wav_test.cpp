// The WAV header check over byte buffers built here field by field.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sound/wav_file.h"

namespace {

// Describes one WAV file for makeWav to build. The defaults are the layout the checker accepts: a
// 16-byte format block, format 1 (PCM), mono, 16000 Hz, 8 bits and 100 data bytes. Each case
// overrides only the fields it needs by name.
struct WavLayout {
    uint32_t blockLength = 16;
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 16000;
    uint16_t bits = 8;
    bool listChunk = false;      // a "LIST" chunk between the format block and "data"
    uint32_t dataLength = 100;   // what the header says
    // With -1, exactly dataLength sample bytes are written. Other values make the header disagree
    // with the bytes present: fewer gives a cut file, more leaves extra bytes after the data.
    int64_t samplesWritten = -1; // how many sample bytes follow; -1: dataLength
};

// Writes little-endian, low byte first. For example, 16000 (0x3E80) becomes 0x80, 0x3E, and put32
// adds 0x00, 0x00 after those.
void put16(std::vector<uint8_t>& b, uint16_t v) { b.push_back(v & 0xFF); b.push_back(v >> 8); }
void put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
// Copies the characters without a terminating zero, so "WAVEfmt " adds exactly 8 bytes.
void putText(std::vector<uint8_t>& b, const char* s) { b.insert(b.end(), s, s + std::strlen(s)); }

// With the 16-byte block the offsets are: "RIFF" at 0, "WAVE" at 8, "fmt " at 12, the block length
// at 16, the format fields from 20 to 35, "data" at 36, its length at 40 and the samples at 44. An
// 18-byte block shifts the last three by 2, so samples start at 46. A LIST chunk adds another 12
// bytes before "data".
std::vector<uint8_t> makeWav(const WavLayout& w)
{
    std::vector<uint8_t> b;
    putText(b, "RIFF");
    // The RIFF size is written as 0 in every file, including the accepted ones.
    put32(b, 0);
    putText(b, "WAVEfmt ");
    put32(b, w.blockLength);
    put16(b, w.format);
    put16(b, w.channels);
    put32(b, w.rate);
    // Byte rate and block align are derived from the other fields. The defaults give 16000 * 1 * 8
    // / 8 = 16000 and an align of 1.
    put32(b, w.rate * w.channels * w.bits / 8);
    put16(b, uint16_t(w.channels * w.bits / 8));
    put16(b, w.bits);
    // Only an 18-byte block gets the two extra bytes its length announces. Any other length, such
    // as 20, changes only the stated field, not what follows it.
    if (w.blockLength == 18)
        put16(b, 0);
    // A 12-byte chunk: its id, a length of 4, then "INFO". It leaves "data" at 48 instead of 36.
    if (w.listChunk) {
        putText(b, "LIST");
        put32(b, 4);
        putText(b, "INFO");
    }
    putText(b, "data");
    put32(b, w.dataLength);
    const int64_t n = w.samplesWritten < 0 ? w.dataLength : w.samplesWritten;
    for (int64_t i = 0; i < n; ++i)
        b.push_back(uint8_t(i * 7 + 3));
    return b;
}

} // namespace

// An accepted file returns the length from its data header and points the out-pointer at the first
// sample in the caller's buffer.
TEST(CheckWavHeader, AcceptedLayoutsPointAtTheirSamples)
{
    struct Case {
        const char* what;
        WavLayout layout;
        // Offset from the start of the file to the first sample byte.
        size_t header;
    };
    const Case cases[] = {
        {"16-byte format block", {}, 44},
        {"18-byte format block moves data to 38, samples to 46", {.blockLength = 18}, 46},
        {"bytes after the data are ignored", {.dataLength = 100, .samplesWritten = 120}, 44},
        {"large sound", {.dataLength = 70000}, 44},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = makeWav(c.layout);
        // Starts null, so the pass relies on the check writing the pointer.
        const uint8_t* samples = nullptr;
        EXPECT_EQ(CheckWavHeader(file.data(), file.size(), &samples), c.layout.dataLength) << c.what;
        EXPECT_EQ(samples, file.data() + c.header) << c.what;
    }
}

// A refused file returns 0 and clears the out-pointer. Here it starts at file.data(), so a check
// that left it alone would fail.
TEST(CheckWavHeader, RefusedFilesGiveZeroAndNoSamples)
{
    struct Case {
        const char* what;
        WavLayout layout;
    };
    // Each case changes one field of the accepted default, so every refusal comes from that field
    // alone. 99 bytes is refused while the default 100 is accepted, so the lower limit is 100.
    const Case cases[] = {
        {"99 samples", {.dataLength = 99}},
        {"no samples", {.dataLength = 0}},
        {"2 channels", {.channels = 2}},
        {"16 bits", {.bits = 16}},
        {"22050 Hz", {.rate = 22050}},
        {"8000 Hz", {.rate = 8000}},
        {"not PCM", {.format = 3}},
        {"format block of 20", {.blockLength = 20}},
        {"LIST chunk before data", {.listChunk = true}},
        {"one sample missing", {.dataLength = 200, .samplesWritten = 199}},
        {"length beyond the file", {.dataLength = 0xFFFFFFF0u, .samplesWritten = 100}},
        {"length that wraps past 2^32 with the header", {.dataLength = 0xFFFFFFFFu, .samplesWritten = 100}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = makeWav(c.layout);
        const uint8_t* samples = file.data();
        // The last case's length plus the 44 header bytes would wrap in 32-bit arithmetic to 43,
        // which is below the 144-byte file. The check must still refuse it.
        EXPECT_EQ(CheckWavHeader(file.data(), file.size(), &samples), 0u) << c.what;
        EXPECT_EQ(samples, nullptr) << c.what;
    }
}

// Each case overwrites one four-byte mark of the default file, at offsets 0, 8, 12 and 36. The
// out-pointer is passed as nullptr, so the check has to cope with having no destination.
TEST(CheckWavHeader, DamagedMarksAreRefused)
{
    struct Case {
        size_t offset;
        const char* bytes;
    };
    // Each replacement differs from the real mark by one character or by letter case only.
    const Case cases[] = {{0, "RIFX"}, {8, "WAVF"}, {12, "fmt_"}, {36, "DATA"}};
    for (const Case& c : cases) {
        std::vector<uint8_t> file = makeWav({});
        std::memcpy(file.data() + c.offset, c.bytes, 4);
        EXPECT_EQ(CheckWavHeader(file.data(), file.size(), nullptr), 0u) << c.bytes;
    }
}

// Every prefix of a good file is refused, and the check stays inside the prefix (a copy in an
// exactly sized heap block lets the address sanitizer catch any read beyond it).
TEST(CheckWavHeader, EveryTruncationIsRefusedWithoutReadingBeyondIt)
{
    // Both block lengths are tried because the 18-byte layout moves every later field by two
    // bytes.
    for (uint32_t block : {16u, 18u}) {
        const std::vector<uint8_t> file = makeWav({.blockLength = block});
        for (size_t n = 0; n < file.size(); ++n) {
            // A separate heap copy of exactly n bytes, so the end of the prefix is also the end of
            // the allocation.
            std::vector<uint8_t> prefix(file.begin(), file.begin() + long(n));
            const uint8_t* samples = nullptr;
            // An empty prefix is passed as a null pointer with length 0, so that case is pinned
            // down however data() behaves for an empty vector.
            EXPECT_EQ(CheckWavHeader(prefix.empty() ? nullptr : prefix.data(), n, &samples), 0u) << n;
            EXPECT_EQ(samples, nullptr);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Importing through the main window.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>

#include "app/file_helpers.h"
#include "app/ui/main_form.h"
#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/vcl.h"
#include "sound/memory_variant.h"
#include "sound/sound_project.h"
#include "support/fifo_guard.h"
#include "support/main_window_fixture.h"

namespace dlg = platform::dialogs;

namespace {

// The box text for every refused WAV, whatever field was wrong. The bad-file cases all compare
// against this one string.
const QString kWavMessage = QStringLiteral(
    "WAV файл должен иметь параметры:\n   частота дискретизации - 16000КГц,\n   количество бит - 8,\n"
    "   моно,\nи иметь длину не менее 140 байт");

// Adds project access, file writing under the test directory and access to the recorded message
// boxes on top of the main-window fixture.
class WavImportTest : public testsupport::MainWindowTest {
protected:
    SoundProject& project() { return session().Project(); }
    // An open failure is recorded as a test failure, but the path is still returned and the caller
    // goes on.
    QString writeFile(const QString& name, const std::vector<uint8_t>& bytes)
    {
        const QString p = path(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return p;
    }
    // Chooses the file in the WAV dialog and runs the import.
    void addWav(const QString& file)
    {
        // Queues the file as the scripted answer to the next open-file dialog, then calls the
        // click handler directly.
        dialogs().files.push_back(file);
        Form1->AddWav_ButtonClick(Form1->AddWav_Button);
    }
    // After makeForm alone the import refuses with the scheme-type box. Setting a scheme type is
    // what lets imports through.
    void openProject()
    {
        makeForm();
        project().SchemeType = 1;
    }
    // lastBox gives the most recent message box and boxes counts them. The tests compare counts
    // before and after each import.
    const dlg::Shown* lastBox() { return dialogs().last(dlg::Shown::MessageBox); }
    int boxes() { return dialogs().count(dlg::Shown::MessageBox); }
};

} // namespace

// Files go into slots 0 to 3 in order. Each slot holds its samples scrambled with SoundDataKey, so
// the test unscrambles a copy and compares it with the bytes after the header.
TEST_F(WavImportTest, AcceptedWavFillsTheSlotScrambledAndItsRow)
{
    openProject();
    struct Case {
        const char* name;
        WavLayout layout;
        const char* seconds;
    };
    // The seconds column is bytes / 16000. The expected strings give 100 bytes (0.00625 s) as
    // "0.006", 24000 as "1.5", 16000 as "1" and 210000 (13.125 s) as "13.12".
    const Case cases[] = {
        {"short.wav", {.dataLength = 100}, "0.006"},
        {"ext.wav", {.blockLength = 18, .dataLength = 24000}, "1.5"},
        {"one.wav", {.dataLength = 16000}, "1"},
        {"long.wav", {.dataLength = 2100000 / 10}, "13.12"},
    };
    int total = 0;
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        const std::vector<uint8_t> file = makeWav(c.layout);
        addWav(writeFile(c.name, file));
        const PCMFILE& f = project().Files[i];
        ASSERT_NE(f.Data, nullptr) << c.name;
        ASSERT_EQ(f.Size, int(c.layout.dataLength));
        std::vector<uint8_t> plain(f.Data, f.Data + f.Size);
        XorWithKey(plain.data(), f.Size, SoundDataKey);
        const size_t header = c.layout.blockLength == 18 ? 46 : 44;
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), file.begin() + long(header))) << c.name;
        EXPECT_EQ(f.Name, c.name);
        EXPECT_EQ(f.Volume, 100);
        StringGrid* g = Form1->ListFiles_StringGrid;
        EXPECT_EQ(g->Cell(0, i + 1), c.name);
        EXPECT_EQ(g->Cell(1, i + 1), QString::number(c.layout.dataLength));
        EXPECT_EQ(g->Cell(2, i + 1), c.seconds) << c.name;
        EXPECT_EQ(g->Cell(3, i + 1), "100%");
        total += int(c.layout.dataLength);
    }
    EXPECT_EQ(boxes(), 0);
    EXPECT_EQ(project().NumFiles, 4);
    EXPECT_EQ(Form1->NumFiles_Label->text(), "4");
    // The running total is 100 + 24000 + 16000 + 210000 = 250100, and the flash-used label shows
    // the same number.
    EXPECT_EQ(project().TotalWavBytes, total);
    EXPECT_EQ(Form1->FlashMemUsed_Label->text(), QString::number(total));
}

// Each bad file adds exactly one box, with the parameter text and a caption naming the full path.
// Afterwards the project is still empty and slot 0 is still the free one.
TEST_F(WavImportTest, BadWavFilesAreRefusedWithTheParameterMessage)
{
    openProject();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Besides single-field changes, the cases include a cut file, a 4-byte file and an empty file.
    const Case cases[] = {
        {"99.wav", makeWav({.dataLength = 99})},
        {"stereo.wav", makeWav({.channels = 2})},
        {"16bit.wav", makeWav({.bits = 16})},
        {"44k.wav", makeWav({.rate = 44100})},
        {"float.wav", makeWav({.format = 3})},
        {"list.wav", makeWav({.listChunk = true})},
        {"cut.wav", makeWav({.dataLength = 1000, .samplesWritten = 500})},
        {"tiny.wav", {'R', 'I', 'F', 'F'}},
        {"empty.wav", {}},
    };
    for (const Case& c : cases) {
        const QString file = writeFile(c.name, c.bytes);
        const int before = boxes();
        addWav(file);
        ASSERT_EQ(boxes(), before + 1) << c.name;
        EXPECT_EQ(lastBox()->text, kWavMessage);
        EXPECT_EQ(lastBox()->caption, "Файл " + file + " не может быть загружен");
    }
    EXPECT_EQ(project().NumFiles, 0);
    EXPECT_EQ(project().TotalWavBytes, 0);
    EXPECT_EQ(project().FindFreeFileSlot(), 0);
}

// 0xFE3FF is 1041407. Setting the total 407 below it leaves exactly 407 bytes free, so 408 is
// refused and 407 fills memory to the byte.
TEST_F(WavImportTest, FreeMemoryBoundaryIncludingNegativeFreeMemory)
{
    openProject();
    EXPECT_EQ(project().SoundMemSize, 0xFE3FF);
    EXPECT_EQ(Form1->FLASH_MEM_Label->text(), "из 1041407 байт");
    project().TotalWavBytes = 0xFE3FF - 407;

    addWav(writeFile("408.wav", makeWav({.dataLength = 408})));
    ASSERT_EQ(boxes(), 1);
    EXPECT_EQ(lastBox()->caption, "Не хватает свободной памяти");
    EXPECT_EQ(lastBox()->text, "Файл не может быть добавлен\n         размер файла :408\n   свободно памяти :407");
    addWav(writeFile("407.wav", makeWav({.dataLength = 407})));
    EXPECT_EQ(boxes(), 1);
    EXPECT_EQ(project().Files[0].Size, 407);
    EXPECT_EQ(project().TotalWavBytes, 0xFE3FF);

    // Switching to 16 Mb gives 0x1FE400 (2089984). Filling that and switching back to 8 Mb leaves
    // free memory at 1041407 - 2089984 = -1048577, which is shown in the box as it stands.
    vcl::setChecked(Form1->F16Mb_RadioButton, true);
    EXPECT_EQ(project().FlashSize, 0x200000);
    EXPECT_EQ(project().SoundMemSize, 0x1FE400);
    EXPECT_EQ(Form1->FLASH_MEM_Label->text(), "из 2089984 байт");
    project().TotalWavBytes = 0x1FE400;
    vcl::setChecked(Form1->F8Mb_RadioButton, true);
    EXPECT_EQ(project().FlashSize, 0xFFFFF);
    EXPECT_EQ(Form1->FLASH_MEM_Label->text(), "из 1041407 байт");
    addWav(writeFile("more.wav", makeWav({.dataLength = 100})));
    ASSERT_EQ(boxes(), 2);
    EXPECT_EQ(lastBox()->text, "Файл не может быть добавлен\n         размер файла :100\n   свободно памяти :" +
                                   QString::number(0xFE3FF - 0x1FE400));
    EXPECT_EQ(project().NumFiles, 1);
}

// Without a project the box appears before any dialog opens, so the queued file is never taken and
// is cleared by hand.
TEST_F(WavImportTest, NoProjectFullListAndCancelledDialog)
{
    makeForm();
    addWav(writeFile("a.wav", makeWav({})));
    ASSERT_EQ(boxes(), 1);
    EXPECT_EQ(lastBox()->caption, "Тип звуковой схемы не определен");
    EXPECT_EQ(lastBox()->text, "Для добавления файлов необходимо открыть проект или создать новый");
    EXPECT_EQ(dialogs().count(dlg::Shown::OpenFile), 0);
    dialogs().files.clear();

    project().SchemeType = 0;
    // An empty answer stands for a cancelled dialog: no box appears and nothing is stored.
    dialogs().files.push_back("");  // cancelled
    Form1->AddWav_ButtonClick(nullptr);
    EXPECT_EQ(boxes(), 1);
    EXPECT_EQ(project().NumFiles, 0);

    // Slots 0..98 taken: the 100th file goes into slot 99, row 100; the 101st is refused.
    for (int i = 0; i < 99; ++i) {
        // One-byte blocks that only mark slots 0 to 98 as taken. NumFiles is then set to match by
        // hand.
        project().Files[i].Data = static_cast<uint8_t*>(std::malloc(1));
        project().Files[i].Size = 1;
        project().Files[i].Name = QString("f%1").arg(i);
    }
    project().NumFiles = 99;
    addWav(writeFile("last.wav", makeWav({})));
    EXPECT_EQ(project().Files[99].Name, "last.wav");
    EXPECT_EQ(Form1->ListFiles_StringGrid->Cell(0, 100), "last.wav");
    EXPECT_EQ(project().NumFiles, 100);
    // a.wav was already written at the start of this test, so only its path is needed.
    addWav(path("a.wav"));
    ASSERT_EQ(boxes(), 2);
    EXPECT_EQ(lastBox()->caption, "Невозможно добавить файл");
    EXPECT_EQ(lastBox()->text, "Максимальное количество файлов - 100");
}

// Names are compared without their folder, so other/a.wav clashes with a.wav. The raw-file import
// applies the same name rules.
TEST_F(WavImportTest, DuplicateAndUnstorableNamesAreRefused)
{
    openProject();
    QDir(programDir()).mkpath("other");
    addWav(writeFile("a.wav", makeWav({})));
    ASSERT_EQ(project().NumFiles, 1);

    struct Case {
        QString file;
        bool raw;
        QString text;
    };
    // The raw-import cases reuse files written by the case just before them, so the order of the
    // cases matters.
    const Case cases[] = {
        {writeFile("other/a.wav", makeWav({})), false, "Файл с именем a.wav уже есть в проекте"},
        {path("other/a.wav"), true, "Файл с именем a.wav уже есть в проекте"},
        {writeFile("...", makeWav({})), false, "Недопустимое имя файла ..."},
        {writeFile("声.wav", makeWav({})), false, "Недопустимое имя файла 声.wav"},
        {path("声.wav"), true, "Недопустимое имя файла 声.wav"},
    };
    for (const Case& c : cases) {
        const int before = boxes();
        dialogs().files.push_back(c.file);
        if (c.raw)
            Form1->AddFile_ButtonClick(nullptr);
        else
            Form1->AddWav_ButtonClick(nullptr);
        ASSERT_EQ(boxes(), before + 1) << c.text.toStdString();
        EXPECT_EQ(lastBox()->caption, "Ошибка");
        EXPECT_EQ(lastBox()->text, c.text);
    }
    EXPECT_EQ(project().NumFiles, 1);
    // A Cyrillic name fits the code page and is taken.
    addWav(writeFile("гудок.wav", makeWav({})));
    EXPECT_EQ(project().Files[1].Name, "гудок.wav");
}

// A raw file is stored whole, with no header check. It keeps whatever volume its slot already had.
TEST_F(WavImportTest, RawFileIsTakenWholeAndKeepsTheSlotVolume)
{
    makeForm();
    const std::vector<uint8_t> raw = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    const QString file = writeFile("raw.pcm", raw);
    dialogs().files.push_back(file);
    Form1->AddFile_ButtonClick(nullptr);
    // Without a project neither the dialog nor a box appears, so the queued file is left over and
    // is cleared.
    EXPECT_EQ(dialogs().count(dlg::Shown::OpenFile), 0) << "without a project nothing happens";
    EXPECT_EQ(boxes(), 0);
    dialogs().files.clear();

    project().SchemeType = 2;
    project().Files[0].Volume = 60;
    Form1->ListFiles_StringGrid->setCell(3, 1, "60%");
    dialogs().files.push_back(file);
    Form1->AddFile_ButtonClick(nullptr);
    const PCMFILE& f = project().Files[0];
    ASSERT_EQ(f.Size, 13);
    std::vector<uint8_t> plain(f.Data, f.Data + f.Size);
    XorWithKey(plain.data(), f.Size, SoundDataKey);
    EXPECT_EQ(plain, raw);
    EXPECT_EQ(f.Volume, 60);
    EXPECT_EQ(Form1->ListFiles_StringGrid->Cell(0, 1), "raw.pcm");
    EXPECT_EQ(Form1->ListFiles_StringGrid->Cell(1, 1), "13");
    EXPECT_EQ(Form1->ListFiles_StringGrid->Cell(2, 1), "0.000");
    EXPECT_EQ(Form1->ListFiles_StringGrid->Cell(3, 1), "60%");
    EXPECT_EQ(project().TotalWavBytes, 13);
    EXPECT_EQ(Form1->NumFiles_Label->text(), "1");

    // Raw files are held to the same free memory as WAV files.
    project().TotalWavBytes = project().SoundMemSize - 12;
    dialogs().files.push_back(writeFile("raw2.pcm", raw));
    Form1->AddFile_ButtonClick(nullptr);
    ASSERT_EQ(boxes(), 1);
    EXPECT_EQ(lastBox()->caption, "Не хватает свободной памяти");
    EXPECT_EQ(project().NumFiles, 1);
    EXPECT_EQ(project().Files[1].Data, nullptr);
}

// The first dialog opens in the project's folder with no file preselected. After an import, the
// next one opens where that file was, with its name preselected.
TEST_F(WavImportTest, DialogStartsInTheProjectFolderThenAtTheLastFileSelected)
{
    openProject();
    ASSERT_TRUE(QDir(programDir()).mkpath(QStringLiteral("project")));
    project().ProjectPath = writeFile(QStringLiteral("project/demo.kt2"), {1});
    const QString file = writeFile("a.wav", makeWav({}));
    addWav(file);
    ASSERT_EQ(dialogs().count(dlg::Shown::OpenFile), 1);
    EXPECT_EQ(dialogs().last(dlg::Shown::OpenFile)->text, path(QStringLiteral("project")));
    EXPECT_TRUE(dialogs().last(dlg::Shown::OpenFile)->file.isEmpty()) << "the project is no WAV to offer";
    EXPECT_TRUE(Form1->OpenDialog1->Filter.isEmpty()) << "the filter is emptied after the dialog";
    dialogs().files.push_back("");
    Form1->AddWav_ButtonClick(nullptr);
    EXPECT_EQ(dialogs().last(dlg::Shown::OpenFile)->text, programDir());
    EXPECT_EQ(dialogs().last(dlg::Shown::OpenFile)->file, QStringLiteral("a.wav"));
}

// A named pipe given a .wav name must be refused with the load-failure box. The assertion message
// reads a true rescued() as the import having waited in the pipe's open.
TEST_F(WavImportTest, OnlyARegularFileIsImported)
{
    openProject();
    testsupport::FifoGuard fifo(path(QStringLiteral("pipe.wav")));
    ASSERT_TRUE(fifo.made());
    addWav(path(QStringLiteral("pipe.wav")));
    fifo.release();
    EXPECT_FALSE(fifo.rescued()) << "the import waited in the FIFO's open";
    ASSERT_EQ(boxes(), 1);
    EXPECT_EQ(lastBox()->caption, QStringLiteral("Файл ") + path(QStringLiteral("pipe.wav")) +
                                      QStringLiteral(" не может быть загружен"));
    EXPECT_EQ(project().NumFiles, 0);
    EXPECT_EQ(project().Files[0].Data, nullptr);
}

// Grid row 4 is slot 3, since row 0 holds the headings. Deleting it frees the slot; the next WAV
// takes it with volume 100, not the old 40, and slot 4 stays as it was.
TEST_F(WavImportTest, DeletedSlotTakesTheNextWavWithFullVolume)
{
    openProject();
    for (int i = 0; i < 5; ++i)
        addWav(writeFile(QString("s%1.wav").arg(i), makeWav({.dataLength = uint32_t(100 + i)})));
    project().Files[3].Volume = 40;
    ASSERT_TRUE(Form1->ListFiles_StringGrid->setCurrent(0, 4));
    dialogs().dlgAnswers = {dlg::mrOk};
    Form1->DelFile_ButtonClick(nullptr);
    addWav(writeFile("new.wav", makeWav({.dataLength = 300})));
    EXPECT_EQ(project().Files[3].Name, "new.wav");
    EXPECT_EQ(project().Files[3].Volume, 100);
    EXPECT_EQ(project().Files[4].Name, "s4.wav");
    // s3's 103 bytes leave the total and new.wav's 300 join it, giving 707.
    EXPECT_EQ(project().TotalWavBytes, 100 + 101 + 102 + 104 + 300);
}
