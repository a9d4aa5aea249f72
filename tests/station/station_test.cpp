// The command station against the simulated programmer, without any window: switching on and
// off, losing the port, and the tick (driven by calling it, never by waiting). What the station
// page makes of the signals is the page's test.
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/config.h"
#include "link/prog.h"
#include "platform/pump.h"
#include "station/acc_decoders.h"
#include "station/locs.h"
#include "station/station.h"
#include "support/dcc_bytes.h"
#include "support/sim_fixture.h"

using devsim::FaultRule;
using devsim::LogEntry;
using testsupport::Bytes;

namespace {

class StationTest : public testsupport::SimTest {
protected:
    void SetUp() override
    {
        // The link as the program opens it: on the configured port.
        link = std::make_unique<PROG>(config().ComPort);
        ASSERT_EQ(link->Connected, 1);
        station().setLink(link.get());
        using Signal = void (CommandStation::*)();
        const std::pair<Signal, const char*> named[] = {
            {&CommandStation::switchedOn, "switchedOn"},
            {&CommandStation::switchedOff, "switchedOff"},
            {&CommandStation::sendFailed, "sendFailed"},
            {&CommandStation::emergencyStopped, "emergencyStopped"},
        };
        for (const auto& [signal, name] : named)
            QObject::connect(&station(), signal, [this, name = name] { signals_.emplace_back(name); });
        programmer().clearLogs();
    }

    T_Config& config() { return env.session->AppConfig(); }
    T_Locs& locs() { return env.session->Locs(); }
    T_DCC_Queue& queue() { return env.session->DCC_Queue(); }
    T_AccDecoders& accessories() { return env.session->AccDecoders(); }

    void switchOn()
    {
        ASSERT_EQ(station().SwitchOn(), 0);
        ASSERT_EQ(station().StationOn(), 1);
        programmer().clearLogs();
        signals_.clear();
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            station().Tick();
    }
    std::vector<Bytes> packets()
    {
        std::vector<Bytes> out;
        for (const auto& p : programmer().packets())
            out.push_back(p.bytes);
        return out;
    }
    const T_Loc* loc(int address)
    {
        const int s = locs().Find(T_Locs::LocKind, address);
        return s < 0 ? nullptr : &locs().Loc[s];
    }
    // The signals the station emitted since the last call, in order.
    std::vector<std::string> takeSignals() { return std::exchange(signals_, {}); }
    void expectStationOff()
    {
        EXPECT_EQ(station().StationOn(), 0);
        EXPECT_FALSE(station().DCC_Timer().isActive());
    }
    Bytes timeOutFrame()
    {
        const uint16_t v = config().DccTimeOut;
        return {0x61, 0x04, uint8_t(v >> 8), uint8_t(v & 0xFF)};
    }

    std::unique_ptr<PROG> link;

private:
    std::vector<std::string> signals_;
};

using Signals = std::vector<std::string>;

} // namespace

TEST_F(StationTest, StartsOffWithItsTimerSet)
{
    expectStationOff();
    EXPECT_EQ(station().DCC_Timer().interval(), 50);
    EXPECT_EQ(station().DCC_Timer().timerType(), Qt::PreciseTimer);
}

TEST_F(StationTest, SwitchingOnSendsTimeOutIdentifiesAndStartsTheTimer)
{
    locs().Add(3);
    config().DccTimeOut = 2441;   // the configured word, not the default, reaches the programmer
    EXPECT_EQ(station().SwitchOn(), 0);

    const std::vector<Bytes> expected = {
        {0x7A, 0x02}, {0x60, 0x04, 0x00, 0x00},  // DCC reset packet
        {0x7A, 0x02}, timeOutFrame(),
        {0x7A, 0x02}, {0x99, 0x02},              // identify
        {0x7A, 0x02}, {0x91, 0x03, 0x0E},        // 57600
        {0x7A, 0x02},
    };
    EXPECT_EQ(programmer().frames(), expected);
    EXPECT_EQ(programmer().timeoutWord(), config().DccTimeOut);
    EXPECT_EQ(programmer().deviceLine().baud, 57600);
    // The link reset of the time-out word came first: a break before any frame.
    const auto log = programmer().log();
    ASSERT_FALSE(log.empty());
    auto firstFrame = std::find_if(log.begin(), log.end(), [](const LogEntry& e) { return e.kind == LogEntry::Kind::Frame; });
    EXPECT_TRUE(std::any_of(log.begin(), firstFrame, [](const LogEntry& e) { return e.kind == LogEntry::Kind::Break && e.on; }));

    EXPECT_EQ(station().StationOn(), 1);
    EXPECT_TRUE(station().DCC_Timer().isActive());
    EXPECT_EQ(station().DCC_Timer().interval(), 50);
    EXPECT_EQ(takeSignals(), Signals{"switchedOn"});
    EXPECT_TRUE(dialogs().shown.empty());

    // The first ticks refresh locomotive 3: speed (28 steps, stop, forward), then group one.
    programmer().clearLogs();
    tick(3);
    EXPECT_EQ(packets(), (std::vector<Bytes>{{0x03, 0x60}, {0x03, 0x80}, {0x03, 0x60}}));
}

