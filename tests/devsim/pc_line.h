#pragma once
// The PC's end of the line in the simulator tests: raw frames out, answers in, through the
// in-process port in virtual time (the program's own decoder commands are tested elsewhere).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "devsim/in_process_port.h"
#include "devsim/resident_decoder.h"

namespace testsupport {

using Bytes = std::vector<uint8_t>;

class PcLine {
public:
    explicit PcLine(devsim::InProcessSim& sim) : sim_(sim), port_(platform::makeSerialPort())
    {
        std::string error;
        EXPECT_TRUE(port_->open("COM1", &error)) << error;
        EXPECT_TRUE(port_->setLine(19200, 1));
    }

    // Writes bytes and reads n answer bytes within timeoutMs; what came (fewer on a time-out).
    Bytes ask(const Bytes& out, size_t n, int timeoutMs = 2000)
    {
        EXPECT_EQ(port_->write(out.data(), out.size(), 3000), platform::IoStatus::Ok);
        Bytes in(n);
        const platform::ReadResult r = port_->read(in.data(), n, timeoutMs);
        in.resize(r.count);
        return in;
    }

    // A service-mode frame with the three DCC bytes: the programmer's two answer bytes.
    Bytes service(uint8_t b1, uint8_t b2, uint8_t b3) { return ask({0x70, 0x05, b1, b2, b3}, 2); }
    // Direct-mode packets for CV cv (1..1024).
    Bytes verifyBit(int cv, int bit, int value)
    {
        return service(uint8_t(0x78 | ((cv - 1) >> 8)), uint8_t(cv - 1), uint8_t(0xE0 | (value << 3) | bit));
    }
    Bytes writeByte(int cv, uint8_t value)
    {
        return service(uint8_t(0x7C | ((cv - 1) >> 8)), uint8_t(cv - 1), value);
    }
    // The CV read bit by bit as the program does: -1 when a bit acknowledges neither value.
    int readCv(int cv)
    {
        int value = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if (verifyBit(cv, bit, 0) == Bytes{'b', 'x'})
                continue;
            if (verifyBit(cv, bit, 1) != Bytes{'b', 'x'})
                return -1;
            value |= 1 << bit;
        }
        return value;
    }

    // The link handshake up to the select: the code into CV8, the programmer to 115200 baud,
    // link start, one poll at polarity p, select with the answer + 1. True when every step
    // got its answer.
    bool link(uint8_t p = 0xA0, uint8_t code = 254)
    {
        if (writeByte(8, code) != Bytes{'b', 'x'} || ask({0x91, 0x03, 0x0F}, 1) != Bytes{'c'})
            return false;
        port_->setLine(115200, 2);
        if (ask({0x80, 0x02}, 1) != Bytes{'b'})
            return false;
        const Bytes answer = ask({0x8A, 0x03, p}, 1, 30);
        if (answer.size() != 1)
            return false;
        return ask({0x81, 0x03, uint8_t(answer[0] + 1)}, 1) == Bytes{'b'};
    }
    // The link reset: break, then the line back to 19200.
    void reset()
    {
        port_->setBreak(true);
        sim_.clock().sleepMs(200);
        port_->setBreak(false);
        port_->setLine(19200, 1);
    }

    platform::SerialPort& port() { return *port_; }

private:
    devsim::InProcessSim& sim_;
    std::unique_ptr<platform::SerialPort> port_;
};

// A simulator with one of the maker's decoders on the track, linked at 115200 baud, its log
// cleared: ready for resident commands.
struct LinkedDecoder {
    explicit LinkedDecoder(devsim::ResidentDecoderConfig config)
        : decoder(sim.putOnTrack<devsim::ResidentDecoder>(std::move(config))), pc(sim)
    {
        EXPECT_TRUE(pc.link());
        decoder.clearLog();
    }
    devsim::InProcessSim sim;
    devsim::ResidentDecoder& decoder;
    PcLine pc;
};

} // namespace testsupport
