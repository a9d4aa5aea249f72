// Firmware and loader files: the title block against the decoder, where the record image
// starts, the record and header checks, and the pages an upload erases before each record.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "firmware_fixture.h"
#include "link/firmware_file.h"

namespace {

using namespace fwtest;
using firmwarefile::Refusal;

// Feeds the whole file to the title check against the decoder's info block: result 0 passes, -1 is
// a list that leaves out the decoder's assembly or layout, and -2 is a title that is missing, cut
// short or names another device.
firmwarefile::TitleCheck checkTitle(const Bytes& file, const Decoder& d)
{
    return firmwarefile::CheckFirmwareTitle(file.data(), file.size(), d.info());
}

TEST(FirmwareTitle, DeviceLineAndLists)
{
    Decoder quorix;
    Decoder wzn = ptv2();
    wzn.name = "WZN Micro";
    Decoder other;
    other.name = "Sound X";
    const std::string quorixTitle = title("Quorix", "12", "1");
    const std::string ptv2Title = title("PTV2", "12", "1");
    const struct {
        std::string text;
        Decoder decoder;
        int result;
    } cases[] = {
        {quorixTitle, quorix, 0},
        {ptv2Title, ptv2(), 0},
        {ptv2Title, quorix, -2},          // the Quorix line is missing
        {ptv2Title, wzn, -2},             // so is the WZN Micro line
        {title("WZN Micro", "12", "1"), wzn, 0},
        {ptv2Title, other, 0},            // a decoder of no known family needs no device line
        {quorixTitle.substr(1), quorix, -2},
        {"***BEGIN TITLE***\r\nCode for device: decoder Quorix\r\nDnAssembly: 12\r\nDnLayout: 1", quorix, -2},
        {"***BEGIN TITLE***\r\nCode for device: decoder Quorix\r\nDnLayout: 1\r\n", quorix, -2},
        {"***BEGIN TITLE***\r\nDnAssembly: 12\r\nDnLayout: 1\r\n", other, 0},
    };
    // The begin marker must be whole (dropping its first character fails), each key line must end
    // in CRLF, and both list keys must be present; a decoder of a known family needs a device line
    // naming it, while one of no known family needs none.
    for (const auto& c : cases)
        EXPECT_EQ(checkTitle(text(c.text), c.decoder).result, c.result) << c.text;

    // The lists come back as their raw text; an empty layout list is present as an empty string,
    // not absent.
    const firmwarefile::TitleCheck good = checkTitle(text(title("Quorix", "3,12", "")), quorix);
    EXPECT_EQ(good.assemblyList, QStringLiteral("3,12"));
    EXPECT_EQ(good.layoutList, QString());
    // A missing layout key still hands over the assembly list it read.
    const firmwarefile::TitleCheck half = checkTitle(
        text("***BEGIN TITLE***\r\nCode for device: decoder Quorix\r\nDnAssembly: 3\r\n"), quorix);
    EXPECT_EQ(half.result, -2);
    EXPECT_EQ(half.assemblyList, QStringLiteral("3"));
    EXPECT_FALSE(half.layoutList.has_value());
}

TEST(FirmwareTitle, AssemblyAndLayoutMembership)
{
    // Membership goes by whole comma-separated items: "3,12" refuses 1 and 2 though both appear
    // among its digits, an empty list admits nothing, and 65535 still matches.
    const struct {
        const char* assemblies;
        uint16_t assembly;
        const char* layouts;
        uint8_t layout;
        int result;
        const char* message;
    } cases[] = {
        {"3,12", 12, "1", 1, 0, ""},
        {"3,12", 3, "1", 1, 0, ""},
        {"3,12", 1, "1", 1, -1, "Версия подходит для Assembly: '3,12'\nAssembly декодера: 1"},
        {"3,12", 2, "1", 1, -1, "Версия подходит для Assembly: '3,12'\nAssembly декодера: 2"},
        {"", 12, "1", 1, -1, "Версия подходит для Assembly: ''\nAssembly декодера: 12"},
        {"65535", 65535, "1", 1, 0, ""},
        {"12", 12, "", 1, -1, "Версия подходит для Layout: ''\nLayout декодера: 1"},
        {"12", 12, "2,11", 1, -1, "Версия подходит для Layout: '2,11'\nLayout декодера: 1"},
        {"12", 12, "-1", 0xFF, 0, ""},   // the layout number is a signed byte
        {"12", 12, "255", 0xFF, -1, "Версия подходит для Layout: '255'\nLayout декодера: -1"},
    };
    // Each case wraps its lists in a title and checks them against a default decoder given the
    // case's assembly and layout; the caption is set only on -1.
    for (const auto& c : cases) {
        Decoder d;
        d.assembly = c.assembly;
        d.layout = c.layout;
        const firmwarefile::TitleCheck t = checkTitle(text(title("Quorix", c.assemblies, c.layouts)), d);
        EXPECT_EQ(t.result, c.result) << c.assemblies << " / " << c.layouts;
        // The message prints the decoder's layout as a signed number, 0xFF as -1, which is also
        // why the list "255" does not match it.
        EXPECT_EQ(t.message, QString::fromUtf8(c.message)) << c.assemblies << " / " << c.layouts;
        EXPECT_EQ(t.caption, c.result == -1 ? QStringLiteral("Эту версию нельзя заливать в этот декодер")
                                            : QString());
    }
}

// The title is read only within the first 10000 bytes and up to the first zero byte; so is the
// end line after which the records begin.
TEST(FirmwareTitle, WindowAndZeroByte)
{
    const Decoder d;
    const Bytes block = text(title("Quorix", "12", "1"));
    // Builds a file of offset spaces, then the title block and one record, and zeroes one byte
    // when zeroAt falls inside the file.
    const auto at = [&](size_t offset, size_t zeroAt = size_t(-1)) {
        Bytes file(offset, ' ');
        append(file, block);
        append(file, record(0x1000, code(8)));
        if (zeroAt < file.size())
            file[zeroAt] = 0;
        return file;
    };
    const size_t fits = 10000 - block.size();   // the end line's LF is byte 9999

    Bytes file = at(fits);
    EXPECT_EQ(checkTitle(file, d).result, 0);
    EXPECT_EQ(firmwarefile::recordImageOffset(file.data(), file.size()), std::optional<size_t>(10000));

    file = at(fits + 1);   // the keys are inside, the end line's LF is not
    EXPECT_EQ(checkTitle(file, d).result, 0);
    // The title check needs only its keys inside the window, but the record image also needs the
    // end line, so the two results part here.
    EXPECT_FALSE(firmwarefile::recordImageOffset(file.data(), file.size()).has_value());

    file = at(10000);      // "***BEGIN TITLE***" starts at byte 10000
    EXPECT_EQ(checkTitle(file, d).result, -2);
    file = at(9990);       // and here it is cut at byte 10000
    EXPECT_EQ(checkTitle(file, d).result, -2);

    file = at(100, 50);    // a zero byte before the title
    EXPECT_EQ(checkTitle(file, d).result, -2);
    EXPECT_FALSE(firmwarefile::recordImageOffset(file.data(), file.size()).has_value());
    file = at(0, 55);      // inside it, in the assembly key
    EXPECT_EQ(checkTitle(file, d).result, -2);

    file = at(0, block.size() + 2);   // a zero byte in the records ends nothing
    EXPECT_EQ(checkTitle(file, d).result, 0);
    // The zero lands on the record's address high byte, after the title, so the records are still
    // found right after the block.
    EXPECT_EQ(firmwarefile::recordImageOffset(file.data(), file.size()), std::optional<size_t>(block.size()));
}

// One change to a good firmware image or to the decoder, and the verdict it must get.
struct FileCase {
    const char* what;
    std::function<void(Decoder&, Firmware&, Bytes&)> change;
    Refusal refusal;
};

// Starts from a default decoder and a copy of its running firmware, lets the case edit either and
// collect extra bytes, then builds the image and appends those bytes; the edits come first so they
// reach both the file and d.info(), and header only receives the parsed header.
Refusal checkFirmware(const FileCase& c)
{
    Decoder d;
    Firmware fw = d.running;
    Bytes more;
    c.change(d, fw, more);
    Bytes image = firmwareImage(d, fw);
    append(image, more);
    T_DecoderInfo header;
    return firmwarefile::CheckFirmwareFile(image.data(), image.size(), d.info(), header);
}

TEST(FirmwareFile, RecordChecks)
{
    using D = Decoder;
    using F = Firmware;
    // For the default decoder the application starts at 0x1000, the loader area is 0xF000..0xFDFF,
    // pages are 0x200 bytes and the page from 0xFE00 is the info page; each case adds one record
    // to a good image or changes one field.
    const FileCase cases[] = {
        {"good", [](D&, F&, Bytes&) {}, Refusal::None},
        {"checksum + 1", [](D&, F&, Bytes& i) { append(i, record(0x2000, code(20), +1)); }, Refusal::Checksum},
        {"checksum - 1", [](D&, F&, Bytes& i) { append(i, record(0x2000, code(20), -1)); }, Refusal::Checksum},
        {"below the application", [](D&, F&, Bytes& i) { append(i, record(0x0FFF, code(1))); },
         Refusal::BelowApplication},
        {"empty record below it", [](D&, F&, Bytes& i) { append(i, record(0x0FF0, {})); },
         Refusal::BelowApplication},
        {"inside the loader area", [](D&, F&, Bytes& i) { append(i, record(0xF010, code(16))); },
         Refusal::LoaderArea},
        {"into the loader area", [](D&, F&, Bytes& i) { append(i, record(0xEFF8, code(16))); },
         Refusal::LoaderArea},
        {"out of the loader area", [](D&, F&, Bytes& i) { append(i, record(0xFDF8, code(16))); },
         Refusal::LoaderArea},
        {"up to the loader area", [](D&, F&, Bytes& i) { append(i, record(0xEFF0, code(16))); },
         Refusal::None},
        // The upload erases whole pages: data that share a page with the loader would erase it.
        {"in the loader's first page", [](D& d, F&, Bytes& i) {
             // Moving the loader's first byte to 0xF100 in both the info block and the running
             // header makes page 0xF000..0xF1FF shared with the loader.
             d.loaderFirst = d.running.words[3] = 0xF100;
             append(i, record(0xF000, code(16)));
         }, Refusal::LoaderArea},
        {"the page before the loader's", [](D& d, F&, Bytes& i) {
             d.loaderFirst = d.running.words[3] = 0xF100;
             append(i, record(0xEE00, code(16)));
         }, Refusal::None},
        // The running firmware's header may place the loader elsewhere than the info block.
        {"the header's loader area", [](D& d, F&, Bytes& i) {
             // Only the running header moves the loader, to 0xE000..0xE1FF; 0xE1F8 + 4 ends at
             // 0xE1FB, inside it.
             d.running.words[3] = 0xE000, d.running.words[4] = 0xE1FF;
             append(i, record(0xE1F8, code(4)));
         }, Refusal::LoaderArea},
        // Judged by the pages the record's data make the upload erase, not by its bytes.
        {"a page that reaches into the header's loader area", [](D& d, F&, Bytes& i) {
             // 0xE000 + 16 ends at 0xE00F, below the loader's 0xE100, but erasing page
             // 0xE000..0xE1FF would also wipe 0xE100..0xE1FF.
             d.running.words[3] = 0xE100, d.running.words[4] = 0xE2FF;
             append(i, record(0xE000, code(16)));
         }, Refusal::LoaderArea},
        {"past the header's loader area", [](D& d, F&, Bytes& i) {
             d.running.words[3] = 0xE000, d.running.words[4] = 0xE1FF;
             append(i, record(0xE200, code(4)));
         }, Refusal::None},
        // The mark's page, even when the info block's loader area is empty.
        {"the mark's page", [](D& d, F&, Bytes& i) {
             d.loaderLast = 0x0000, d.running.words[3] = 0xF200;
             // 0xF100 + 4 lies in page 0xF000, below the header's loader start 0xF200, and is
             // still refused.
             append(i, record(0xF100, code(4)));
         }, Refusal::LoaderArea},
        {"right after the loader area", [](D&, F&, Bytes& i) { append(i, record(0xFE00, code(16))); },
         Refusal::InfoPage},
        {"into the info page", [](D& d, F&, Bytes& i) {
             // With the loader ending at 0xF1FF, 0xFDF8 + 16 ends at 0xFE07 and crosses into the
             // info page, while 0xFDF0 + 16 stops at 0xFDFF.
             d.loaderLast = d.running.words[4] = 0xF1FF;
             append(i, record(0xFDF8, code(16)));
         }, Refusal::InfoPage},
        {"up to the info page", [](D& d, F&, Bytes& i) {
             d.loaderLast = d.running.words[4] = 0xF1FF;
             append(i, record(0xFDF0, code(16)));
         }, Refusal::None},
        {"no data", [](D&, F&, Bytes& i) { append(i, record(0x2000, {})); }, Refusal::None},
        {"no data at the loader start", [](D&, F&, Bytes& i) { append(i, record(0xF000, {})); },
         Refusal::None},
        {"count 2", [](D&, F&, Bytes& i) { append(i, {0x00, 0x02, 0x20, 0x00, 0xDD}); }, Refusal::ShortRecord},
        {"count 0", [](D&, F&, Bytes& i) { append(i, {0x00, 0x00}); }, Refusal::ShortRecord},
        {"past the end", [](D&, F&, Bytes& i) {
             // Dropping the checksum byte leaves the record one byte past the image's end; a lone
             // trailing byte has no count at all and is refused the same way.
             Bytes r = record(0x2000, code(20));
             r.pop_back();
             append(i, r);
         }, Refusal::PastImage},
        {"one stray byte", [](D&, F&, Bytes& i) { i.push_back(0x00); }, Refusal::PastImage},
        {"past the memory", [](D&, F&, Bytes& i) { append(i, record(0xFFF8, code(9))); }, Refusal::PastMemory},
        {"to the memory's end", [](D&, F&, Bytes& i) { append(i, record(0xFFF8, code(8))); }, Refusal::InfoPage},
        {"hardware id", [](D&, F& f, Bytes&) { f.hardwareId = 8; }, Refusal::HardwareId},
        {"range low below", [](D&, F& f, Bytes&) { f.words[0] = 0x00FF; }, Refusal::Range},
        {"range high above", [](D&, F& f, Bytes&) { f.words[1] = 0x0200; }, Refusal::Range},
        {"range at its bounds", [](D&, F& f, Bytes&) { f.words[0] = 0x0100, f.words[1] = 0x01FF; },
         Refusal::None},
        {"layout", [](D&, F& f, Bytes&) { f.layout = 2; }, Refusal::Layout},
        {"another name", [](D&, F& f, Bytes&) { f.name = "other"; }, Refusal::None},
        {"not a Quorix", [](D& d, F& f, Bytes&) { d.name = "Sound X", f.hardwareId = 9, f.layout = 9; },
         Refusal::None},
        {"kind 3", [](D& d, F& f, Bytes&) { d.kind = 3, f.words[0] = 0; }, Refusal::None},
    };
    for (const FileCase& c : cases)
        EXPECT_EQ(checkFirmware(c), c.refusal) << c.what;
}

TEST(FirmwareFile, ControllerDecoderComparesTheName)
{
    using D = Decoder;
    using F = Firmware;
    // Makes the decoder the PTV2 one and the firmware its running copy, with a hardware id one
    // higher.
    const auto asPtv2 = [](D& d, F& f) {
        const Decoder p = ptv2();
        d = p;
        f = p.running;
        f.hardwareId = uint8_t(p.hardwareId + 1);   // not compared for these decoders
    };
    // The name must match whole: a prefix, a longer name and two empty names are all refused,
    // while the range and layout checks still apply.
    const FileCase cases[] = {
        {"same name", [&](D& d, F& f, Bytes&) { asPtv2(d, f); }, Refusal::None},
        {"part of it", [&](D& d, F& f, Bytes&) { asPtv2(d, f), f.name = "PTV"; }, Refusal::Name},
        {"more than it", [&](D& d, F& f, Bytes&) { asPtv2(d, f), f.name = "PTV2 B"; }, Refusal::Name},
        {"both empty", [&](D& d, F& f, Bytes&) { asPtv2(d, f), f.name = d.name = ""; }, Refusal::Name},
        {"range", [&](D& d, F& f, Bytes&) { asPtv2(d, f), f.words[1] = 0x0200; }, Refusal::Range},
        {"layout", [&](D& d, F& f, Bytes&) { asPtv2(d, f), f.layout = 5; }, Refusal::Layout},
    };
    for (const FileCase& c : cases)
        EXPECT_EQ(checkFirmware(c), c.refusal) << c.what;
}

// The header is assembled from the records over an erased page: bytes no record brings are
// 0xFF, and it is there to show even when the file is refused.
TEST(FirmwareFile, HeaderAssembledFromTheRecords)
{
    const Decoder d;
    const Bytes header = d.running.bytes();
    // The header's first 40 bytes only, in records that start before and after its start...
    Bytes image = record(0x1000, Bytes(header.begin(), header.begin() + 12));
    append(image, record(0x100C, Bytes(header.begin() + 12, header.begin() + 40)));
    // ...and a record written over the page before it, ignored by the header.
    append(image, record(0x0FF0, code(16)));
    T_DecoderInfo parsed;
    EXPECT_EQ(firmwarefile::CheckFirmwareFile(image.data(), image.size(), d.info(), parsed),
              Refusal::BelowApplication);
    // The header starts at 0x1000 and HdrWords[5] is the last field within the 40 bytes sent, so
    // HdrWords[6], HdrWords[7] and the layout byte keep the erased 0xFF; the refusal does not stop
    // the header from being filled.
    EXPECT_STREQ(parsed.HdrName, "QRX SOUND");
    EXPECT_EQ(parsed.HdrBytes[1], 7);
    EXPECT_EQ(parsed.HdrWords[5], 0xD800);
    EXPECT_EQ(parsed.HdrWords[6], 0xFFFF);
    EXPECT_EQ(parsed.HdrWords[7], 0xFFFF);
    EXPECT_EQ(parsed.HdrHardware, 0xFF);

    // Without the layout byte the comparison sees 0xFF.
    image.resize(image.size() - record(0x0FF0, code(16)).size());
    EXPECT_EQ(firmwarefile::CheckFirmwareFile(image.data(), image.size(), d.info(), parsed),
              Refusal::Layout);
}

TEST(LoaderFile, RecordsWithinTheLoaderArea)
{
    const Decoder d;   // loader area 0xF000..0xFDFF
    const struct {
        const char* what;
        Bytes image;
        Refusal refusal;
    } cases[] = {
        {"good", loaderImage(d), Refusal::None},
        {"up to the last byte", record(0xFDF0, code(16)), Refusal::None},
        {"past the last byte", record(0xFDF1, code(16)), Refusal::OutsideLoaderArea},
        {"before the first byte", record(0xEFFF, code(16)), Refusal::OutsideLoaderArea},
        {"checksum", record(0xF000, code(16), 1), Refusal::Checksum},
        {"count 1", {0x00, 0x01, 0xF0}, Refusal::ShortRecord},
        {"a firmware file", firmwareImage(d, d.running), Refusal::OutsideLoaderArea},
    };
    // A loader record must lie wholly inside the area: 0xFDF0 + 16 ends at 0xFDFF and passes,
    // 0xFDF1 + 16 reaches 0xFE00, 0xEFFF starts one byte early, and a firmware image's records lie
    // outside it.
    for (const auto& c : cases)
        EXPECT_EQ(firmwarefile::CheckLoaderFile(c.image.data(), c.image.size(), d.info()), c.refusal) << c.what;
}

TEST(Records, FieldsOfEachRecord)
{
    // The arguments are address, data, checksum offset and type: the type lands in byte 0, the
    // count (data plus three) in byte 1, and the address, high byte first, in bytes 2..3.
    Bytes image = record(0x1234, {0xAA, 0xBB}, 0, 0x53);
    append(image, record(0x0100, {}));
    const firmwarefile::Records r = firmwarefile::readRecords(image.data(), image.size());
    ASSERT_EQ(r.refusal, Refusal::None);
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[0].type, 0x53);
    EXPECT_EQ(r.records[0].count, 5);
    EXPECT_EQ(r.records[0].address, 0x1234);
    ASSERT_EQ(r.records[0].dataLength, 2);
    // Each record's data points into the caller's image, so the image must outlive the Records
    // result.
    EXPECT_EQ(r.records[0].data, image.data() + 4);
    EXPECT_EQ(r.records[0].data[1], 0xBB);
    EXPECT_EQ(r.records[1].address, 0x0100);
    EXPECT_EQ(r.records[1].dataLength, 0);
    // 0xFF minus the low byte of 05 + 12 + 34 + AA + BB (0x1B0).
    EXPECT_EQ(image[6], 0x4F);
}

