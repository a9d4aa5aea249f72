// The commands a linked decoder's resident code answers, passed straight through by the
// programmer: its controller memory, RAM buffer and flash pages, the sound flash of a sound
// decoder, the poll that finds it in step, and the connection that reads what it is.
//
// A command is a five-byte header (lengths in one byte, 256 as 0; controller addresses 16-bit
// and sound-flash addresses 24-bit, high byte first; bytes the decoder does not read go as 0),
// then, for the two block writes, the data after the decoder's first 0xAA. The answer is read
// from a line that keeps every byte since the last purge, so a fast answer is never lost
// between the write and the read; after a time-out the line is purged, so that a late answer
// cannot be taken for the next command's (the flash page write excepted, as it always was).
#include <algorithm>
#include <cstring>

#include "link/prog.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/pump.h"

namespace {

// Command bytes.
constexpr uint8_t kReadMemory = '0';
constexpr uint8_t kReadInfoBlock = '1';
constexpr uint8_t kLoadBuffer = '3';
constexpr uint8_t kProgramBuffer = '8';
constexpr uint8_t kErasePage = '6';
constexpr uint8_t kCheckCVs = '<';
constexpr uint8_t kReadFlash = 0x03;
constexpr uint8_t kWriteFlashByte = 0x02;
constexpr uint8_t kEraseSector = 0xD8;
constexpr uint8_t kWriteFlashPage = 0x12;

// Answers.
constexpr uint8_t kDone = 0xAA;
constexpr uint8_t kPollAnswerA = 0xA2;
constexpr uint8_t kPollAnswerB = 0xB2;

// Time limits, in milliseconds.
constexpr int kCommandTimeoutMs = 2000;
constexpr int kFlashByteTimeoutMs = 5000;
constexpr int kCheckTimeoutMs = 1000;
constexpr int kPollTimeoutMs = 100;

// The poll: three answers in a row are a decoder in step; 100 polls, or 20 silent ones in a
// row, are none.
constexpr int kPollsMax = 100;
constexpr int kPollsGood = 3;
constexpr int kPollsSilent = 20;

// The drain before a connection takes what is left of earlier answers. A line that is still
// talking after this much is not a decoder waiting for a command.
constexpr int kDrainWaitMs = 100;
constexpr int kDrainMaxBytes = 512;
constexpr int kDrainMaxMs = 1000;

// Where a sound image keeps the name of the project it was compiled from.
constexpr uint32_t kProjectNameAddress = 0x1840;
constexpr int kProjectNameLength = 40;

constexpr int kMaxBlock = 256;
// A CV image longer than service mode can address is no image the program can hold.
constexpr int kMaxCVs = 1024;
// The fewest CVs a project's CV set keeps (the project file's own lower bound).
constexpr int kMinProjectCVs = 200;

bool lengthFits(int len)
{
    return len >= 1 && len <= kMaxBlock;
}

uint8_t lengthByte(int len)
{
    return uint8_t(len & 0xFF);   // 256 travels as 0
}

bool isPollAnswer(uint8_t b)
{
    return b == kPollAnswerA || b == kPollAnswerB;
}

// Lets the window repaint while the decoder works; the user's clicks are dropped.
void pumpFiltered()
{
    platform::pumpMessages(1);
}

} // namespace

bool PROG::DecoderCommand(const uint8_t (&header)[5], uint8_t* answer, int answerLength, int timeoutMs,
                          bool purgeFirst, bool purgeOnTimeout)
{
    if (purgeFirst)
        Purge();
    std::memset(answer, 0xFF, size_t(answerLength));
    if (!Write(header, 5)) {
        Purge();
        return false;
    }
    return ReadAnswer(answer, answerLength, timeoutMs, purgeOnTimeout);
}

