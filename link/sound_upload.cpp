// The sound upload (link/sound_upload.h): the CV set, the sound flash and the controller's three
// blocks, in that order, over a linked sound decoder.
//
// A write the decoder answered is not yet a write that took (and an answer may be lost after the
// write took), so what is written is read back: the controller blocks whole; of the sound flash
// the tables and header at its start, on which every sound depends, and the first and last page
// written in each sector, which show a sector left unerased or a write that stopped short (all
// of it would double the upload's time on the line). A difference is written once more, then
// fails the upload, so that the user is told to repeat it.
#include "link/sound_upload.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "link/decoder_info.h"
#include "platform/clock.h"

namespace {

constexpr uint32_t kSectorSize = 0x10000;   // the sound flash erases 64 KB sectors
constexpr uint32_t kFlashPageSize = 256;    // ... and programs within 256-byte pages
// What "only headers" rewrites: the first sector.
constexpr int kHeadersLength = 0x10000;
// The address table, sound tables, header and project name at the image's start: read back whole.
constexpr int kCheckedStart = 0x1C00;
// A write that did not read back right is made once more.
constexpr int kWriteTries = 2;

// The controller's blocks. Its flash is erased in 512-byte pages; a block is loaded into the
// 255-byte-at-most RAM buffer piece by piece and each piece programmed behind the one before.
constexpr uint16_t kControllerPage = 0x200;
constexpr int kPieceLength = 255;
struct ControllerBlock {
    uint16_t address;
    int pages;        // erased from address on
    int pieces;
    int pieceLength;
};
constexpr ControllerBlock kFunctionKeys{0xDA00, 1, 1, SoundUploadSettings::kFunctionKeyBytes};
// The start and end addresses of the 100 sound slots, 8 bytes each (1020 of its 1024 bytes sent).
constexpr ControllerBlock kSlotAddresses{0xEC00, 2, 4, kPieceLength};
constexpr int kSlotAddressTableLength = 1024;
constexpr int kSlots = 100;
constexpr int kSlotEntry = 16;               // an entry of the image's address table
constexpr int kSlotAddressBytes = 8;         // its start and end address
// The compiled sound tables, image 0x0800.. (4080 bytes sent; the tables end at 0x17DF).
constexpr ControllerBlock kSoundTables{0xDC00, 8, 16, kPieceLength};
constexpr int kSoundTablesOffset = 0x800;
// The image must reach past everything the controller blocks take from it.
constexpr int kControllerImageEnd = kSoundTablesOffset + 16 * kPieceLength;

// The written count is painted at most this often: blocks the erase already holds cost no
// time on the line and would otherwise cost a repaint each.
constexpr int kPaintMs = 40;

const QString kErrorCaption = QStringLiteral("Ошибка");

void setText(PROG& prog, LinkField field, const QString& text)
{
    emit prog.textChanged(field, text);
    emit prog.paintRequested(field);
}

void setProgress(PROG& prog, LinkField bar, int position)
{
    emit prog.progressChanged(bar, position);
}

void setMaximum(PROG& prog, LinkField bar, int maximum)
{
    emit prog.progressRangeChanged(bar, 0, maximum);
}

// Erases the block's pages and programs it piece by piece, each piece read back; a block that
// did not read back whole is written once more from its erase on (the flash programs by AND).
bool writeControllerBlock(PROG& prog, const ControllerBlock& block, const uint8_t* data)
{
    auto once = [&] {
        for (int p = 0; p < block.pages; ++p)
            if (prog.ErasePage(uint16_t(block.address + p * kControllerPage)) != 1)
                return false;
        for (int k = 0; k < block.pieces; ++k) {
            const int offset = k * block.pieceLength;
            if (prog.ProgramAndVerify(block.pieceLength, uint16_t(block.address + offset), data + offset) != 1)
                return false;
        }
        return true;
    };
    for (int t = 0; t < kWriteTries; ++t)
        if (once())
            return true;
    return false;
}

// One block of the image into the sound flash, within one flash page. A failed write is a lost
// decoder: its link ends (which the page shows), and the uploads wait for a new connection.
bool writeFlashBlock(PROG& prog, const uint8_t* image, uint32_t address, int length)
{
    if (prog.WriteFlashPage(image + address, address, length) == 1)
        return true;
    prog.EndDecoderLink();
    emit prog.enabledChanged(LinkField::SoundUpload, false);
    emit prog.enabledChanged(LinkField::FirmwareUpload, false);
    return false;
}

// A block of the sound flash read back: true when it holds the image's bytes.
bool flashHolds(PROG& prog, const uint8_t* image, uint32_t address, int length)
{
    uint8_t back[kFlashPageSize];
    return prog.ReadFlash(back, address, length) == 1 && std::equal(back, back + length, image + address);
}

struct FlashBlock {
    uint32_t address;
    int length;
};

// The block of an image of length bytes that starts at address: to the end of its flash page.
FlashBlock flashBlockAt(uint32_t address, int length)
{
    return {address, std::min(int(kFlashPageSize - address % kFlashPageSize), length - int(address))};
}

// The blocks read back after the write: every block of the image's start, and the first and
// last block written (not left to the erase) in each sector.
std::vector<FlashBlock> blocksToCheck(const uint8_t* image, int length)
{
    std::vector<FlashBlock> out;
    const int start = std::min(length, kCheckedStart);
    for (uint32_t a = 0; a < uint32_t(start); a += kFlashPageSize)
        out.push_back(flashBlockAt(a, start));
    auto add = [&](const FlashBlock& b) {
        if (b.address >= uint32_t(start) && (out.empty() || out.back().address != b.address))
            out.push_back(b);
    };
    for (uint32_t sector = 0; sector < uint32_t(length); sector += kSectorSize) {
        std::optional<FlashBlock> first, last;
        for (uint32_t a = sector; a < std::min(sector + kSectorSize, uint32_t(length)); a += kFlashPageSize) {
            const FlashBlock b = flashBlockAt(a, length);
            if (std::all_of(image + a, image + a + b.length, [](uint8_t x) { return x == 0xFF; }))
                continue;   // not sent: the erase left it so
            if (!first)
                first = b;
            last = b;
        }
        if (first) {
            add(*first);
            add(*last);
        }
    }
    return out;
}

// Reads the blocks back; one that differs is written once more and must then read back right.
bool checkSoundFlash(PROG& prog, const uint8_t* image, int length)
{
    for (const FlashBlock& b : blocksToCheck(image, length)) {
        if (flashHolds(prog, image, b.address, b.length))
            continue;
        if (!writeFlashBlock(prog, image, b.address, b.length) || !flashHolds(prog, image, b.address, b.length))
            return false;
    }
    return true;
}

// The sound flash written block by block, none crossing a flash page.
bool writeSoundFlash(PROG& prog, const uint8_t* image, int length)
{
    int written = 0;
    int64_t paintedMs = platform::clock().nowMs();
    while (written < length) {
        const int block = flashBlockAt(uint32_t(written), length).length;
        if (!writeFlashBlock(prog, image, uint32_t(written), block))
            return false;
        written += block;
        setProgress(prog, LinkField::Prog2, written);
        emit prog.textChanged(LinkField::Loaded, QString::number(written));
        const int64_t now = platform::clock().nowMs();
        if (written == length || now - paintedMs >= kPaintMs) {
            emit prog.paintRequested(LinkField::Prog2);
            emit prog.paintRequested(LinkField::Loaded);
            paintedMs = now;
        }
    }
    return true;
}

} // namespace

