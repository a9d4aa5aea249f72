/*
 * Implements the in-memory programmer. Every service-mode read and write goes through serviceCell,
 * which maps wire number cv (the CV number minus one) to memory[imageAddress + cv], and every call
 * first records its name through said. BeginServiceMode and ReadCV count reset packets and drop
 * the link, LinkDecoderHandshake sets it and EndDecoderLink clears it. The refusal fields turn
 * calls into -1 or 0 results.
 */
#include "support/memory_programmer.h"

#include <cstring>

namespace testsupport {

uint8_t* MemoryProgrammer::serviceCell(int cv)
{
    // Wire number 0 is CV1; with imageAddress 0x100, cv 2 is CV3 at memory[0x102].
    const int number = cv + 1;
    const long at = long(imageAddress) + cv;
    // A refused CV, a CV above kLastServiceCV and a cell off the vector all give nullptr, which
    // the read and write calls turn into -1.
    if (number < 1 || number > kLastServiceCV || number == refusedCV || at < 0 || at >= long(memory.size()))
        return nullptr;
    return &memory[size_t(at)];
}

int MemoryProgrammer::BeginServiceMode(bool identify)
{
    StationOff();
    if (identify) {
        said("identify");
        if (!programmerAnswers)
            return -1;
    }
    said("service mode");
    if (!resetWorks)
        return -1;
    ++serviceModeResets;
    linked = 0;   // the programmer has left the decoder link
    return 0;
}

int MemoryProgrammer::ReadCV(int cv)
{
    if (!resetWorks)
        return -1;
    ++serviceModeResets;
    linked = 0;
    return ReadCVBits(cv);
}

int MemoryProgrammer::ReadCVBits(int cv)
{
    said("read CV" + std::to_string(cv + 1));
    const uint8_t* cell = serviceCell(cv);
    return cell ? *cell : -1;
}

int MemoryProgrammer::WriteCVByte(int cv, uint8_t value)
{
    said("write CV" + std::to_string(cv + 1) + "=" + std::to_string(value));
    // The write is recorded before the refusal check, so a refused write still appears in writes.
    writes.emplace_back(cv, value);
    uint8_t* cell = serviceCell(cv);
    if (!cell)
        return -1;
    *cell = value;
    return 0;
}

void MemoryProgrammer::StationOff()
{
    said("station off");
}

int MemoryProgrammer::LinkDecoderHandshake(const QString& baud, uint8_t code, uint16_t)
{
    said("link " + baud.toStdString());
    links.emplace_back(baud, code);
    if (!linkWorks)
        return -1;
    linked = 1;
    return 0;
}

int MemoryProgrammer::ReadDecoderIdentity(DecoderIdentity& id)
{
    said("identity");
    // A refused link returns 0 and leaves id untouched.
    if (!linkWorks)
        return 0;
    id = {kind, imageAddress, cvCount, line, name};
    return 1;
}

void MemoryProgrammer::EndDecoderLink()
{
    said("forget");
    linked = 0;
}

int MemoryProgrammer::ReadMemory(uint8_t* buf, uint16_t addr, int len)
{
    said("read");
    reads.emplace_back(addr, len);
    // Only lengths 1..256 are accepted; addr + len is summed in size_t, so a read that runs past
    // the end of memory is refused rather than wrapped.
    if (len < 1 || len > 256 || size_t(addr) + size_t(len) > memory.size())
        return 0;
    std::memcpy(buf, memory.data() + addr, size_t(len));
    return 1;
}

} // namespace testsupport