int PROG::ReadInfoBlock(uint8_t* buf, int n)
{
    platform::PortOperation op;
    if (!op || !buf || !lengthFits(n))
        return -1;
    const uint8_t header[5] = {kReadInfoBlock, lengthByte(n), 0, 0, 0};
    return DecoderCommand(header, buf, n, kCommandTimeoutMs, true) ? n : -1;
}

int PROG::ReadMemory(uint8_t* buf, uint16_t addr, int len)
{
    platform::PortOperation op;
    if (!op || !buf || !lengthFits(len))
        return 0;
    const uint8_t header[5] = {kReadMemory, lengthByte(len), uint8_t(addr >> 8), uint8_t(addr & 0xFF), 0};
    return DecoderCommand(header, buf, len, kCommandTimeoutMs, true) ? 1 : 0;
}

int PROG::LoadBuffer(const uint8_t* data, int len)
{
    platform::PortOperation op;
    if (!op || !data || !lengthFits(len))
        return 0;
    pumpFiltered();
    const uint8_t header[5] = {kLoadBuffer, lengthByte(len), 0, 0, 0};
    uint8_t answer;
    if (!DecoderCommand(header, &answer, 1, kCommandTimeoutMs, false) || answer != kDone)
        return 0;
    // The data follow the decoder's invitation; 0xEE after them is a refusal.
    answer = 0;
    if (!Write(data, len)) {
        Purge();
        return 0;
    }
    if (!ReadAnswer(&answer, 1, kCommandTimeoutMs))
        return 0;
    return answer == kDone ? 1 : 0;
}

int PROG::ProgramBuffer(uint16_t addr, int len)
{
    platform::PortOperation op;
    if (!op || !lengthFits(len))
        return 0;
    pumpFiltered();
    const uint8_t header[5] = {kProgramBuffer, lengthByte(len), uint8_t(addr >> 8), uint8_t(addr & 0xFF), 0};
    uint8_t answer;
    return DecoderCommand(header, &answer, 1, kCommandTimeoutMs, false) && answer == kDone ? 1 : 0;
}

int PROG::ErasePage(uint16_t addr)
{
    platform::PortOperation op;
    if (!op)
        return 0;
    pumpFiltered();
    const uint8_t header[5] = {kErasePage, 0, uint8_t(addr >> 8), uint8_t(addr & 0xFF), 0};
    uint8_t answer;
    return DecoderCommand(header, &answer, 1, kCommandTimeoutMs, false) && answer == kDone ? 1 : 0;
}

int PROG::CheckCVBlock(uint8_t answer[2])
{
    platform::PortOperation op;
    if (!op || !answer)
        return 0;
    const uint8_t header[5] = {kCheckCVs, 0, 0, 0, 0};
    return DecoderCommand(header, answer, 2, kCheckTimeoutMs, true) ? 1 : 0;
}

namespace {

// A sound-flash command header: the command, its byte, the 24-bit address.
void flashHeader(uint8_t (&header)[5], uint8_t command, uint8_t byte, uint32_t addr)
{
    header[0] = command;
    header[1] = byte;
    header[2] = uint8_t((addr >> 16) & 0xFF);
    header[3] = uint8_t((addr >> 8) & 0xFF);
    header[4] = uint8_t(addr & 0xFF);
}

} // namespace

int PROG::ReadFlash(uint8_t* buf, uint32_t addr, int len)
{
    platform::PortOperation op;
    if (!op || !buf || !lengthFits(len))
        return 0;
    pumpFiltered();
    uint8_t header[5];
    flashHeader(header, kReadFlash, lengthByte(len), addr);
    return DecoderCommand(header, buf, len, kCommandTimeoutMs, true) ? 1 : 0;
}

int PROG::WriteFlashByte(uint8_t byte, uint32_t addr)
{
    platform::PortOperation op;
    if (!op)
        return 0;
    pumpFiltered();
    uint8_t header[5];
    flashHeader(header, kWriteFlashByte, byte, addr);
    uint8_t echo;
    return DecoderCommand(header, &echo, 1, kFlashByteTimeoutMs, true) && echo == byte ? 1 : 0;
}

