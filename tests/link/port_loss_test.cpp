// A programmer that goes away while its port is open (the adapter unplugged, the simulator
// ended), through the real serial code: the simulated programmer on a pseudo-terminal linked as
// ports/COM7, the main window showing the link. Ending the simulator hangs the line up exactly
// as an unplugged USB adapter does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <string>

#include "app/ui/main_form.h"
#include "devsim/programmer.h"
#include "devsim/pty_transport.h"
#include "link/prog.h"
#include "platform/pump.h"
#include "platform/ui/widgets/panel.h"
#include "support/main_window_fixture.h"

namespace {

const QString kNoPort = QStringLiteral("для оперций с декодерами необходимо открыть COM порт");
const QString kNoAnswer = QStringLiteral("Нет связи с программатором");

class PortLossTest : public testsupport::MainWindowTest {
protected:
    void SetUp() override
    {
        testsupport::MainWindowTest::SetUp();
        std::string error;
        ASSERT_TRUE(transport.start(programDir(), 7, &error)) << error;
        makeForm();
        prog = &session().Prog();
        prog->OpenPort(7);  // as the options dialog does when the user picks COM7
        ASSERT_EQ(prog->Connected, 1);
        ASSERT_EQ(prog->Ping(), 0) << "the line works before it goes";
        ASSERT_TRUE(portControlsEnabled());
    }

    // Runs the event loop until done() holds; false when it still does not after a few seconds
    // (a hang-up is seen at once, so a passing run never waits that long).
    static bool processEventsUntil(const std::function<bool()>& done)
    {
        const QDeadlineTimer deadline(5000);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    bool portControlsEnabled() const
    {
        return Form1->Station_Panel->isEnabled() && Form1->All_CVs_Read_Button->isEnabled() &&
               Form1->All_CVs_Write_Button->isEnabled() && Form1->CV_Read_Button->isEnabled() &&
               Form1->CV_Write_Button->isEnabled() && Form1->ConnectToDecoder_Button->isEnabled();
    }
    bool portControlsDisabled() const
    {
        return !Form1->Station_Panel->isEnabled() && !Form1->All_CVs_Read_Button->isEnabled() &&
               !Form1->All_CVs_Write_Button->isEnabled() && !Form1->CV_Read_Button->isEnabled() &&
               !Form1->CV_Write_Button->isEnabled() && !Form1->ConnectToDecoder_Button->isEnabled();
    }

    devsim::Programmer programmer;
    devsim::PtyTransport transport {programmer};
    PROG* prog = nullptr;
};

} // namespace

TEST_F(PortLossTest, AProgrammerThatGoesAwayIsShownAsAPortThatFailedToOpen)
{
    transport.stop();

    ASSERT_TRUE(processEventsUntil([this] { return prog->Connected == 0; })) << "the loss was not noticed";
    EXPECT_FALSE(prog->hPort->isOpen()) << "the port is closed";
    EXPECT_EQ(Form1->Programmer_Edit->text(), kNoPort);
    EXPECT_TRUE(portControlsDisabled());
    EXPECT_EQ(prog->DecoderLinked, 0);
    EXPECT_TRUE(dialogs().shown.empty()) << "no box: the state says it";
}

TEST_F(PortLossTest, ALossDuringACommandIsShownWhenTheCommandHasEnded)
{
    transport.stop();
    {
        platform::PortOperation command;
        ASSERT_TRUE(command);
        EXPECT_EQ(prog->Ping(), -1);
        EXPECT_EQ(Form1->Programmer_Edit->text(), kNoAnswer);
        // The port closes itself at once, but nothing is taken from under the running command.
        ASSERT_TRUE(processEventsUntil([this] { return !prog->hPort->isOpen(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(prog->Connected, 1);
        EXPECT_EQ(Form1->Programmer_Edit->text(), kNoAnswer);
    }

    ASSERT_TRUE(processEventsUntil([this] { return prog->Connected == 0; }));
    EXPECT_EQ(Form1->Programmer_Edit->text(), kNoPort) << "not the stale answer of the failed command";
    EXPECT_TRUE(portControlsDisabled());
}