int ProgramSoundDecoder(PROG* prog, const uint8_t* image, int n, const SoundUploadSettings& settings)
{
    if (!prog)
        return !image || n <= 0 || settings.imageSize < kControllerImageEnd ? -2 : -1;
    if (!image || n <= 0 || settings.imageSize < kControllerImageEnd) {
        setProgress(*prog, LinkField::Prog1, 0);
        setProgress(*prog, LinkField::Prog2, 0);
        return -2;
    }
    setText(*prog, LinkField::Bytes, QStringLiteral("0"));
    setText(*prog, LinkField::Loaded, QStringLiteral("0"));
    prog->Purge();
    setProgress(*prog, LinkField::Prog1, 0);
    setMaximum(*prog, LinkField::Prog1, settings.imageSize);
    setProgress(*prog, LinkField::Prog2, 0);
    setProgress(*prog, LinkField::Prog1, 1);

    if (prog->ConnectSoundDecoder() != 1) {
        setText(*prog, LinkField::UpInfo, QStringLiteral("Нет связи"));
        return -1;
    }

    // What the decoder's flash holds and what the image buffer holds both bound the upload.
    const uint32_t capacity = decoderinfo::decoderCapacity(prog->Info.Name);
    const uint32_t limit = std::min(capacity, uint32_t(settings.imageSize));
    const int length = settings.onlyHeaders ? kHeadersLength : n;
    if (uint32_t(std::max(n, length)) > limit) {
        prog->Message(QStringLiteral("В этом декодере недостаточно памяти для загрузки этого проекта.\n")
                          + QStringLiteral("Объем памяти декодера: %1 байт.\n").arg(limit)
                          + QStringLiteral("Объем проекта: %1 байт.\n").arg(n),
                      kErrorCaption);
        return 0;
    }

    // Nothing is erased unless the decoder took the CV set. Its step is the first to write, so
    // it is the one that finds a decoder whose firmware is not whole, and tells the user.
    if (!settings.writeCVSet)
        return 0;
    if (settings.writeCVSet(*prog) != 0)
        return prog->FirmwareIncomplete ? kSoundUploadFirmwareIncomplete : 0;
    setProgress(*prog, LinkField::Prog1, 2);
    if (prog->DecoderLinked != 1) {
        setProgress(*prog, LinkField::Prog1, 0);
        setProgress(*prog, LinkField::Prog2, 0);
        return 0;
    }

    // The sectors the image covers, none beyond the flash's end.
    const uint32_t sectors = settings.onlyHeaders ? 1 : uint32_t(length) / kSectorSize + 1;
    for (uint32_t k = 0; k < sectors && k * kSectorSize < capacity; ++k) {
        if (prog->EraseFlashSector(k * kSectorSize) != 1)
            return 0;
        setProgress(*prog, LinkField::Prog1, int(std::min((k + 1) * kSectorSize, uint32_t(settings.imageSize))));
    }
    setProgress(*prog, LinkField::Prog1, settings.imageSize);

    setMaximum(*prog, LinkField::Prog2, length);
    setText(*prog, LinkField::Bytes, QString::number(length));
    if (!writeSoundFlash(*prog, image, length) || !checkSoundFlash(*prog, image, length))
        return 0;

    if (settings.generation >= 2 && !writeControllerBlock(*prog, kFunctionKeys, settings.functionKeys.data()))
        return 0;
    uint8_t slotAddresses[kSlotAddressTableLength];
    std::fill(std::begin(slotAddresses), std::end(slotAddresses), 0xFF);
    for (int i = 0; i < kSlots; ++i)
        std::copy_n(image + i * kSlotEntry, kSlotAddressBytes, slotAddresses + i * kSlotAddressBytes);
    if (!writeControllerBlock(*prog, kSlotAddresses, slotAddresses)
        || !writeControllerBlock(*prog, kSoundTables, image + kSoundTablesOffset))
        return 0;
    return 1;
}

QString SoundUploadMessage(int result)
{
    switch (result) {
    case 1:
        return QStringLiteral("Загрузка звукового файла успешно завершена.");
    case 0:
        return QStringLiteral("Произошла ошибка во время загрузки\n Необходимо повторить загрузку.");
    case -1:
        return QStringLiteral("Потеряна связь с декодером");
    default:
        return QStringLiteral("Не загружен файл проекта\nили проект содержит ошибки");
    }
}
