#include "devsim/programmer.h"

#include <algorithm>
#include <utility>

namespace devsim {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// No programmer frame is longer than this; a larger length byte means the parser is out of step.
constexpr size_t kMaxFrame = 16;
// A partial frame older than this is stale: the PC gave up on it.
constexpr int64_t kFrameGapMs = 100;

constexpr uint8_t kAccepted = 'b';
constexpr uint8_t kAlive = 'c';
constexpr uint8_t kAcked = 'x';
constexpr uint8_t kNotAcked = 'y';

const LineSettings kProgrammerLine{19200, 1};

} // namespace

Programmer::Programmer(ProgrammerConfig config) : config_(std::move(config)), device_(kProgrammerLine), pc_(kProgrammerLine) {}

bool Programmer::lineForCode(uint8_t code, LineSettings* line)
{
    static const int rates[] = {19200, 28800, 38400, 57600, 115200};
    if (code < 11 || code > 15)
        return false;
    const int baud = rates[code - 11];
    if (line)
        *line = LineSettings{baud, baud > 20000 ? 2 : 1};
    return true;
}

void Programmer::addLog(LogEntry::Kind kind, int64_t nowMs, std::vector<uint8_t> bytes, bool on)
{
    LogEntry e;
    e.kind = kind;
    e.timeMs = nowMs;
    e.line = pc_;
    e.bytes = std::move(bytes);
    e.on = on;
    log_.push_back(std::move(e));
    if (observer_)
        observer_(log_.back());
}

void Programmer::applyPendingLine(int64_t nowMs)
{
    if (hasPendingLine_ && nowMs >= pendingLineAtMs_) {
        device_ = pendingLine_;
        hasPendingLine_ = false;
    }
}

void Programmer::resetToProgrammerMode(int64_t nowMs)
{
    const bool changed = !(device_ == kProgrammerLine) || passthrough_ || hasPendingLine_;
    device_ = kProgrammerLine;
    hasPendingLine_ = false;
    passthrough_ = false;
    rx_.clear();
    if (decoder_)
        decoder_->linkEnded(nowMs);
    if (changed)
        addLog(LogEntry::Kind::LinkReset, nowMs);
}

void Programmer::onLine(const LineSettings& line, int64_t nowMs)
{
    Lock lock(mutex_);
    applyPendingLine(nowMs);
    pc_ = line;
    addLog(LogEntry::Kind::Line, nowMs);
    if (!rx_.empty()) {
        addLog(LogEntry::Kind::Garbage, nowMs, rx_);
        rx_.clear();
    }
    // Every link reset ends with the PC back at 19200; the device follows (a pty hides breaks).
    if (line.baud == kProgrammerLine.baud)
        resetToProgrammerMode(nowMs);
}

void Programmer::onBreak(bool on, int64_t nowMs)
{
    Lock lock(mutex_);
    applyPendingLine(nowMs);
    break_ = on;
    addLog(LogEntry::Kind::Break, nowMs, {}, on);
    if (on)
        resetToProgrammerMode(nowMs);
}

void Programmer::onBytes(const uint8_t* data, size_t n, int64_t nowMs)
{
    if (!data || n == 0)
        return;
    Lock lock(mutex_);
    applyPendingLine(nowMs);
    std::vector<uint8_t> bytes(data, data + n);
    if (break_ || !(pc_ == device_)) {
        addLog(LogEntry::Kind::Garbled, nowMs, std::move(bytes));
        rx_.clear();
        return;
    }
    if (passthrough_) {
        addLog(LogEntry::Kind::ToDecoder, nowMs, bytes);
        if (decoder_)
            decoder_->onLinkBytes(*this, bytes.data(), bytes.size(), nowMs);
        return;
    }
    if (!rx_.empty() && nowMs - lastRxMs_ > kFrameGapMs) {
        addLog(LogEntry::Kind::Garbage, nowMs, rx_);
        rx_.clear();
    }
    lastRxMs_ = nowMs;
    rx_.insert(rx_.end(), bytes.begin(), bytes.end());
    parse(nowMs);
}

void Programmer::parse(int64_t nowMs)
{
    std::vector<uint8_t> dropped;
    while (rx_.size() >= 2 && !passthrough_) {
        const size_t len = rx_[1];
        if (len < 2 || len > kMaxFrame) {
            // Out of step: drop one byte and look for a frame start again.
            dropped.push_back(rx_[0]);
            rx_.erase(rx_.begin());
            continue;
        }
        if (!dropped.empty()) {
            addLog(LogEntry::Kind::Garbage, nowMs, dropped);
            dropped.clear();
        }
        if (rx_.size() < len)
            break;
        Frame frame;
        frame.bytes.assign(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(len));
        rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(len));
        handleFrame(frame, nowMs);
    }
    if (!dropped.empty())
        addLog(LogEntry::Kind::Garbage, nowMs, dropped);
    if (passthrough_ && !rx_.empty()) {
        // Bytes that followed the frame that started the link belong to the decoder.
        std::vector<uint8_t> rest;
        rest.swap(rx_);
        addLog(LogEntry::Kind::ToDecoder, nowMs, rest);
        if (decoder_)
            decoder_->onLinkBytes(*this, rest.data(), rest.size(), nowMs);
    }
}

