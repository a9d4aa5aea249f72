#include "devsim/in_process_port.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace devsim {

namespace {

// "COM7" -> 7; anything else -> 0.
int comNumber(const std::string& name)
{
    if (name.size() < 4 || name.compare(0, 3, "COM") != 0 || name.size() > 6)
        return 0;
    int n = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n >= 1 && n <= 255 ? n : 0;
}

// With FONARIX_SIM_TRACE naming a file, every port of the process appends to it what crossed
// the line, one event a line with the virtual time: the bytes written and read, line settings,
// breaks, purges, opens and closes. Two builds' traffic can so be compared test by test.
FILE* traceFile()
{
    static const std::unique_ptr<FILE, int (*)(FILE*)> file = [] {
        const char* path = std::getenv("FONARIX_SIM_TRACE");
        return std::unique_ptr<FILE, int (*)(FILE*)>(path && *path ? std::fopen(path, "a") : nullptr, &std::fclose);
    }();
    return file.get();
}

void trace(platform::VirtualClock* clock, const std::string& event, const uint8_t* data = nullptr, size_t n = 0)
{
    FILE* f = traceFile();
    if (!f)
        return;
    std::fprintf(f, "%lld %s", static_cast<long long>(clock ? clock->nowMs() : -1), event.c_str());
    for (size_t i = 0; i < n; ++i)
        std::fprintf(f, " %02X", data[i]);
    std::fputc('\n', f);
}

} // namespace

InProcessPort::InProcessPort(std::shared_ptr<SimPorts> sim) : sim_(std::move(sim)) {}

InProcessPort::~InProcessPort()
{
    close();
}

bool InProcessPort::usable() const
{
    return number_ != 0 && sim_ && sim_->endpoint && sim_->clock && !sim_->unplugged;
}

void InProcessPort::collect(int64_t nowMs)
{
    for (uint8_t b : sim_->endpoint->takeOutput(nowMs))
        rx_.push_back(static_cast<char>(b));
}

bool InProcessPort::open(const std::string& comName, std::string* error)
{
    auto fail = [&](int err) {
        if (error)
            *error = std::strerror(err);
        return false;
    };
    if (number_ != 0)
        return fail(EBUSY);
    const int n = comNumber(comName);
    if (!sim_ || !sim_->endpoint || sim_->unplugged || n == 0 || !sim_->available.count(n))
        return fail(ENOENT);
    if (sim_->busy.count(n) || sim_->openNumbers.count(n))
        return fail(EBUSY);
    number_ = n;
    trace(sim_->clock, "open COM" + std::to_string(n));
    sim_->openNumbers.insert(n);
    ++sim_->opens;
    rx_.clear();
    return true;
}

void InProcessPort::close()
{
    if (number_ != 0 && sim_) {
        trace(sim_->clock, "close");
        sim_->openNumbers.erase(number_);
    }
    number_ = 0;
    rx_.clear();
}

bool InProcessPort::isOpen() const
{
    return number_ != 0;
}

bool InProcessPort::setLine(int baud, int stopBits)
{
    if (!usable() || baud <= 0 || (stopBits != 1 && stopBits != 2) || sim_->refusedBauds.count(baud))
        return false;
    trace(sim_->clock, "line " + std::to_string(baud) + " " + std::to_string(stopBits));
    const int64_t now = sim_->clock->nowMs();
    collect(now);  // what arrived at the old settings was read at them
    baud_ = baud;
    stopBits_ = stopBits;
    sim_->endpoint->onLine(LineSettings{baud, stopBits}, now);
    return true;
}

bool InProcessPort::setBreak(bool on)
{
    if (!usable())
        return false;
    trace(sim_->clock, on ? "break on" : "break off");
    const int64_t now = sim_->clock->nowMs();
    collect(now);
    sim_->endpoint->onBreak(on, now);
    return true;
}

void InProcessPort::purge()
{
    if (!usable())
        return;
    trace(sim_->clock, "purge");
    rx_.clear();
    sim_->endpoint->onPurge(sim_->clock->nowMs());
}

platform::IoStatus InProcessPort::write(const uint8_t* data, size_t n, int /*timeoutMs*/)
{
    if (!usable() || (!data && n))
        return platform::IoStatus::Failed;
    trace(sim_->clock, "write", data, n);
    if (n)
        sim_->endpoint->onBytes(data, n, sim_->clock->nowMs());
    return platform::IoStatus::Ok;
}

platform::ReadResult InProcessPort::read(uint8_t* buf, size_t n, int timeoutMs)
{
    platform::ReadResult r;
    if (!usable() || (!buf && n)) {
        r.status = platform::IoStatus::Failed;
        return r;
    }
    platform::VirtualClock& clock = *sim_->clock;
    const int64_t deadline = clock.nowMs() + std::max(0, timeoutMs);
    collect(clock.nowMs());
    while (rx_.size() < n) {
        const int64_t next = sim_->endpoint->nextOutputMs();
        if (next < 0 || next > deadline) {
            clock.advanceTo(deadline);
            collect(deadline);
            break;
        }
        clock.advanceTo(next);
        collect(clock.nowMs());
    }
    r.count = std::min(n, rx_.size());
    std::copy(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(r.count), buf);
    rx_.erase(0, r.count);
    r.status = r.count == n ? platform::IoStatus::Ok : platform::IoStatus::Timeout;
    trace(sim_->clock, r.count == n ? "read" : "read short of " + std::to_string(n), buf, r.count);
    return r;
}

InProcessSim::InProcessSim(ProgrammerConfig config)
    : programmer_(std::move(config)), ports_(std::make_shared<SimPorts>())
{
    ports_->endpoint = &programmer_;
    ports_->clock = &clock_;
    platform::setClock(&clock_);
    std::shared_ptr<SimPorts> ports = ports_;
    platform::setSerialPortFactory([ports] { return std::make_unique<InProcessPort>(ports); });
}

InProcessSim::~InProcessSim()
{
    platform::setSerialPortFactory({});
    platform::setClock(nullptr);
    programmer_.setDecoder(nullptr);
    // Ports the program still holds now fail instead of reaching a dead programmer.
    ports_->endpoint = nullptr;
    ports_->clock = nullptr;
}

void InProcessSim::clearTrack()
{
    programmer_.setDecoder(nullptr);
    decoder_.reset();
}

void InProcessSim::setBusy(int number, bool busy)
{
    if (busy)
        ports_->busy.insert(number);
    else
        ports_->busy.erase(number);
}

} // namespace devsim
