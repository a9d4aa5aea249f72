// The decoder's info block and header page: the fields read from the exact bytes, every text the
// connection and the firmware group show from them, and the sound-flash size by type name.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "link/decoder_info.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An info block of a sound decoder. Version byte 24 (200) and the layout (129) lie above 127,
// where signed and unsigned printing part.
const Bytes kInfoBlock = [] {
    // Every byte left unset is 0xEE, so a field read from a wrong offset or past its end shows as
    // 0xEE rather than as a plausible zero. Bytes 0..19 hold the type name, 20 the kind, 21 the
    // hardware id, 22..24 the version and 25..27 the date.
    Bytes b(100, 0xEE);
    const char name[20] = "Quorix 16Mb";
    std::memcpy(b.data(), name, 20);
    b[20] = 2;                     // kind
    b[21] = 5;                     // hardware id
    b[22] = 2, b[23] = 3, b[24] = 200;
    b[25] = 7, b[26] = 3, b[27] = 25;
    const char name2[20] = "second";
    std::memcpy(b.data() + 28, name2, 20);
    // Seven words at bytes 48..61, each read high byte first: 0x10, 0x00 becomes Words[0] = 0x1000
    // and 0x00, 0x0C becomes Words[6] = 0x000C.
    const uint8_t words[14] = {0x10, 0x00, 0x01, 0x00, 0x01, 0xFF, 0x03, 0x02,
                               0xF0, 0x00, 0xFD, 0xFF, 0x00, 0x0C};
    std::memcpy(b.data() + 48, words, 14);
    b[62] = 129;
    return b;
}();

// A header page whose version byte 24 is 200 as well.
const Bytes kHeaderPage = [] {
    // Bytes 0..19 hold the header name, 20..27 the eight HdrBytes (version at 2..4, date at 5..7),
    // 28..43 eight words read high byte first, and 44 the layout, read as HdrHardware.
    Bytes b(64, 0xEE);
    const char name[20] = "QRX-APP";
    std::memcpy(b.data(), name, 20);
    const uint8_t bytes[8] = {0, 5, 2, 1, 200, 15, 4, 24};
    std::memcpy(b.data() + 20, bytes, 8);
    const uint8_t words[16] = {0x01, 0x20, 0x0A, 0x0F, 0x03, 0x00, 0xF0, 0x00,
                               0xFD, 0xFF, 0xD8, 0x00, 0x00, 0xC8, 0x00, 0x11};
    std::memcpy(b.data() + 28, words, 16);
    b[44] = 1;
    return b;
}();

// Copies the info block into Buf and the header page into Header and then parses each, so every
// test reads both sets of fields from one object.
T_DecoderInfo parsed()
{
    T_DecoderInfo info;
    std::memcpy(info.Buf, kInfoBlock.data(), kInfoBlock.size());
    std::memcpy(info.Header, kHeaderPage.data(), kHeaderPage.size());
    info.ParseInfoBlock();
    info.ParseHeader();
    return info;
}

TEST(DecoderInfo, InfoBlockFieldsAndTheConnectionsTexts)
{
    const T_DecoderInfo info = parsed();
    EXPECT_STREQ(info.Name, "Quorix 16Mb");
    EXPECT_EQ(info.Kind, 2);
    EXPECT_EQ(info.HardwareId, 5);
    EXPECT_EQ(info.Version[2], 200);
    EXPECT_EQ(info.Date[0], 7);
    EXPECT_STREQ(info.Name2, "second");
    const uint16_t words[7] = {0x1000, 0x0100, 0x01FF, 0x0302, 0xF000, 0xFDFF, 0x000C};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(info.Words[i], words[i]) << i;
    EXPECT_EQ(info.Hardware, 129);

    const decoderinfo::InfoBlockTexts t = decoderinfo::infoBlockTexts(info);
    // The info block's version prints its third byte signed, so 200 shows as -56, while each date
    // byte prints as two zero-padded digits.
    EXPECT_EQ(t.dnInfo, QStringLiteral("Quorix 16Mb   Ver 2.3.-56   Date: 07/03/25"));
    EXPECT_EQ(t.name, QStringLiteral("Quorix 16Mb"));
    EXPECT_EQ(t.assemblyEdit, QStringLiteral("0x000C"));
    EXPECT_EQ(t.date, QStringLiteral("07/03/25"));
    // loaderType is Words[3] split into high byte and low byte in decimal (0x0302 gives 3.2),
    // loaderArea is Words[4]:Words[5] in hex, and layout prints the Hardware byte 129 unsigned.
    EXPECT_EQ(t.loaderType, QStringLiteral("3.2"));
    EXPECT_EQ(t.loaderArea, QStringLiteral("F000:FDFF"));
    EXPECT_EQ(t.layout, QStringLiteral("129"));
}

