// PROG against the simulated programmer in virtual time: frames byte for byte, answers,
// time-outs and faults.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "devsim/sim_log.h"
#include "link/prog.h"
#include "platform/pump.h"
#include "support/link_recorder.h"
#include "support/link_fixture.h"

using devsim::FaultRule;
using devsim::LineSettings;
using devsim::LogEntry;
using testsupport::Bytes;
using testsupport::programmerTrace;
using testsupport::LinkRecorder;
using testsupport::SimEnvironment;
using testsupport::SimTest;

namespace {

// Picks out the frames whose first byte is the given command code, in the order the simulator
// logged them. For example, 0x7A gives only the pings from a trace that also holds 0x60 packets.
std::vector<Bytes> framesWith(const devsim::Programmer& p, uint8_t command)
{
    std::vector<Bytes> f;
    for (const Bytes& b : p.frames())
        if (b[0] == command)
            f.push_back(b);
    return f;
}

// The two line settings the link uses: 19200 baud with one stop bit, and 57600 with two. They are
// compared with the simulator's line on both the PC side and the device side.
const LineSettings k19200{19200, 1};
const LineSettings k57600{57600, 2};

// A link opened on the simulator, with the opening's log entries forgotten.
class ProgTest : public SimTest {
protected:
    // Gives each test or loop pass a fresh connected link. It clears the log so that the trace
    // starts after the opening's line, purge and break entries. It also stores the virtual time so
    // that elapsed() measures only the steps under test.
    PROG& open()
    {
        // Without this, the new PROG would find COM still held by the old one and would fail as if
        // the port were busy.
        prog.reset();  // its exclusive hold on the port goes first
        prog = std::make_unique<PROG>(env.comPort);
        EXPECT_EQ(prog->Connected, 1);
        programmer().clearLogs();
        start = sim().now();
        return *prog;
    }
    // Gives virtual milliseconds since the last open(). For example, it reads 2000 after twenty
    // silent pings of 100 ms each.
    int64_t elapsed() const { return const_cast<ProgTest*>(this)->sim().now() - start; }

    // Kept between open() calls so that the next open() can release it before opening the port
    // again.
    std::unique_ptr<PROG> prog;
    int64_t start = 0;
};

} // namespace

// Opening puts the line at 19200/1, then purges, then holds a break. The order is checked entry by
// entry.
TEST_F(ProgTest, OpenSetsTheLineThenPurgesAndSendsABreak)
{
    PROG p(env.comPort);
    EXPECT_EQ(p.Connected, 1);
    ASSERT_TRUE(p.hPort && p.hPort->isOpen());
    EXPECT_EQ(p.hPort->baud(), 19200);
    EXPECT_EQ(p.hPort->stopBits(), 1);
    EXPECT_EQ(programmerTrace(programmer()),
              (std::vector<std::string>{"Line 19200/1", "Purge", "Break on", "Break off"}));
    const auto log = programmer().log();
    // Entries 2 and 3 are the break's start and end, 200 virtual milliseconds apart.
    EXPECT_EQ(log[3].timeMs - log[2].timeMs, 200);
    EXPECT_EQ(dialogs().shown.size(), 0u);
}

// Port number 0 means no port is configured: nothing is opened, nothing is logged and no box is
// shown.
TEST(ProgOpen, ComPortZeroDoesNothing)
{
    SimEnvironment env(0);
    PROG p(0);
    EXPECT_EQ(p.Connected, 0);
    EXPECT_FALSE(p.hPort && p.hPort->isOpen());
    EXPECT_EQ(env.sim.ports().opens, 0);
    EXPECT_TRUE(env.sim.programmer().log().empty());
    EXPECT_TRUE(env.dialogs.shown.empty());
}

