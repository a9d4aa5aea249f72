// libFuzzer target: the .cvs reader over arbitrary bytes. Whatever it accepts must keep every
// record within CV1..CV3000, must write to an image of the size its records call for, and that
// image must read back and write the very same bytes again. Each input is also read with its
// length field set to its size, so that the fuzzer gets past that check to the records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QByteArray>
#include <QString>

#include "decoders/cvs_file.h"
#include "fuzz/seeds.h"
#include "platform/cp1251.h"

namespace {

std::vector<uint8_t> bytes(const QByteArray& b) { return std::vector<uint8_t>(b.begin(), b.end()); }

cvsfile::Record record(uint8_t defined, uint8_t value, uint16_t row, const QString& description)
{
    cvsfile::Record r;
    r.defined = defined;
    r.value = value;
    r.row = row;
    r.readOnly = uint8_t(row % 2);
    r.description = description;
    return r;
}

// CV3 and CV7 with the run between them, one description of two lines.
QByteArray smallList()
{
    cvsfile::Content c;
    c.first = 2;
    c.decoderName = QStringLiteral("ПТВ");
    c.manufacturer = QStringLiteral("Veltrona");
    c.author = QStringLiteral("автор");
    c.records.push_back(record(1, 5, 1, QStringLiteral("Ускорение\r\n1..255")));
    for (uint16_t row = 2; row <= 4; ++row)
        c.records.push_back(record(0, 255, row, QString()));
    c.records.push_back(record(1, 42, 5, QStringLiteral("Макс. скорость")));
    return cvsfile::write(c);
}

// An accessory decoder's run from CV513, every CV described.
QByteArray accessoryList()
{
    cvsfile::Content c;
    c.first = 512;
    c.decoderName = QStringLiteral("QRM");
    for (int k = 0; k < 40; ++k)
        c.records.push_back(record(uint8_t(k % 3 != 0), uint8_t(k * 6), uint16_t(k + 1),
                                   QStringLiteral("CV%1").arg(513 + k)));
    return cvsfile::write(c);
}

void check(const uint8_t* data, size_t size)
{
    cvsfile::Content c;
    if (cvsfile::read(data, size, c) != cvsfile::ReadError::None)
        return;
    const size_t count = c.records.size();
    if (count > 0 && (c.first < 0 || c.first + count > size_t(cvsfile::kMaxCVs)))
        std::abort();
    if (count == 0 && (c.first < -1 || c.first >= cvsfile::kMaxCVs))
        std::abort();

    const QByteArray out = cvsfile::write(c);
    size_t expected = cvsfile::kHeaderSize;
    for (const cvsfile::Record& r : c.records)
        expected += cvsfile::kRecordFixed + size_t(platform::toCp1251(r.description).size()) + 1;
    if (size_t(out.size()) != expected || expected > size)
        std::abort();

    cvsfile::Content again;
    if (cvsfile::read(reinterpret_cast<const uint8_t*>(out.constData()), size_t(out.size()), again)
        != cvsfile::ReadError::None)
        std::abort();
    if (cvsfile::write(again) != out)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzseeds::writeSeedsIfAsked([](const char* folder) {
        fuzzseeds::writeSeed(folder, "empty.cvs", bytes(cvsfile::write(cvsfile::Content{})));
        fuzzseeds::writeSeed(folder, "small.cvs", bytes(smallList()));
        fuzzseeds::writeSeed(folder, "accessory.cvs", bytes(accessoryList()));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    check(data, size);
    if (size >= 4) {
        std::vector<uint8_t> fixed(data, data + size);
        for (int i = 0; i < 4; ++i)
            fixed[size_t(i)] = uint8_t((uint64_t(size) >> (8 * i)) & 0xFF);
        check(fixed.data(), fixed.size());
    }
    return 0;
}
