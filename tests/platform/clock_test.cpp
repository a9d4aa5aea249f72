#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/serial_port.h"

using namespace platform;

TEST(Clock, VirtualClockReplacesTheRealOneAndBack)
{
    const int64_t realBefore = platform::clock().nowMs();
    VirtualClock v;
    setClock(&v);
    EXPECT_EQ(platform::clock().nowMs(), 0);
    platform::clock().sleepMs(2000);  // no wall time
    platform::clock().sleepMs(-5);
    EXPECT_EQ(platform::clock().nowMs(), 2000);
    v.advanceTo(1500);  // never backwards
    EXPECT_EQ(platform::clock().nowMs(), 2000);
    setClock(nullptr);
    EXPECT_GE(platform::clock().nowMs(), realBefore);
}

TEST(Clock, RealClockSleeps)
{
    const int64_t t0 = platform::clock().nowMs();
    platform::clock().sleepMs(5);
    EXPECT_GE(platform::clock().nowMs() - t0, 5);
}

namespace {
class StubPort : public SerialPort {
public:
    bool open(const std::string&, std::string*) override { return true; }
    void close() override {}
    bool isOpen() const override { return false; }
    bool setLine(int, int) override { return true; }
    int baud() const override { return 0; }
    int stopBits() const override { return 1; }
    bool setBreak(bool) override { return true; }
    void purge() override {}
    IoStatus write(const uint8_t*, size_t, int) override { return IoStatus::Ok; }
    ReadResult read(uint8_t*, size_t, int) override { return {}; }
};
} // namespace

TEST(SerialPortFactory, InstalledFactoryMakesThePorts)
{
    int made = 0;
    setSerialPortFactory([&] { ++made; return std::make_unique<StubPort>(); });
    auto a = makeSerialPort();
    auto b = makeSerialPort();
    EXPECT_EQ(made, 2);
    EXPECT_NE(dynamic_cast<StubPort*>(a.get()), nullptr);
    setSerialPortFactory({});
    auto real = makeSerialPort();
    EXPECT_EQ(made, 2);
    EXPECT_EQ(dynamic_cast<StubPort*>(real.get()), nullptr);
    ASSERT_NE(real, nullptr);
    EXPECT_FALSE(real->isOpen());
}
