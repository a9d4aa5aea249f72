// The link object through the real serial code (Qt SerialPort) to the simulated programmer on a
// pseudo-terminal linked as ports/COM7. Wall time: a few hundred milliseconds of breaks each,
// a few seconds for the firmware update.
// The link runs on a clock that stretches its deadlines (support/stretched_clock.h).
#include <memory>
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/file_helpers.h"
#include "session/session.h"
#include "app/ui/main_form.h"
#include "devsim/decoder_presets.h"
#include "devsim/programmer.h"
#include "devsim/pty_transport.h"
#include "firmware_sim.h"
#include "link/prog.h"
#include "platform/clock.h"
#include "platform/ui/dialogs.h"
#include "platform/port_list.h"
#include "platform/ui/widgets/string_grid.h"
#include "sound/project_cv_set.h"
#include "support/link_recorder.h"
#include "sound/sound_project.h"
#include "support/stretched_clock.h"

namespace {

using devsim::LineSettings;
using devsim::LogEntry;
using Bytes = std::vector<uint8_t>;

devsim::ProgrammerConfig simConfig()
{
    devsim::ProgrammerConfig c;
    c.name = "ZE ZOZI 2";
    c.verMajor = 3;
    c.verMinor = 14;
    return c;
}

class ProgPtyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        std::string error;
        ASSERT_TRUE(transport.start(dir.path(), 7, &error)) << error;
        platform::setPortsFolder(dir.path());
        previousScript = platform::dialogs::script();
        platform::dialogs::setScript(&dialogs);
        platform::setClock(&clock);
    }
    void TearDown() override
    {
        platform::setClock(nullptr);
        platform::dialogs::setScript(previousScript);
    }

    struct SeenFrame {
        Bytes bytes;
        LineSettings line;
        bool operator==(const SeenFrame&) const = default;
    };
    // The frames the simulator understood, each with the PC's line it came in on.
    std::vector<SeenFrame> frames()
    {
        std::vector<SeenFrame> out;
        for (const LogEntry& e : programmer.log())
            if (e.kind == LogEntry::Kind::Frame || e.kind == LogEntry::Kind::Unknown)
                out.push_back({e.bytes, e.line});
        return out;
    }
    bool anyGarbled()
    {
        for (const LogEntry& e : programmer.log())
            if (e.kind == LogEntry::Kind::Garbled || e.kind == LogEntry::Kind::Garbage)
                return true;
        return false;
    }

    QTemporaryDir dir;
    std::unique_ptr<Session> session;
    devsim::Programmer programmer {simConfig()};
    devsim::PtyTransport transport {programmer};
    platform::dialogs::Script dialogs;
    platform::dialogs::Script* previousScript = nullptr;
    testsupport::StretchedClock clock;
};

const LineSettings kSlow {19200, 1};
const LineSettings kFast {57600, 2};

TEST_F(ProgPtyTest, OpensAt19200PingsIdentifiesAndSwitchesTo57600)
{
    PROG prog(7);
    ASSERT_EQ(prog.Connected, 1);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(prog.hPort->baud(), 19200);
    EXPECT_EQ(prog.hPort->stopBits(), 1);

    EXPECT_EQ(prog.Ping(), 0);
    EXPECT_EQ(programmer.pcLine(), kSlow);

    ASSERT_EQ(prog.IdentifyProgrammer(&prog.ProgrammerName, &prog.ProgrammerVerMajor, &prog.ProgrammerVerMinor,
                                      QStringLiteral("57600")),
              0);
    EXPECT_EQ(prog.ProgrammerName, QStringLiteral("ZE ZOZI 2"));
    EXPECT_EQ(prog.ProgrammerVerMajor, 3);
    EXPECT_EQ(prog.ProgrammerVerMinor, 14);
    EXPECT_EQ(prog.hPort->baud(), 57600);
    EXPECT_EQ(prog.hPort->stopBits(), 2);
    EXPECT_EQ(programmer.pcLine(), kFast);
    EXPECT_EQ(programmer.deviceLine(), kFast);

    const std::vector<SeenFrame> expected = {
        {{0x7A, 0x02}, kSlow},        // Ping
        {{0x7A, 0x02}, kSlow},        // identify: ping first
        {{0x99, 0x02}, kSlow},
        {{0x7A, 0x02}, kSlow},        // baud switch: ping first
        {{0x91, 0x03, 0x0E}, kSlow},  // 57600
        {{0x7A, 0x02}, kFast},        // the ping at the new rate
    };
    EXPECT_EQ(frames(), expected);
    EXPECT_FALSE(anyGarbled());
}

