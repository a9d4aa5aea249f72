#pragma once
// What sits at the far end of the serial line in the simulator: it is fed the bytes the PC
// sends and every change of the line, and it queues its answers with the (simulator) time at
// which they are due. Both transports drive an Endpoint: the in-process port in virtual time,
// the pseudo-terminal in wall time.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace devsim {

struct LineSettings {
    int baud = 19200;
    int stopBits = 1;
    bool operator==(const LineSettings&) const = default;
};

class Endpoint {
public:
    virtual ~Endpoint() = default;

    // The PC applied line settings (also when they did not change).
    virtual void onLine(const LineSettings& line, int64_t nowMs) = 0;
    // The PC raised (true) or released (false) a break. Not seen on a pty, where the fall
    // back to 19200 stands for it.
    virtual void onBreak(bool on, int64_t nowMs) = 0;
    // Bytes from the PC, received at nowMs with the line as it then was.
    virtual void onBytes(const uint8_t* data, size_t n, int64_t nowMs) = 0;
    // The PC discarded everything pending on the line (answers not yet read are lost).
    virtual void onPurge(int64_t nowMs) { (void)nowMs; }

    // Answer bytes due at or before nowMs, in order; removed from the queue.
    virtual std::vector<uint8_t> takeOutput(int64_t nowMs) = 0;
    // When the next queued answer byte is due, or -1 when none is queued.
    virtual int64_t nextOutputMs() const = 0;
};

} // namespace devsim