// Sets only the fields these page plans are given, with count following dataLength plus the two
// address bytes and the checksum, as in a read record.
firmwarefile::Record dataAt(uint16_t address, int length)
{
    firmwarefile::Record r;
    r.address = address;
    r.dataLength = length;
    r.count = uint8_t(length + 3);
    return r;
}

TEST(PagePreparation, PagesTheDataTouchAboveTheLastPreparedEnd)
{
    const struct {
        const char* what;
        uint16_t address;
        int length;
        uint32_t lastEnd;
        std::vector<uint16_t> pages;
        uint32_t newEnd;
    } cases[] = {
        {"first record", 0x1000, 32, 0, {0x1000}, 0x11FF},
        {"same page", 0x1020, 32, 0x11FF, {}, 0x11FF},
        {"last byte at 0x11FD", 0x1102, 252, 0x11FF, {}, 0x11FF},
        {"last byte at 0x11FF", 0x1104, 252, 0x11FF, {}, 0x11FF},
        {"last byte at 0x1200", 0x1105, 252, 0x11FF, {0x1200}, 0x13FF},
        {"next page", 0x1200, 16, 0x11FF, {0x1200}, 0x13FF},
        {"after a gap, over a page end", 0x15F0, 32, 0x11FF, {0x1400, 0x1600}, 0x17FF},
        {"behind the prepared end", 0x0800, 32, 0x11FF, {}, 0x11FF},
        {"up to the memory's end", 0xFF04, 252, 0xFDFF, {0xFE00}, 0xFFFF},
        {"page 0", 0x0000, 4, 0, {0x0000}, 0x01FF},
        {"no data", 0x3000, 0, 0x11FF, {}, 0x11FF},
    };
    // A page is erased when its last byte lies above lastEnd, and lastEnd becomes the last byte of
    // the last page erased, never moving back; lastEnd 0 still lets page 0 go, since that page
    // ends at 0x01FF. For 0x15F0 + 32 the data end at 0x160F, so pages 0x1400 and 0x1600 go, and
    // 0x1200, which gets no data, does not.
    for (const auto& c : cases) {
        const firmwarefile::PagePlan plan = firmwarefile::pagesToErase(dataAt(c.address, c.length), c.lastEnd);
        EXPECT_EQ(plan.pages, c.pages) << c.what;
        EXPECT_EQ(plan.lastEnd, c.newEnd) << c.what;
    }
}

