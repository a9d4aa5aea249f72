#include "link/firmware_file.h"

#include <QByteArrayView>
#include <algorithm>
#include <cstring>

#include "app/file_helpers.h"

namespace firmwarefile {

namespace {

using Info = T_DecoderInfo;

constexpr uint32_t kMemoryEnd = 0x10000;   // one past the controller's last address
constexpr char kEndTitle[] = "***END TITLE***\r\n";

// The title text: the first bytes of the file up to the window's end or the first zero byte.
QByteArrayView titleText(const uint8_t* data, size_t size)
{
    const size_t window = std::min(size, kTitleWindow);
    const void* zero = window ? std::memchr(data, 0, window) : nullptr;
    const size_t length = zero ? size_t(static_cast<const uint8_t*>(zero) - data) : window;
    return QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(length));
}

// The device line each family of decoders asks for, by kind and a part of the type name.
struct DeviceLine {
    uint8_t kind;
    const char* family;
    const char* line;
};
constexpr DeviceLine kDeviceLines[] = {
    {2, "Quorix", "Code for device: decoder Quorix"},
    {1, "WZN Micro", "Code for device: decoder WZN Micro"},
    {1, "PTV2", "Code for device: decoder PTV2"},
};

// Whether number is one of the comma-separated list.
bool listed(const QString& list, const QString& number)
{
    return (QLatin1Char(',') + list + QLatin1Char(',')).contains(QLatin1Char(',') + number + QLatin1Char(','));
}

// Where the records' data go: [first, first + length) in the controller's memory.
uint32_t dataEnd(const Record& r) { return uint32_t(r.address) + uint32_t(r.dataLength); }

// The controller memory [first, last]; empty when last < first.
struct Span {
    uint32_t first;
    uint32_t last;
};

bool overlaps(const Span& a, const Span& b)
{
    return std::max(a.first, b.first) <= std::min(a.last, b.last);
}

// The whole pages the upload erases for a record's data: a page that shares one byte with them
// is erased whole.
Span erasedPages(const Record& r)
{
    return {r.address & ~(kPageSize - 1), ((dataEnd(r) - 1) | (kPageSize - 1))};
}

Span pageOf(uint16_t address)
{
    const uint32_t page = address & ~(kPageSize - 1);
    return {page, page + kPageSize - 1};
}

// The info page: the decoder's identity, which no firmware brings.
constexpr Span kInfoPage = {0xFE00, 0xFFFF};

} // namespace

TitleCheck CheckFirmwareTitle(const uint8_t* data, size_t size, const T_DecoderInfo& decoder)
{
    TitleCheck check;
    const QByteArrayView text = titleText(data, size);
    if (!text.contains(QByteArrayView("***BEGIN TITLE***")))
        return check;

    for (const DeviceLine& d : kDeviceLines) {
        if (decoder.Kind != d.kind || !decoderinfo::nameContains(decoder.Name, d.family))
            continue;
        if (!text.contains(QByteArrayView(d.line)))
            return check;
        break;
    }

    QString assemblies, layouts;
    if (GetKeyValue(text.data(), size_t(text.size()), "DnAssembly: ", &assemblies) < 0)
        return check;
    check.assemblyList = assemblies;
    if (GetKeyValue(text.data(), size_t(text.size()), "DnLayout: ", &layouts) < 0)
        return check;
    check.layoutList = layouts;

    // Both numbers must be listed; the refusal names what the file suits and what the decoder is.
    const struct {
        const char* what;
        const QString& list;
        QString number;
    } members[] = {
        {"Assembly", assemblies, QString::number(decoder.Words[Info::wAssembly])},
        {"Layout", layouts, QString::number(int8_t(decoder.Hardware))},
    };
    for (const auto& m : members) {
        if (listed(m.list, m.number))
            continue;
        const QString what = QLatin1String(m.what);
        check.result = -1;
        check.message = QStringLiteral("Версия подходит для ") + what + QStringLiteral(": '") + m.list
                        + QStringLiteral("'\n") + what + QStringLiteral(" декодера: ") + m.number;
        check.caption = QStringLiteral("Эту версию нельзя заливать в этот декодер");
        return check;
    }
    check.result = 0;
    return check;
}

QString oldFileText(const QString& file)
{
    // The maker publishes its current firmware on its own site.
    return QStringLiteral("Файл '") + file + QStringLiteral("' поврежден или является старой версией.\n")
           + QStringLiteral("Загрузите последнюю версию софта декодера с сайта производителя.");
}

std::optional<size_t> recordImageOffset(const uint8_t* data, size_t size)
{
    const qsizetype at = titleText(data, size).indexOf(QByteArrayView(kEndTitle));
    if (at < 0)
        return std::nullopt;
    return size_t(at) + std::strlen(kEndTitle);
}

