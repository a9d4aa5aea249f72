#include "devsim/pty_line.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace devsim {

namespace {

// Rates of the classic Bxxx codes, for a kernel that leaves the speed fields empty.
int rateOfCode(unsigned code)
{
    switch (code) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 0;
    }
}

} // namespace

bool readPtyLine(int fd, LineSettings* line)
{
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return false;
    int baud = int(t.c_ospeed);
    if (baud == 0)
        baud = rateOfCode(t.c_cflag & CBAUD);
    if (line) {
        line->baud = baud;
        line->stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    }
    return true;
}

bool setPtyLine(int fd, const LineSettings& line, bool reportChanges)
{
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return false;
    t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    if (reportChanges)
        t.c_lflag |= EXTPROC;
    else
        t.c_lflag &= ~tcflag_t(EXTPROC);
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= CS8 | CREAD | CLOCAL | BOTHER;
    if (line.stopBits == 2)
        t.c_cflag |= CSTOPB;
    t.c_ispeed = speed_t(line.baud);
    t.c_ospeed = speed_t(line.baud);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return ioctl(fd, TCSETS2, &t) == 0;
}

} // namespace devsim
