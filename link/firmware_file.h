#pragma once
// Firmware (.bim) and loader (.bil) files of the maker's decoders, over byte buffers: the title
// block of a firmware file, its record image, and the checks of both against the connected
// decoder. The upload only walks what these functions have accepted.
//
// A firmware file begins with a text title block, within its first 10000 bytes and before its
// first zero byte; lines end in CR LF, and lines other than these are not read:
//     ***BEGIN TITLE***
//     Code for device: decoder Quorix        (or WZN Micro, or PTV2)
//     DnAssembly: 3,12                       (decimal numbers, comma-separated; may be empty)
//     DnLayout: 1
//     ***END TITLE***
// Its record image begins right after the CR LF of the end line and runs to the end of the
// file. A loader file is a record image from byte 0.
//
// Records stand back to back:
//     0   1      type (carried, never interpreted)
//     1   1      count n: the address, data and checksum bytes, so n - 3 data bytes
//     2   2      address in the decoder's 16-bit controller memory, big-endian
//     4   n - 3  data
//     n+1 1      checksum: 0xFF minus the low byte of the sum of n, both address bytes and
//                every data byte
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "link/decoder_info.h"

namespace firmwarefile {

// The title block must lie within this many bytes at the start of the file.
inline constexpr size_t kTitleWindow = 10000;
// The largest firmware, loader or record file read: the whole 64 KiB controller memory in
// records several times over.
inline constexpr uint64_t kMaxFileSize = 1024 * 1024;
// The controller's flash erases in pages of this many bytes.
inline constexpr uint32_t kPageSize = 512;

// The title block against the connected decoder.
struct TitleCheck {
    int result = -2;                       // 0 suits, -1 refused (show message), -2 missing or incomplete
    std::optional<QString> assemblyList;   // the "DnAssembly: " value, when it was read
    std::optional<QString> layoutList;     // the "DnLayout: " value, when it was read
    QString message;                       // for -1: the refusal and its caption
    QString caption;
};
// The device line the decoder's kind and type name call for must be there (a decoder of no
// known family needs none), both lists must be there, and the decoder's assembly number
// (unsigned) and layout number (signed byte) must each be one of its list.
TitleCheck CheckFirmwareTitle(const uint8_t* data, size_t size, const T_DecoderInfo& decoder);

// The refusal of a file whose title block is missing or incomplete for the decoder (caption
// "Programmer"): damaged, or of an old version.
QString oldFileText(const QString& file);

// Where the record image of a firmware file begins: right after "***END TITLE***" CR LF in the
// title text; nothing when the title block does not end there.
std::optional<size_t> recordImageOffset(const uint8_t* data, size_t size);

struct Record {
    uint8_t type = 0;
    uint8_t count = 0;               // n
    uint16_t address = 0;
    const uint8_t* data = nullptr;   // dataLength (n - 3) bytes inside the image
    int dataLength = 0;
};

// Why an image was refused.
enum class Refusal {
    None,
    ShortRecord,         // a count below 3: no room for the address and the checksum
    PastImage,           // a record runs past the end of the image
    PastMemory,          // a record's data run past the end of the 16-bit memory
    Checksum,            // a record's checksum does not match
    LoaderArea,          // firmware data would erase a page of the decoder's loader area or of
                         //   its activation mark
    InfoPage,            // firmware data would erase the decoder's info page (0xFE00..0xFFFF)
    BelowApplication,    // a firmware record below the decoder's application start
    OutsideLoaderArea,   // loader data outside the decoder's loader area
    HardwareId,          // the firmware's header does not suit the decoder: hardware id,
    Range,               //   number range,
    Layout,              //   layout number
    Name,                //   or name
};

// Every record of an image, in file order; refusal says why the image is unusable (the list
// then holds the records before the faulty one).
struct Records {
    std::vector<Record> records;
    Refusal refusal = Refusal::None;
};
Records readRecords(const uint8_t* image, size_t size);

// The firmware image against the connected decoder (its info block and current header): every
// record well-formed with its checksum and at or above the application start; the pages its data
// make the upload erase (whole 512-byte pages) clear of the loader area (as the info block and
// as the running firmware's header give it), of the activation mark's page and of the info
// page; then the firmware's header (the 64 bytes at the application start, assembled
// from the records over an erased 0xFF page) must suit the decoder by its kind. The assembled
// header is parsed into header, whatever the verdict.
Refusal CheckFirmwareFile(const uint8_t* image, size_t size, const T_DecoderInfo& decoder,
                          T_DecoderInfo& header);

// The loader image: every record well-formed with its checksum and its data within the
// decoder's loader area.
Refusal CheckLoaderFile(const uint8_t* image, size_t size, const T_DecoderInfo& decoder);

// The pages to erase before a record's data are programmed: every page the data touch that
// lies above lastEnd, the last address of the pages prepared so far (0 before the first).
// Pages come in ascending order; a record without data needs none.
struct PagePlan {
    std::vector<uint16_t> pages;
    uint32_t lastEnd = 0;            // to pass with the next record
};
PagePlan pagesToErase(const Record& record, uint32_t lastEnd);

// A controller decoder whose resident code is 2.1.0 or 2.1.1 cannot take new firmware.
bool residentRefusesUpdate(const T_DecoderInfo& decoder);

} // namespace firmwarefile