Records readRecords(const uint8_t* image, size_t size)
{
    Records out;
    size_t at = 0;
    while (at < size) {
        if (size - at < 2) {
            out.refusal = Refusal::PastImage;
            break;
        }
        Record r;
        r.type = image[at];
        r.count = image[at + 1];
        if (r.count < 3) {
            out.refusal = Refusal::ShortRecord;
            break;
        }
        // type, count, then the count's bytes: address, data, checksum.
        const size_t length = size_t(r.count) + 2;
        if (size - at < length) {
            out.refusal = Refusal::PastImage;
            break;
        }
        const uint8_t* p = image + at;
        r.address = uint16_t(p[2] << 8 | p[3]);
        r.data = p + 4;
        r.dataLength = r.count - 3;
        if (dataEnd(r) > kMemoryEnd) {
            out.refusal = Refusal::PastMemory;
            break;
        }
        unsigned sum = r.count + p[2] + p[3];
        for (int i = 0; i < r.dataLength; ++i)
            sum += r.data[i];
        if (p[length - 1] != uint8_t(0xFF - (sum & 0xFF))) {
            out.refusal = Refusal::Checksum;
            break;
        }
        out.records.push_back(r);
        at += length;
    }
    return out;
}

Refusal CheckFirmwareFile(const uint8_t* image, size_t size, const T_DecoderInfo& decoder,
                          T_DecoderInfo& header)
{
    const Records read = readRecords(image, size);

    // The header as the records leave the erased page at the application start.
    const uint32_t start = decoder.Words[Info::wApplicationStart];
    std::memset(header.Header, 0xFF, sizeof header.Header);
    for (const Record& r : read.records)
        for (int i = 0; i < r.dataLength; ++i) {
            const uint32_t address = uint32_t(r.address) + uint32_t(i);
            if (address >= start && address - start < Info::kHeaderSize)
                header.Header[address - start] = r.data[i];
        }
    header.ParseHeader();

    if (read.refusal != Refusal::None)
        return read.refusal;
    // The loader must survive the update whatever happens to the code: it is what takes the code
    // again after a failed try. Both descriptions of its area count, they can differ.
    const Span loaderAreas[] = {
        {decoder.Words[Info::wLoaderFirst], decoder.Words[Info::wLoaderLast]},
        {decoder.HdrWords[Info::hwLoaderFirst], decoder.HdrWords[Info::hwLoaderLast]},
        pageOf(decoder.Words[Info::wLoaderFirst]),   // the activation mark's
    };
    for (const Record& r : read.records) {
        if (r.dataLength > 0) {
            const Span pages = erasedPages(r);
            for (const Span& area : loaderAreas)
                if (overlaps(pages, area))
                    return Refusal::LoaderArea;
            if (overlaps(pages, kInfoPage))
                return Refusal::InfoPage;
        }
        if (r.address < start)
            return Refusal::BelowApplication;
    }

    const bool inRange = decoder.Words[Info::wRangeLow] <= header.HdrWords[Info::hwRangeLow]
                         && decoder.Words[Info::wRangeHigh] >= header.HdrWords[Info::hwRangeHigh];
    const bool sameLayout = header.HdrHardware == decoder.Hardware;
    if (decoder.Kind == 2 && decoderinfo::nameContains(decoder.Name, "Quorix")) {
        if (header.HdrBytes[Info::hbHardwareId] != decoder.HardwareId)
            return Refusal::HardwareId;
        if (!inRange)
            return Refusal::Range;
        if (!sameLayout)
            return Refusal::Layout;
    } else if (decoder.Kind == 1) {
        if (!inRange)
            return Refusal::Range;
        if (!sameLayout)
            return Refusal::Layout;
        // Each name must contain the other, that is, they are one name; an empty one fails.
        if (header.HdrName[0] == '\0' || std::strcmp(header.HdrName, decoder.Name) != 0)
            return Refusal::Name;
    }
    return Refusal::None;
}

Refusal CheckLoaderFile(const uint8_t* image, size_t size, const T_DecoderInfo& decoder)
{
    const Records read = readRecords(image, size);
    if (read.refusal != Refusal::None)
        return read.refusal;
    const uint32_t first = decoder.HdrWords[Info::hwLoaderFirst];
    const uint32_t last = decoder.HdrWords[Info::hwLoaderLast];
    for (const Record& r : read.records)
        if (r.address < first || dataEnd(r) > last + 1)
            return Refusal::OutsideLoaderArea;
    return Refusal::None;
}

PagePlan pagesToErase(const Record& record, uint32_t lastEnd)
{
    PagePlan plan;
    plan.lastEnd = lastEnd;
    if (record.dataLength <= 0)
        return plan;
    // The last data byte, never past the memory's end: a wrap would erase page 0.
    const uint32_t last = std::min(dataEnd(record), kMemoryEnd) - 1;
    for (uint32_t page = record.address & ~(kPageSize - 1); page <= last; page += kPageSize) {
        const uint32_t pageEnd = page + kPageSize - 1;
        if (pageEnd > plan.lastEnd) {
            plan.pages.push_back(uint16_t(page));
            plan.lastEnd = pageEnd;
        }
    }
    return plan;
}

bool residentRefusesUpdate(const T_DecoderInfo& decoder)
{
    const uint8_t* v = decoder.Version;
    return decoder.Kind == 1 && v[0] == 2 && v[1] == 1 && (v[2] == 0 || v[2] == 1);
}

} // namespace firmwarefile
