#include "decoders/cvs_file.h"

#include <cstring>
#include <utility>

#include "platform/cp1251.h"

namespace cvsfile {

namespace {

uint16_t u16At(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

uint32_t u32At(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void putU16(char* p, uint16_t v)
{
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}

void putU32(char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

// The cp1251 bytes of a text, up to a zero character: a zero inside a description would end
// it early on reading and shift every record after it.
QByteArray encoded(const QString& text)
{
    QByteArray bytes = platform::toCp1251(text);
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return bytes;
}

void putText(QByteArray& image, size_t offset, const QString& text)
{
    const QByteArray bytes = encoded(text).left(qsizetype(kTextSlot) - 1);
    std::memcpy(image.data() + offset, bytes.constData(), size_t(bytes.size()));
}

} // namespace

QByteArray write(const Content& c)
{
    std::vector<QByteArray> descriptions;
    descriptions.reserve(c.records.size());
    size_t total = kHeaderSize;
    for (const Record& r : c.records) {
        descriptions.push_back(encoded(r.description));
        total += kRecordFixed + size_t(descriptions.back().size()) + 1;
    }

    QByteArray image(qsizetype(total), '\0');
    char* out = image.data();
    putU32(out, uint32_t(total));
    putU16(out + 4, uint16_t(c.first));
    putU16(out + 6, uint16_t(c.records.size()));
    putText(image, kNameOffset, c.decoderName);
    putText(image, kManufacturerOffset, c.manufacturer);
    putText(image, kAuthorOffset, c.author);

    size_t at = kHeaderSize;
    for (size_t k = 0; k < c.records.size(); ++k) {
        const Record& r = c.records[k];
        char* p = out + at;
        putU16(p, uint16_t(c.first + int(k) + 1));
        p[2] = char(r.defined);
        p[3] = char(r.flag2);
        p[4] = char(r.value);
        putU16(p + 5, r.row);
        p[7] = char(r.readOnly);
        const QByteArray& d = descriptions[k];
        std::memcpy(p + kRecordFixed, d.constData(), size_t(d.size()));
        at += kRecordFixed + size_t(d.size()) + 1;   // the zero is already there
    }
    return image;
}

ReadError read(const uint8_t* data, size_t size, Content& out)
{
    if (!data || size < kHeaderSize)
        return ReadError::Short;
    if (u32At(data) != size)
        return ReadError::Length;

    const int first = int16_t(u16At(data + 4));
    const int count = u16At(data + 6);
    const bool run = count == 0 ? first >= -1 && first < kMaxCVs : first >= 0 && first + count <= kMaxCVs;
    if (!run)
        return ReadError::Run;

    Content c;
    c.first = int16_t(first);
    c.decoderName = platform::fromCp1251Field(data + kNameOffset, kTextSlot);
    c.manufacturer = platform::fromCp1251Field(data + kManufacturerOffset, kTextSlot);
    c.author = platform::fromCp1251Field(data + kAuthorOffset, kTextSlot);
    c.records.reserve(size_t(count));

    size_t at = kHeaderSize;
    for (int k = 0; k < count; ++k) {
        if (size - at < kRecordFixed + 1)
            return ReadError::Record;
        const uint8_t* p = data + at;
        const auto* text = static_cast<const uint8_t*>(
            std::memchr(p + kRecordFixed, 0, size - at - kRecordFixed));
        if (!text)
            return ReadError::Record;
        Record r;
        r.defined = p[2];
        r.flag2 = p[3];
        r.value = p[4];
        r.row = u16At(p + 5);
        r.readOnly = p[7];
        const size_t length = size_t(text - (p + kRecordFixed));
        r.description = platform::fromCp1251(reinterpret_cast<const char*>(p + kRecordFixed),
                                             qsizetype(length));
        c.records.push_back(std::move(r));
        at += kRecordFixed + length + 1;
    }
    out = std::move(c);
    return ReadError::None;
}

} // namespace cvsfile
