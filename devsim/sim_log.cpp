#include "devsim/sim_log.h"

#include <cstdio>

namespace devsim {

const char* kindName(LogEntry::Kind kind)
{
    switch (kind) {
    case LogEntry::Kind::Frame: return "Frame";
    case LogEntry::Kind::Unknown: return "Unknown";
    case LogEntry::Kind::Garbage: return "Garbage";
    case LogEntry::Kind::Garbled: return "Garbled";
    case LogEntry::Kind::ToDecoder: return "ToDecoder";
    case LogEntry::Kind::Line: return "Line";
    case LogEntry::Kind::Break: return "Break";
    case LogEntry::Kind::Purge: return "Purge";
    case LogEntry::Kind::Lost: return "Lost";
    case LogEntry::Kind::LinkReset: return "LinkReset";
    }
    return "?";
}

std::string hex(const std::vector<uint8_t>& bytes)
{
    std::string s;
    char b[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", bytes[i]);
        s += b;
    }
    return s;
}

std::string describe(const LogEntry& e)
{
    char head[64];
    std::snprintf(head, sizeof head, "%lld ms %d/%d %s", static_cast<long long>(e.timeMs),
                  e.line.baud, e.line.stopBits, kindName(e.kind));
    std::string s = head;
    if (e.kind == LogEntry::Kind::Break)
        s += e.on ? " on" : " off";
    if (!e.bytes.empty())
        s += " " + hex(e.bytes);
    return s;
}

} // namespace devsim
