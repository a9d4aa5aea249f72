#include "devsim/pty_transport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "devsim/pty_line.h"
#include "platform/clock.h"

namespace devsim {

namespace {

std::string systemError(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

void setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

std::string readLinkTarget(const QByteArray& link)
{
    char buf[4096];
    const ssize_t n = ::readlink(link.constData(), buf, sizeof buf);
    return n > 0 && size_t(n) < sizeof buf ? std::string(buf, size_t(n)) : std::string();
}

constexpr int kComMax = 255;

} // namespace

PtyTransport::PtyTransport(Endpoint& endpoint) : endpoint_(endpoint) {}

PtyTransport::~PtyTransport()
{
    stop();
}

bool PtyTransport::start(const QString& programDir, int comNumber, std::string* error)
{
    if (running()) {
        setError(error, "already running");
        return false;
    }
    if (comNumber < 1 || comNumber > kComMax) {
        setError(error, "port number out of range 1..255");
        return false;
    }

    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        setError(error, systemError("posix_openpt"));
        closeAll();
        return false;
    }
    char name[256];
    if (::ptsname_r(master_, name, sizeof name) != 0) {
        setError(error, systemError("ptsname"));
        closeAll();
        return false;
    }
    slavePath_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The slave starts as the programmer listens after power-up; EXTPROC makes its later
    // settings changes visible. Packet mode is switched on afterwards, which also drops the
    // status this first change left behind.
    int on = 1;
    if (slave_ < 0 || !setPtyLine(slave_, LineSettings{19200, 1}, true) || ::ioctl(master_, TIOCPKT, &on) != 0) {
        setError(error, systemError("pty set-up"));
        closeAll();
        return false;
    }
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        setError(error, systemError("pipe"));
        closeAll();
        return false;
    }

    const QString portsDir = programDir + QLatin1String("/ports");
    if (!QDir().mkpath(portsDir)) {
        setError(error, "cannot create " + portsDir.toStdString());
        closeAll();
        return false;
    }
    linkPath_ = portsDir + QStringLiteral("/COM%1").arg(comNumber);
    const QByteArray link = QFile::encodeName(linkPath_);
    const QFileInfo existing(linkPath_);
    if (existing.isSymLink() && !existing.exists()) {
        ::unlink(link.constData());  // dangling: a simulator that did not get to clean up
    } else if (existing.exists() || existing.isSymLink()) {
        setError(error, linkPath_.toStdString() + " is in use");
        linkPath_.clear();
        closeAll();
        return false;
    }
    if (::symlink(slavePath_.c_str(), link.constData()) != 0) {
        setError(error, systemError("symlink"));
        linkPath_.clear();
        closeAll();
        return false;
    }

    thread_ = std::thread([this] { run(); });
    return true;
}

void PtyTransport::stop()
{
    if (thread_.joinable()) {
        const char c = 1;
        (void)!::write(wake_[1], &c, 1);
        thread_.join();
    }
    removeLink();
    closeAll();
}

void PtyTransport::removeLink()
{
    if (linkPath_.isEmpty())
        return;
    const QByteArray link = QFile::encodeName(linkPath_);
    // Only our own link: someone may have put another simulator there meanwhile.
    if (readLinkTarget(link) == slavePath_)
        ::unlink(link.constData());
    linkPath_.clear();
}

void PtyTransport::closeAll()
{
    for (int* fd : {&master_, &slave_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    pending_.clear();
}

void PtyTransport::withEndpoint(const std::function<void(Endpoint&)>& fn)
{
    std::lock_guard lock(mutex_);
    fn(endpoint_);
}

bool PtyTransport::waitFor(const std::function<bool(Endpoint&)>& pred, int timeoutMs)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return pred(endpoint_); });
}

void PtyTransport::handleStatus(uint8_t status, int64_t now)
{
    if (status & (TIOCPKT_FLUSHREAD | TIOCPKT_FLUSHWRITE)) {
        pending_.clear();
        endpoint_.onPurge(now);
    }
    if (status & TIOCPKT_IOCTL) {
        LineSettings line;
        if (!readPtyLine(master_, &line))
            return;
        if (line.baud == 19200) {
            endpoint_.onBreak(true, now);
            endpoint_.onBreak(false, now);
        }
        endpoint_.onLine(line, now);
    }
}

void PtyTransport::flushOutput(int64_t now)
{
    std::vector<uint8_t> due = endpoint_.takeOutput(now);
    pending_.insert(pending_.end(), due.begin(), due.end());
    while (!pending_.empty()) {
        const ssize_t n = ::write(master_, pending_.data(), pending_.size());
        if (n <= 0)
            break;  // the pty is full (the PC is not reading): try again when it has room
        pending_.erase(pending_.begin(), pending_.begin() + n);
    }
}

void PtyTransport::run()
{
    uint8_t buf[4096];
    for (;;) {
        int timeout;
        {
            std::lock_guard lock(mutex_);
            const int64_t now = platform::wallClock().nowMs();
            flushOutput(now);
            const int64_t next = endpoint_.nextOutputMs();
            timeout = next < 0 ? -1 : int(std::max<int64_t>(0, std::min<int64_t>(next - now, 1000)));
        }
        pollfd fds[2] = {{master_, short(POLLIN | (pending_.empty() ? 0 : POLLOUT)), 0}, {wake_[0], POLLIN, 0}};
        if (!pending_.empty() && timeout < 0)
            timeout = 1000;
        const int r = ::poll(fds, 2, timeout);
        if (r < 0 && errno != EINTR)
            break;
        if (fds[1].revents)
            break;
        if (!(fds[0].revents & POLLIN)) {
            if (fds[0].revents & (POLLHUP | POLLERR))
                platform::wallClock().sleepMs(10);  // nothing to read, only a hang-up: do not spin
            continue;
        }
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) {
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                platform::wallClock().sleepMs(10);
            continue;
        }
        std::lock_guard lock(mutex_);
        const int64_t now = platform::wallClock().nowMs();
        // Packet mode: a leading 0 marks data, anything else is a status byte alone.
        if (buf[0] == TIOCPKT_DATA) {
            if (n > 1)
                endpoint_.onBytes(buf + 1, size_t(n - 1), now);
        } else {
            handleStatus(buf[0], now);
        }
        changed_.notify_all();
    }
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

} // namespace devsim
