// A programmer that goes away while its port is open (the adapter unplugged, the simulator
// ended), through the real serial code: the simulated programmer on a pseudo-terminal linked as
// ports/COM7, and what the link shows of it (the main window's controls for those fields are
// prog_form_test's). Ending the simulator hangs the line up exactly as an unplugged USB adapter
// does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <functional>
#include <string>

#include "devsim/programmer.h"
#include "devsim/pty_transport.h"
#include "link/prog.h"
#include "platform/clock.h"
#include "platform/port_list.h"
#include "platform/pump.h"
#include "platform/ui/dialogs.h"
#include "support/link_recorder.h"

namespace {

const QString kNoPort = QStringLiteral("для оперций с декодерами необходимо открыть COM порт");
const QString kNoAnswer = QStringLiteral("Нет связи с программатором");

class PortLossTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previousScript = platform::dialogs::script();
        platform::dialogs::setScript(&dialogs);
        platform::setClock(&clock);
        platform::setPortsFolder(dir.path());
        std::string error;
        ASSERT_TRUE(transport.start(dir.path(), 7, &error)) << error;
        view.attach(link);
        link.OpenPort(7);  // as the options dialog does when the user picks COM7
        ASSERT_EQ(link.Connected, 1);
        ASSERT_EQ(link.Ping(), 0) << "the line works before it goes";
        ASSERT_TRUE(portControlsEnabled());
    }
    void TearDown() override
    {
        platform::setClock(nullptr);
        platform::dialogs::setScript(previousScript);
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

    // The controls that need an open port, as the link last told them.
    bool portControlsEnabled() { return view.enabled.count(LinkField::PortControls) && view.enabled[LinkField::PortControls]; }
    bool portControlsDisabled() { return view.enabled.count(LinkField::PortControls) && !view.enabled[LinkField::PortControls]; }
    QString programmerText() { return view.texts[LinkField::ProgrammerText]; }

    QTemporaryDir dir;
    platform::dialogs::Script dialogs;
    platform::dialogs::Script* previousScript = nullptr;
    platform::VirtualClock clock;
    devsim::Programmer programmer;
    devsim::PtyTransport transport {programmer};
    PROG link;
    testsupport::LinkRecorder view;
};

} // namespace

TEST_F(PortLossTest, AProgrammerThatGoesAwayIsShownAsAPortThatFailedToOpen)
{
    transport.stop();

    ASSERT_TRUE(processEventsUntil([this] { return link.Connected == 0; })) << "the loss was not noticed";
    EXPECT_FALSE(link.hPort->isOpen()) << "the port is closed";
    EXPECT_EQ(programmerText(), kNoPort);
    EXPECT_TRUE(portControlsDisabled());
    EXPECT_EQ(link.DecoderLinked, 0);
    EXPECT_TRUE(dialogs.shown.empty()) << "no box: the state says it";
}

TEST_F(PortLossTest, ALossDuringACommandIsShownWhenTheCommandHasEnded)
{
    transport.stop();
    {
        platform::PortOperation command;
        ASSERT_TRUE(command);
        EXPECT_EQ(link.Ping(), -1);
        EXPECT_EQ(programmerText(), kNoAnswer);
        // The port closes itself at once, but nothing is taken from under the running command.
        ASSERT_TRUE(processEventsUntil([this] { return !link.hPort->isOpen(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(link.Connected, 1);
        EXPECT_EQ(programmerText(), kNoAnswer);
    }

    ASSERT_TRUE(processEventsUntil([this] { return link.Connected == 0; }));
    EXPECT_EQ(programmerText(), kNoPort) << "not the stale answer of the failed command";
    EXPECT_TRUE(portControlsDisabled());
}