// A missing port and a busy one give the same box. Only LastError tells them apart, through
// strerror of ENOENT or EBUSY.
TEST(ProgOpen, PortThatCannotBeOpenedShowsTheBox)
{
    for (bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "busy" : "missing");
        SimEnvironment env(7);
        if (busy)
            env.sim.setBusy(7, true);
        else
            env.sim.setAvailable({1});
        // The PROG is built without a port so that the recorder is attached before OpenPort emits
        // anything.
        PROG p;
        const LinkRecorder boxes(p);
        p.OpenPort(7);
        EXPECT_EQ(p.Connected, 0);
        ASSERT_EQ(env.dialogs.shown.size(), 1u);
        const auto& box = env.dialogs.shown[0];
        EXPECT_EQ(box.kind, platform::dialogs::Shown::MessageBox);
        EXPECT_EQ(box.caption, QStringLiteral("ОШИБКА"));
        EXPECT_EQ(box.text, QStringLiteral("Не возможно открыть последовательный порт COM7\n"
                                           "возможно он занят другой программой"));
        EXPECT_EQ(p.LastError.toStdString(), std::strerror(busy ? EBUSY : ENOENT));
        EXPECT_TRUE(env.sim.programmer().log().empty());
    }
}

// A second OpenPort on an open link succeeds without the busy box. This shows that the first
// handle was closed before the new open, which makes two opens in all.
TEST_F(ProgTest, ReopeningReleasesTheOldHandleFirst)
{
    PROG& p = open();
    p.OpenPort(env.comPort);
    EXPECT_EQ(p.Connected, 1);
    EXPECT_EQ(sim().ports().opens, 2);
    EXPECT_TRUE(dialogs().shown.empty());
    // After closing, hPort is still there but closed. Only Connected and isOpen report the state.
    p.ClosePort();
    EXPECT_EQ(p.Connected, 0);
    EXPECT_FALSE(p.hPort->isOpen());
}

// What the link shows goes out in its signals alone; these run without a window.
TEST_F(ProgTest, PortStateAndBaudAreShownThroughTheView)
{
    const QString noPort = QStringLiteral("для оперций с декодерами необходимо открыть COM порт");
    // Each outcome of opening, with the exact signal calls expected in order. When no port is
    // configured, no call is emitted at all.
    const struct {
        const char* what;
        int comPort;
        bool busy;
        std::vector<std::string> calls;
    } cases[] = {
        {"opened", env.comPort, false, {"text ProgrammerText ", "repaint ProgrammerText", "enable PortControls"}},
        {"busy", env.comPort, true,
         {"disable DecoderControls", "station lost", "text ProgrammerText " + noPort.toStdString(),
          "repaint ProgrammerText", "disable PortControls"}},
        {"no port configured", 0, false, {}},
    };
    // Each case uses a new PROG with its own recorder, so calls from earlier cases never leak in.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim().setBusy(env.comPort, c.busy);
        PROG p;
        const LinkRecorder view(p);
        p.OpenPort(c.comPort);
        EXPECT_EQ(view.calls, c.calls);
    }

    // The port is freed again, so the rest of the test works on a normally opened link.
    sim().setBusy(env.comPort, false);
    PROG& p = open();
    LinkRecorder view(p);
    ASSERT_EQ(p.SetBaud(QStringLiteral("57600")), 0);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"text Baud 57600"}));
    // A rate the line refuses closes the port, which ends the decoder link too.
    p.DecoderLinked = 1;
    // Makes the next SetBaud fail, so the close path and its signals can be seen.
    sim().refuseBaud(38400);
    view.calls.clear();
    EXPECT_EQ(p.SetBaud(QStringLiteral("38400")), -1);
    EXPECT_EQ(p.DecoderLinked, 0);
    // Only the first three calls and the last one are fixed. The calls in between are not checked.
    ASSERT_GE(view.calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(view.calls.begin(), view.calls.begin() + 3),
              (std::vector<std::string>{"decoder link ended", "disable DecoderControls", "station lost"}));
    EXPECT_EQ(view.calls.back(), "disable PortControls");
    // A refused rate is never shown: the Baud text keeps the last rate that was set.
    EXPECT_EQ(view.texts[LinkField::Baud], QStringLiteral("57600"));
}

