#pragma once
// Serves an Endpoint on a pseudo-terminal, so that the program's real serial code can talk to
// the simulator: the slave is linked as <program folder>/ports/COMn, which the port list
// resolves like any other port.
//
// A pty carries bytes but no line: baud rate, stop bits and breaks do not exist on it. The
// master is therefore put in packet mode and the slave in external-processing mode (EXTPROC):
// the kernel then reports every tcsetattr() on the slave -- also one that changes nothing -- and
// every flush to the master as a one-byte status packet. The transport reads the slave's
// settings back after each such report and hands them to the Endpoint. A break stays invisible;
// since every link reset of the program ends by setting the line back to 19200, that event is
// passed on as a break followed by the new line.
//
// Limits of the kernel's reporting: the status is a set of flags, so changes made one after the
// other before the transport reads coalesce into one report (the settings read back are the
// last ones), and a pending status is read before data already queued. The program always
// waits for an answer before it changes the line, so neither reorders anything it relies on.
//
// Everything runs on the transport's own thread in wall time; the Endpoint is only called with
// the transport's lock held, which withEndpoint() and waitFor() take too.
//
// Paced (setPaced), the pty runs as fast as a real line at the PC's present settings: every
// byte, either way, crosses in its bit times (a start bit, eight data bits, the stop bits), one
// after the other in each direction. The bytes from the PC reach the Endpoint when their last
// bit would have arrived; its answers reach the PC the same way. A purge drops what is still
// on the line, as the UART's buffers would.
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devsim/endpoint.h"

namespace devsim {

class PtyTransport {
public:
    explicit PtyTransport(Endpoint& endpoint);
    ~PtyTransport();  // stop()
    PtyTransport(const PtyTransport&) = delete;
    PtyTransport& operator=(const PtyTransport&) = delete;

    // Opens the pty, links <programDir>/ports/COM<comNumber> to its slave and starts serving.
    // An existing link there is replaced only when it leads nowhere (left by a simulator that
    // was killed). False, with the reason in *error, when anything fails.
    bool start(const QString& programDir, int comNumber, std::string* error);
    // Stops the thread, removes the link (if it is still ours) and closes the pty. Idempotent.
    void stop();
    bool running() const { return thread_.joinable(); }

    // Paces the line (see above). Off by default; set before start().
    void setPaced(bool on) { paced_ = on; }
    // What the paced line has carried since start().
    struct LineUse {
        int64_t fromPc = 0;    // bytes
        int64_t toPc = 0;      // bytes
        int64_t busyNs = 0;    // the bit times of all of them
    };
    LineUse lineUse();

    std::string slavePath() const { return slavePath_; }
    QString linkPath() const { return linkPath_; }

    // Runs fn with the endpoint while the transport is kept from calling it.
    void withEndpoint(const std::function<void(Endpoint&)>& fn);
    // Waits until pred(endpoint) holds (checked now and after every event the transport
    // handles) or timeoutMs of wall time pass; returns the last result of pred.
    bool waitFor(const std::function<bool(Endpoint&)>& pred, int timeoutMs);

private:
    void run();
    void handleStatus(uint8_t status, int64_t nowNs);
    void receive(const uint8_t* data, size_t n, int64_t nowNs);
    void deliverInput(int64_t nowNs);
    void flushOutput(int64_t nowNs);
    int64_t nextEventNs() const;   // the next paced arrival or answer due; -1 for none
    int64_t byteNs() const;
    void removeLink();
    void closeAll();

    Endpoint& endpoint_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
    int master_ = -1;
    int slave_ = -1;       // kept open so that the master never sees a hang-up between sessions
    int wake_[2] = {-1, -1};
    std::string slavePath_;
    QString linkPath_;
    std::vector<uint8_t> pending_;  // answer bytes due but not yet taken by the pty

    // Pacing.
    struct Crossing {
        std::vector<uint8_t> bytes;
        int64_t arrivesNs;
    };
    bool paced_ = false;
    LineSettings line_;                 // the PC's line as last read back
    std::deque<Crossing> inbound_;      // from the PC, still on the line
    std::deque<Crossing> outbound_;     // answers, still on the line (one byte each)
    int64_t inboundFreeNs_ = 0;         // when the line from the PC is free again
    int64_t outboundFreeNs_ = 0;
    LineUse use_;
};

} // namespace devsim