void Programmer::handleFrame(const Frame& parsed, int64_t nowMs)
{
    Frame frame = parsed;
    const uint8_t cmd = frame.command();
    frame.occurrence = faults_.countFrame(cmd);
    const FaultRule* rule = faults_.find(cmd, frame.occurrence, 0);
    if (rule && rule->action == FaultRule::Action::Ignore) {
        addLog(LogEntry::Kind::Frame, nowMs, frame.bytes);
        return;
    }
    if (handlers_[cmd]) {
        addLog(LogEntry::Kind::Frame, nowMs, frame.bytes);
        handlers_[cmd](*this, frame, nowMs);
        return;
    }

    const size_t len = frame.bytes.size();
    const uint8_t* p = frame.payload();
    bool known = true;
    switch (cmd) {
    case 0x7A:  // ping
        known = len == 2;
        break;
    case 0x60:  // a DCC packet for the track
        break;
    case 0x61:  // the station's time-out word
        known = len == 4;
        break;
    case 0x99:  // identify
        known = len == 2;
        break;
    case 0x91:  // baud switch
        known = len == 3 && lineForCode(p[0], nullptr);
        break;
    case 0x70:  // service packet
        known = len == 5;
        break;
    case 0x80:  // link start
        known = len == 2;
        break;
    case 0x8A:  // decoder poll
    case 0x81:  // link select
        known = len == 3;
        break;
    default:
        known = false;
    }
    addLog(known ? LogEntry::Kind::Frame : LogEntry::Kind::Unknown, nowMs, frame.bytes);
    if (!known)
        return;

    switch (cmd) {
    case 0x7A:
        reply(cmd, frame.occurrence, 0, {kAlive}, nowMs);
        break;
    case 0x60:
        packets_.push_back(PacketLogEntry{nowMs, std::vector<uint8_t>(p, p + frame.payloadSize())});
        reply(cmd, frame.occurrence, 0, {kAccepted}, nowMs);
        break;
    case 0x61:
        timeoutWord_ = (p[0] << 8) | p[1];
        reply(cmd, frame.occurrence, 0, {kAccepted}, nowMs);
        break;
    case 0x99: {
        std::vector<uint8_t> answer{config_.verMajor, config_.verMinor};
        answer.insert(answer.end(), config_.name.begin(), config_.name.end());
        answer.push_back(0);
        reply(cmd, frame.occurrence, 0, std::move(answer), nowMs);
        break;
    }
    case 0x91: {
        LineSettings next;
        lineForCode(p[0], &next);
        reply(cmd, frame.occurrence, 0, {kAlive}, nowMs);
        // The answer goes out at the old rate; the device changes over once it has been sent.
        const int64_t at = out_.empty() ? nowMs + config_.answerDelayMs : std::max(out_.back().dueMs, nowMs);
        switchLine(next, at);
        break;
    }
    default:
        handleTrackFrame(frame, nowMs);
    }
}

void Programmer::handleTrackFrame(const Frame& frame, int64_t nowMs)
{
    const uint8_t cmd = frame.command();
    const uint8_t* p = frame.payload();
    switch (cmd) {
    case 0x70: {
        // The packet goes out on the track; once it is done the answer says whether the
        // decoder acknowledged it.
        const int64_t done = nowMs + config_.serviceMs;
        const bool acked = decoder_ && decoder_->servicePacket(p, 3, nowMs);
        reply(cmd, frame.occurrence, 0, {kAccepted}, done);
        reply(cmd, frame.occurrence, 1, {acked ? kAcked : kNotAcked}, done);
        break;
    }
    case 0x80:
        if (decoder_)
            decoder_->linkStarted(nowMs);
        reply(cmd, frame.occurrence, 0, {kAccepted}, nowMs);
        break;
    case 0x8A: {
        const int answer = decoder_ ? decoder_->linkPoll(p[0], nowMs) : -1;
        if (answer >= 0)
            reply(cmd, frame.occurrence, 0, {static_cast<uint8_t>(answer)}, nowMs);
        break;
    }
    case 0x81:
        reply(cmd, frame.occurrence, 0, {kAccepted}, nowMs);
        startPassthrough();
        if (decoder_)
            decoder_->linkSelected(p[0], nowMs);
        break;
    }
}

