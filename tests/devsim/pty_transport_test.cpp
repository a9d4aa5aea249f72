// The simulator's pty transport driven by the program's real serial port (Qt SerialPort), with a
// small recording endpoint at the far end. These run in wall time; every wait ends as soon as
// its condition holds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "devsim/pty_transport.h"
#include "platform/clock.h"
#include "platform/port_list.h"
#include "platform/qt_serial_port.h"

namespace {

using devsim::LineSettings;

// Records what the PC did; answers every chunk of bytes with the reply set beforehand.
class Recorder : public devsim::Endpoint {
public:
    void onLine(const LineSettings& line, int64_t) override
    {
        events.push_back("line " + std::to_string(line.baud) + "/" + std::to_string(line.stopBits));
        last = line;
        ++lines;
    }
    void onBreak(bool on, int64_t) override { events.push_back(on ? "break on" : "break off"); }
    void onBytes(const uint8_t* data, size_t n, int64_t now) override
    {
        received.insert(received.end(), data, data + n);
        for (uint8_t b : reply)
            out.push_back({b, now + replyDelayMs});
        reply.clear();
    }
    void onPurge(int64_t) override
    {
        events.push_back("purge");
        ++purges;
    }
    std::vector<uint8_t> takeOutput(int64_t now) override
    {
        std::vector<uint8_t> due;
        while (!out.empty() && out.front().second <= now) {
            due.push_back(out.front().first);
            out.erase(out.begin());
        }
        return due;
    }
    int64_t nextOutputMs() const override { return out.empty() ? -1 : out.front().second; }

    std::vector<std::string> events;
    LineSettings last {0, 0};
    int lines = 0;
    int purges = 0;
    std::vector<uint8_t> received;
    std::vector<uint8_t> reply;
    int replyDelayMs = 0;
    std::vector<std::pair<uint8_t, int64_t>> out;
};

constexpr int kWaitMs = 3000;  // upper bound only; the waits end when their condition holds

class PtyTransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::setPortsFolder(dir.path());
        platform::setSystemPortFallback(false);
    }
    void TearDown() override { platform::setSystemPortFallback(true); }

    void startOn(int com)
    {
        std::string error;
        ASSERT_TRUE(transport.start(dir.path(), com, &error)) << error;
    }
    // Waits for pred on the recorder with the transport's lock held.
    bool waitFor(const std::function<bool(Recorder&)>& pred)
    {
        return transport.waitFor([&](devsim::Endpoint&) { return pred(recorder); }, kWaitMs);
    }
    template <class F>
    auto with(F f)
    {
        decltype(f(recorder)) r {};
        transport.withEndpoint([&](devsim::Endpoint&) { r = f(recorder); });
        return r;
    }

    QTemporaryDir dir;
    Recorder recorder;
    devsim::PtyTransport transport {recorder};
};

TEST_F(PtyTransportTest, LinkNamesTheSlaveWhileRunningAndIsRemovedOnStop)
{
    startOn(7);
    const QString link = dir.filePath("ports/COM7");
    EXPECT_EQ(transport.linkPath(), link);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QString::fromStdString(transport.slavePath()));
    EXPECT_EQ(platform::resolvePort("COM7"), QString::fromStdString(transport.slavePath()));
    transport.stop();
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(transport.running());
    transport.stop();  // twice is harmless
}

