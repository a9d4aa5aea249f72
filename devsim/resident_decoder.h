#pragma once
// The maker's decoders: the Quorix sound decoders (kind 2) and the PTV2 / WZN Micro locomotive
// decoders (kind 1), as their resident code answers the program.
//
// Controller memory: 64 KB of flash in 512-byte pages that program by AND (an erased page reads
// 0xFF), holding the info page (0xFE00), the header page at the application start, the CV image
// the header names (word 5 address, word 6 count), the loader area and whatever the program
// writes. A 256-byte RAM buffer takes a block before it is programmed. A sound decoder has an
// SPI sound flash too (1 MB "8Mb" or 2 MB "16Mb"; 64 KB sectors, 256-byte pages, programs by
// AND; a page write that runs past its page wraps to the page's start, as the flash chip does,
// and is marked in the log; an address past the end wraps too).
//
// Linked (see Programmer), it reads five-byte commands (a data block follows the first 0xAA of
// '3' and 0x12) and the one-byte poll:
//   '1' n - - -            info block: n bytes of the info page (n = 0 means 256)
//   '0' n ah al -          read n bytes of controller memory
//   '3' n - - -  + data    load the RAM buffer                  -> 0xAA, data, 0xAA
//   '8' n ah al -          program n buffer bytes at the address -> 0xAA
//   '6' - ah al -          erase the 512-byte page of the address -> 0xAA
//   '<' - - - -            check the buffer as the CV image: FF FF, or FF i with i the index of
//                          the first value out of its CV's range (00 FF for index 255)
//   03 n a2 a1 a0          read n bytes of sound flash
//   02 v a2 a1 a0          program one flash byte               -> v
//   D8 00 a2 a1 a0         erase the 64 KB sector                -> 0xAA
//   12 n a2 a1 a0 + data   program a flash page block           -> 0xAA, data, 0xAA
//   'L' 0 0 0 0, 'A' 0 0 0 0   kind 1: activate updated code     -> 0xAA each ('A' only after 'L')
//   poll byte (0xA1 / 0xB1) -> 0xA2 / 0xB2 at the decoder's own polarity, else silence
// Flash commands exist only with a sound flash, 'L' and 'A' only on kind 1; others are taken
// whole and left unanswered. A command or data block left incomplete for a second is dropped.
//
// Loader and application mode: at every (re)start the decoder reads the byte at the loader
// area's start (info word 56): the loader mark 0xFC starts the loader, anything else the
// application; a kind-1 decoder also stays in its loader when its application was written but
// not activated ('L', 'A'). A decoder restarts when its link ends (the program resets the link
// after every update) and on a Reboot fault rule. The code that runs cannot be erased or
// programmed (0xEE): on a sound decoder in application mode the application (application start
// to applicationLast); on kind 1 the resident code in the loader area. The sound decoder's
// loader runs from RAM, so in loader mode it can rewrite anything, the mark's page included.
//
// Service mode (while not linked): CV1..CVn are the CV image (a write stores the byte), CV8 is
// the maker's id (255) whatever the image holds; writing a link code 251..254 into CV8 is
// acknowledged and kept for the link, any other value is acknowledged and ignored. The link
// poll is answered only after a link code was written and the link started.
#include <cstdint>
#include <optional>
#include <vector>

#include "devsim/decoder_images.h"
#include "devsim/service_decoder.h"

namespace devsim {

struct ResidentDecoderConfig {
    InfoBlock info;
    HeaderPage header;
    std::vector<uint8_t> cvs;      // the CV image's first contents, CV1 first (at header.cvAddress)
    uint32_t flashSize = 0;        // sound flash bytes: 0 none, 0x100000 or 0x200000
    uint16_t applicationLast = 0;  // the last byte of the application's code
    bool startInLoader = false;    // the loader mark stands at start
    uint8_t polarity = 0xA0;       // the track polarity at which it answers the link poll
    uint8_t makerId = 255;         // CV8 in service mode
    int answerMs = 1;              // time to answer a command
    int pageEraseMs = 5;           // more for a controller page erase
    int sectorEraseMs = 20;        // more for a sound-flash sector erase
};

// Resident command bytes (the keys of their fault rules).
namespace command {
constexpr uint8_t ReadMemory = '0';
constexpr uint8_t ReadInfoBlock = '1';
constexpr uint8_t LoadBuffer = '3';
constexpr uint8_t ProgramBuffer = '8';
constexpr uint8_t ErasePage = '6';
constexpr uint8_t CheckCvs = '<';
constexpr uint8_t ReadFlash = 0x03;
constexpr uint8_t WriteFlashByte = 0x02;
constexpr uint8_t EraseSector = 0xD8;
constexpr uint8_t WriteFlashPage = 0x12;
constexpr uint8_t ActivateFirst = 'L';
constexpr uint8_t ActivateSecond = 'A';
} // namespace command

class ResidentDecoder : public ServiceModeDecoder {
public:
    enum class Mode { Application, Loader };

