#include "devsim/service_decoder.h"

#include <utility>

namespace devsim {

namespace {

bool inRange(int cv)
{
    return cv >= kFirstCv && cv <= kLastCv;
}

// Fault actions that keep the decoder from acknowledging a packet at all.
bool silences(const FaultRule* rule)
{
    if (!rule)
        return false;
    switch (rule->action) {
    case FaultRule::Action::Nack:
    case FaultRule::Action::Silence:
    case FaultRule::Action::Ignore:
    case FaultRule::Action::Refuse:
        return true;
    default:
        return false;
    }
}

} // namespace

void ServiceModeDecoder::setCvAccess(int cv, CvAccess access)
{
    Lock lock(mutex_);
    if (inRange(cv))
        rules_[cv].access = access;
}

void ServiceModeDecoder::setCvRange(int cv, uint8_t lo, uint8_t hi)
{
    Lock lock(mutex_);
    if (inRange(cv)) {
        rules_[cv].lo = lo;
        rules_[cv].hi = hi;
    }
}

bool ServiceModeDecoder::valueAllowed(int cv, uint8_t value) const
{
    return !inRange(cv) || (value >= rules_[cv].lo && value <= rules_[cv].hi);
}

void ServiceModeDecoder::addFault(const FaultRule& rule)
{
    Lock lock(mutex_);
    faults_.add(rule);
}

void ServiceModeDecoder::clearFaults()
{
    Lock lock(mutex_);
    faults_.clear();
}

int ServiceModeDecoder::seen(uint8_t command) const
{
    Lock lock(mutex_);
    return faults_.count(command);
}

std::vector<DecoderLogEntry> ServiceModeDecoder::log() const
{
    Lock lock(mutex_);
    return log_;
}

void ServiceModeDecoder::clearLog()
{
    Lock lock(mutex_);
    log_.clear();
}

void ServiceModeDecoder::addLog(DecoderLogEntry entry)
{
    log_.push_back(std::move(entry));
}

int ServiceModeDecoder::cv(int number) const
{
    Lock lock(mutex_);
    return inRange(number) && hasCv(number) ? cvValue(number) : -1;
}

bool ServiceModeDecoder::setCv(int number, uint8_t value)
{
    Lock lock(mutex_);
    if (!inRange(number) || !hasCv(number))
        return false;
    storeCv(number, value);
    return true;
}

bool ServiceModeDecoder::serviceWrite(int cv, uint8_t value)
{
    storeCv(cv, value);
    return true;
}

bool ServiceModeDecoder::servicePacket(const uint8_t* packet, size_t n, int64_t nowMs)
{
    Lock lock(mutex_);
    DecoderLogEntry e;
    e.kind = DecoderLogEntry::Kind::Service;
    e.timeMs = nowMs;
    e.bytes.assign(packet, packet + n);
    // Direct mode: 0111CCAA AAAAAAAA DDDDDDDD, CC = 01 verify byte, 11 write byte, 10 bit
    // operation (third byte 111KDBBB: K write, D the bit value, BBB its position).
    if (n != 3 || (packet[0] & 0xF0) != 0x70 || (packet[0] & 0x0C) == 0) {
        e.kind = DecoderLogEntry::Kind::Unknown;
        addLog(std::move(e));
        return false;
    }
    const uint8_t op = packet[0] & 0xFC;
    const int cv = (((packet[0] & 3) << 8) | packet[1]) + 1;
    e.cv = cv;
    const FaultRule* rule = faults_.find(op, faults_.countFrame(op), 0, cv);
    const CvRule& r = rules_[cv];

    if (hasCv(cv) && r.access != CvAccess::Silent && !silences(rule)) {
        const uint8_t current = cvValue(cv);
        const uint8_t d = packet[2];
        bool write = false;
        uint8_t value = d;
        if (op == service::VerifyByte) {
            e.acked = current == d;
        } else if (op == service::WriteByte) {
            write = true;
        } else if ((d & 0xE0) == 0xE0) {
            const int bit = d & 7;
            const bool one = d & 0x08;
            if (d & 0x10) {
                write = true;
                value = one ? uint8_t(current | (1 << bit)) : uint8_t(current & ~(1 << bit));
            } else {
                e.acked = (((current >> bit) & 1) != 0) == one;
            }
        }
        if (write && r.access != CvAccess::ReadOnlyNoAck && valueAllowed(cv, value)) {
            e.acked = true;
            const bool takes = r.access == CvAccess::Normal
                               && !(rule && rule->action == FaultRule::Action::NoEffect);
            e.took = takes && serviceWrite(cv, value);
        }
    }
    const bool acked = e.acked;
    addLog(std::move(e));
    return acked;
}

PlainDecoder::PlainDecoder()
{
    cvs_[0] = 3;    // short address
    cvs_[6] = 10;   // version
    cvs_[7] = 13;   // maker: not the maker of the program's own decoders
    cvs_[28] = 6;   // 28 speed steps, analogue operation allowed
}

std::vector<uint8_t> PlainDecoder::cvs() const
{
    Lock lock(mutex_);
    return cvs_;
}

} // namespace devsim
