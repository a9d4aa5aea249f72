#pragma once
// What the simulated programmer saw, in order: every frame with the line it came in on and the
// (simulator) time, and every line event. Tests assert exact sequences against it; the devsim
// program prints it.
#include <cstdint>
#include <string>
#include <vector>

#include "devsim/endpoint.h"

namespace devsim {

struct LogEntry {
    enum class Kind {
        Frame,       // a complete frame the programmer understood and handled
        Unknown,     // a complete frame with a command the programmer does not handle (no answer)
        Garbage,     // bytes the frame parser threw away (length byte < 2 or absurd, or a stale
                     // partial frame) before it found the next frame start
        Garbled,     // bytes sent while the PC's line differed from the device's: unreadable
        ToDecoder,   // bytes passed through to the linked decoder
        Line,        // the PC applied line settings (line = the new settings)
        Break,       // the PC raised (on) or released (!on) a break
        Purge,       // the PC purged the line
        Lost,        // answer bytes the PC could not read (its line differed from the device's)
        LinkReset,   // the device went back to 19200 baud and programmer mode
    };
    Kind kind = Kind::Frame;
    int64_t timeMs = 0;
    LineSettings line;           // the PC's line when the entry was made
    std::vector<uint8_t> bytes;  // the frame or the bytes concerned
    bool on = false;             // Break only

    uint8_t command() const { return bytes.empty() ? 0 : bytes[0]; }
};

// One DCC packet the programmer was given to put on the track (without the error byte).
struct PacketLogEntry {
    int64_t timeMs = 0;
    std::vector<uint8_t> bytes;
};

const char* kindName(LogEntry::Kind kind);
// "12 ms 19200/1 Frame 7A 02" and the like: one line per entry.
std::string describe(const LogEntry& entry);
std::string hex(const std::vector<uint8_t>& bytes);

} // namespace devsim