TEST_F(ProgTest, ProgrammerTexts)
{
    // Two version bytes (2, 5) padded with 'A' up to 33 bytes, with no zero anywhere. The expected
    // text then carries only the major version: "Не опознан 2".
    Bytes noZero{2, 5};
    noZero.resize(33, 'A');
    struct Case {
        const char* what;
        std::vector<FaultRule> faults;
        int result;
        QString text;
    };
    const std::vector<Case> cases = {
        {"identified", {}, 0, QStringLiteral("ZE ZOZI 2   Ver 2.5")},
        {"33 bytes without a zero", {FaultRule::replace(0x99, noZero)}, -1, QStringLiteral("Не опознан 2")},
        {"no answer", {FaultRule::silence(0x99)}, -1, QStringLiteral("Не опознан")},
        {"version printed unsigned", {FaultRule::replace(0x99, {200, 0, 'Q', 0})}, 0,
         QStringLiteral("Q   Ver 200.0")},
        {"no programmer", {FaultRule::silence(0x7A)}, -1, QStringLiteral("Нет связи с программатором")},
    };
    // One recorder follows each fresh link through attach(). Its call list is cleared so that only
    // the identify's own calls are compared.
    LinkRecorder view;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programmer().clearFaults();
        for (const FaultRule& r : c.faults)
            programmer().addFault(r);
        PROG& p = open();
        view.attach(p);
        view.calls.clear();
        EXPECT_EQ(p.IdentifyProgrammer(&p.ProgrammerName, &p.ProgrammerVerMajor, &p.ProgrammerVerMinor,
                                       QStringLiteral("57600")),
                  c.result);
        EXPECT_EQ(view.texts[LinkField::ProgrammerText], c.text);
        // Painted at once: the window gets no other chance while the link waits on the line.
        const auto shown = std::find(view.calls.begin(), view.calls.end(),
                                     "text ProgrammerText " + c.text.toStdString());
        ASSERT_NE(shown, view.calls.end());
        ASSERT_NE(shown + 1, view.calls.end());
        EXPECT_EQ(shown[1], "repaint ProgrammerText");
    }
}

// A prompt answer costs at most 10 virtual milliseconds. The ping is wrapped by a purge on each
// side.
TEST_F(ProgTest, PingAnswersAtOnce)
{
    PROG& p = open();
    EXPECT_EQ(p.Ping(), 0);
    EXPECT_EQ(programmerTrace(programmer()), (std::vector<std::string>{"Purge", "Frame 7A 02", "Purge"}));
    EXPECT_LE(elapsed(), 10);
}

// Twenty tries at 100 ms each add up to the 2000 ms checked below.
TEST_F(ProgTest, PingRetriesTwentyTimesOverTwoSeconds)
{
    PROG& p = open();
    programmer().addFault(FaultRule::silence(0x7A));
    EXPECT_EQ(p.Ping(), -1);
    EXPECT_EQ(framesWith(programmer(), 0x7A).size(), 20u);
    EXPECT_EQ(elapsed(), 2000);
    // Every try's time-out empties the line, and so does giving up after the 20th.
    std::vector<std::string> expected = {"Purge"};
    // Each try adds its frame and the purge its time-out causes. The single purges before and
    // after come from the ping's start and from giving up.
    for (int i = 0; i < 20; ++i)
        expected.insert(expected.end(), {"Frame 7A 02", "Purge"});
    expected.push_back("Purge");
    EXPECT_EQ(programmerTrace(programmer(), true), expected);
}

// The three faults spoil the first three pings in turn: one with silence, one with a wrong byte,
// one with a late answer. So success needs exactly four pings.
TEST_F(ProgTest, PingSurvivesSilenceAndWrongAnswers)
{
    PROG& p = open();
    programmer().addFault(FaultRule::silence(0x7A, 1));
    programmer().addFault(FaultRule::replace(0x7A, {'b'}, 2));
    programmer().addFault(FaultRule::delay(0x7A, 150, 3));  // comes after the try's 100 ms
    EXPECT_EQ(p.Ping(), 0);
    EXPECT_EQ(framesWith(programmer(), 0x7A).size(), 4u);
}

