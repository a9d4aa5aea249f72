#include "devsim/pty_transport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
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

int64_t nowNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

constexpr int64_t kMaxWaitNs = 1000000000;

// The Endpoint's time is the program's clock: milliseconds of the same steady clock.
int64_t toMs(int64_t ns)
{
    return ns / 1000000;
}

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

    line_ = LineSettings{19200, 1};
    inbound_.clear();
    outbound_.clear();
    inboundFreeNs_ = outboundFreeNs_ = 0;
    use_ = {};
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
    inbound_.clear();
    outbound_.clear();
}

PtyTransport::LineUse PtyTransport::lineUse()
{
    std::lock_guard lock(mutex_);
    return use_;
}

int64_t PtyTransport::byteNs() const
{
    const int bits = 1 + 8 + line_.stopBits;
    return line_.baud > 0 ? int64_t(bits) * 1000000000 / line_.baud : 0;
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

void PtyTransport::handleStatus(uint8_t status, int64_t nowNs)
{
    const int64_t now = toMs(nowNs);
    if (status & (TIOCPKT_FLUSHREAD | TIOCPKT_FLUSHWRITE)) {
        pending_.clear();
        inbound_.clear();
        outbound_.clear();
        inboundFreeNs_ = std::min(inboundFreeNs_, nowNs);
        outboundFreeNs_ = std::min(outboundFreeNs_, nowNs);
        endpoint_.onPurge(now);
    }
    if (status & TIOCPKT_IOCTL) {
        LineSettings line;
        if (!readPtyLine(master_, &line))
            return;
        // What was sent at the old settings has crossed by now (the program waits for the
        // answer before it changes the line).
        deliverInput(INT64_MAX);
        line_ = line;
        if (line.baud == 19200) {
            endpoint_.onBreak(true, now);
            endpoint_.onBreak(false, now);
        }
        endpoint_.onLine(line, now);
    }
}

void PtyTransport::receive(const uint8_t* data, size_t n, int64_t nowNs)
{
    if (!paced_) {
        endpoint_.onBytes(data, n, toMs(nowNs));
        return;
    }
    const int64_t cost = int64_t(n) * byteNs();
    inboundFreeNs_ = std::max(inboundFreeNs_, nowNs) + cost;
    inbound_.push_back({std::vector<uint8_t>(data, data + n), inboundFreeNs_});
    use_.fromPc += int64_t(n);
    use_.busyNs += cost;
}

void PtyTransport::deliverInput(int64_t nowNs)
{
    while (!inbound_.empty() && inbound_.front().arrivesNs <= nowNs) {
        const Crossing c = std::move(inbound_.front());
        inbound_.pop_front();
        endpoint_.onBytes(c.bytes.data(), c.bytes.size(), toMs(std::min(c.arrivesNs, nowNs)));
    }
}

void PtyTransport::flushOutput(int64_t nowNs)
{
    std::vector<uint8_t> due = endpoint_.takeOutput(toMs(nowNs));
    if (paced_) {
        for (uint8_t b : due) {
            outboundFreeNs_ = std::max(outboundFreeNs_, nowNs) + byteNs();
            outbound_.push_back({{b}, outboundFreeNs_});
            ++use_.toPc;
            use_.busyNs += byteNs();
        }
        for (; !outbound_.empty() && outbound_.front().arrivesNs <= nowNs; outbound_.pop_front())
            pending_.push_back(outbound_.front().bytes[0]);
    } else {
        pending_.insert(pending_.end(), due.begin(), due.end());
    }
    while (!pending_.empty()) {
        const ssize_t n = ::write(master_, pending_.data(), pending_.size());
        if (n <= 0)
            break;  // the pty is full (the PC is not reading): try again when it has room
        pending_.erase(pending_.begin(), pending_.begin() + n);
    }
}

int64_t PtyTransport::nextEventNs() const
{
    int64_t next = -1;
    auto earliest = [&next](int64_t t) {
        if (t >= 0 && (next < 0 || t < next))
            next = t;
    };
    const int64_t output = endpoint_.nextOutputMs();
    earliest(output < 0 ? -1 : output * 1000000);
    if (!inbound_.empty())
        earliest(inbound_.front().arrivesNs);
    if (!outbound_.empty())
        earliest(outbound_.front().arrivesNs);
    return next;
}

void PtyTransport::run()
{
    // A paced byte is due a tenth of a millisecond after the one before: the thread's waits must
    // not be stretched by the default timer slack (50 µs each).
    if (paced_)
        ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    uint8_t buf[4096];
    for (;;) {
        int64_t timeoutNs;
        {
            std::lock_guard lock(mutex_);
            const int64_t now = nowNs();
            deliverInput(now);
            flushOutput(now);
            changed_.notify_all();
            const int64_t next = nextEventNs();
            timeoutNs = next < 0 ? -1 : std::clamp<int64_t>(next - now, 0, kMaxWaitNs);
        }
        pollfd fds[2] = {{master_, short(POLLIN | (pending_.empty() ? 0 : POLLOUT)), 0}, {wake_[0], POLLIN, 0}};
        if (!pending_.empty() && timeoutNs < 0)
            timeoutNs = kMaxWaitNs;
        // To the nanosecond: a paced byte is due a fraction of a millisecond after the last.
        const timespec wait{time_t(timeoutNs / 1000000000), long(timeoutNs % 1000000000)};
        const int r = ::ppoll(fds, 2, timeoutNs < 0 ? nullptr : &wait, nullptr);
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
        const int64_t now = nowNs();
        // Packet mode: a leading 0 marks data, anything else is a status byte alone.
        if (buf[0] == TIOCPKT_DATA) {
            if (n > 1)
                receive(buf + 1, size_t(n - 1), now);
        } else {
            handleStatus(buf[0], now);
        }
        changed_.notify_all();
    }
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

} // namespace devsim
