#pragma once
// The simulator inside the test process: a platform::SerialPort bound to an Endpoint and a
// virtual clock, and an RAII set-up (InProcessSim) that makes every port the program creates
// one of these. Nothing here sleeps in wall time: a read that waits moves the virtual clock to
// the moment the answer is due, or to its deadline.
// With FONARIX_SIM_TRACE naming a file, the ports append what crosses the line to it.
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "devsim/endpoint.h"
#include "devsim/programmer.h"
#include "platform/clock.h"
#include "platform/serial_port.h"

namespace devsim {

// What the simulated machine offers: which "COMn" exist, which are held by someone else, which
// rates the driver refuses, and whether the adapter has been pulled out. Shared by all ports
// of one simulator (and outliving it, so a port kept after the simulator ends just fails).
struct SimPorts {
    Endpoint* endpoint = nullptr;              // null once the simulator is gone
    platform::VirtualClock* clock = nullptr;
    std::set<int> available = {1};             // COM numbers that exist
    std::set<int> busy;                        // exist but are held by another program
    std::set<int> refusedBauds;                // setLine fails for these rates
    bool unplugged = false;                    // every operation fails (the adapter is gone)
    std::set<int> openNumbers;                 // opened by ports of this simulator (exclusive)
    int opens = 0;                             // successful opens, for tests
};

class InProcessPort : public platform::SerialPort {
public:
    explicit InProcessPort(std::shared_ptr<SimPorts> sim);
    ~InProcessPort() override;

    bool open(const std::string& comName, std::string* error) override;
    void close() override;
    bool isOpen() const override;
    bool setLine(int baud, int stopBits) override;
    int baud() const override { return baud_; }
    int stopBits() const override { return stopBits_; }
    bool setBreak(bool on) override;
    void purge() override;
    platform::IoStatus write(const uint8_t* data, size_t n, int timeoutMs) override;
    platform::ReadResult read(uint8_t* buf, size_t n, int timeoutMs) override;

    int number() const { return number_; }

private:
    bool usable() const;
    void collect(int64_t nowMs);

    std::shared_ptr<SimPorts> sim_;
    int number_ = 0;  // 0 while closed
    int baud_ = 19200;
    int stopBits_ = 1;
    std::string rx_;  // answer bytes that reached the PC and were not read yet
};

// Installs the simulator for the lifetime of the object: a virtual clock as platform::clock(),
// and a serial-port factory whose ports reach the simulated programmer. Uninstalls both on
// destruction. One at a time.
class InProcessSim {
public:
    explicit InProcessSim(ProgrammerConfig config = {});
    ~InProcessSim();
    InProcessSim(const InProcessSim&) = delete;
    InProcessSim& operator=(const InProcessSim&) = delete;

    platform::VirtualClock& clock() { return clock_; }
    Programmer& programmer() { return programmer_; }
    SimPorts& ports() { return *ports_; }

    // Shorthands.
    int64_t now() const { return const_cast<platform::VirtualClock&>(clock_).nowMs(); }
    void setAvailable(std::set<int> numbers) { ports_->available = std::move(numbers); }
    void setBusy(int number, bool busy);
    void refuseBaud(int baud) { ports_->refusedBauds.insert(baud); }
    void unplug(bool gone = true) { ports_->unplugged = gone; }

    // Puts a decoder made from args on the programmer's track, owned by the simulator (the one
    // there before is taken off):  auto& d = sim.putOnTrack<ResidentDecoder>(soundDecoderConfig());
    template <class D, class... Args>
    D& putOnTrack(Args&&... args)
    {
        auto decoder = std::make_unique<D>(std::forward<Args>(args)...);
        D& d = *decoder;
        programmer_.setDecoder(&d);
        decoder_ = std::move(decoder);
        return d;
    }
    // Takes the decoder off the track (nothing answers there any more).
    void clearTrack();

private:
    platform::VirtualClock clock_;
    Programmer programmer_;
    std::shared_ptr<SimPorts> ports_;
    std::unique_ptr<Decoder> decoder_;
};

} // namespace devsim