// The packet frame goes out as 0x60, a length byte of 3 + 2 = 5, then the packet. It comes after a
// ping and an extra purge.
TEST_F(ProgTest, SendDccPacketPingsPurgesThenSends)
{
    PROG& p = open();
    const uint8_t packet[] = {0x03, 0x3F, 0x9C};
    EXPECT_EQ(p.SendDCCPacket(packet, 3), 0);
    // Never a purge between the packet and the reading of its answer.
    EXPECT_EQ(programmerTrace(programmer()), (std::vector<std::string>{"Purge", "Frame 7A 02", "Purge", "Purge",
                                                              "Frame 60 05 03 3F 9C"}));
    ASSERT_EQ(programmer().packets().size(), 1u);
    EXPECT_EQ(programmer().packets()[0].bytes, (Bytes{0x03, 0x3F, 0x9C}));

    // A frame's length byte counts the packet and two more: a longer packet than 253 bytes is
    // refused before anything goes out.
    programmer().clearLogs();
    // 254 + 2 = 256 does not fit the length byte. So nothing at all reaches the log, not even the
    // ping.
    const Bytes tooLong(254, 0x55);
    EXPECT_EQ(p.SendDCCPacket(tooLong.data(), 254), -1);
    EXPECT_TRUE(programmer().log().empty());
}