int PROG::EraseFlashSector(uint32_t addr)
{
    platform::PortOperation op;
    if (!op)
        return 0;
    pumpFiltered();
    if (SyncDecoder() != 1)
        return 0;
    Purge();
    uint8_t header[5];
    flashHeader(header, kEraseSector, 0, addr);
    if (!Write(header, 5)) {
        Purge();
        return 0;
    }
    // The erase takes its time: the answer is waited for with the long single-byte read.
    uint8_t answer;
    return ReadByte(&answer) && answer == kDone ? 1 : 0;
}

int PROG::WriteFlashPage(const uint8_t* data, uint32_t addr, int len)
{
    platform::PortOperation op;
    if (!op || !data || !lengthFits(len))
        return 0;
    if (std::all_of(data, data + len, [](uint8_t b) { return b == 0xFF; }))
        return 1;
    pumpFiltered();
    uint8_t header[5];
    flashHeader(header, kWriteFlashPage, lengthByte(len), addr);
    uint8_t answer;
    if (!DecoderCommand(header, &answer, 1, kCommandTimeoutMs, true, false) || answer != kDone)
        return 0;
    answer = 0xFF;
    if (!Write(data, len))
        return 0;
    return ReadAnswer(&answer, 1, kCommandTimeoutMs, false) && answer == kDone ? 1 : 0;
}

int PROG::SyncDecoder()
{
    platform::PortOperation op;
    if (!op)
        return 0;
    Purge();
    const uint8_t poll = uint8_t(LinkId - 2);
    int polls = 0;
    int good = 0;
    int silent = 0;
    while (polls < kPollsMax && good < kPollsGood && silent < kPollsSilent) {
        uint8_t answer = 0xFF;
        ++polls;
        if (!Write(&poll, 1) || !ReadAnswer(&answer, 1, kPollTimeoutMs)) {
            ++silent;
            good = 0;
            continue;
        }
        silent = 0;
        good = isPollAnswer(answer) ? good + 1 : 0;
    }
    if (good >= kPollsGood)
        return 1;
    EndDecoderLink();
    emit enabledChanged(LinkField::SoundUpload, false);
    emit enabledChanged(LinkField::FirmwareUpload, false);
    return 0;
}

void PROG::ShowDecoderLost()
{
    // Said here as well as by the end of the link: a connection that fails before its decoder
    // was ever linked has no link to end.
    const QString text = QString::fromUtf8(decoderinfo::kDecoderLostText);
    EndDecoderLink();
    emit enabledChanged(LinkField::SoundUpload, false);
    Show(LinkField::UpInfo, text);
    Show(LinkField::DnInfo, text);
    EnableDecoderControls(false);
}