TEST_F(StationTest, SwitchingOnWhileOnOnlyIdentifiesAgain)
{
    switchOn();
    EXPECT_EQ(station().SwitchOn(), 0);
    const auto frames = programmer().frames();
    EXPECT_TRUE(std::none_of(frames.begin(), frames.end(), [](const Bytes& f) { return f[0] == 0x61; }));
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const Bytes& f) { return f[0] == 0x99; }));
    EXPECT_EQ(station().StationOn(), 1);
    EXPECT_EQ(takeSignals(), Signals{"switchedOn"});
}

TEST_F(StationTest, AFailedStepAtSwitchOnLeavesTheStationOffSilently)
{
    struct Case {
        const char* what;
        FaultRule fault;
        bool identifySent;
    };
    const Case cases[] = {
        {"reset packet", FaultRule::silence(0x60, 1), false},
        {"time-out word", FaultRule::silence(0x61), false},
        {"time-out word refused", FaultRule::replace(0x61, {'x'}), false},
        {"identify", FaultRule::silence(0x99), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programmer().clearFaults();
        programmer().clearLogs();
        programmer().addFault(c.fault);
        EXPECT_EQ(station().SwitchOn(), -1);

        expectStationOff();
        EXPECT_TRUE(takeSignals().empty());
        EXPECT_TRUE(dialogs().shown.empty());
        const auto frames = programmer().frames();
        EXPECT_EQ(std::any_of(frames.begin(), frames.end(), [](const Bytes& f) { return f[0] == 0x99; }),
                  c.identifySent);
        EXPECT_TRUE(programmer().packets().size() <= 1u);  // at most the reset packet
    }
}

TEST_F(StationTest, SwitchingOffSendsNothingAndResetsTheLink)
{
    locs().Add(3);
    switchOn();
    locs().Add(7);
    locs().SetSpeed(3, 10);
    tick(4);
    programmer().clearLogs();

    station().StationOff();

    expectStationOff();
    EXPECT_EQ(takeSignals(), (Signals{"emergencyStopped", "switchedOff"}));
    EXPECT_TRUE(programmer().frames().empty());
    // Link reset: break on, break off, back to 19200 with one stop bit.
    std::vector<std::string> events;
    for (const LogEntry& e : programmer().log()) {
        if (e.kind == LogEntry::Kind::Break)
            events.push_back(e.on ? "break on" : "break off");
        else if (e.kind == LogEntry::Kind::Line)
            events.push_back("line " + std::to_string(e.line.baud) + "/" + std::to_string(e.line.stopBits));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"break on", "break off", "line 19200/1"}));
    EXPECT_EQ(programmer().deviceLine().baud, 19200);
    // Every locomotive holds its emergency stop; it goes out with the refresh after switching on.
    EXPECT_EQ(loc(3)->Speed, -1);
    EXPECT_EQ(loc(7)->Speed, -1);

    switchOn();
    tick(1);
    ASSERT_EQ(packets().size(), 1u);
    EXPECT_EQ(packets()[0], (Bytes{0x03, 0x61}));
}

TEST_F(StationTest, LosingThePortShowsTheWholeStationOff)
{
    locs().Add(3);
    locs().SetSpeed(3, 4);
    switchOn();
    programmer().clearLogs();
    link->ClosePort();
    station().PortLost();

    expectStationOff();
    EXPECT_EQ(takeSignals(), (Signals{"emergencyStopped", "switchedOff"}));
    EXPECT_EQ(loc(3)->Speed, -1);
    EXPECT_TRUE(programmer().frames().empty());
    tick();
    EXPECT_TRUE(programmer().frames().empty());

    // Lost again while off: nobody is stopped, the page is told once more.
    takeSignals();
    locs().SetSpeed(3, 4);
    station().PortLost();
    EXPECT_EQ(takeSignals(), Signals{"switchedOff"});
    EXPECT_EQ(loc(3)->Speed, 4);
}

TEST_F(StationTest, StationOffWhileOffStopsNobody)
{
    locs().Add(3);
    locs().SetSpeed(3, 5);
    station().StationOff();
    EXPECT_EQ(loc(3)->Speed, 5);
    station().EmergencyStop();
    EXPECT_EQ(loc(3)->Speed, 5);
    expectStationOff();
    EXPECT_EQ(takeSignals(), Signals{"switchedOff"});
}

