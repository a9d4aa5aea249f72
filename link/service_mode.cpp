// DCC service mode, direct mode (NMRA S-9.2.3), through the programmer: each packet's three
// instruction bytes go in a 'p' frame, and the programmer answers 'b' (taken), then 'x' when the
// decoder acknowledged the packet and 'y' when it did not. A CV is read as eight bit
// verifications, written as one byte write. CV numbers travel as wire numbers, CV number - 1,
// in ten bits: CV1..CV1024.
//
// Writing a list has one home here, WriteServiceCVs (link/programmer.h): the decoder forms'
// list write, the PTV2 window's write of what differs and the single-CV panel each give it their
// CVs and options.
#include "link/prog.h"
#include "platform/clock.h"
#include "platform/pump.h"

namespace {

constexpr uint8_t kServiceFrame = 'p';
// Direct-mode instructions, with the CV's bits 9..8 to come.
constexpr uint8_t kBitOperation = 0x78;
constexpr uint8_t kWriteByte = 0x7C;
// The third byte of a bit verification: 111 0 d bbb.
constexpr uint8_t kVerifyBit = 0xE0;

constexpr uint8_t kAccepted = 'b';
constexpr uint8_t kAcknowledged = 'x';
constexpr uint8_t kNotAcknowledged = 'y';

// How long a packet's answer is waited for. (Not kWriteTimeoutMs: inside PROG's members that
// name is the port write's own limit, which would hide one declared here.)
constexpr int kVerifyTimeoutMs = 2000;
constexpr int kWriteAnswerTimeoutMs = 1000;
// The decoder's time to enter service mode after the reset packet.
constexpr int kResetSettleMs = 150;

constexpr int kLastWireNumber = Programmer::kLastServiceCV - 1;

bool wireNumberFits(int cv)
{
    return cv >= 0 && cv <= kLastWireNumber;
}

} // namespace

int PROG::ServicePacket(uint8_t instruction, int cv, uint8_t third, int timeoutMs)
{
    if (Ping() != 0)
        return -1;
    Purge();
    const uint8_t frame[] = {kServiceFrame, 0x05, uint8_t(instruction | ((cv >> 8) & 3)), uint8_t(cv & 0xFF), third};
    uint8_t answer[2] = {0xFF, 0xFF};
    if (!Write(frame, sizeof frame)) {
        Purge();
        return -1;
    }
    if (!ReadAnswer(answer, 2, timeoutMs) || answer[0] != kAccepted)
        return -1;
    return answer[1];
}

int PROG::VerifyCVBit(int cv, uint8_t bit, uint8_t* out)
{
    platform::PortOperation op;
    if (!op || !wireNumberFits(cv) || bit > 7)
        return -1;
    // The bit is asked as 0 first; a decoder that denies 0 is asked for 1.
    for (uint8_t d = 0; d <= 1; ++d) {
        const int answer = ServicePacket(kBitOperation, cv, uint8_t(kVerifyBit | (d << 3) | bit), kVerifyTimeoutMs);
        if (answer == kAcknowledged) {
            if (out)
                *out = d;
            return 0;
        }
        if (answer != kNotAcknowledged)
            return -1;
    }
    return -1;
}

int PROG::ReadCV(int cv)
{
    platform::PortOperation op;
    if (!op || !wireNumberFits(cv))
        return -1;
    Purge();
    if (SendResetPacket() != 0)
        return -1;
    return ReadCVBits(cv);
}

int PROG::ReadCVBits(int cv)
{
    int value = 0;
    for (uint8_t bit = 0; bit < 8; ++bit) {
        uint8_t b = 0;
        if (VerifyCVBit(cv, bit, &b) != 0)
            return -1;
        value |= b << bit;
    }
    return value;
}

int PROG::ResetServiceMode()
{
    platform::PortOperation op;
    if (!op || Ping() != 0)
        return -1;
    return SendResetPacket();
}

int PROG::SendResetPacket()
{
    static const uint8_t resetPacket[] = {0x00, 0x00};
    if (SendDCCPacket(resetPacket, sizeof resetPacket) != 0)
        return -1;
    platform::clock().sleepMs(kResetSettleMs);
    return 0;
}

int PROG::WriteCVByte(int cv, uint8_t value)
{
    platform::PortOperation op;
    if (!op || !wireNumberFits(cv))
        return -1;
    return ServicePacket(kWriteByte, cv, value, kWriteAnswerTimeoutMs) == kAcknowledged ? 0 : -1;
}

QString Programmer::ServiceRangeText(int number)
{
    return QStringLiteral("CV#%1 вне диапазона 1..%2").arg(number).arg(kLastServiceCV);
}

int PROG::BeginServiceMode(bool identify)
{
    platform::PortOperation op;
    if (!op)
        return -1;
    emit stopStation();
    if (identify
        && IdentifyProgrammer(&ProgrammerName, &ProgrammerVerMajor, &ProgrammerVerMinor, QStringLiteral("57600")) != 0) {
        // The station may be switched on again instead.
        emit enabledChanged(LinkField::StationSwitch, true);
        return -1;
    }
    if (ResetServiceMode() != 0)
        return -1;
    Purge();
    return 0;
}

void PROG::StationOff()
{
    emit stopStation();
}

void PROG::ShowBusy(bool on)
{
    emit busy(on);
}

int WriteServiceCVs(Programmer& programmer, const CVListWrite& write, const CVListProgress& progress)
{
    const BusyScope busy(programmer);
    platform::PortOperation op;
    if (!op)
        return -1;
    for (const ServiceCV& cv : write.cvs) {
        if (cv.number > Programmer::kLastServiceCV) {
            if (progress.refused)
                progress.refused(cv.number);
            return -1;
        }
    }
    if (programmer.BeginServiceMode(write.identifyProgrammer) != 0)
        return -1;
    if (progress.started)
        progress.started();
    const auto tell = [](const CVListProgress::PerCV& what, const ServiceCV& cv) {
        if (what)
            what(cv.number, cv.value);
    };
    int result = 0;
    for (const ServiceCV& cv : write.cvs) {
        if (cv.readOnly)
            continue;
        const size_t index = size_t(cv.number - 1);
        if (index < write.current.size() && write.current[index] == cv.value) {
            tell(progress.unchanged, cv);
            continue;
        }
        tell(progress.writing, cv);
        if (write.pumpEachCV)
            platform::pumpMessages(1);
        if (programmer.WriteCVByte(cv.number - 1, cv.value) != 0) {
            tell(progress.failed, cv);
            if (write.pauseOnErrorMs > 0)
                platform::clock().sleepMs(write.pauseOnErrorMs);
            result = -2;
            break;
        }
        tell(progress.written, cv);
        ++result;
    }
    if (write.stationOffAfter)
        programmer.StationOff();
    return result;
}