int PROG::ConnectSoundDecoder()
{
    platform::PortOperation op;
    if (!op)
        return 0;
    FirmwareIncomplete = false;

    // What is left on the line of earlier answers goes first.
    const int64_t drainEnd = platform::clock().nowMs() + kDrainMaxMs;
    int drained = 0;
    for (uint8_t b; PortUsable() && hPort->read(&b, 1, kDrainWaitMs).status == platform::IoStatus::Ok;) {
        if (++drained >= kDrainMaxBytes || platform::clock().nowMs() >= drainEnd) {
            Purge();
            ShowDecoderLost();
            return 0;
        }
    }

    if (ReadInfoBlock(Info.Buf, int(T_DecoderInfo::kInfoBlockSize)) != int(T_DecoderInfo::kInfoBlockSize)) {
        ShowDecoderLost();
        return 0;
    }
    Info.ParseInfoBlock();
    const decoderinfo::InfoBlockTexts info = decoderinfo::infoBlockTexts(Info);
    Show(LinkField::DnInfo, info.dnInfo);
    Show(LinkField::DnName, info.name);
    Show(LinkField::DnAssemblyEdit, info.assemblyEdit);
    Show(LinkField::DnDate, info.date);
    Show(LinkField::DnLType, info.loaderType);
    Show(LinkField::DnLAdde, info.loaderArea);
    Show(LinkField::DnLayOut, info.layout);

    if (SyncDecoder() != 1) {
        EnableDecoderControls(false);
        return 0;
    }
    if (ReadMemory(Info.Header, Info.Words[T_DecoderInfo::wApplicationStart], int(T_DecoderInfo::kHeaderSize)) != 1) {
        ShowDecoderLost();
        return 0;
    }
    Info.ParseHeader();
    const decoderinfo::HeaderTexts header = decoderinfo::headerTexts(Info);
    Show(LinkField::DnInts, header.ints);

    const bool sound = Info.Kind == 2;
    // The CV set of a project is the sound decoders' own: a controller decoder's firmware
    // generation says nothing about it. An update that links the decoder again has just
    // written the generation it finds.
    const int generation = ProjectGeneration && CheckProjectGeneration ? ProjectGeneration() : 0;
    if (sound && generation != 0 && generation != Info.HdrBytes[T_DecoderInfo::hbVersion]) {
        // An update that stopped halfway leaves a generation that is no firmware's: the header
        // erased, or written while the loader still holds the decoder. Such a decoder is linked
        // all the same, or its firmware could never be written again while a project is open.
        // The mark is read only here, so that a decoder of the project's generation hears
        // nothing more than it ever did.
        if (Info.HdrBytes[T_DecoderInfo::hbVersion] != decoderinfo::kErasedByte && !MarkReads(decoderinfo::kLoaderMark)) {
            Message(decoderinfo::generationMismatchText(Info, generation),
                    QString::fromUtf8(decoderinfo::kGenerationCaption));
            Show(LinkField::UpInfo, QStringLiteral("не совпадение версии проекта и декодера"));
            return 0;
        }
        FirmwareIncomplete = true;
    }

    const int cvCount = Info.HdrWords[T_DecoderInfo::hwCvCount];
    if (!sound || cvCount != 0xFFFF) {
        if (sound) {
            if (cvCount > kMaxCVs) {
                EnableDecoderControls(false);
                return 0;
            }
            // Fewer than a project keeps would give it a count its own file refuses.
            if (cvCount >= kMinProjectCVs)
                emit decoderCvCount(cvCount);
        }
        if (!FirmwareIncomplete)
            Show(LinkField::UpInfo, header.upInfo);
        Show(LinkField::DnAssembly, header.assemblies);
        Show(LinkField::LoadedProject, QString());
        if (sound) {
            uint8_t name[kProjectNameLength];
            if (SyncDecoder() != 1 || ReadFlash(name, kProjectNameAddress, kProjectNameLength) != 1) {
                EnableDecoderControls(false);
                return 0;
            }
            Show(LinkField::LoadedProject, platform::fromCp1251Field(name, kProjectNameLength));
        } else {
            Show(LinkField::LoadedProject, QStringLiteral("No sound"));
        }
    }

    // Named so whatever its header says, so that the way forward is the firmware update.
    if (FirmwareIncomplete)
        ShowFirmwareIncomplete();
    DecoderLinked = 1;
    EnableDecoderControls(true);
    return 1;
}

void PROG::ShowFirmwareIncomplete()
{
    FirmwareIncomplete = true;
    Show(LinkField::UpInfo, QString::fromUtf8(decoderinfo::kFirmwareIncompleteLine));
}

bool PROG::ReadLoaderMark(uint8_t* mark)
{
    return ReadMemory(mark, Info.Words[T_DecoderInfo::wLoaderFirst], 1) == 1;
}

int PROG::CheckLoaderMark()
{
    uint8_t mark = 0;
    if (!ReadLoaderMark(&mark))
        return 0;
    if (mark == decoderinfo::kLoaderMark)
        ShowFirmwareIncomplete();
    return 1;
}
