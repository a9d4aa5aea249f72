#pragma once
// The serial line to the programmer: the few operations the link needs and nothing more.
// Two implementations: the real one over Qt SerialPort (qt_serial_port.cpp) and the simulator's
// in-process port with virtual time (devsim/). The link reaches the one in force through
// makeSerialPort(), which tests redirect with setSerialPortFactory().
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

enum class IoStatus {
    Ok,       // everything asked for was done
    Timeout,  // the deadline passed first (for reads: fewer bytes arrived than asked for)
    Failed,   // the port is gone or the system refused the call
};

struct ReadResult {
    IoStatus status = IoStatus::Failed;
    size_t count = 0;  // bytes stored, also on a time-out
};

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens the port named "COMn" exclusively. On failure returns false and puts the
    // system's text (strerror or the port layer's own words) into *error.
    virtual bool open(const std::string& comName, std::string* error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // 8 data bits, no parity, no flow control, DTR and RTS off, with the given baud rate
    // and stop bits (1 or 2). Always applies the settings, even when they are unchanged, so
    // that a peer on a pseudo-terminal sees every link reset.
    virtual bool setLine(int baud, int stopBits) = 0;
    virtual int baud() const = 0;
    virtual int stopBits() const = 0;

    // Holds the line in the break condition (true) or releases it (false).
    virtual bool setBreak(bool on) = 0;

    // Discards everything pending in both directions.
    virtual void purge() = 0;

    // Writes all n bytes within timeoutMs.
    virtual IoStatus write(const uint8_t* data, size_t n, int timeoutMs) = 0;

    // Reads exactly n bytes into buf within timeoutMs. Bytes that arrived before the call are
    // never lost: the line is buffered from the moment the port is open until purge().
    virtual ReadResult read(uint8_t* buf, size_t n, int timeoutMs) = 0;

    // Told once when the device goes away while the port is open (an adapter unplugged, the
    // simulator ended): the port has closed itself by then. It runs from the event loop, and
    // never while a port operation is running (platform::portBusy()), so that it cannot cut
    // into a command halfway. A port that cannot go away never tells.
    virtual void setLostHandler(std::function<void()> handler) { (void)handler; }
};

using SerialPortFactory = std::function<std::unique_ptr<SerialPort>()>;

// A new, closed port of the kind in force (the Qt one unless a factory was set).
std::unique_ptr<SerialPort> makeSerialPort();
// Installs the factory for new ports; an empty function restores the Qt one.
void setSerialPortFactory(SerialPortFactory factory);

// The real port over Qt SerialPort, closed (qt_serial_port.cpp).
std::unique_ptr<SerialPort> makeQtSerialPort();

} // namespace platform
