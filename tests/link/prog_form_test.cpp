// The main window showing the session's link: port state, programmer line, link baud, the
// connected decoder on its controls.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "app/ui/main_form.h"
#include "devsim/decoder_presets.h"
#include "link/prog.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/string_grid.h"
#include "sound/project_cv_set.h"
#include "sound/sound_project.h"
#include "support/link_fixture.h"

using devsim::FaultRule;
using testsupport::Bytes;

namespace {

// The control's own Enabled, whatever its parents say (the switch-on button sits on a panel the
// link disables too).
bool enabled(const QWidget* w)
{
    // Qt sets WA_ForceDisabled only through the widget's own setEnabled(false), whereas
    // isEnabled() also turns false under a disabled parent, so this flag shows the control's own
    // state.
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

// Builds a main window on the simulated session without linking any decoder, so each test drives
// PROG's port and baud calls itself and checks what the window shows.
class ProgFormTest : public testsupport::SimTest {
protected:
    ProgFormTest()
    {
        Form1 = new TForm1(*env.session);
    }
    ~ProgFormTest() override
    {
        delete Form1;
        // Form1 is global, so it is set back to null after the delete and no later test finds a
        // dangling window.
        Form1 = nullptr;
    }
    QString programmerText() const { return Form1->Programmer_Edit->text(); }
    PROG& link() { return env.session->Prog(); }

    // These are the controls whose own Enabled follows the port state; the switch-on button is
    // checked apart, as it moves the other way.
    std::vector<QWidget*> portControls() const
    {
        return {Form1->Station_Panel, Form1->All_CVs_Read_Button, Form1->All_CVs_Write_Button,
                Form1->CV_Read_Button, Form1->CV_Write_Button, Form1->ConnectToDecoder_Button};
    }
};

} // namespace

TEST_F(ProgFormTest, PortStateIsShown)
{
    // Both outcomes of opening the port are tried, the second with port 1 reported busy, so
    // OpenPort fails there.
    for (bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "opens" : "busy");
        sim().setBusy(1, !opens);
        // Before each open, every watched state is set to the opposite of what OpenPort should
        // leave: the text, the running timer, the switch-on button and the port controls. Each
        // expectation then proves a change that OpenPort made.
        Form1->Programmer_Edit->setText(QStringLiteral("old"));
        station().DCC_Timer().start(50);
        Form1->OpModeGo_Button->setEnabled(false);
        for (QWidget* w : portControls())
            w->setEnabled(!opens);

        PROG& p = link();
        p.OpenPort(env.comPort);
        EXPECT_EQ(p.Connected, opens ? 1 : 0);
        EXPECT_EQ(programmerText(),
                  opens ? QString() : QStringLiteral("для оперций с декодерами необходимо открыть COM порт"));
        for (QWidget* w : portControls())
            EXPECT_EQ(enabled(w), opens) << w->objectName().toStdString();
        // Only the disconnected state stops the station's timer and frees its switch-on button.
        EXPECT_EQ(station().DCC_Timer().isActive(), opens);
        EXPECT_EQ(enabled(Form1->OpModeGo_Button), !opens);
        // The timer is stopped so that the next pass starts from the same state.
        station().DCC_Timer().stop();
    }
}

