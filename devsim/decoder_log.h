#pragma once
// What a simulated decoder received and what it did with it, in order, for assertions: its
// service-mode packets, its polls and its resident commands over the link with their data.
#include <cstdint>
#include <vector>

namespace devsim {

struct DecoderLogEntry {
    enum class Kind {
        Service,   // a direct-mode packet: bytes = its three bytes; cv, acked, took
        Poll,      // a poll byte over the link: bytes = the byte; acked = answered
        Command,   // a resident command: bytes = its five header bytes, data = its data block
        Unknown,   // a byte that starts no command, or a command this decoder does not have
        Stale,     // a command or data block left incomplete too long, dropped
        Restart,   // the decoder restarted (mode taken from the loader mark again)
    };
    Kind kind = Kind::Command;
    int64_t timeMs = 0;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> data;
    int cv = 0;               // Service: the CV addressed, 1..1024
    bool acked = false;       // Service: acknowledged; Poll: answered
    bool took = false;        // a write or erase that changed the decoder (a service write that
                              // was stored, a program / erase / flash write that was carried out)
    bool refused = false;     // Command: answered 0xEE (fault rule, or the code that runs is there)
    bool crossesPage = false; // a sound-flash page write running over a 256-byte page (it wraps)
    bool beyondEnd = false;   // a sound-flash address at or past the flash's end (it wraps)

    uint8_t command() const { return bytes.empty() ? 0 : bytes[0]; }
};

} // namespace devsim