TEST(DecoderInfo, HeaderFieldsAndTheConnectionsTexts)
{
    const T_DecoderInfo info = parsed();
    EXPECT_STREQ(info.HdrName, "QRX-APP");
    const uint8_t bytes[8] = {0, 5, 2, 1, 200, 15, 4, 24};
    EXPECT_EQ(0, std::memcmp(info.HdrBytes, bytes, 8));
    const uint16_t words[8] = {0x0120, 0x0A0F, 0x0300, 0xF000, 0xFDFF, 0xD800, 200, 0x0011};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(info.HdrWords[i], words[i]) << i;
    EXPECT_EQ(info.HdrHardware, 1);

    const decoderinfo::HeaderTexts t = decoderinfo::headerTexts(info);
    // ints joins HdrWords[0] and [1] in hex without leading zeros; unlike the info block, the
    // header's version prints 200 unsigned; assemblies pairs the info block's Words[6] with the
    // header's HdrWords[7].
    EXPECT_EQ(t.ints, QStringLiteral("120:A0F"));
    EXPECT_EQ(t.upInfo, QStringLiteral("QRX-APP   Ver 2.1.200   Date: 15/04/24"));
    EXPECT_EQ(t.assemblies, QStringLiteral("Dn=0x000C, Up=0x0011"));

    // The mismatch text quotes the header's version and the generation passed in, here 1, written
    // as 1.xx.xx.
    EXPECT_EQ(decoderinfo::generationMismatchText(info, 1),
              QStringLiteral("Подключен декодер версии \"2.1.200\"\n"
                             "открытый проект предназначен для декодеров версий \"1.xx.xx\""));
}

TEST(DecoderInfo, FirmwareHeaderTexts)
{
    const decoderinfo::FirmwareHeaderTexts t = decoderinfo::firmwareHeaderTexts(parsed());
    EXPECT_EQ(t.soft, QStringLiteral("QRX-APP   Ver 2.1.200"));
    EXPECT_EQ(t.date, QStringLiteral("15/04/24"));
    EXPECT_EQ(t.ints, QStringLiteral("120:A0F"));
    // The loader type here comes from HdrWords[2] (0x0300 gives 3.0), the area from HdrWords[3]
    // and [4], and the assembly is HdrWords[7] in decimal, so 0x0011 shows as 17.
    EXPECT_EQ(t.loaderType, QStringLiteral("3.0"));
    EXPECT_EQ(t.loaderArea, QStringLiteral("F000:FDFF"));
    EXPECT_EQ(t.assembly, QStringLiteral("17"));
    EXPECT_EQ(t.layout, QStringLiteral("1"));
}

TEST(DecoderInfo, HexWithoutLeadingZerosAndLoaderType)
{
    // Each half drops its own leading zeros, a zero half stays a single 0, and the loader type's
    // high byte prints unsigned.
    EXPECT_EQ(decoderinfo::hexPairText(0, 0xABCD), QStringLiteral("0:ABCD"));
    EXPECT_EQ(decoderinfo::hexPairText(0x00F, 0xFFFF), QStringLiteral("F:FFFF"));
    EXPECT_EQ(decoderinfo::loaderTypeText(0xFF00), QStringLiteral("255.0"));
}

// A name that fills its 20 bytes ends there: the kind byte after it is not part of it.
TEST(DecoderInfo, FullLengthCp1251Name)
{
    T_DecoderInfo info;
    const QByteArray name("\xC4\xE5\xEA\xEE\xE4\xE5\xF0 \xCF\xD2\xC2\x32 0123456");   // "Декодер ПТВ2 0123456"
    ASSERT_EQ(name.size(), 20);
    std::memcpy(info.Buf, name.constData(), 20);
    info.Buf[20] = 'A';
    info.ParseInfoBlock();
    // Name has room for all 20 bytes plus a terminator, and the text is decoded as Windows-1251.
    EXPECT_EQ(std::strlen(info.Name), 20u);
    EXPECT_EQ(decoderinfo::infoBlockTexts(info).name, QStringLiteral("Декодер ПТВ2 0123456"));
}

TEST(DecoderInfo, CapacityFromTheTypeName)
{
    const struct {
        const char* name;
        uint32_t capacity;
    } cases[] = {
        {"Quorix 16Mb", 0x200000}, {"Quorix 8Mb", 0xFFFFF}, {"Quorix", 0xFFFFF},
        {"Quorix ", 0},            {"Quorix 4Mb", 0},       {"PTV2", 0},
        {"", 0},                   {"16Mb", 0x200000},
    };
    // An exact "Quorix" or "Quorix 8Mb" gets 0xFFFFF, and "Quorix 16Mb" or a bare "16Mb" gets
    // 0x200000; a trailing space, another size, another family or an empty name gets 0.
    for (const auto& c : cases)
        EXPECT_EQ(decoderinfo::decoderCapacity(c.name), c.capacity) << c.name;
}

} // namespace
