// The main window as the link's view: port state, programmer line, link baud on its controls.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/main_form.h"
#include "link/prog.h"
#include "platform/widgets/panel.h"
#include "support/sim_fixture.h"

using devsim::FaultRule;
using testsupport::Bytes;

namespace {

// The control's own Enabled, whatever its parents say (the switch-on button sits on a panel the
// link disables too).
bool enabled(const QWidget* w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

class ProgFormTest : public testsupport::SimTest {
protected:
    ProgFormTest()
    {
        Form1 = new TForm1();
    }
    ~ProgFormTest() override
    {
        delete Form1;
        Form1 = nullptr;
    }
    QString programmerText() const { return Form1->Programmer_Edit->text(); }

    std::vector<QWidget*> portControls() const
    {
        return {Form1->Station_Panel, Form1->All_CVs_Read_Button, Form1->All_CVs_Write_Button,
                Form1->CV_Read_Button, Form1->CV_Write_Button, Form1->ConnectToDecoder_Button};
    }
};

} // namespace

TEST_F(ProgFormTest, PortStateIsShown)
{
    for (bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "opens" : "busy");
        sim().setBusy(1, !opens);
        Form1->Programmer_Edit->setText(QStringLiteral("old"));
        Form1->DCC_Timer->start(50);
        Form1->OpModeGo_Button->setEnabled(false);
        for (QWidget* w : portControls())
            w->setEnabled(!opens);

        PROG p(env.comPort);
        EXPECT_EQ(p.Connected, opens ? 1 : 0);
        EXPECT_EQ(programmerText(),
                  opens ? QString() : QStringLiteral("для оперций с декодерами необходимо открыть COM порт"));
        for (QWidget* w : portControls())
            EXPECT_EQ(enabled(w), opens) << w->objectName().toStdString();
        // Only the disconnected state stops the station's timer and frees its switch-on button.
        EXPECT_EQ(Form1->DCC_Timer->isActive(), opens);
        EXPECT_EQ(enabled(Form1->OpModeGo_Button), !opens);
        Form1->DCC_Timer->stop();
    }
}

TEST_F(ProgFormTest, ComPortZeroLeavesTheWindowAlone)
{
    Form1->Programmer_Edit->setText(QStringLiteral("as it was"));
    PROG p(0);
    EXPECT_EQ(programmerText(), QStringLiteral("as it was"));
    EXPECT_TRUE(dialogs().shown.empty());
}

TEST_F(ProgFormTest, BaudIsShownAndARefusedOneDisconnects)
{
    PROG p(env.comPort);
    ASSERT_EQ(p.SetBaud(QStringLiteral("57600")), 0);
    EXPECT_EQ(Form1->COMPort_BR_Label->text(), QStringLiteral("57600"));
    p.DecoderLinked = 1;
    sim().refuseBaud(38400);
    EXPECT_EQ(p.SetBaud(QStringLiteral("38400")), -1);
    EXPECT_EQ(Form1->COMPort_BR_Label->text(), QStringLiteral("57600"));
    EXPECT_EQ(p.DecoderLinked, 0);
    EXPECT_EQ(programmerText(), QStringLiteral("для оперций с декодерами необходимо открыть COM порт"));
    EXPECT_FALSE(enabled(Form1->ConnectToDecoder_Button));
}
