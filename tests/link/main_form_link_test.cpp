// The main window's link buttons against the simulated programmer and decoder, in virtual time:
// the connect button at the chosen rate, the link test with its stop button, the service-mode
// test, the PTV2 form a PTV2 opens, and what the page shows once the decoder link has ended.
#include <gtest/gtest.h>

#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <functional>

#include "app/config.h"
#include "app/ui/main_form.h"
#include "app/ui/options.h"
#include "decoders/basic_cvs.h"
#include "decoders/ui/all_decoders_form.h"
#include "decoders/ui/ptv2_form.h"
#include "devsim/decoder_presets.h"
#include "link/prog.h"
#include "sound/project_cv_set.h"
#include "support/input_events.h"
#include "support/sim_window_fixture.h"

using devsim::FaultRule;
using devsim::ResidentDecoder;
using testsupport::Bytes;

namespace {

class MainFormLinkTest : public testsupport::SimWindowTest {
protected:
    PROG& prog() { return env.session->Prog(); }
    ResidentDecoder& onTrack(devsim::ResidentDecoderConfig config = devsim::soundDecoderConfig(16))
    {
        ResidentDecoder& d = sim().putOnTrack<ResidentDecoder>(std::move(config));
        programmer().clearLogs();
        return d;
    }
    std::vector<std::string> frames(uint8_t command)
    {
        std::vector<std::string> out;
        for (const Bytes& f : programmer().frames())
            if (f[0] == command)
                out.push_back(devsim::hex(f));
        return out;
    }
};

} // namespace

TEST_F(MainFormLinkTest, ConnectLinksAtTheRateChosen)
{
    struct Case {
        QRadioButton* TForm1::*radio;
        const char* rate;   // the baud switch frame
        int code;           // what the decoder took in CV8
    };
    const Case cases[] = {
        {&TForm1::SCI_BR_Default_RadioButton, "91 03 0E", 253},
        {&TForm1::SCI_BR_115200_RadioButton, "91 03 0F", 254},
        {&TForm1::SCI_BR_57600_RadioButton, "91 03 0E", 253},
        {&TForm1::SCI_BR_38400_RadioButton, "91 03 0D", 252},
        {&TForm1::SCI_BR_28800_RadioButton, "91 03 0C", 251},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        ResidentDecoder& d = onTrack();
        (Form1->*c.radio)->setChecked(true);
        Form1->ConnectToDecoder_Button->click();
        EXPECT_EQ(d.linkCode(), c.code);
        EXPECT_EQ(frames(0x91).back(), c.rate);
        EXPECT_EQ(prog().DecoderLinked, 1);
        EXPECT_EQ(Form1->Up_Info_Edit->text(), QStringLiteral("Quorix sound   Ver 2.0.5   Date: 01/09/24"));
        EXPECT_EQ(Form1->Dn_Info_Edit->text(), QStringLiteral("Quorix 16Mb   Ver 1.4.0   Date: 15/03/23"));
        EXPECT_TRUE(Form1->ProgrammSND_Button->isEnabled());
    }
}

TEST_F(MainFormLinkTest, AFailedConnectShowsItsProgressAndGivesBackTheTimeOutWord)
{
    onTrack();
    programmer().addFault(FaultRule::silence(0x8A));
    env.session->AppConfig().DccTimeOut = 500;
    Form1->SCI_BR_57600_RadioButton->setChecked(true);
    Form1->ConnectToDecoder_ButtonClick(Form1->ConnectToDecoder_Button);
    EXPECT_EQ(Form1->Up_Info_Edit->text(), QStringLiteral("Нет связи"));
    EXPECT_EQ(programmer().timeoutWord(), 500);
    EXPECT_FALSE(Form1->ProgrammSND_Button->isEnabled());
}

TEST_F(MainFormLinkTest, ConnectWithoutAPortOffersTheOptionsFirst)
{
    Options = new TOptions(*env.session);
    prog().ClosePort();
    dialogs().shown.clear();
    Form1->ConnectToDecoder_ButtonClick(Form1->ConnectToDecoder_Button);
    EXPECT_EQ(dialogs().count(platform::dialogs::Shown::Modal), 1);
    EXPECT_EQ(Form1->Up_Info_Edit->text(), QStringLiteral("программер не опознан"));
}

TEST_F(MainFormLinkTest, APtv2OpensItsFormWithEmptyStatuses)
{
    onTrack(devsim::ptv2Config());
    Form_PTV2 = new TForm_PTV2(*env.session);
    Form_PTV2->ReadStatus_Label->setText(QStringLiteral("Ok, считали 167 CVs"));
    Form_PTV2->WriteStatus_Label->setText(QStringLiteral("Неудача"));
    Form1->ConnectToDecoder_ButtonClick(Form1->ConnectToDecoder_Button);
    EXPECT_EQ(prog().DecoderLinked, 1);
    EXPECT_TRUE(Form_PTV2->isVisible());
    EXPECT_EQ(Form_PTV2->ReadStatus_Label->text(), QString());
    EXPECT_EQ(Form_PTV2->WriteStatus_Label->text(), QString());
    EXPECT_EQ(Form1->LoadedProject_Label->text(), QStringLiteral("No sound"));
}