// Walked over a whole image as the upload walks it, every page that receives data is erased
// once, before its first record.
TEST(PagePreparation, WholeImageErasesEachPageOnceBeforeItsData)
{
    const Decoder d;
    Bytes image = firmwareImage(d, d.running);
    append(image, record(0x1400, {}));
    append(image, records(0x1480, code(1200, 3), 250));
    const firmwarefile::Records read = firmwarefile::readRecords(image.data(), image.size());
    ASSERT_EQ(read.refusal, Refusal::None);

    // Replays the upload: lastEnd starts at 0, each record's plan is added before its bytes are
    // checked, and each data byte's page (address & 0xFE00) must already be in the list.
    std::vector<uint16_t> erased;
    uint32_t lastEnd = 0;
    for (const firmwarefile::Record& r : read.records) {
        const firmwarefile::PagePlan plan = firmwarefile::pagesToErase(r, lastEnd);
        erased.insert(erased.end(), plan.pages.begin(), plan.pages.end());
        lastEnd = plan.lastEnd;
        for (int i = 0; i < r.dataLength; ++i) {
            const uint16_t page = uint16_t((r.address + i) & 0xFE00);
            EXPECT_NE(std::find(erased.begin(), erased.end(), page), erased.end())
                << std::hex << r.address + i;
        }
    }
    // The empty record at 0x1400 erases nothing; the 1200 bytes from 0x1480 end at 0x192F, so
    // 0x1400, 0x1600 and 0x1800 each appear once, and 0x1200 never does.
    EXPECT_EQ(erased, (std::vector<uint16_t>{0x1000, 0x1400, 0x1600, 0x1800}));
}

TEST(ResidentVersion, RefusesOnlyControllerDecodersOf210And211)
{
    const struct {
        uint8_t kind;
        uint8_t version[3];
        bool refuses;
    } cases[] = {
        {1, {2, 1, 1}, true}, {1, {2, 1, 0}, true},  {1, {2, 1, 2}, false},
        {1, {2, 2, 1}, false}, {1, {1, 1, 1}, false}, {2, {2, 1, 1}, false},
    };
    // Only kind 1 refuses, and only on 2.1.0 and 2.1.1; 2.1.2, 2.2.1, 1.1.1 and kind 2 on 2.1.1 do
    // not.
    for (const auto& c : cases) {
        Decoder d = ptv2();
        d.kind = c.kind;
        std::copy(c.version, c.version + 3, d.version);
        EXPECT_EQ(firmwarefile::residentRefusesUpdate(d.info()), c.refuses)
            << int(c.kind) << " " << int(c.version[0]) << "." << int(c.version[1]) << "." << int(c.version[2]);
    }
}

} // namespace