TEST_F(StationTest, TickTakesQueueThenAccessoryRingThenRefresh)
{
    locs().Add(3);  // speed and group-one packets
    switchOn();
    const uint8_t stop5[] = {0x05, 0x61};
    const uint8_t stop6[] = {0x06, 0x61};
    queue().Push(stop5, 2);
    queue().Push(stop6, 2);
    const int acc = accessories().Add(3, T_AccDecoder::SwitchableOutputs);
    ASSERT_GE(acc, 0);
    accessories().SwitchOutput(acc, 0);  // on
    accessories().SwitchOutput(acc, 1);  // on
    accessories().SwitchOutput(acc, 1);  // off again

    tick(7);
    // Two presses of one output both carry its latest packet.
    const std::vector<Bytes> expected = {
        {0x05, 0x61}, {0x06, 0x61},               // one-shot queue
        {0x83, 0xF9}, {0x83, 0xFA}, {0x83, 0xFA}, // accessory ring
        {0x03, 0x60}, {0x03, 0x80},               // refresh
    };
    EXPECT_EQ(packets(), expected);

    // Something new in the queue or the ring goes ahead of the refresh at the next tick.
    programmer().clearLogs();
    accessories().SwitchOutput(acc, 0);  // off
    queue().Push(stop5, 2);
    tick(3);
    EXPECT_EQ(packets(), (std::vector<Bytes>{{0x05, 0x61}, {0x83, 0xF8}, {0x03, 0x60}}));
    // One packet per tick, each in its own frame after a ping.
    const auto frames = programmer().frames();
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[0], (Bytes{0x7A, 0x02}));
    EXPECT_EQ(frames[1], (Bytes{0x60, 0x04, 0x05, 0x61}));
}

TEST_F(StationTest, AnEmptyPacketIsNeverSent)
{
    // A released locomotive: its stop goes out once, then the refresh has nothing.
    locs().Add(3);
    tick(1);  // the refresh points at slot 0
    locs().Release(3, T_Locs::LocKind);
    programmer().clearLogs();
    tick(3);
    EXPECT_EQ(packets(), (std::vector<Bytes>{{0x03, 0x61}}));

    // A command for an output that was never switched has no packet.
    const int index = accessories().Add(5, 4);
    ASSERT_GE(index, 0);
    ASSERT_GE(accessories().PutCommand(index, 2), 0);
    programmer().clearLogs();
    tick(2);
    EXPECT_TRUE(programmer().frames().empty());
    EXPECT_EQ(accessories().Count, 0);
    EXPECT_TRUE(takeSignals().empty());
}

TEST_F(StationTest, AFailedSendSwitchesTheStationOffWithoutLinkReset)
{
    struct Case {
        const char* what;
        FaultRule fault;
    };
    const Case cases[] = {
        {"no answer", FaultRule::silence(0x60)},
        {"wrong answer", FaultRule::replace(0x60, {'y'})},
        {"no ping answer", FaultRule::silence(0x7A)},
    };
    locs().Add(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programmer().clearFaults();
        switchOn();
        programmer().addFault(c.fault);
        tick(1);

        expectStationOff();
        // Only the switch goes off: the page keeps its locomotive and accessory buttons.
        EXPECT_EQ(takeSignals(), Signals{"sendFailed"});
        for (const LogEntry& e : programmer().log())
            EXPECT_NE(e.kind, LogEntry::Kind::Break);
        EXPECT_TRUE(dialogs().shown.empty());

        // The guard was cleared: the next tick sends again.
        programmer().clearFaults();
        programmer().clearLogs();
        tick(1);
        EXPECT_EQ(packets().size(), 1u);
    }
}

TEST_F(StationTest, WithoutALinkTheStationCannotRun)
{
    locs().Add(3);
    switchOn();
    station().setLink(nullptr);
    // A packet cannot go out: the station stops as on a failed send.
    tick(1);
    expectStationOff();
    EXPECT_EQ(takeSignals(), Signals{"sendFailed"});
    // Nor does it switch on again; switching off only tells the page.
    EXPECT_EQ(station().SwitchOn(), -1);
    station().StationOff();
    expectStationOff();
    EXPECT_EQ(takeSignals(), Signals{"switchedOff"});
    EXPECT_TRUE(programmer().log().empty());
}

TEST_F(StationTest, TickWaitsWhileAnotherPortOperationRuns)
{
    switchOn();
    const uint8_t stop5[] = {0x05, 0x61};
    queue().Push(stop5, 2);
    {
        platform::PortOperation other;
        ASSERT_TRUE(other);
        tick(1);
    }
    EXPECT_TRUE(programmer().frames().empty());
    EXPECT_EQ(queue().Count, 1);
    EXPECT_EQ(station().StationOn(), 1);
    tick(1);
    EXPECT_EQ(packets(), (std::vector<Bytes>{{0x05, 0x61}}));
}

TEST_F(StationTest, TheTimerDrivesTheTicks)
{
    locs().Add(3);
    switchOn();
    // The timer's own signal runs the tick: no event loop, no waiting.
    QMetaObject::invokeMethod(&station().DCC_Timer(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(packets(), (std::vector<Bytes>{{0x03, 0x60}}));
}