TEST_F(PtyTransportTest, StaleLinkIsReplacedButALiveOneOrABadNumberIsRefused)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("ports"));
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("ports/COM7")));
    startOn(7);
    EXPECT_TRUE(QFileInfo(dir.filePath("ports/COM7")).exists());

    Recorder other;
    devsim::PtyTransport second(other);
    std::string error;
    EXPECT_FALSE(second.start(dir.path(), 7, &error));
    EXPECT_NE(error.find("in use"), std::string::npos) << error;
    for (int bad : {0, 256, -1}) {
        error.clear();
        EXPECT_FALSE(second.start(dir.path(), bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    // The refused attempts left the first simulator's link alone.
    EXPECT_EQ(QFileInfo(dir.filePath("ports/COM7")).symLinkTarget(), QString::fromStdString(transport.slavePath()));
}

TEST_F(PtyTransportTest, EveryLineSettingReachesTheEndpointAndBack19200IsABreak)
{
    startOn(7);
    auto port = platform::makeQtSerialPort();
    std::string error;
    ASSERT_TRUE(port->open("COM7", &error)) << error;
    ASSERT_TRUE(waitFor([](Recorder& r) { return r.last == LineSettings{19200, 1}; }));
    EXPECT_EQ(port->baud(), 19200);
    EXPECT_EQ(port->stopBits(), 1);

    // Each setLine is seen with the settings read back; the same settings applied twice are
    // seen twice.
    struct Step { int baud; int stopBits; };
    for (const Step s : {Step{57600, 2}, Step{57600, 2}, Step{28800, 2}, Step{115200, 2}}) {
        const int before = with([](Recorder& r) { return r.lines; });
        with([](Recorder& r) { r.events.clear(); return 0; });
        ASSERT_TRUE(port->setLine(s.baud, s.stopBits));
        EXPECT_TRUE(waitFor([&](Recorder& r) { return r.lines > before && r.last == LineSettings{s.baud, s.stopBits}; }))
            << s.baud;
        // Leaving 19200 never passes through a state that looks like a reset.
        for (const std::string& e : with([](Recorder& r) { return r.events; }))
            EXPECT_EQ(e.rfind("break", 0), std::string::npos) << e;
    }
    EXPECT_EQ(port->baud(), 115200);
    EXPECT_EQ(port->stopBits(), 2);

    with([](Recorder& r) { r.events.clear(); return 0; });
    ASSERT_TRUE(port->setLine(19200, 1));
    ASSERT_TRUE(waitFor([](Recorder& r) { return r.last == LineSettings{19200, 1}; }));
    const auto events = with([](Recorder& r) { return r.events; });
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ((std::vector<std::string>(events.end() - 3, events.end())),
              (std::vector<std::string>{"break on", "break off", "line 19200/1"}));
}

TEST_F(PtyTransportTest, BytesBothWaysPurgeAndTimeouts)
{
    startOn(9);
    auto port = platform::makeQtSerialPort();
    std::string error;
    ASSERT_TRUE(port->open("COM9", &error)) << error;

    with([](Recorder& r) { r.reply = {0x63}; r.replyDelayMs = 20; return 0; });
    const uint8_t ping[] = {0x7A, 0x02};
    ASSERT_EQ(port->write(ping, 2, 1000), platform::IoStatus::Ok);
    uint8_t answer[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    const auto got = port->read(answer, 1, 1000);  // due 20 ms after the frame arrived
    EXPECT_EQ(got.status, platform::IoStatus::Ok);
    EXPECT_EQ(got.count, 1u);
    EXPECT_EQ(answer[0], 0x63);
    EXPECT_EQ(with([](Recorder& r) { return r.received; }), (std::vector<uint8_t>{0x7A, 0x02}));

    // Fewer bytes than asked for: a time-out that still hands over what came.
    with([](Recorder& r) { r.reply = {0x01, 0x02}; return 0; });
    ASSERT_EQ(port->write(ping, 2, 1000), platform::IoStatus::Ok);
    // Both bytes are on the line before the read starts, so a slow machine cannot turn this
    // into a read of nothing.
    ASSERT_TRUE(waitFor([](Recorder& r) { return r.received.size() == 4 && r.out.empty(); }));
    const auto part = port->read(answer, 4, 150);
    EXPECT_EQ(part.status, platform::IoStatus::Timeout);
    EXPECT_EQ(part.count, 2u);
    EXPECT_EQ(answer[0], 0x01);
    EXPECT_EQ(answer[1], 0x02);

    // A purge drops what the PC has not read and is seen by the far end.
    with([](Recorder& r) { r.reply = {0x55}; r.replyDelayMs = 0; return 0; });
    ASSERT_EQ(port->write(ping, 2, 1000), platform::IoStatus::Ok);
    ASSERT_TRUE(waitFor([](Recorder& r) { return r.received.size() == 6 && r.out.empty(); }));
    port->purge();
    EXPECT_TRUE(waitFor([](Recorder& r) { return r.purges == 1; }));
    EXPECT_EQ(port->read(answer, 1, 50).status, platform::IoStatus::Timeout);

    EXPECT_EQ(port->read(answer, 0, 0).status, platform::IoStatus::Ok);
    EXPECT_EQ(port->read(nullptr, 1, 0).status, platform::IoStatus::Failed);
}

TEST_F(PtyTransportTest, APacedLineTakesEachBytesBitTimesBothWays)
{
    transport.setPaced(true);
    startOn(7);
    auto port = platform::makeQtSerialPort();
    std::string error;
    ASSERT_TRUE(port->open("COM7", &error)) << error;

    // 48 bytes out and 48 back at each setting: 10 bits a byte at 19200 (1 stop bit), 11 at
    // 57600 (2 stop bits).
    struct Step {
        int baud, stopBits;
        int64_t byteNs;
    };
    int64_t busyNs = 0;
    for (const Step s : {Step{19200, 1, 520833}, Step{57600, 2, 190972}}) {
        SCOPED_TRACE(s.baud);
        ASSERT_TRUE(port->setLine(s.baud, s.stopBits));
        ASSERT_TRUE(waitFor([&](Recorder& r) { return r.last == LineSettings{s.baud, s.stopBits}; }));
        with([](Recorder& r) { r.reply = std::vector<uint8_t>(48, 0x5A); r.received.clear(); return 0; });
        const std::vector<uint8_t> frame(48, 0xA5);
        const int64_t sent = platform::wallClock().nowMs();
        ASSERT_EQ(port->write(frame.data(), frame.size(), 1000), platform::IoStatus::Ok);
        std::vector<uint8_t> answer(48);
        ASSERT_EQ(port->read(answer.data(), answer.size(), 2000).status, platform::IoStatus::Ok);
        const int64_t took = platform::wallClock().nowMs() - sent;
        EXPECT_EQ(answer, std::vector<uint8_t>(48, 0x5A));
        EXPECT_EQ(with([](Recorder& r) { return r.received; }), frame);
        // The frame's last bit, then the answer's: never sooner than the line allows.
        EXPECT_GE(took * 1000000, 2 * 48 * s.byteNs - 1000000);
        busyNs += 2 * 48 * s.byteNs;
    }
    const devsim::PtyTransport::LineUse use = transport.lineUse();
    EXPECT_EQ(use.fromPc, 96);
    EXPECT_EQ(use.toPc, 96);
    EXPECT_EQ(use.busyNs, busyNs);
}

TEST_F(PtyTransportTest, PortGoneIsAFailureNotATimeout)
{
    startOn(7);
    auto port = platform::makeQtSerialPort();
    std::string error;
    ASSERT_TRUE(port->open("COM7", &error)) << error;
    transport.stop();
    uint8_t b = 0;
    EXPECT_EQ(port->read(&b, 1, 2000).status, platform::IoStatus::Failed);
}

TEST_F(PtyTransportTest, OpenFailsForAMissingOrBusyPort)
{
    auto port = platform::makeQtSerialPort();
    std::string error;
    EXPECT_FALSE(port->open("COM8", &error));
    EXPECT_NE(error.find("no such port"), std::string::npos) << error;
    EXPECT_FALSE(port->isOpen());
    EXPECT_FALSE(port->setLine(19200, 1));
    uint8_t b = 0;
    EXPECT_EQ(port->write(&b, 1, 10), platform::IoStatus::Failed);

    startOn(8);
    ASSERT_TRUE(port->open("COM8", &error)) << error;
    auto second = platform::makeQtSerialPort();
    error.clear();
    EXPECT_FALSE(second->open("COM8", &error));
    EXPECT_FALSE(error.empty());
    port->close();
    EXPECT_TRUE(second->open("COM8", &error)) << error;
}

} // namespace