TEST_F(MainFormLinkTest, StopTestEndsTheTestItRunsIn)
{
    onTrack();
    Form1->SCI_BR_57600_RadioButton->setChecked(true);
    Form1->show();
    // "Stop Test" outside a test does nothing that a later test or link would find.
    Form1->StopTest_ButtonClick(Form1->StopTest_Button);
    EXPECT_EQ(prog().StopRequest, 0);

    // The user presses "Stop Test" once the test has counted two good answers.
    QObject::connect(Form1->TestOk_Edit, &QLineEdit::textChanged, Form1, [](const QString& text) {
        if (text == QStringLiteral("2"))
            testsupport::postClick(Form1->StopTest_Button);
    });
    Form1->Test_ButtonClick(Form1->Test_Button);
    EXPECT_EQ(Form1->TestOk_Edit->text(), QStringLiteral("2"));
    EXPECT_EQ(prog().LoopRunning, 0);
    EXPECT_EQ(prog().StopRequest, 0);
    Form1->hide();
}

TEST_F(MainFormLinkTest, ServiceModeTestSendsTheCv29BitVerification)
{
    struct Case {
        const char* edit;
        bool linked;
        bool identified;
        std::vector<std::string> packets;   // the DCC packets handed to the programmer
        std::vector<std::string> service;   // the 'p' frames
    };
    const Case cases[] = {
        {"1", false, true, {"78 1C E8"}, {}},
        {"no number", false, true, {"78 1C E0"}, {}},
        // A linked decoder is left first: the link reset with its reset packet, then CV2's bit 0
        // (1 in this decoder: denied as 0, confirmed as 1).
        {"0", true, true, {"00 00", "78 1C E0"}, {"70 05 78 01 E0", "70 05 78 01 E8"}},
        {"0", true, false, {"00 00"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        onTrack();
        programmer().clearFaults();
        if (!c.identified)
            programmer().addFault(FaultRule::silence(0x99));
        prog().DecoderLinked = c.linked;
        Form1->OpModeGo_Button->setEnabled(false);
        Form1->SM_test_Edit->setText(QString::fromUtf8(c.edit));
        Form1->SM_test_ButtonClick(Form1->SM_test_Button);
        std::vector<std::string> packets;
        for (const auto& p : programmer().packets())
            packets.push_back(devsim::hex(p.bytes));
        EXPECT_EQ(packets, c.packets);
        EXPECT_EQ(frames('p'), c.service);
        EXPECT_EQ(Form1->OpModeGo_Button->isEnabled(), !c.identified);
        EXPECT_EQ(programmer().timeoutWord() >= 0, c.linked);
        programmer().clearLogs();
    }
}

// Whatever ends the decoder link, the page stops showing the decoder as linked: its two lines
// say so once, and the upload buttons grey out.
TEST_F(MainFormLinkTest, WhateverEndsTheDecoderLinkThePageSaysSo)
{
    const QString lost = QStringLiteral("Нет связи с декодером");
    TForm_AllDecoders generic(*env.session);
    struct Case {
        const char* what;
        std::function<void()> act;
        bool linkedAgain;   // the action sets the link up again when it is done
        devsim::ResidentDecoderConfig decoder = devsim::soundDecoderConfig(16);
    };
    const Case cases[] = {
        {"a CV read on the station page", [] { Form1->CV_Read_ButtonClick(Form1->CV_Read_Button); }, false},
        {"the station switched on", [] { Form1->OpModeGo_ButtonClick(Form1->OpModeGo_Button); }, false},
        {"the station switched off", [] { Form1->StationOFF_ButtonClick(Form1->StationOFF_Button); }, false},
        {"a decoder form's list read", [&] { generic.ReadListCV_ButtonClick(); }, false},
        {"the service-mode test", [] { Form1->SM_test_ButtonClick(Form1->SM_test_Button); }, false},
        {"the port closed", [this] {
             TOptions options(*env.session);
             options.FormActivate();
             options.COMn_ComboBox->setCurrentIndex(0);
             options.COMn_ComboBoxChange();
         }, false},
        {"the PTV2 window's service-mode write", [] { Form_PTV2->WriteCVs_ButtonClick(Form_PTV2->WriteCVs_Button); },
         true, devsim::ptv2Config()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onTrack(c.decoder);
        if (!prog().Connected)
            prog().OpenPort(env.comPort);
        Form1->CV_Nom_MaskEdit->setText(QStringLiteral("1"));
        generic.CVs->Cv[0].SetValue(3);
        Form1->ConnectToDecoder_ButtonClick(Form1->ConnectToDecoder_Button);
        ASSERT_EQ(prog().DecoderLinked, 1);
        ASSERT_NE(Form1->Dn_Info_Edit->text(), lost);

        int ends = 0;
        std::vector<QString> upInfo;
        QObject context;
        QObject::connect(&prog(), &PROG::decoderLinkEnded, &context, [&] { ++ends; });
        QObject::connect(Form1->Up_Info_Edit, &QLineEdit::textChanged, &context,
                         [&](const QString& text) { upInfo.push_back(text); });
        c.act();

        EXPECT_EQ(ends, 1);
        EXPECT_NE(std::find(upInfo.begin(), upInfo.end(), lost), upInfo.end());
        if (c.linkedAgain)
            continue;
        EXPECT_EQ(prog().DecoderLinked, 0);
        EXPECT_EQ(Form1->Up_Info_Edit->text(), lost);
        EXPECT_EQ(Form1->Dn_Info_Edit->text(), lost);
        EXPECT_FALSE(Form1->ProgrammSND_Button->isEnabled());
        EXPECT_FALSE(Form1->UpdateDecoderSoft_Button->isEnabled());
    }
}

// The link's end clears what the page showed of the decoder and of an upload to it, at that
// moment; a new link starts the upload bars and byte counts empty, while reading a linked decoder
// again (as the end of an upload does) leaves them.
TEST_F(MainFormLinkTest, TheLinksEndClearsTheDecoderAndANewLinkStartsTheBarsEmpty)
{
    const QList<QLabel*> decoderLabels = Form1->Decoder_GroupBox->findChildren<QLabel*>();
    ASSERT_EQ(decoderLabels.size(), 7);
    const QList<QProgressBar*> bars = {Form1->Prog1_ProgressBar, Form1->Prog2_ProgressBar, Form1->MC1_ProgressBar,
                                       Form1->MC2_ProgressBar};
    // With the bars, the sound upload's byte counts beside them.
    const QList<QLabel*> counts = {Form1->Loaded_Label, Form1->Bytes_Label};
    auto fillBars = [&] {
        for (QProgressBar* bar : bars) {
            bar->setRange(0, 100);
            bar->setValue(100);
        }
        for (QLabel* count : counts)
            count->setText(QStringLiteral("100"));
    };
    auto barValues = [&] {
        QStringList out;
        for (QProgressBar* bar : bars)
            out << QString::number(bar->value());
        for (QLabel* count : counts)
            out << count->text();
        return out;
    };
    const QStringList empty(6, QStringLiteral("0"));
    const QStringList full(6, QStringLiteral("100"));
    auto shownDecoder = [&] {
        QStringList out;
        for (QLabel* label : decoderLabels)
            out << label->text() + label->toolTip();
        return out << Form1->LoadedProject_Label->text() + Form1->LoadedProject_Label->toolTip();
    };
    const QStringList nothing(8, QString());

    onTrack();
    Form1->ConnectToDecoder_ButtonClick(Form1->ConnectToDecoder_Button);
    ASSERT_EQ(prog().DecoderLinked, 1);
    EXPECT_EQ(Form1->DnName_Label->text(), QStringLiteral("Quorix 16Mb"));
    EXPECT_FALSE(Form1->LoadedProject_Label->text().isEmpty());
    const QStringList linked = shownDecoder();
    fillBars();

    // Read again while linked: the bars of what was just done stay.
    ASSERT_EQ(prog().ConnectSoundDecoder(), 1);
    EXPECT_EQ(barValues(), full);

    QStringList atTheEnd;
    QStringList barsAtTheEnd;
    QObject context;
    QObject::connect(&prog(), &PROG::decoderLinkEnded, &context, [&] {
        atTheEnd = shownDecoder();
        barsAtTheEnd = barValues();
    });
    Form1->OpModeGo_ButtonClick(Form1->OpModeGo_Button);   // the station takes the track
    ASSERT_EQ(prog().DecoderLinked, 0);
    EXPECT_EQ(atTheEnd, nothing);
    EXPECT_EQ(barsAtTheEnd, empty);
    EXPECT_EQ(shownDecoder(), nothing);

    // Bars filled while no decoder was linked (the debug panel's write) are not the next one's.
    Form1->StationOFF_ButtonClick(Form1->StationOFF_Button);
    fillBars();
    Form1->ConnectToDecoder_ButtonClick(Form1->ConnectToDecoder_Button);
    ASSERT_EQ(prog().DecoderLinked, 1);
    EXPECT_EQ(barValues(), empty);
    EXPECT_EQ(shownDecoder(), linked);

    // A second link over the first: the first one's end empties the bars.
    fillBars();
    Form1->ConnectToDecoder_ButtonClick(Form1->ConnectToDecoder_Button);
    ASSERT_EQ(prog().DecoderLinked, 1);
    EXPECT_EQ(barValues(), empty);
}