// A lost or late packet answer costs one second plus one millisecond of waiting. A dead programmer
// fails at the ping's 2000 ms, before any 0x60 frame.
TEST_F(ProgTest, SendDccPacketFailures)
{
    struct Case {
        const char* what;
        FaultRule rule;
        bool packetSent;
        int64_t elapsedMs;  // -1: not checked
    };
    const Case cases[] = {
        {"wrong answer", FaultRule::replace(0x60, {'c'}), true, -1},
        {"no answer", FaultRule::silence(0x60), true, 1000 + 1},
        {"answer too late", FaultRule::delay(0x60, 1200), true, 1000 + 1},
        {"programmer dead", FaultRule::silence(0x7A), false, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programmer().clearFaults();
        programmer().clearLogs();
        PROG& p = open();
        programmer().addFault(c.rule);
        const uint8_t packet[] = {0x00, 0x00};
        EXPECT_EQ(p.SendDCCPacket(packet, 2), -1);
        EXPECT_EQ(framesWith(programmer(), 0x60).size(), c.packetSent ? 1u : 0u);
        if (c.elapsedMs >= 0) {
            EXPECT_EQ(elapsed(), c.elapsedMs);
        }
        // Only time-outs are expected to end with a purge. A wrong answer arrives, so its trace
        // tail is not checked.
        if (c.packetSent && c.rule.action != FaultRule::Action::Replace) {
            EXPECT_EQ(programmerTrace(programmer()).back(), "Purge");  // a time-out leaves an empty line
        }
    }
}

// The simulator here reports version 2.5. The identify runs at 19200 and ends with a ping at the
// new rate.
TEST_F(ProgTest, IdentifySwitchesTheLinkBaud)
{
    PROG& p = open();
    EXPECT_EQ(p.IdentifyProgrammer(&p.ProgrammerName, &p.ProgrammerVerMajor, &p.ProgrammerVerMinor,
                                   QStringLiteral("57600")),
              0);
    EXPECT_EQ(p.ProgrammerName, QStringLiteral("ZE ZOZI 2"));
    EXPECT_EQ(p.ProgrammerVerMajor, 2);
    EXPECT_EQ(p.ProgrammerVerMinor, 5);
    // The line is emptied before the ping, around it, and after the whole identify answer.
    EXPECT_EQ(programmerTrace(programmer(), true),
              (std::vector<std::string>{"Purge", "Purge", "Frame 7A 02", "Purge", "Frame 99 02", "Purge",
                                        "Purge", "Frame 7A 02", "Purge", "Purge", "Frame 91 03 0E",
                                        "Purge", "Frame 7A 02", "Purge"}));
    EXPECT_EQ(p.hPort->baud(), 57600);
    EXPECT_EQ(p.hPort->stopBits(), 2);
    EXPECT_EQ(programmer().deviceLine(), k57600);
    // The last ping went out, and was answered, at the new rate.
    EXPECT_EQ(programmer().log().back().line, k57600);
}

// Builds identify answers from version bytes 3 and 0, the name, and an optional terminating zero.
// Each case then checks the result, the name and whether the baud switch was sent.
TEST_F(ProgTest, IdentifyAnswerShapes)
{
    auto answer = [](std::string name, bool zero) {
        Bytes b{3, 0};
        for (char ch : name)
            b.push_back(static_cast<uint8_t>(ch));
        if (zero)
            b.push_back(0);
        return FaultRule::replace(0x99, b);
    };
    // "ZE ZOZI 2 " has 10 characters and 19 more follow, so 29 in all. With the two version bytes
    // and the zero, that makes exactly 32 bytes. Adding "yy" with no zero makes 33, which is
    // refused.
    const std::string name29 = "ZE ZOZI 2 " + std::string(19, 'x');
    struct Case {
        const char* what;
        FaultRule rule;
        int result;
        QString name;
        uint8_t major;
        bool baudSwitch;
        int64_t elapsedMs = -1;  // -1: not checked
    };
    const QString zozi = QStringLiteral("ZE ZOZI 2");
    // The switch to 115200 follows only names that begin with the programmer's name, in either
    // case. Another name, or an empty one, still succeeds, but the link stays at 19200.
    const Case cases[] = {
        {"32 bytes in all", answer(name29, true), 0, QString::fromStdString(name29), 3, true},
        {"33 bytes without a zero", answer(name29 + "yy", false), -1, QString(), 0, false},
        {"lower-case name", answer("ze zozi 2", true), 0, QStringLiteral("ze zozi 2"), 3, true},
        {"another programmer", answer("OTHER", true), 0, QStringLiteral("OTHER"), 3, false},
        {"empty name", answer("", true), 0, QString(), 3, false},
        {"zero version bytes do not end it",
         FaultRule::replace(0x99, {0, 0, 'Z', 'E', ' ', 'Z', 'O', 'Z', 'I', ' ', '2', 0}), 0, zozi, 0, true},
        // The answer is awaited a whole second.
        {"answer 500 ms late", FaultRule::delay(0x99, 500), 0, zozi, 2, true},
        {"no answer", FaultRule::silence(0x99), -1, QString(), 0, false, 1000 + 1},
        {"answer cut short", FaultRule::replace(0x99, {2, 5, 'Z'}), -1, QString(), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programmer().clearFaults();
        PROG& p = open();
        programmer().addFault(c.rule);
        // Sentinel values show that a failed identify leaves the caller's name untouched.
        QString name = QStringLiteral("unchanged");
        uint8_t major = 99, minor = 99;
        EXPECT_EQ(p.IdentifyProgrammer(&name, &major, &minor, QStringLiteral("115200")), c.result);
        if (c.elapsedMs >= 0) {
            EXPECT_EQ(elapsed(), c.elapsedMs);
        }
        if (c.result == 0) {
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(major, c.major);
        } else {
            EXPECT_EQ(name, QStringLiteral("unchanged"));
        }
        EXPECT_EQ(framesWith(programmer(), 0x91).size(), c.baudSwitch ? 1u : 0u);
        // The PC side moves to 115200 only when the switch frame was sent and answered.
        EXPECT_EQ(p.hPort->baud(), c.baudSwitch ? 115200 : 19200);
    }
}

// A refused baud switch fails the identify even though the name was already stored. The line stays
// at 19200.
TEST_F(ProgTest, IdentifyFailsWhenTheBaudSwitchFails)
{
    PROG& p = open();
    programmer().addFault(FaultRule::replace(0x91, {'b'}));
    QString name;
    uint8_t a, b;
    EXPECT_EQ(p.IdentifyProgrammer(&name, &a, &b, QStringLiteral("57600")), -1);
    EXPECT_EQ(name, QStringLiteral("ZE ZOZI 2"));
    EXPECT_EQ(p.hPort->baud(), 19200);
}

// Each accepted rate is sent as a one-byte code, from 11 for 19200 up to 15 for 115200. Any other
// text is refused before a single frame goes out.
TEST_F(ProgTest, SetProgrammerBaudCodes)
{
    const struct { const char* text; int code; } cases[] = {
        {"115200", 15}, {"57600", 14}, {"38400", 13}, {"28800", 12}, {"19200", 11}, {"9600", -1}, {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PROG& p = open();
        const int r = p.SetProgrammerBaud(QString::fromLatin1(c.text));
        const auto switches = framesWith(programmer(), 0x91);
        if (c.code < 0) {
            EXPECT_EQ(r, -1);
            EXPECT_TRUE(programmer().frames().empty());
            continue;
        }
        EXPECT_EQ(r, 0);
        ASSERT_EQ(switches.size(), 1u);
        EXPECT_EQ(switches[0], (Bytes{0x91, 0x03, static_cast<uint8_t>(c.code)}));
        EXPECT_EQ(p.hPort->baud(), std::atoi(c.text));
        // Puts both ends back at 19200, so the next pass's fresh link at 19200 can talk to the
        // programmer.
        p.ResetLink();
    }
}

TEST_F(ProgTest, SetProgrammerBaudNeedsAnOpenPortAndAnAnswer)
{
    PROG& p = open();
    // The silence covers only the first 0x91 frame.
    programmer().addFault(FaultRule::silence(0x91, 1));
    EXPECT_EQ(p.SetProgrammerBaud(QStringLiteral("57600")), -1);
    // No purge after this time-out: the line is cleared by the next command's ping.
    EXPECT_NE(programmerTrace(programmer()).back(), "Purge");
    // Brings both ends back to the link's starting line, so the closed-port check below starts
    // from a known state.
    p.ResetLink();
    p.ClosePort();
    programmer().clearLogs();
    // With the port closed, the call fails before writing, so the log stays empty.
    EXPECT_EQ(p.SetProgrammerBaud(QStringLiteral("57600")), -1);
    EXPECT_TRUE(programmer().log().empty());
}

// One stop bit is used at 19200 only, and two at every faster rate. This is checked on the line
// the simulator sees from the PC.
TEST_F(ProgTest, SetBaudChoosesStopBits)
{
    const struct { const char* text; int baud, stop; } cases[] = {
        {"19200", 19200, 1}, {"28800", 28800, 2}, {"38400", 38400, 2}, {"57600", 57600, 2}, {"115200", 115200, 2},
    };
    PROG& p = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(p.SetBaud(QString::fromLatin1(c.text)), 0);
        EXPECT_EQ(programmer().pcLine(), (LineSettings{c.baud, c.stop}));
    }
}

TEST_F(ProgTest, RefusedBaudClosesThePort)
{
    PROG& p = open();
    // Makes the port refuse this rate, so the link has to close.
    sim().refuseBaud(28800);
    EXPECT_EQ(p.SetBaud(QStringLiteral("28800")), -1);
    EXPECT_EQ(p.Connected, 0);
    EXPECT_FALSE(p.hPort->isOpen());
    // After the close, a ping fails at once and no frame reaches the programmer.
    EXPECT_EQ(p.Ping(), -1);
    EXPECT_TRUE(programmer().frames().empty());
}

// The reset holds a break from t0 to t0 + 200, the device logs its link reset inside it, and the
// line returns to 19200/1 at t0 + 400. It also clears DecoderLinked.
TEST_F(ProgTest, ResetLinkBreaksThenReturnsTo19200)
{
    PROG& p = open();
    ASSERT_EQ(p.SetProgrammerBaud(QStringLiteral("57600")), 0);
    p.DecoderLinked = 1;
    programmer().clearLogs();
    const int64_t t0 = sim().now();
    p.ResetLink();
    EXPECT_EQ(p.DecoderLinked, 0);
    EXPECT_EQ(programmerTrace(programmer()),
              (std::vector<std::string>{"Break on", "LinkReset", "Break off", "Line 19200/1"}));
    const auto log = programmer().log();
    EXPECT_EQ(log[0].timeMs, t0);
    EXPECT_EQ(log[2].timeMs, t0 + 200);
    EXPECT_EQ(log[3].timeMs, t0 + 400);
    EXPECT_EQ(p.Ping(), 0);
}

// The reset comes first, then the DCC reset packet 00 00, then a ping. Last comes frame 0x61 with
// the word high byte first: 976 = 0x03D0 gives 03 D0.
TEST_F(ProgTest, SendDccTimeOutResetsTheLinkFirst)
{
    PROG& p = open();
    ASSERT_EQ(p.SetProgrammerBaud(QStringLiteral("57600")), 0);
    programmer().clearLogs();
    EXPECT_EQ(p.SendDccTimeOut(976), 0);
    EXPECT_EQ(programmerTrace(programmer(), true),
              (std::vector<std::string>{"Purge", "Frame 7A 02", "Purge", "Purge", "Frame 60 04 00 00", "Purge",
                                        "Frame 7A 02", "Purge", "Frame 61 04 03 D0"}));
    const auto log = programmer().log();
    EXPECT_EQ(programmerTrace(programmer())[0], "Break on");
    // Entry 3 is the reset's return to 19200/1, before any frame.
    EXPECT_EQ(log[3].kind, LogEntry::Kind::Line);
    EXPECT_EQ(log[3].line, k19200);
    EXPECT_EQ(programmer().timeoutWord(), 976);
    EXPECT_EQ(programmer().packets().back().bytes, (Bytes{0x00, 0x00}));
}

TEST_F(ProgTest, SendDccTimeOutFailures)
{
    // The word 0x1234 goes out as 12 34. A time-out frame appears only in the cases where the
    // steps before it succeeded.
    const struct { const char* what; FaultRule rule; size_t timeoutFrames; } cases[] = {
        {"reset packet refused", FaultRule::replace(0x60, {'y'}), 0},
        {"second ping silent", FaultRule::silence(0x7A), 0},
        {"time-out word unanswered", FaultRule::silence(0x61), 1},
        {"time-out word refused", FaultRule::replace(0x61, {'x'}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        programmer().clearFaults();
        PROG& p = open();
        programmer().addFault(c.rule);
        EXPECT_EQ(p.SendDccTimeOut(0x1234), -1);
        const auto words = framesWith(programmer(), 0x61);
        EXPECT_EQ(words.size(), c.timeoutFrames);
        if (!words.empty()) {
            EXPECT_EQ(words[0], (Bytes{0x61, 0x04, 0x12, 0x34}));
        }
    }
}

// With nothing to read, the wait lasts 5000 ms. The byte is set to 0xEE and the line is purged.
TEST_F(ProgTest, ReadByteWaitsFiveSeconds)
{
    PROG& p = open();
    uint8_t b = 0;
    EXPECT_FALSE(p.ReadByte(&b));
    EXPECT_EQ(b, 0xEE);
    EXPECT_EQ(elapsed(), 5000);
    EXPECT_EQ(programmerTrace(programmer()).back(), "Purge");

    const uint8_t ping[] = {0x7A, 0x02};
    // A ping written by hand is answered with the single byte 'c', which ReadByte returns.
    EXPECT_TRUE(p.Write(ping, 2));
    EXPECT_TRUE(p.ReadByte(&b));
    EXPECT_EQ(b, 'c');
}

// Every operation on a closed port fails at once: no virtual time passes and nothing is logged.
TEST_F(ProgTest, ClosedPortFailsWithoutWaiting)
{
    PROG& p = open();
    p.ClosePort();
    const uint8_t ping[] = {0x7A, 0x02};
    EXPECT_FALSE(p.Write(ping, 2));
    uint8_t b;
    EXPECT_FALSE(p.ReadByte(&b));
    EXPECT_EQ(p.SendDCCPacket(ping, 2), -1);
    EXPECT_EQ(p.SetBaud(QStringLiteral("19200")), -1);
    EXPECT_EQ(elapsed(), 0);
    EXPECT_TRUE(programmer().log().empty());
}

TEST_F(ProgTest, CommandStartedInsideAnotherIsRefused)
{
    PROG& p = open();
    int nested = 99;
    {
        // While this object lives, the port counts as busy for any other command.
        platform::PortOperation outer;
        ASSERT_TRUE(outer);
        // A handler that a pump delivers while the port is busy.
        QMetaObject::invokeMethod(qApp, [&] { nested = p.Ping(); }, Qt::QueuedConnection);
        platform::pumpMessages(1);
    }
    // The nested ping was refused without touching the line. Once the outer operation ends, an
    // ordinary ping works again.
    EXPECT_EQ(nested, -1);
    EXPECT_TRUE(programmer().log().empty());
    EXPECT_EQ(p.Ping(), 0);
}