TEST_F(ProgPtyTest, DccTimeOutResetsTheLinkThenSendsTheResetPacketAndTheWord)
{
    PROG prog(7);
    ASSERT_EQ(prog.Connected, 1);
    ASSERT_EQ(prog.SetProgrammerBaud(QStringLiteral("57600")), 0);
    ASSERT_EQ(programmer.deviceLine(), kFast);
    programmer.clearLogs();

    ASSERT_EQ(prog.SendDccTimeOut(976), 0);
    EXPECT_EQ(prog.hPort->baud(), 19200);
    EXPECT_EQ(prog.hPort->stopBits(), 1);
    EXPECT_EQ(programmer.deviceLine(), kSlow);
    EXPECT_EQ(programmer.timeoutWord(), 976);

    const std::vector<SeenFrame> expected = {
        {{0x7A, 0x02}, kSlow},              // SendDCCPacket: ping first
        {{0x60, 0x04, 0x00, 0x00}, kSlow},  // the DCC reset packet
        {{0x7A, 0x02}, kSlow},
        {{0x61, 0x04, 0x03, 0xD0}, kSlow},  // 976 ticks
    };
    EXPECT_EQ(frames(), expected);
    EXPECT_FALSE(anyGarbled());

    // The device saw the link reset (the return to 19200) before the first frame.
    const auto log = programmer.log();
    bool reset = false;
    for (const LogEntry& e : log) {
        if (e.kind == LogEntry::Kind::Frame)
            break;
        reset = reset || e.kind == LogEntry::Kind::LinkReset;
    }
    EXPECT_TRUE(reset);
    ASSERT_FALSE(programmer.packets().empty());
    EXPECT_EQ(programmer.packets().back().bytes, (Bytes{0x00, 0x00}));
}

TEST_F(ProgPtyTest, ABusyPortIsReportedWithItsName)
{
    PROG first(7);
    ASSERT_EQ(first.Connected, 1);
    PROG second;
    const testsupport::LinkRecorder boxes(second);
    second.OpenPort(7);  // the same COM7: already open
    EXPECT_EQ(second.Connected, 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("ОШИБКА"));
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Не возможно открыть последовательный порт COM7\nвозможно он занят другой программой"));
}

// The main window, its link on the pseudo-terminal, and the simulated sound decoder on the
// programming track (the one the devsim program plays as "sound16").
class LinkPtyTest : public ProgPtyTest {
protected:
    void SetUp() override
    {
        ProgPtyTest::SetUp();
        bool known = false;
        decoder = devsim::makeDecoder("sound16", &known);
        programmer.setDecoder(decoder.get());
        session = std::make_unique<Session>(dir.path());
        session->AppConfig().ComPort = 7;
        Form1 = new TForm1(*session);
        Form1->FormCreate();
    }
    void TearDown() override
    {
        delete Form1;
        Form1 = nullptr;
        session.reset();
        programmer.setDecoder(nullptr);
        ProgPtyTest::TearDown();
    }

    devsim::ResidentDecoder& sound() { return static_cast<devsim::ResidentDecoder&>(*decoder); }

    std::unique_ptr<devsim::Decoder> decoder;
};

TEST_F(LinkPtyTest, ConnectShowsTheSoundDecoderAndItsProject)
{
    ASSERT_EQ(session->Prog().Connected, 1);
    Form1->ConnectToDecoder_Button->click();
    EXPECT_EQ(session->Prog().DecoderLinked, 1);
    EXPECT_EQ(Form1->Dn_Info_Edit->text(), QStringLiteral("Quorix 16Mb   Ver 1.4.0   Date: 15/03/23"));
    EXPECT_EQ(Form1->Up_Info_Edit->text(), QStringLiteral("Quorix sound   Ver 2.0.5   Date: 01/09/24"));
    EXPECT_EQ(Form1->LoadedProject_Label->text(), QStringLiteral("Demo"));
    // The link runs at the first automatic rate; the decoder took its code.
    EXPECT_EQ(Form1->COMPort_BR_Label->text(), QStringLiteral("57600"));
    EXPECT_EQ(sound().linkCode(), 253);
    EXPECT_FALSE(anyGarbled());
}

