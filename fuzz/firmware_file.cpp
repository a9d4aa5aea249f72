// libFuzzer target: the firmware / loader file reader and its checks over arbitrary bytes,
// against a sound decoder and a controller decoder. The title check gives one of its three
// results; an accepted record image tiles the input exactly with matching checksums and stays
// within the 16-bit memory; an accepted firmware keeps clear of the loader area and below the
// application start, an accepted loader stays inside its area; and walking the pages as an
// upload does erases each page once, before any of its data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/seeds.h"
#include "link/firmware_file.h"
#include "tests/link/firmware_fixture.h"

namespace {

using namespace firmwarefile;

void require(bool ok)
{
    if (!ok)
        std::abort();
}

const std::vector<T_DecoderInfo>& decoders()
{
    static const std::vector<T_DecoderInfo> all{fwtest::Decoder().info(), fwtest::ptv2().info()};
    return all;
}

// The records of an accepted image, walked as the upload walks them.
void checkRecords(const uint8_t* image, size_t size, const Records& read)
{
    size_t total = 0;
    uint32_t lastEnd = 0;
    std::vector<bool> erased(0x10000 / kPageSize, false);
    for (const Record& r : read.records) {
        const uint8_t* p = image + total;
        require(r.count >= 3 && r.dataLength == r.count - 3 && r.data == p + 4);
        total += size_t(r.count) + 2;
        require(total <= size && uint32_t(r.address) + uint32_t(r.dataLength) <= 0x10000);
        unsigned sum = r.count + p[2] + p[3];
        for (int i = 0; i < r.dataLength; ++i)
            sum += r.data[i];
        require(uint8_t(sum + p[r.count + 1]) == 0xFF);

        const PagePlan plan = pagesToErase(r, lastEnd);
        for (uint16_t page : plan.pages) {
            require(page % kPageSize == 0 && page + kPageSize - 1 > lastEnd && !erased[page / kPageSize]);
            erased[page / kPageSize] = true;
        }
        require(plan.lastEnd >= lastEnd && plan.lastEnd <= 0xFFFF);
        // Every data byte lands in a page erased now or before, or in one wholly behind the
        // prepared end (records out of order are the file's fault; the read-back finds them).
        for (int i = 0; i < r.dataLength; ++i) {
            const uint32_t page = (uint32_t(r.address) + uint32_t(i)) & ~(kPageSize - 1);
            require(erased[page / kPageSize] || page + kPageSize - 1 <= lastEnd);
        }
        lastEnd = plan.lastEnd;
    }
    require(total == size);
}

void checkImage(const uint8_t* image, size_t size)
{
    const Records read = readRecords(image, size);
    if (read.refusal == Refusal::None)
        checkRecords(image, size, read);

    for (const T_DecoderInfo& d : decoders()) {
        T_DecoderInfo header;
        if (CheckFirmwareFile(image, size, d, header) == Refusal::None) {
            require(read.refusal == Refusal::None);
            // No page the upload erases for an accepted record holds a byte of the loader (as
            // either word pair gives it), of the mark's page or of the info page.
            const uint32_t mark = d.Words[T_DecoderInfo::wLoaderFirst];
            const uint32_t keep[][2] = {
                {d.HdrWords[T_DecoderInfo::hwLoaderFirst], d.HdrWords[T_DecoderInfo::hwLoaderLast]},
                {d.Words[T_DecoderInfo::wLoaderFirst], d.Words[T_DecoderInfo::wLoaderLast]},
                {mark & ~(kPageSize - 1), (mark & ~(kPageSize - 1)) + kPageSize - 1},
                {0xFE00, 0xFFFF},
            };
            for (const Record& r : read.records) {
                require(r.address >= d.Words[T_DecoderInfo::wApplicationStart]);
                if (r.dataLength == 0)
                    continue;
                const uint32_t first = r.address & ~(kPageSize - 1);
                const uint32_t last = (uint32_t(r.address) + uint32_t(r.dataLength) - 1) | (kPageSize - 1);
                for (const auto& k : keep)
                    require(k[1] < k[0] || last < k[0] || first > k[1]);
            }
        }
        if (CheckLoaderFile(image, size, d) == Refusal::None) {
            require(read.refusal == Refusal::None);
            for (const Record& r : read.records)
                require(r.address >= d.HdrWords[T_DecoderInfo::hwLoaderFirst]
                        && uint32_t(r.address) + uint32_t(r.dataLength)
                               <= uint32_t(d.HdrWords[T_DecoderInfo::hwLoaderLast]) + 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzseeds::writeSeedsIfAsked([](const char* folder) {
        const fwtest::Decoder quorix;
        const fwtest::Decoder ptv2 = fwtest::ptv2();
        fuzzseeds::writeSeed(folder, "quorix.bim", fwtest::firmwareFile("Quorix", quorix, quorix.running));
        fuzzseeds::writeSeed(folder, "ptv2.bim", fwtest::firmwareFile("PTV2", ptv2, ptv2.running));
        fuzzseeds::writeSeed(folder, "loader.bil", fwtest::loaderImage(quorix));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const T_DecoderInfo& d : decoders()) {
        const TitleCheck t = CheckFirmwareTitle(data, size, d);
        require(t.result == 0 || t.result == -2 || (t.result == -1 && !t.message.isEmpty()));
        require(t.result == -2 || (t.assemblyList && t.layoutList));
    }
    // A loader (or whatever the debug panel programs) is the whole file; a firmware image
    // follows its title.
    checkImage(data, size);
    if (const std::optional<size_t> at = recordImageOffset(data, size)) {
        require(*at <= size && *at <= kTitleWindow);
        checkImage(data + *at, size - *at);
    }
    return 0;
}
