#pragma once
// The decoder side of DCC service mode, direct mode: a decoder answers the programmer's packets
// (verify byte, verify or write one bit, write byte; 10-bit CV numbers) from its CV view by
// acknowledging or not. The rules per CV (read-only, a range of valid values, silent) and the
// service-mode fault rules work the same for every decoder; what the CV view holds is each
// decoder's own. PlainDecoder is the simplest: a store of 1024 CVs and nothing over the link.
#include <cstdint>
#include <mutex>
#include <vector>

#include "devsim/decoder.h"
#include "devsim/decoder_log.h"
#include "devsim/fault_rules.h"

namespace devsim {

// CV numbers as service mode addresses them.
constexpr int kFirstCv = 1;
constexpr int kLastCv = 1024;

// The direct-mode instructions (first packet byte without the CV's high bits): the keys of
// service-mode fault rules.
namespace service {
constexpr uint8_t VerifyByte = 0x74;
constexpr uint8_t BitOperation = 0x78;  // verify or write one bit
constexpr uint8_t WriteByte = 0x7C;
} // namespace service

// How a CV answers service mode besides its value.
enum class CvAccess {
    Normal,
    ReadOnly,       // reads; a write is acknowledged but does not take
    ReadOnlyNoAck,  // reads; a write is neither acknowledged nor taken
    Silent,         // never acknowledges anything, as a CV the decoder does not have
};

class ServiceModeDecoder : public Decoder {
public:
    // Rules per CV (1..1024; others are ignored).
    void setCvAccess(int cv, CvAccess access);
    // Only lo..hi are valid for the CV: a service write of another value is not acknowledged
    // (and a sound decoder's CV check refuses it).
    void setCvRange(int cv, uint8_t lo, uint8_t hi);

    // Faults on this decoder (see fault_rules.h for the keys).
    void addFault(const FaultRule& rule);
    void clearFaults();
    // How many frames with this command the rules have seen so far: a rule for the next one
    // takes occurrence seen(command) + 1.
    int seen(uint8_t command) const;

    std::vector<DecoderLogEntry> log() const;
    void clearLog();

    // The CV as service mode would read it, or -1 when the decoder does not have it.
    int cv(int number) const;
    // Sets a CV directly, past every rule (test set-up). False when the decoder has no such CV.
    bool setCv(int number, uint8_t value);

    bool servicePacket(const uint8_t* packet, size_t n, int64_t nowMs) override;

protected:
    using Lock = std::lock_guard<std::recursive_mutex>;

    // The decoder's CV view (called with the lock held; cv within 1..1024).
    virtual bool hasCv(int cv) const = 0;
    virtual uint8_t cvValue(int cv) const = 0;
    virtual void storeCv(int cv, uint8_t value) = 0;
    // A service write the rules let through; returns whether it took. It is acknowledged
    // either way.
    virtual bool serviceWrite(int cv, uint8_t value);

    bool valueAllowed(int cv, uint8_t value) const;
    void addLog(DecoderLogEntry entry);

    mutable std::recursive_mutex mutex_;
    FaultTable faults_;

private:
    struct CvRule {
        CvAccess access = CvAccess::Normal;
        uint8_t lo = 0;
        uint8_t hi = 255;
    };
    std::vector<CvRule> rules_ = std::vector<CvRule>(kLastCv + 1);
    std::vector<DecoderLogEntry> log_;
};

// Any DCC decoder of another maker: 1024 CVs, service mode only (it never answers a link poll).
// Starts with CV1 = 3, CV7 = 10, CV8 = 13, CV29 = 6 and every other CV 0.
class PlainDecoder : public ServiceModeDecoder {
public:
    PlainDecoder();

    // All 1024 CVs, CV1 first.
    std::vector<uint8_t> cvs() const;

    void linkStarted(int64_t) override {}
    int linkPoll(uint8_t, int64_t) override { return -1; }
    void linkSelected(uint8_t, int64_t) override {}
    void onLinkBytes(Programmer&, const uint8_t*, size_t, int64_t) override {}
    void linkEnded(int64_t) override {}

protected:
    bool hasCv(int) const override { return true; }
    uint8_t cvValue(int cv) const override { return cvs_[cv - 1]; }
    void storeCv(int cv, uint8_t value) override { cvs_[cv - 1] = value; }

private:
    std::vector<uint8_t> cvs_ = std::vector<uint8_t>(kLastCv, 0);
};

} // namespace devsim