void Programmer::reply(uint8_t command, int occurrence, int stage, std::vector<uint8_t> bytes, int64_t nowMs)
{
    Lock lock(mutex_);
    int64_t due = nowMs + config_.answerDelayMs;
    if (shapeAnswer(faults_.find(command, occurrence, stage), bytes, due))
        queue(bytes, due);
}

void Programmer::send(std::vector<uint8_t> bytes, int64_t dueMs)
{
    Lock lock(mutex_);
    queue(bytes, dueMs);
}

void Programmer::queue(const std::vector<uint8_t>& bytes, int64_t dueMs)
{
    // The line is serial: nothing overtakes what is already on its way.
    if (!out_.empty())
        dueMs = std::max(dueMs, out_.back().dueMs);
    for (uint8_t b : bytes)
        out_.push_back(Pending{b, dueMs, device_});
}

std::vector<uint8_t> Programmer::takeOutput(int64_t nowMs)
{
    Lock lock(mutex_);
    applyPendingLine(nowMs);
    std::vector<uint8_t> got, lost;
    size_t i = 0;
    for (; i < out_.size() && out_[i].dueMs <= nowMs; ++i) {
        if (!break_ && out_[i].line == pc_)
            got.push_back(out_[i].byte);
        else
            lost.push_back(out_[i].byte);
    }
    out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(i));
    if (!lost.empty())
        addLog(LogEntry::Kind::Lost, nowMs, std::move(lost));
    return got;
}

int64_t Programmer::nextOutputMs() const
{
    Lock lock(mutex_);
    return out_.empty() ? -1 : out_.front().dueMs;
}

void Programmer::onPurge(int64_t nowMs)
{
    Lock lock(mutex_);
    applyPendingLine(nowMs);
    addLog(LogEntry::Kind::Purge, nowMs);
    out_.clear();
}

void Programmer::setFrameHandler(uint8_t command, FrameHandler handler)
{
    Lock lock(mutex_);
    handlers_[command] = std::move(handler);
}

void Programmer::setDecoder(Decoder* decoder)
{
    Lock lock(mutex_);
    decoder_ = decoder;
}

Decoder* Programmer::decoder() const
{
    Lock lock(mutex_);
    return decoder_;
}

void Programmer::startPassthrough()
{
    Lock lock(mutex_);
    passthrough_ = true;
}

bool Programmer::passthrough() const
{
    Lock lock(mutex_);
    return passthrough_;
}

void Programmer::switchLine(const LineSettings& line, int64_t atMs)
{
    Lock lock(mutex_);
    hasPendingLine_ = true;
    pendingLine_ = line;
    pendingLineAtMs_ = atMs;
}

void Programmer::addFault(const FaultRule& rule)
{
    Lock lock(mutex_);
    faults_.add(rule);
}

void Programmer::clearFaults()
{
    Lock lock(mutex_);
    faults_.clear();
}

int Programmer::seen(uint8_t command) const
{
    Lock lock(mutex_);
    return faults_.count(command);
}

std::vector<LogEntry> Programmer::log() const
{
    Lock lock(mutex_);
    return log_;
}

std::vector<std::vector<uint8_t>> Programmer::frames() const
{
    Lock lock(mutex_);
    std::vector<std::vector<uint8_t>> f;
    for (const LogEntry& e : log_)
        if (e.kind == LogEntry::Kind::Frame || e.kind == LogEntry::Kind::Unknown)
            f.push_back(e.bytes);
    return f;
}

std::vector<PacketLogEntry> Programmer::packets() const
{
    Lock lock(mutex_);
    return packets_;
}

void Programmer::clearLogs()
{
    Lock lock(mutex_);
    log_.clear();
    packets_.clear();
}

void Programmer::setLogObserver(std::function<void(const LogEntry&)> observer)
{
    Lock lock(mutex_);
    observer_ = std::move(observer);
}

LineSettings Programmer::deviceLine() const
{
    Lock lock(mutex_);
    return hasPendingLine_ ? pendingLine_ : device_;
}

LineSettings Programmer::pcLine() const
{
    Lock lock(mutex_);
    return pc_;
}

int Programmer::timeoutWord() const
{
    Lock lock(mutex_);
    return timeoutWord_;
}

bool Programmer::breakOn() const
{
    Lock lock(mutex_);
    return break_;
}

ProgrammerConfig Programmer::config() const
{
    Lock lock(mutex_);
    return config_;
}

void Programmer::setConfig(const ProgrammerConfig& config)
{
    Lock lock(mutex_);
    config_ = config;
}

} // namespace devsim