    explicit ResidentDecoder(ResidentDecoderConfig config);

    // Decoder
    void linkStarted(int64_t nowMs) override;
    int linkPoll(uint8_t p, int64_t nowMs) override;
    void linkSelected(uint8_t linkId, int64_t nowMs) override;
    void onLinkBytes(Programmer& programmer, const uint8_t* data, size_t n, int64_t nowMs) override;
    void linkEnded(int64_t nowMs) override;

    // State.
    Mode mode() const;
    bool linked() const;
    int linkCode() const;      // the code written into CV8 since the last start, or -1
    int restarts() const;      // restarts since construction
    int activations() const;   // completed 'L', 'A' pairs (kind 1)
    const ResidentDecoderConfig& config() const { return config_; }

    // Snapshots.
    std::vector<uint8_t> memory() const;                      // all 64 KB
    std::vector<uint8_t> memory(uint16_t address, size_t n) const;
    std::vector<uint8_t> flash() const;                       // empty without a sound flash
    std::vector<uint8_t> flash(uint32_t address, size_t n) const;
    std::vector<uint8_t> buffer() const;                      // the 256-byte RAM buffer
    std::vector<uint8_t> cvImage() const;                     // as the header in memory names it
    // The log's commands with this command byte, in order.
    std::vector<DecoderLogEntry> commands(uint8_t command) const;

    // Set-up: bytes stored as they are (no AND). Memory addresses wrap at 64 KB; flash bytes
    // past its end are dropped.
    void setMemory(uint16_t address, const std::vector<uint8_t>& bytes);
    void setFlash(uint32_t address, const std::vector<uint8_t>& bytes);
    // As after power-up: mode from the mark, RAM buffer and link lost.
    void restart(int64_t nowMs = 0);

protected:
    bool hasCv(int cv) const override;
    uint8_t cvValue(int cv) const override;
    void storeCv(int cv, uint8_t value) override;
    bool serviceWrite(int cv, uint8_t value) override;

private:
    struct Pending {
        std::vector<uint8_t> header;
        int occurrence = 0;
        size_t dataLength = 0;
    };
    struct Area {
        uint32_t first = 1;
        uint32_t last = 0;  // empty when last < first
    };

    void start();
    uint16_t word(uint32_t address) const;
    bool cvImageArea(uint16_t* address, int* count) const;
    Area runningCode() const;
    bool touches(const Area& area, uint32_t first, uint32_t length) const;
    void noteWrite(uint32_t first, uint32_t length);
    bool supports(uint8_t command) const;
    void handleByte(Programmer& programmer, int64_t nowMs);
    void handleHeader(Programmer& programmer, std::vector<uint8_t> header, int64_t nowMs);
    void execute(Programmer& programmer, const std::vector<uint8_t>& header, std::vector<uint8_t> data,
                 int occurrence, int stage, int64_t nowMs);
    void answer(Programmer& programmer, const FaultRule* rule, std::vector<uint8_t> bytes, int64_t nowMs,
                int workMs = 0);
    void afterAnswer(const FaultRule* rule, int64_t nowMs);
    std::vector<uint8_t> checkBuffer() const;

    ResidentDecoderConfig config_;
    std::vector<uint8_t> memory_;
    std::vector<uint8_t> flash_;
    std::vector<uint8_t> buffer_;
    size_t bufferLength_ = 0;
    Mode mode_ = Mode::Application;
    bool applicationValid_ = true;  // kind 1: false once the application was written, until activated
    bool activationArmed_ = false;
    int linkCode_ = -1;
    bool linkStarted_ = false;
    bool linked_ = false;
    bool deaf_ = false;
    int restarts_ = 0;
    int activations_ = 0;
    std::vector<uint8_t> rx_;
    std::optional<Pending> pending_;
    int64_t lastRxMs_ = 0;
};

} // namespace devsim
