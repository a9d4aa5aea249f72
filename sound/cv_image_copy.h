#pragma once
// The copy of a sound decoder's CV image that the CV write (sound/project_cv_transfer.cpp) keeps
// in the program folder before it erases the image's page, CVImage-<yyyyMMdd-HHmmss>.bin
// (app/stamped_copy.h), and the search for one to give back to a decoder whose image reads
// erased. A decoder's info block holds no serial number (decoders of one type and assembly
// share it), so a copy is matched by its info block and its image's place and length, and the
// user is shown the address the copy holds before it is written.
//
// File layout:
//     0  100  the decoder's info block
//   100    2  the image's address in the decoder's controller memory, big-endian
//   102    2  the image's length n (1..256), big-endian
//   104    n  the image, CV1 first
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "link/decoder_info.h"

namespace cvimagecopy {

inline constexpr size_t kInfoSize = T_DecoderInfo::kInfoBlockSize;
inline constexpr size_t kHeadSize = kInfoSize + 4;
// The longest image the CV write moves: one load of the decoder's buffer.
inline constexpr int kMaxImage = 256;
// The kind of copy in its file name.
inline constexpr char kKind[] = "CVImage";

struct Copy {
    std::array<uint8_t, kInfoSize> info{};
    uint16_t address = 0;
    std::vector<uint8_t> image;   // 1..kMaxImage bytes
};

// The file's bytes for an image of length (1..kMaxImage) bytes at address of the decoder whose
// info block (kInfoSize bytes) is info.
QByteArray fileBytes(const uint8_t* info, uint16_t address, const uint8_t* image, int length);
// A copy's file read back: nothing unless it is one whole, its length field telling its size.
std::optional<Copy> parse(const uint8_t* data, size_t size);

// Whether every byte reads as erased (0xFF): such an image holds nothing to keep.
bool isBlank(const uint8_t* image, int length);
// The locomotive address an image holds: the long one from CV17 and CV18 when CV29 bit 5
// selects it, else the short one from CV1.
int addressOf(const std::vector<uint8_t>& image);

// A copy found in the program folder, and when it was taken (from its name).
struct Found {
    QString path;
    QDateTime taken;
    Copy copy;
};
// The newest copy in folder (by the time in its name) whose info block is info and whose image
// lies at address with length bytes; a blank one is never taken.
std::optional<Found> findFor(const QString& folder, const uint8_t* info, uint16_t address, int length);

} // namespace cvimagecopy
