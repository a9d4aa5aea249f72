#pragma once
// A programmer in memory, for the models that take a Programmer (the CV list operations, the
// PTV2 window's decoder side, the single-CV panel): one decoder, whose CVs are its CV image in
// its controller memory (CV n at imageAddress + n - 1, for service mode and memory reads alike),
// its identity, and refusals scripted by field. Every call that matters is logged in order.
//
//   testsupport::MemoryProgrammer p;             // a PTV2 of 167 CVs, every CV 1, not linked
//   p.cv(3) = 7;  p.refusedCV = 5;                // CV5 neither reads nor takes a write
//   list.ReadCVList(p, {});  p.log                // {"station off", "identify", "service mode", "read CV3", ...}
#include <QString>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "link/programmer.h"

namespace testsupport {

class MemoryProgrammer : public Programmer {
public:
    MemoryProgrammer() = default;
    MemoryProgrammer(const MemoryProgrammer&) = delete;
    MemoryProgrammer& operator=(const MemoryProgrammer&) = delete;

    // The decoder's identity.
    int kind = 1;
    QString name = QStringLiteral("PTV2");
    QString line = QStringLiteral("PTV2 v2.2.0");
    int imageAddress = 0x100;
    int cvCount = 167;
    // Its controller memory: the CV image at imageAddress, room for CV1..CV1024, every CV 1.
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x100 + kLastServiceCV, 1);

    // Refusals.
    bool programmerAnswers = true;   // false: the identification at 57600 baud fails
    bool resetWorks = true;          // false: the reset packet that starts service mode fails
    int refusedCV = 0;               // a CV number that neither reads nor takes a write
    bool linkWorks = true;           // false: no handshake, no identity

    // What it was asked.
    std::vector<std::string> log;
    std::vector<std::string>* calls = &log;       // where the calls go (a test may interleave its own)
    std::vector<std::pair<QString, int>> links;   // handshakes: (baud, code)
    std::vector<std::pair<int, int>> reads;       // memory reads: (address, length)
    std::vector<std::pair<int, int>> writes;      // service-mode writes: (wire number, value)
    int serviceModeResets = 0;                    // reset packets
    int busyDepth = 0;                            // ShowBusy on less off

    int linked = 0;   // 1 while a decoder is linked

    // CV n's place in the memory image.
    uint8_t& cv(int number) { return memory.at(size_t(imageAddress + number - 1)); }

    int BeginServiceMode(bool identify) override;
    int ReadCV(int cv) override;
    int ReadCVBits(int cv) override;
    int WriteCVByte(int cv, uint8_t value) override;
    void StationOff() override;
    void ShowBusy(bool on) override { busyDepth += on ? 1 : -1; }

    int LinkDecoderHandshake(const QString& baud, uint8_t code, uint16_t dccTimeOut) override;
    bool HasLinkedDecoder() override { return linked == 1; }
    int ReadDecoderIdentity(DecoderIdentity& id) override;
    void EndDecoderLink() override;
    void Purge() override { said("purge"); }

    int ReadMemory(uint8_t* buf, uint16_t addr, int len) override;

private:
    void said(const std::string& call) { calls->push_back(call); }
    // The memory cell of wire number cv, or nullptr where the decoder answers nothing.
    uint8_t* serviceCell(int cv);
};

} // namespace testsupport
