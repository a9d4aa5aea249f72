// The firmware update as a user runs it, through the real serial code (Qt SerialPort) to the
// simulated programmer and sound decoder on a pseudo-terminal linked as ports/COM7: connect,
// "Открыть .BIM файл", "Загрузить soft в декодер". Wall time: a few seconds of link resets.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "app/config.h"
#include "app/globals.h"
#include "app/main_form.h"
#include "devsim/decoder_presets.h"
#include "devsim/programmer.h"
#include "devsim/pty_transport.h"
#include "firmware_sim.h"
#include "link/prog.h"
#include "platform/dialogs.h"
#include "sound/project_cv_set.h"
#include "support/stretched_clock.h"

namespace {

using namespace fwtest;

class FirmwarePtyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        createGlobals(dir.path());
        AppConfig->ComPort = 7;
        DecoderVersion = 0;
        std::string error;
        ASSERT_TRUE(transport.start(dir.path(), 7, &error)) << error;
        programmer.setDecoder(&decoder);
        previousScript = platform::dialogs::script();
        platform::dialogs::setScript(&dialogs);
        platform::setClock(&clock);
        Form1 = new TForm1();
        Form1->FormCreate();
        dialogs.shown.clear();   // no status bitmaps in this folder
    }
    void TearDown() override
    {
        delete Form1;
        Form1 = nullptr;
        transport.stop();
        programmer.setDecoder(nullptr);
        platform::setClock(nullptr);
        platform::dialogs::setScript(previousScript);
        destroyGlobals();
    }

    QTemporaryDir dir;
    const devsim::ResidentDecoderConfig config = devsim::soundDecoderConfig(16);
    devsim::ResidentDecoder decoder {config};
    devsim::Programmer programmer {devsim::ProgrammerConfig{}};
    devsim::PtyTransport transport {programmer};
    platform::dialogs::Script dialogs;
    platform::dialogs::Script* previousScript = nullptr;
    // Four connections each wait out their drain of the line: less stretch than the link's
    // own tests, still eightfold room for a slow simulator thread.
    testsupport::StretchedClock clock {8};
};

TEST_F(FirmwarePtyTest, OpenAFileAndLoadItIntoTheSoundDecoder)
{
    const Firmware next = nextFirmware(config);
    writeFile(loaderPath(dir.path(), 1), loaderFor(config));
    const QString file = writeFile(dir.path() + QStringLiteral("/Soft/Quorix 2.0.6.bim"), firmwareFileFor(config, next));

    Form1->SCI_BR_57600_RadioButton->setChecked(true);
    Form1->ConnectToDecoder_Button->click();
    ASSERT_EQ(Form1->Prog->DecoderLinked, 1) << Form1->Up_Info_Edit->text().toStdString();

    dialogs.files.push_back(file);
    Form1->OpenBIM_Button->click();
    ASSERT_EQ(dialogs.count(platform::dialogs::Shown::OpenFile), 1);
    EXPECT_EQ(dialogs.last(platform::dialogs::Shown::OpenFile)->text, AppConfig->SoftDir);
    EXPECT_EQ(Form1->Info_GroupBox->title(), QStringLiteral("Файл :Quorix 2.0.6.bim"));
    EXPECT_EQ(Form1->Prog->BimFileName, file);

    Form1->UpdateDecoderSoft_Button->click();
    EXPECT_EQ(Form1->LoadMCRez_Label->text(), QStringLiteral("Загрузка успешно завершена"));
    EXPECT_EQ(Form1->Status_Label->text(), QStringLiteral("Файл Quorix 2.0.6.bim загружен."));
    EXPECT_EQ(Form1->MCLoad_GroupBox->title(), QStringLiteral("Use Loader 'Loader1.bil'"));
    ASSERT_EQ(dialogs.count(platform::dialogs::Shown::MessageBox), 1);
    EXPECT_EQ(dialogs.last(platform::dialogs::Shown::MessageBox)->text,
              QStringLiteral("Загрузка soft'а успешно завершена.\n Все CVs установлены по умолчанию"));
    EXPECT_EQ(Form1->Up_Info_Edit->text(), QStringLiteral("Quorix sound   Ver 2.0.6   Date: 01/09/24"));

    EXPECT_EQ(decoder.memory(config.info.headerAddress, 64), next.bytes());
    EXPECT_EQ(decoder.memory(config.info.loaderFirst, 1), Bytes{0xFF});
    EXPECT_EQ(decoder.mode(), devsim::ResidentDecoder::Mode::Application);
    EXPECT_TRUE(decoder.linked());
}

} // namespace
