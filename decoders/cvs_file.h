#pragma once
// The CV description file (.cvs): a decoder's CV list on disk, written from and read into a
// plain description over byte buffers. The list operations (decoders/cvs_list_io.h) fill the
// description from a T_BASIC_CVs and apply a read one back; keeping the bytes here makes every
// check of the reader testable and fuzzable without a window.
//
// Layout (little-endian, texts in cp1251):
//        0  u32   total length of the file in bytes
//        4  i16   first: index of the first record (CV number - 1); -1 for an empty list
//        6  u16   count: number of records
//      100  50    decoder name, zero-terminated
//      150  50    manufacturer, zero-terminated
//      200  50    author of the description, zero-terminated
//    10000        count records back to back, for indexes first .. first + count - 1
// Every other byte below 10000 is zero. A record:
//        0  u16   CV number (index + 1)
//        2  u8    defined
//        3  u8    second mark (carried, never set by the program)
//        4  u8    value (255 when undefined)
//        5  u16   the record's grid row when written (0xFFFF for none)
//        7  u8    read-only
//        8        the description's bytes and one zero
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cvsfile {

inline constexpr int kMaxCVs = 3000;
inline constexpr size_t kHeaderSize = 10000;
inline constexpr size_t kNameOffset = 100;
inline constexpr size_t kManufacturerOffset = 150;
inline constexpr size_t kAuthorOffset = 200;
inline constexpr size_t kTextSlot = 50;
inline constexpr size_t kRecordFixed = 8;   // a record without its description and zero
// The largest file read: 3000 records with descriptions of a few thousand bytes each.
inline constexpr uint64_t kMaxFileSize = 16 * 1024 * 1024;

struct Record {
    uint8_t defined = 0;
    uint8_t flag2 = 0;
    uint8_t value = 255;
    uint16_t row = 0xFFFF;
    uint8_t readOnly = 0;
    QString description;   // whole, lines separated by CR LF
};

struct Content {
    int16_t first = -1;    // index of records[0]; -1 (or any index) with no records
    QString decoderName;   // each written as at most 49 cp1251 bytes and a zero
    QString manufacturer;
    QString author;
    std::vector<Record> records;
};

// The image of c. The run first .. first + records.size() - 1 must lie within 0..2999 (an
// empty run is written with the first index as given). A text stops at its first zero
// character, which the file cannot hold.
QByteArray write(const Content& c);

enum class ReadError {
    None,
    Short,     // shorter than the 10000-byte header
    Length,    // the length field differs from the size
    Run,       // first / count do not keep every record within CV1..CV3000 (no records: first
               // in -1..2999)
    Record,    // a record or its description runs past the end of the file
};

// Reads an image into out after checking every byte it uses against the buffer. Each text of
// the header is its slot up to the first zero (all 50 bytes when there is none); the stored CV
// numbers are not used (record k stands for index first + k); bytes after the last record are
// ignored. On an error out is left as it was.
ReadError read(const uint8_t* data, size_t size, Content& out);

} // namespace cvsfile