TEST_F(ProgFormTest, ComPortZeroLeavesTheWindowAlone)
{
    Form1->Programmer_Edit->setText(QStringLiteral("as it was"));
    // Port 0 stands for no port: OpenPort(0) leaves the programmer line alone and shows no dialog.
    link().OpenPort(0);
    EXPECT_EQ(programmerText(), QStringLiteral("as it was"));
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(ProgFormTest, BaudIsShownAndARefusedOneDisconnects)
{
    PROG& p = link();
    p.OpenPort(env.comPort);
    // An accepted rate returns 0 and is written to the baud label.
    ASSERT_EQ(p.SetBaud(QStringLiteral("57600")), 0);
    EXPECT_EQ(Form1->COMPort_BR_Label->text(), QStringLiteral("57600"));
    // The decoder link is forced on so that the refused rate's clearing of it can be seen.
    p.DecoderLinked = 1;
    sim().refuseBaud(38400);
    // A refused rate returns -1 and keeps the label at the last accepted rate, but it takes the
    // window to the disconnected state: the link is dropped, the no-port text is shown and the
    // connect button is disabled.
    EXPECT_EQ(p.SetBaud(QStringLiteral("38400")), -1);
    EXPECT_EQ(Form1->COMPort_BR_Label->text(), QStringLiteral("57600"));
    EXPECT_EQ(p.DecoderLinked, 0);
    EXPECT_EQ(programmerText(), QStringLiteral("для оперций с декодерами необходимо открыть COM порт"));
    EXPECT_FALSE(enabled(Form1->ConnectToDecoder_Button));
}

// The rate choice and the endless-search box reach the link as they change: it reads them at each
// decoder link and each poll of the polarity search.
TEST_F(ProgFormTest, ThePagesChoicesReachTheLink)
{
    // Each radio button, named by a pointer to member, is paired with the SciBaud value the link
    // should then hold; the Default button gives Auto.
    const struct {
        QRadioButton* TForm1::*radio;
        SciBaud baud;
    } rates[] = {
        {&TForm1::SCI_BR_115200_RadioButton, SciBaud::B115200}, {&TForm1::SCI_BR_57600_RadioButton, SciBaud::B57600},
        {&TForm1::SCI_BR_38400_RadioButton, SciBaud::B38400},   {&TForm1::SCI_BR_28800_RadioButton, SciBaud::B28800},
        {&TForm1::SCI_BR_Default_RadioButton, SciBaud::Auto},
    };
    for (const auto& r : rates) {
        (Form1->*r.radio)->setChecked(true);
        // Only checking the button is done here, with no connect, so ChosenBaud must follow the
        // choice at once.
        EXPECT_EQ(link().ChosenBaud, r.baud) << (Form1->*r.radio)->objectName().toStdString();
    }
    // Both states are set in turn, so a value that never changes cannot pass.
    for (bool ticked : {true, false}) {
        Form1->UnlimSearchPol_CheckBox->setChecked(ticked);
        EXPECT_EQ(link().EndlessPolaritySearch, ticked);
    }
}

// ------------------------------------------------------------------------------ a connected decoder

namespace {

// The main window on the session's link, which the link's fixture opens and links.
class ProgFormLinkTest : public testsupport::LinkTest {
protected:
    ProgFormLinkTest() : LinkTest(true) { Form1 = new TForm1(*env.session); }
    ~ProgFormLinkTest() override
    {
        delete Form1;
        Form1 = nullptr;
    }
};

// The programming page's upload controls, which need a linked decoder.
const char* const kDecoderControls[] = {
    "OnlyHeaders", "ProgrammSND_Button", "UpdateDecoderSoft_Button", "OpenBIM_Button",
    "LoadSound_RadioButton1", "LoadSound_RadioButton2", "LoadSound_RadioButton3", "LoadSoundParams_GroupBox",
    "Prog1_ProgressBar", "Prog2_ProgressBar", "Erase_Label", "Write_Label", "SoundLoaded_Label", "Loaded_Label",
    "Total_Label", "Bytes_Label", "Info_GroupBox", "Label17", "Label18", "Label19", "Label20", "Label21",
    "Label56", "Label60", "I_Soft_Label", "I_Date_Label", "I_Ints_Label", "I_LType_Label", "I_LAddr_Label",
    "I_Assembly_Label", "I_LayOut_Label", "MCLoad_GroupBox", "Label22", "Label23", "Label24", "Label25",
    "MC1_ProgressBar", "MC2_ProgressBar", "Status_Label", "LoadMCRez_Label",
};

QString textOf(const char* name)
{
    // Looks the control up by its object name and reads a line edit or a label; any other widget,
    // or none, records a non-fatal failure and returns empty, so the checks after it still run.
    QWidget* w = Form1->findChild<QWidget*>(QString::fromLatin1(name));
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    ADD_FAILURE() << "no text control " << name;
    return {};
}

} // namespace

TEST_F(ProgFormLinkTest, AConnectedSoundDecoderIsShownOnTheProgrammingPage)
{
    auto& d = linkDecoder(devsim::soundDecoderConfig(16));
    // The decoder's flash carries the zero-ended name Demo, which the read later shows in
    // LoadedProject_Label.
    d.setFlash(0x1840, {'D', 'e', 'm', 'o', 0});
    env.session->Project().DecoderVersion = 2;
    env.session->CVs().Count = 200;
    // The grid keeps two rows more than the CV count: 202 for 200 now, 258 for 256 after the read.
    Form1->CVs_StringGrid->setRowCount(202);
    // Every upload control is disabled first, so their being enabled afterwards is the read's
    // doing.
    for (const char* name : kDecoderControls)
        Form1->findChild<QWidget*>(QString::fromLatin1(name))->setEnabled(false);

    ASSERT_EQ(prog().ConnectSoundDecoder(), 1);
    const struct {
        const char* control;
        const char* text;
    } shown[] = {
        {"Dn_Info_Edit", "Quorix 16Mb   Ver 1.4.0   Date: 15/03/23"},
        {"DnName_Label", "Quorix 16Mb"},
        {"DnName_Edit", "Quorix 16Mb"},
        {"DnAssembly_Edit", "0x000C"},
        {"DnDate_Label", "15/03/23"},
        {"DnLType_Label", "1.0"},
        {"DnLAdde_Label", "F000:FDFF"},
        {"DnLayOut_Label", "1"},
        {"DnInts_Label", "120:130"},
        {"Up_Info_Edit", "Quorix sound   Ver 2.0.5   Date: 01/09/24"},
        {"DnAssembly_Label", "Dn=0x000C, Up=0x000C"},
        {"LoadedProject_Label", "Demo"},
    };
    for (const auto& s : shown)
        EXPECT_EQ(textOf(s.control).toStdString(), s.text) << s.control;
    // The project's CV set takes the decoder's count, and its grid numbers the new rows.
    EXPECT_EQ(env.session->CVs().Count, 256);
    EXPECT_EQ(Form1->CVs_StringGrid->RowCount(), 258);
    // Row 256 of column 0 holds "256", so the grid's numbering reaches the rows added for the
    // decoder's larger count.
    EXPECT_EQ(Form1->CVs_StringGrid->Cell(0, 256), QStringLiteral("256"));
    for (const char* name : kDecoderControls)
        EXPECT_TRUE(enabled(Form1->findChild<QWidget*>(QString::fromLatin1(name)))) << name;

    // Disabling goes through the same list of controls, so each one enabled by the read is greyed
    // out again.
    prog().EnableDecoderControls(false);
    for (const char* name : kDecoderControls)
        EXPECT_FALSE(enabled(Form1->findChild<QWidget*>(QString::fromLatin1(name)))) << name;
}
