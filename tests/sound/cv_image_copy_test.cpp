// The CV image copy's file: what is written, which files are read back as copies, and the
// address the copy shows.
#include <gtest/gtest.h>

#include <numeric>

#include "sound/cv_image_copy.h"

using Bytes = std::vector<uint8_t>;

namespace {

// Fills 100 bytes with the values 1 to 100, so any shift or truncation of the info block in a
// written or parsed file shows up as a mismatch.
Bytes infoBlock()
{
    Bytes info(100);
    std::iota(info.begin(), info.end(), uint8_t(1));
    return info;
}

// Builds a whole file with cvimagecopy::fileBytes and turns the QByteArray into a byte vector, so
// it compares directly with the expected Bytes.
Bytes fileOf(uint16_t address, const Bytes& image)
{
    const QByteArray b = cvimagecopy::fileBytes(infoBlock().data(), address, image.data(), int(image.size()));
    return Bytes(b.begin(), b.end());
}

} // namespace

TEST(CVImageCopy, TheFileIsTheInfoBlockTheImagesPlaceAndLengthThenTheImage)
{
    Bytes expected = infoBlock();
    // The layout after the 100 info bytes: the image's place high byte first (0xD810 gives D8 10),
    // then its length high byte first (3 gives 00 03), then the image itself.
    expected.insert(expected.end(), {0xD8, 0x10, 0x00, 0x03, 7, 8, 9});
    EXPECT_EQ(fileOf(0xD810, {7, 8, 9}), expected);

    const std::optional<cvimagecopy::Copy> copy = cvimagecopy::parse(expected.data(), expected.size());
    ASSERT_TRUE(copy);
    EXPECT_EQ(Bytes(copy->info.begin(), copy->info.end()), infoBlock());
    EXPECT_EQ(copy->address, 0xD810);
    EXPECT_EQ(copy->image, (Bytes{7, 8, 9}));
}

TEST(CVImageCopy, OnlyAWholeCopyIsReadBack)
{
    // A header is 104 bytes (100 info, 2 place, 2 length). Only files whose length field matches
    // the bytes that follow are taken, and the cases show 0 and 257 refused.
    const Bytes full = fileOf(0xD800, Bytes(256, 0x42));
    const Bytes byteMore = [&] {
        Bytes b = full;
        b.push_back(0);
        return b;
    }();
    // Overwrites bytes 102 and 103, the length field, high byte first, leaving the rest of the
    // file as it was.
    auto withLength = [](Bytes b, uint16_t length) {
        b[102] = uint8_t(length >> 8);
        b[103] = uint8_t(length);
        return b;
    };
    const struct {
        const char* what;
        Bytes file;
        bool taken;
    } cases[] = {
        {"256 CVs", full, true},
        {"one CV", fileOf(0xD800, {3}), true},
        {"a header alone", Bytes(full.begin(), full.begin() + 104), false},
        {"shorter than a header", Bytes(full.begin(), full.begin() + 103), false},
        {"nothing", {}, false},
        {"a byte short", Bytes(full.begin(), full.end() - 1), false},
        {"a byte more", byteMore, false},
        {"a length of 0", withLength(Bytes(full.begin(), full.begin() + 104), 0), false},
        {"a length of 257", withLength(byteMore, 257), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cvimagecopy::parse(c.file.data(), c.file.size()).has_value(), c.taken) << c.what;
}

TEST(CVImageCopy, TheAddressItHolds)
{
    // Puts CV1 at index 0, CV17 and CV18 at 16 and 17, and CV29 at 28, each only when the image
    // reaches that far.
    auto image = [](size_t length, uint8_t cv1, uint8_t cv17, uint8_t cv18, uint8_t cv29) {
        Bytes b(length, 0);
        b[0] = cv1;
        if (length > 17) {
            b[16] = cv17;
            b[17] = cv18;
        }
        if (length > 28)
            b[28] = cv29;
        return b;
    };
    // Bit 5 of CV29 (0x20) picks the long address, which is (CV17 & 0x3F) * 256 + CV18. For
    // example, 0xC4 & 0x3F = 4 gives 1024 + 0xD2 = 1234, and 0xE7 gives 39 * 256 + 15 = 9999. A
    // 20-byte image has no CV29, so it reads as short.
    const struct {
        const char* what;
        Bytes image;
        int address;
    } cases[] = {
        {"short", image(256, 3, 0xC4, 0xD2, 0x06), 3},
        {"long", image(256, 3, 0xC4, 0xD2, 0x26), 1234},
        {"long, the highest", image(256, 3, 0xE7, 0x0F, 0x20), 9999},
        {"CV29 past the image", image(20, 3, 0xC4, 0xD2, 0), 3},
        {"one CV", {77}, 77},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cvimagecopy::addressOf(c.image), c.address) << c.what;
}
