// The in-process port: the program's serial port in virtual time against the simulator.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "devsim/in_process_port.h"

using devsim::InProcessSim;
using devsim::LogEntry;
using platform::IoStatus;
using Bytes = std::vector<uint8_t>;

namespace {

std::unique_ptr<platform::SerialPort> openPort(const char* name = "COM1")
{
    auto port = platform::makeSerialPort();
    std::string error;
    EXPECT_TRUE(port->open(name, &error)) << error;
    return port;
}

} // namespace

TEST(InProcessPort, OpensOnlyOfferedFreePortsOnce)
{
    InProcessSim sim;
    sim.setAvailable({1, 3});
    sim.setBusy(3, true);
    struct Case { const char* name; bool ok; int err; };
    const Case cases[] = {
        {"COM2", false, ENOENT}, {"COM3", false, EBUSY}, {"COM0", false, ENOENT},
        {"COM", false, ENOENT}, {"/dev/ttyS0", false, ENOENT}, {"COM1", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto port = platform::makeSerialPort();
        std::string error;
        EXPECT_EQ(port->open(c.name, &error), c.ok);
        if (!c.ok) {
            EXPECT_EQ(error, std::strerror(c.err));
            EXPECT_FALSE(port->isOpen());
        }
    }
    // Exclusive: a second open of COM1 fails while the first is held, succeeds after close.
    auto first = openPort();
    auto second = platform::makeSerialPort();
    std::string error;
    EXPECT_FALSE(second->open("COM1", &error));
    EXPECT_EQ(error, std::strerror(EBUSY));
    first->close();
    EXPECT_TRUE(second->open("COM1", &error));
}

TEST(InProcessPort, ReadWaitsInVirtualTimeOnly)
{
    InProcessSim sim;
    sim.clock().advanceTo(1000);
    auto port = openPort();
    ASSERT_TRUE(port->setLine(19200, 1));
    const uint8_t ping[] = {0x7A, 0x02};
    ASSERT_EQ(port->write(ping, 2, 3000), IoStatus::Ok);
    uint8_t buf[4] = {0xFF, 0xFF, 0xFF, 0xFF};

    // The answer is due 1 ms later: the read returns then, not at its deadline.
    auto r = port->read(buf, 1, 100);
    EXPECT_EQ(r.status, IoStatus::Ok);
    EXPECT_EQ(buf[0], 'c');
    EXPECT_EQ(sim.now(), 1001);

    // Nothing more comes: the read runs to its deadline and reports what it got.
    r = port->read(buf, 2, 100);
    EXPECT_EQ(r.status, IoStatus::Timeout);
    EXPECT_EQ(r.count, 0u);
    EXPECT_EQ(sim.now(), 1101);
}

TEST(InProcessPort, BytesWaitForTheReaderAndPurgeDropsThem)
{
    InProcessSim sim;
    auto port = openPort();
    const uint8_t ping[] = {0x7A, 0x02};
    port->write(ping, 2, 3000);
    port->write(ping, 2, 3000);
    sim.clock().sleepMs(50);  // both answers are waiting at the PC

    uint8_t buf[2] = {};
    auto r = port->read(buf, 1, 0);
    EXPECT_EQ(r.status, IoStatus::Ok);
    port->purge();
    r = port->read(buf, 1, 10);
    EXPECT_EQ(r.status, IoStatus::Timeout);
    EXPECT_EQ(sim.programmer().log().back().kind, LogEntry::Kind::Purge);
}

TEST(InProcessPort, PartialAnswerIsCountedOnTimeout)
{
    InProcessSim sim;
    sim.programmer().addFault(devsim::FaultRule::shortAnswer(0x99, 5));
    auto port = openPort();
    const uint8_t identify[] = {0x99, 0x02};
    port->write(identify, 2, 3000);
    uint8_t buf[32];
    auto r = port->read(buf, 32, 2000);
    EXPECT_EQ(r.status, IoStatus::Timeout);
    EXPECT_EQ(r.count, 5u);
    EXPECT_EQ(Bytes(buf, buf + 5), (Bytes{2, 5, 'Z', 'E', ' '}));
}

TEST(InProcessPort, LineAndBreakReachTheProgrammer)
{
    InProcessSim sim;
    auto port = openPort();
    EXPECT_TRUE(port->setLine(57600, 2));
    EXPECT_EQ(port->baud(), 57600);
    EXPECT_EQ(port->stopBits(), 2);
    EXPECT_TRUE(port->setBreak(true));
    sim.clock().sleepMs(200);
    EXPECT_TRUE(port->setBreak(false));
    EXPECT_FALSE(port->setLine(57600, 3));

    sim.refuseBaud(28800);
    EXPECT_FALSE(port->setLine(28800, 2));

    std::vector<LogEntry::Kind> kinds;
    for (const auto& e : sim.programmer().log())
        kinds.push_back(e.kind);
    using K = LogEntry::Kind;
    EXPECT_EQ(kinds, (std::vector<K>{K::Line, K::Break, K::Break}));
    EXPECT_EQ(sim.programmer().log()[0].line, (devsim::LineSettings{57600, 2}));
    EXPECT_EQ(sim.programmer().log()[2].timeMs, 200);
}

TEST(InProcessPort, UnpluggedOrOrphanedPortFails)
{
    std::unique_ptr<platform::SerialPort> kept;
    platform::Clock* virtualClock = nullptr;
    {
        InProcessSim sim;
        virtualClock = &sim.clock();
        EXPECT_EQ(&platform::clock(), virtualClock);
        kept = openPort();
        sim.unplug();
        const uint8_t ping[] = {0x7A, 0x02};
        EXPECT_EQ(kept->write(ping, 2, 3000), IoStatus::Failed);
        uint8_t b;
        EXPECT_EQ(kept->read(&b, 1, 100).status, IoStatus::Failed);
        EXPECT_EQ(sim.now(), 0);
        sim.unplug(false);
        EXPECT_EQ(kept->write(ping, 2, 3000), IoStatus::Ok);
    }
    // The simulator is gone: the program's port fails, the real clock is back.
    EXPECT_FALSE(kept->setLine(19200, 1));
    uint8_t b;
    EXPECT_EQ(kept->read(&b, 1, 100).status, IoStatus::Failed);
    EXPECT_NE(&platform::clock(), virtualClock);
}
