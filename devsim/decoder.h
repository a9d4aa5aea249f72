#pragma once
// A decoder on the programmer's track, as the simulated programmer reaches it: through DCC
// service-mode packets, through the link handshake (start, poll, select), and, once linked,
// through a transparent byte stream at the link baud. The programmer owns the wire; a decoder
// only decides what to answer.
#include <cstddef>
#include <cstdint>

namespace devsim {

class Programmer;

class Decoder {
public:
    virtual ~Decoder() = default;

    // A direct-mode service packet (three instruction bytes, no error byte) on the programming
    // track. True when the decoder acknowledges it.
    virtual bool servicePacket(const uint8_t* packet, size_t n, int64_t nowMs) = 0;

    // The programmer started the link on the track (before it polls).
    virtual void linkStarted(int64_t nowMs) = 0;

    // The link poll: P is 0xA0 or 0xB0 (the track polarity tried). Returns the answer byte, or
    // -1 when the decoder stays silent at this polarity.
    virtual int linkPoll(uint8_t p, int64_t nowMs) = 0;

    // The programmer selected linkId on the track: from now on every byte from the PC reaches
    // onLinkBytes (a decoder that is not the one selected just stays silent).
    virtual void linkSelected(uint8_t linkId, int64_t nowMs) = 0;

    // Bytes from the PC while linked. The decoder answers through programmer.send().
    virtual void onLinkBytes(Programmer& programmer, const uint8_t* data, size_t n, int64_t nowMs) = 0;

    // The link ended (break or the line back to 19200 baud).
    virtual void linkEnded(int64_t nowMs) = 0;
};

} // namespace devsim
