#pragma once
// The simulated ZE ZOZI 2 programmer: the device at the far end of the serial line.
//
// It parses frames (command, total length, payload), answers the commands it knows, keeps the
// line settings of its own side (a byte sent while the PC's line differs is unreadable), logs
// everything for tests, and injects faults by rule. Answers are queued with the time they are
// due; a transport (the in-process port in virtual time, the pty in wall time) collects them.
//
// Frames it answers itself:
//   7A 02            ping             -> 'c'
//   60 n+2 packet    DCC packet       -> 'b'          (packet logged)
//   61 04 hi lo      time-out word    -> 'b'          (value kept)
//   99 02            identify         -> major, minor, name, 0
//   91 03 code       baud switch      -> 'c' at the old rate, then the device switches
//                    (codes 11..15 = 19200, 28800, 38400, 57600, 115200; two stop bits above 20000)
// and the frames that reach the decoder on its track (see decoder.h):
//   70 05 b1 b2 b3   service packet   -> 'b', then 'x' when the decoder acknowledged, else 'y'
//   80 02            link start       -> 'b'
//   8A 03 P          decoder poll     -> the decoder's answer (0xA2 / 0xB2) or nothing
//   81 03 id         link select      -> 'b'; from then on bytes pass through to the decoder
// Any other command is logged as unknown and not answered. setFrameHandler() replaces the
// handling of one command (tests use it to make up devices). A break, or the PC setting its
// line back to 19200 (how every link reset ends; on a pty the break itself is invisible),
// returns the device to 19200 baud and programmer mode and ends a pass-through link.
//
// Thread-safe: the pty transport drives it from its own thread while tests read the logs.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "devsim/decoder.h"
#include "devsim/endpoint.h"
#include "devsim/fault_rules.h"
#include "devsim/sim_log.h"

namespace devsim {

struct ProgrammerConfig {
    std::string name = "ZE ZOZI 2";  // bytes sent as they are
    uint8_t verMajor = 2;
    uint8_t verMinor = 5;
    int answerDelayMs = 1;           // time from a frame's arrival to its answer being readable
    int serviceMs = 40;              // a service packet's time on the track (with its resets and
                                     // repeats) before the programmer answers
};

class Programmer : public Endpoint {
public:
    // A frame as parsed: bytes[0] command, bytes[1] total length, then the payload.
    struct Frame {
        std::vector<uint8_t> bytes;
        int occurrence = 1;  // how many frames with this command have been seen, this one included
        uint8_t command() const { return bytes[0]; }
        const uint8_t* payload() const { return bytes.data() + 2; }
        size_t payloadSize() const { return bytes.size() - 2; }
    };
    // Handles one frame; answers with programmer.reply(). Runs with the programmer's lock held.
    using FrameHandler = std::function<void(Programmer& programmer, const Frame& frame, int64_t nowMs)>;

    explicit Programmer(ProgrammerConfig config = {});

    // Endpoint
    void onLine(const LineSettings& line, int64_t nowMs) override;
    void onBreak(bool on, int64_t nowMs) override;
    void onBytes(const uint8_t* data, size_t n, int64_t nowMs) override;
    void onPurge(int64_t nowMs) override;
    std::vector<uint8_t> takeOutput(int64_t nowMs) override;
    int64_t nextOutputMs() const override;

    // Queues an answer to a frame with the given command (stage = which answer of that frame),
    // after the fault rules have had their say. Sent at the device's present line settings.
    // For handlers and decoders; occurrence is the frame's.
    void reply(uint8_t command, int occurrence, int stage, std::vector<uint8_t> bytes, int64_t nowMs);

    // Queues bytes from the track side (a linked decoder's answer) exactly as given, due at
    // dueMs at the device's line settings. The programmer's fault rules do not apply; a
    // decoder applies its own.
    void send(std::vector<uint8_t> bytes, int64_t dueMs);

    // Extension points for the decoder side.
    void setFrameHandler(uint8_t command, FrameHandler handler);
    void setDecoder(Decoder* decoder);      // the decoder on the track (not owned), or null
    Decoder* decoder() const;
    // From now on every byte from the PC goes to the decoder, until a break / line reset.
    void startPassthrough();
    bool passthrough() const;
    // Switches the device's line at atMs (a baud change that follows an answer).
    void switchLine(const LineSettings& line, int64_t atMs);

    // Faults.
    void addFault(const FaultRule& rule);
    void clearFaults();
    // How many frames with this command the rules have seen so far: a rule for the next one
    // takes occurrence seen(command) + 1.
    int seen(uint8_t command) const;

    // What happened.
    std::vector<LogEntry> log() const;
    // Only the frames (handled and unknown), in order.
    std::vector<std::vector<uint8_t>> frames() const;
    std::vector<PacketLogEntry> packets() const;
    void clearLogs();
    // Called for every new log entry (with the lock held; keep it short).
    void setLogObserver(std::function<void(const LogEntry&)> observer);

    // State.
    // The device's own line settings, counting a baud switch already decided but due only once
    // its answer has gone out.
    LineSettings deviceLine() const;
    LineSettings pcLine() const;      // what the PC last applied
    int timeoutWord() const;          // the last time-out word, -1 before any
    bool breakOn() const;
    ProgrammerConfig config() const;
    void setConfig(const ProgrammerConfig& config);

    // Baud code of the switch command (11..15) to the line it selects; false for others.
    static bool lineForCode(uint8_t code, LineSettings* line);

private:
    struct Pending {
        uint8_t byte;
        int64_t dueMs;
        LineSettings line;
    };

    void applyPendingLine(int64_t nowMs);
    void addLog(LogEntry::Kind kind, int64_t nowMs, std::vector<uint8_t> bytes = {}, bool on = false);
    void resetToProgrammerMode(int64_t nowMs);
    void parse(int64_t nowMs);
    void handleFrame(const Frame& frame, int64_t nowMs);
    void handleTrackFrame(const Frame& frame, int64_t nowMs);
    void queue(const std::vector<uint8_t>& bytes, int64_t dueMs);

    mutable std::recursive_mutex mutex_;
    ProgrammerConfig config_;
    LineSettings device_;
    LineSettings pc_;
    bool hasPendingLine_ = false;
    LineSettings pendingLine_;
    int64_t pendingLineAtMs_ = 0;
    bool break_ = false;
    bool passthrough_ = false;
    Decoder* decoder_ = nullptr;
    std::vector<uint8_t> rx_;   // bytes of a frame not yet complete
    int64_t lastRxMs_ = 0;
    std::vector<Pending> out_;
    int timeoutWord_ = -1;
    FaultTable faults_;
    std::vector<FrameHandler> handlers_ = std::vector<FrameHandler>(256);
    std::vector<LogEntry> log_;
    std::vector<PacketLogEntry> packets_;
    std::function<void(const LogEntry&)> observer_;
};

} // namespace devsim
