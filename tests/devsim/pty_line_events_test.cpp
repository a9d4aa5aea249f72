// How a pseudo-terminal reports the line to its master. The simulator depends on all of this:
// a pty has no baud rate or stop bits of its own, so the simulator can only learn the PC's line
// from these reports.
//  - In packet mode (TIOCPKT) with EXTPROC on the slave, every tcsetattr() on the slave is
//    reported as a TIOCPKT_IOCTL status -- also one that changes nothing -- and the settings,
//    custom rates included, can be read back through the master with TCGETS2.
//  - Without EXTPROC a settings change is not reported at all.
//  - The status is a set of flags: changes made before the master reads coalesce into one
//    report, and a pending status is read before data already queued.
//  - Flushes are reported as TIOCPKT_FLUSHREAD / TIOCPKT_FLUSHWRITE.
// The status is set inside the slave's ioctl, so a poll with no wait sees it at once; only
// data travels through the kernel's deferred buffer push and needs a (bounded) wait.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

#include "devsim/pty_line.h"

namespace {

using devsim::LineSettings;

class PtyLineEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        ASSERT_TRUE(devsim::setPtyLine(slave, LineSettings{19200, 1}, true));
        int on = 1;
        ASSERT_EQ(ioctl(master, TIOCPKT, &on), 0);  // also clears what the set-up left behind
    }
    void TearDown() override
    {
        if (slave >= 0)
            close(slave);
        if (master >= 0)
            close(master);
    }

    // The slave's line as a program on it sets it: plain termios, standard rates.
    void apply(speed_t speed, int stopBits)
    {
        termios t {};
        ASSERT_EQ(tcgetattr(slave, &t), 0);
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        if (stopBits == 2)
            t.c_cflag |= CSTOPB;
        else
            t.c_cflag &= ~CSTOPB;
        ASSERT_EQ(tcsetattr(slave, TCSANOW, &t), 0);
    }

    // Everything the master can read now, one read per packet: status bytes alone, data with
    // its leading zero. waitMs bounds the wait for the first packet.
    std::vector<std::vector<uint8_t>> packets(int waitMs = 0)
    {
        std::vector<std::vector<uint8_t>> out;
        for (;;) {
            pollfd p {master, POLLIN, 0};
            if (poll(&p, 1, out.empty() ? waitMs : 0) <= 0)
                return out;
            uint8_t buf[256];
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0)
                return out;
            out.emplace_back(buf, buf + n);
        }
    }

    LineSettings readBack()
    {
        LineSettings line {0, 0};
        EXPECT_TRUE(devsim::readPtyLine(master, &line));
        return line;
    }

    int master = -1;
    int slave = -1;
};

TEST_F(PtyLineEvents, EverySettingIsReportedIncludingUnchangedOnes)
{
    struct Step { speed_t speed; int stopBits; LineSettings expected; };
    const Step steps[] = {
        {B19200, 1, {19200, 1}},   // the same as before: still reported
        {B19200, 1, {19200, 1}},
        {B57600, 2, {57600, 2}},
        {B57600, 2, {57600, 2}},
        {B19200, 1, {19200, 1}},   // the link reset's return to 19200
    };
    for (const Step& s : steps) {
        apply(s.speed, s.stopBits);
        const auto got = packets();
        ASSERT_EQ(got.size(), 1u) << s.expected.baud;
        ASSERT_EQ(got[0].size(), 1u);
        EXPECT_TRUE(got[0][0] & TIOCPKT_IOCTL);
        EXPECT_EQ(readBack(), s.expected);
    }
}

TEST_F(PtyLineEvents, CustomRatesAreReadBackExactly)
{
    for (const LineSettings line : {LineSettings{28800, 2}, LineSettings{115200, 2}, LineSettings{38400, 1}}) {
        ASSERT_TRUE(devsim::setPtyLine(slave, line, true));
        const auto got = packets();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_TRUE(got[0][0] & TIOCPKT_IOCTL);
        EXPECT_EQ(readBack(), line);
    }
}

TEST_F(PtyLineEvents, WithoutExtprocChangesAreNotReported)
{
    ASSERT_TRUE(devsim::setPtyLine(slave, LineSettings{19200, 1}, false));
    packets();  // the change that turned EXTPROC off is still reported
    apply(B57600, 2);
    EXPECT_TRUE(packets().empty());
    EXPECT_EQ(readBack(), (LineSettings{57600, 2}));  // the settings are there, only unannounced
}

TEST_F(PtyLineEvents, ChangesBeforeTheMasterReadsCoalesceIntoOneReport)
{
    apply(B57600, 2);
    apply(B19200, 1);
    const auto got = packets();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0][0] & TIOCPKT_IOCTL);
    EXPECT_EQ(readBack(), (LineSettings{19200, 1}));
}

TEST_F(PtyLineEvents, FlushIsReportedAndStatusOvertakesQueuedData)
{
    tcflush(slave, TCIOFLUSH);
    auto got = packets();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (std::vector<uint8_t>{TIOCPKT_FLUSHREAD | TIOCPKT_FLUSHWRITE}));

    // Data the master has not read yet, then a settings change: the status comes first.
    const uint8_t frame[] = {0x7A, 0x02};
    ASSERT_EQ(write(slave, frame, sizeof frame), 2);
    pollfd p {master, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    apply(B57600, 2);
    got = packets();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0][0] & TIOCPKT_IOCTL);
    EXPECT_EQ(got[1], (std::vector<uint8_t>{TIOCPKT_DATA, 0x7A, 0x02}));
}

TEST_F(PtyLineEvents, BreakIsInvisibleAndModemLinesAreRefused)
{
    EXPECT_EQ(ioctl(slave, TIOCSBRK), 0);
    EXPECT_EQ(ioctl(slave, TIOCCBRK), 0);
    EXPECT_TRUE(packets().empty());
    int bits = TIOCM_DTR | TIOCM_RTS;
    EXPECT_NE(ioctl(slave, TIOCMBIC, &bits), 0);  // "inappropriate ioctl": no modem lines here
}

} // namespace
