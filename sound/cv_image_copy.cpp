/*
 * Writes a decoder's CV image to a copy file and reads it back, and finds the newest matching copy
 * in a folder. fileBytes lays out the info block, then the big-endian address and length, then the
 * image. parse accepts a buffer only when its length field accounts for its whole size. findFor
 * lists copies by the stamp in their names, tries them newest first, and returns the first one
 * that parses, matches the decoder's info block, address and length, and is not blank.
 */
#include "sound/cv_image_copy.h"

#include <QDir>
#include <algorithm>
#include <cstring>

#include "app/file_helpers.h"
#include "app/stamped_copy.h"

namespace cvimagecopy {

namespace {

// Where the address CVs stand in an image (CV n at n - 1), and CV29's long-address bit.
constexpr size_t kCV1 = 0;
constexpr size_t kCV17 = 16;
constexpr size_t kCV18 = 17;
constexpr size_t kCV29 = 28;
constexpr uint8_t kLongAddressBit = 0x20;
constexpr uint8_t kLongAddressHighBits = 0x3F;   // CV17 carries 0xC0 above them

// Reads a big-endian 16-bit field.
uint16_t wordAt(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

} // namespace

QByteArray fileBytes(const uint8_t* info, uint16_t address, const uint8_t* image, int length)
{
    // Sized for the header and image together; every byte is then overwritten.
    QByteArray out(qsizetype(kHeadSize) + length, '\0');
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    std::memcpy(p, info, kInfoSize);
    p[kInfoSize] = uint8_t(address >> 8);
    p[kInfoSize + 1] = uint8_t(address);
    p[kInfoSize + 2] = uint8_t(length >> 8);
    p[kInfoSize + 3] = uint8_t(length);
    std::memcpy(p + kHeadSize, image, size_t(length));
    return out;
}

std::optional<Copy> parse(const uint8_t* data, size_t size)
{
    if (!data || size < kHeadSize)
        return std::nullopt;
    const int length = wordAt(data + kInfoSize + 2);
    // The size must match exactly: a length of 256 needs exactly 360 bytes, so truncated or padded
    // files are refused.
    if (length < 1 || length > kMaxImage || size != kHeadSize + size_t(length))
        return std::nullopt;
    Copy c;
    std::copy_n(data, kInfoSize, c.info.begin());
    c.address = wordAt(data + kInfoSize);
    c.image.assign(data + kHeadSize, data + size);
    return c;
}

bool isBlank(const uint8_t* image, int length)
{
    return std::all_of(image, image + std::max(length, 0), [](uint8_t b) { return b == decoderinfo::kErasedByte; });
}

int addressOf(const std::vector<uint8_t>& image)
{
    // The long branch runs only when the image reaches CV29, which also covers CV17 and CV18. For
    // example, CV17 0xC4 and CV18 0x10 give 4 * 256 + 16 = 1040.
    if (image.size() > kCV29 && (image[kCV29] & kLongAddressBit))
        return (image[kCV17] & kLongAddressHighBits) * 256 + image[kCV18];
    // An empty image has no address and yields 0.
    return image.empty() ? 0 : image[kCV1];
}

std::optional<Found> findFor(const QString& folder, const uint8_t* info, uint16_t address, int length)
{
    const QString kind = QString::fromLatin1(kKind);
    struct Candidate {
        CopyStamp stamp;
        QString name;
    };
    std::vector<Candidate> candidates;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({kind + QStringLiteral("-*.bin")}, QDir::Files))
        if (const std::optional<CopyStamp> stamp = StampOfCopy(name, kind))
            candidates.push_back({*stamp, name});
    // Descending stamp order, so the first copy that matches is the newest.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return b.stamp < a.stamp; });
    for (const Candidate& c : candidates) {
        const QString path = dir.filePath(c.name);
        const std::vector<uint8_t> bytes = ReadFileToVector(path, kHeadSize + kMaxImage);
        std::optional<Copy> copy = parse(bytes.data(), bytes.size());
        // A file that fails to parse or matches another decoder or region is skipped, not
        // reported.
        if (!copy || std::memcmp(copy->info.data(), info, kInfoSize) != 0 || copy->address != address
            || int(copy->image.size()) != length || isBlank(copy->image.data(), length))
            continue;
        return Found{path, c.stamp.taken, std::move(*copy)};
    }
    return std::nullopt;
}

} // namespace cvimagecopy