// "Загрузить звук в декодер" end to end. What costs wall time here is the connection's drain,
// which waits for a silent line each time the decoder is read (three times).
TEST_F(LinkPtyTest, TheUploadButtonPutsTheProjectIntoTheSoundDecoder)
{
    ASSERT_EQ(session->Prog().Connected, 1);
    Form1->SCI_BR_57600_RadioButton->setChecked(true);
    Form1->ConnectToDecoder_Button->click();
    ASSERT_EQ(session->Prog().DecoderLinked, 1);
    EXPECT_EQ(Form1->LoadedProject_Label->text(), QStringLiteral("Demo"));

    // A second-generation project with one sound of 5000 bytes.
    SoundProject& project = session->Project();
    project.DecoderVersion = 2;
    auto* data = static_cast<uint8_t*>(std::malloc(5000));
    for (int k = 0; k < 5000; ++k)
        data[k] = uint8_t(k * 7);
    XorWithKey(data, 5000, SoundDataKey);
    project.StoreSound(0, data, 5000, QStringLiteral("s.wav"));
    session->CVs().Cv[30].SetValue(90);

    dialogs.shown.clear();
    Form1->ProgrammSND_Button->click();

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].caption, QStringLiteral("Programmer"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Загрузка звукового файла успешно завершена."));
    const int n = 0x10000 + 5000;
    EXPECT_EQ(sound().flash(0, size_t(n)), Bytes(project.DecoderImage, project.DecoderImage + n));
    EXPECT_EQ(sound().cv(31), 90);
    EXPECT_EQ(sound().memory(0xDC00, 32), Bytes(project.DecoderImage + 0x800, project.DecoderImage + 0x820));
    // The page shows the decoder read again, and the project it now holds.
    EXPECT_EQ(Form1->LoadedProject_Label->text(), QStringLiteral("no name (new project)"));
    EXPECT_EQ(Form1->Loaded_Label->text(), QString::number(n));
    EXPECT_FALSE(anyGarbled());
}

// The firmware update as a user runs it: connect, "Открыть .BIM файл", "Загрузить soft в
// декодер", the loader in its folder under the program folder.
TEST_F(LinkPtyTest, OpenAFirmwareFileAndLoadItIntoTheSoundDecoder)
{
    using namespace fwtest;
    // Four connections each wait out their drain of the line: less stretch than the link's
    // other tests, still eightfold room for a slow simulator thread.
    clock.setStretch(8);
    auto& sound = *static_cast<devsim::ResidentDecoder*>(decoder.get());
    const devsim::ResidentDecoderConfig& config = sound.config();
    const Firmware next = nextFirmware(config);
    writeFile(loaderPath(dir.path(), 1), loaderFor(config));
    const QString file = writeFile(dir.path() + QStringLiteral("/Soft/Quorix 2.0.6.bim"), firmwareFileFor(config, next));

    Form1->SCI_BR_57600_RadioButton->setChecked(true);
    Form1->ConnectToDecoder_Button->click();
    ASSERT_EQ(session->Prog().DecoderLinked, 1) << Form1->Up_Info_Edit->text().toStdString();

    dialogs.shown.clear();
    dialogs.files.push_back(file);
    Form1->OpenBIM_Button->click();
    ASSERT_EQ(dialogs.count(platform::dialogs::Shown::OpenFile), 1);
    EXPECT_EQ(dialogs.last(platform::dialogs::Shown::OpenFile)->text, session->AppConfig().SoftDir);
    EXPECT_EQ(wholeText(Form1->Info_GroupBox), QStringLiteral("Файл :") + file);
    EXPECT_EQ(session->Prog().BimFileName, file);

    Form1->UpdateDecoderSoft_Button->click();
    EXPECT_EQ(Form1->LoadMCRez_Label->text(), QStringLiteral("Загрузка успешно завершена"));
    EXPECT_EQ(wholeText(Form1->Status_Label), QStringLiteral("Файл ") + file + QStringLiteral(" загружен."));
    EXPECT_EQ(Form1->MCLoad_GroupBox->title(), QStringLiteral("Use Loader 'Loader1.bil'"));
    ASSERT_EQ(dialogs.count(platform::dialogs::Shown::MessageBox), 1);
    EXPECT_EQ(dialogs.last(platform::dialogs::Shown::MessageBox)->text,
              QStringLiteral("Загрузка soft'а успешно завершена.\n Все CVs установлены по умолчанию"));
    EXPECT_EQ(Form1->Up_Info_Edit->text(), QStringLiteral("Quorix sound   Ver 2.0.6   Date: 01/09/24"));

    EXPECT_EQ(sound.memory(config.info.headerAddress, 64), next.bytes());
    EXPECT_EQ(sound.memory(config.info.loaderFirst, 1), Bytes{0xFF});
    EXPECT_EQ(sound.mode(), devsim::ResidentDecoder::Mode::Application);
    EXPECT_TRUE(sound.linked());
    EXPECT_FALSE(anyGarbled());
}

} // namespace
