// "Загрузить звук в декодер" end to end: the main window's real serial code (Qt SerialPort) on a
// pseudo-terminal linked as ports/COM7, and the simulator behind it playing the programmer with
// a Quorix 16Mb sound decoder on its track, as the devsim program plays "sound16".
//
// The simulator answers from a thread of its own, which a loaded machine may hold back; the
// program therefore runs on a clock whose deadlines last ten times as long on the wall. An
// answer that comes still ends its wait at once; what costs wall time is the connection's
// drain, which waits for a silent line each time the decoder is read.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "app/config.h"
#include "app/file_helpers.h"
#include "app/globals.h"
#include "app/main_form.h"
#include "devsim/decoder_presets.h"
#include "devsim/programmer.h"
#include "devsim/pty_transport.h"
#include "link/prog.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/port_list.h"
#include "platform/widgets/string_grid.h"
#include "sound/project_cv_set.h"

namespace {

class StretchedClock : public platform::Clock {
public:
    static constexpr int kStretch = 10;
    int64_t nowMs() override { return platform::wallClock().nowMs() / kStretch; }
    void sleepMs(int ms) override { platform::wallClock().sleepMs(ms); }
};

class SoundUploadPtyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        bool known = false;
        decoder = devsim::makeDecoder("sound16", &known);
        programmer.setDecoder(decoder.get());
        std::string error;
        ASSERT_TRUE(transport.start(dir.path(), 7, &error)) << error;
        platform::setPortsFolder(dir.path());
        previousScript = platform::dialogs::script();
        platform::dialogs::setScript(&dialogs);
        platform::setClock(&clock);
        createGlobals(dir.path());
        AppConfig->ComPort = 7;
        Form1 = new TForm1;
        Form1->FormCreate();
    }
    void TearDown() override
    {
        delete Form1;
        Form1 = nullptr;
        destroyGlobals();
        DecoderVersion = 0;
        transport.stop();
        programmer.setDecoder(nullptr);
        platform::setClock(nullptr);
        platform::dialogs::setScript(previousScript);
    }
    devsim::ResidentDecoder& sound() { return static_cast<devsim::ResidentDecoder&>(*decoder); }

    QTemporaryDir dir;
    std::unique_ptr<devsim::Decoder> decoder;
    devsim::Programmer programmer;
    devsim::PtyTransport transport {programmer};
    platform::dialogs::Script dialogs;
    platform::dialogs::Script* previousScript = nullptr;
    StretchedClock clock;
};

TEST_F(SoundUploadPtyTest, TheButtonUploadsTheProjectIntoTheSimulatedSoundDecoder)
{
    ASSERT_EQ(Form1->Prog->Connected, 1);
    Form1->SCI_BR_57600_RadioButton->setChecked(true);
    Form1->ConnectToDecoder_Button->click();
    ASSERT_EQ(Form1->Prog->DecoderLinked, 1);
    EXPECT_EQ(Form1->LoadedProject_Label->text(), QStringLiteral("Demo"));

    // A second-generation project with one sound of 5000 bytes.
    DecoderVersion = 2;
    PCMFILE& f = Form1->Files[0];
    f.Size = 5000;
    f.Data = static_cast<uint8_t*>(std::malloc(5000));
    for (int k = 0; k < f.Size; ++k)
        f.Data[k] = uint8_t(k * 7);
    XorWithKey(f.Data, f.Size, SoundDataKey);
    f.Name = QStringLiteral("s.wav");
    Form1->ListFiles_StringGrid->setCell(0, 1, f.Name);
    Form1->NumFiles = 1;
    CVs->Cv[30].SetValue(90);

    dialogs.shown.clear();
    Form1->ProgrammSND_Button->click();

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Programmer"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Загрузка звукового файла успешно завершена."));
    const int n = 0x10000 + 5000;
    EXPECT_EQ(sound().flash(0, size_t(n)), std::vector<uint8_t>(Form1->DecoderImage, Form1->DecoderImage + n));
    EXPECT_EQ(sound().cv(31), 90);
    EXPECT_EQ(sound().memory(0xDC00, 32), std::vector<uint8_t>(Form1->DecoderImage + 0x800, Form1->DecoderImage + 0x820));
    // The page shows the decoder read again, and the project it now holds.
    EXPECT_EQ(Form1->LoadedProject_Label->text(), QStringLiteral("no name (new project)"));
    EXPECT_EQ(Form1->Loaded_Label->text(), QString::number(n));
    for (const devsim::LogEntry& e : programmer.log())
        EXPECT_NE(e.kind, devsim::LogEntry::Kind::Garbled);
}

} // namespace
