// The decoders' self-description as bytes (info block, header page) and the ready-made decoders
// the devsim program plays.
#include <gtest/gtest.h>

#include <algorithm>

#include "devsim/decoder_presets.h"

using devsim::ResidentDecoder;
using Bytes = std::vector<uint8_t>;

TEST(DecoderImages, InfoBlockAndHeaderPageBytesSitAtTheirOffsets)
{
    devsim::InfoBlock info;
    info.name = "A name longer than twenty";
    info.kind = 2;
    info.hardwareId = 0x15;
    info.version = {1, 2, 3};
    info.date = {4, 5, 6};
    info.name2 = "Second";
    info.headerAddress = 0x1234;
    info.rangeLow = 0x0102;
    info.rangeHigh = 0x0304;
    info.loaderType = 0x0506;
    info.loaderFirst = 0xF000;
    info.loaderLast = 0xFDFF;
    info.assembly = 0xABCD;
    info.layout = 0xFE;
    const Bytes b = info.bytes();
    ASSERT_EQ(b.size(), 100u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 20), Bytes(info.name.begin(), info.name.begin() + 20));
    EXPECT_EQ(Bytes(b.begin() + 20, b.begin() + 28), (Bytes{2, 0x15, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Bytes(b.begin() + 28, b.begin() + 35), (Bytes{'S', 'e', 'c', 'o', 'n', 'd', 0}));
    EXPECT_EQ(b[47], 0);
    EXPECT_EQ(Bytes(b.begin() + 48, b.begin() + 64),
              (Bytes{0x12, 0x34, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xF0, 0x00, 0xFD, 0xFF, 0xAB, 0xCD, 0xFE, 0xFF}));

    devsim::HeaderPage header;
    header.name = "Fw";
    header.hardwareId = 7;
    header.version = {2, 0, 5};
    header.date = {1, 9, 24};
    header.rangeLow = 0x0120;
    header.rangeHigh = 0x0130;
    header.loaderType = 0x0100;
    header.loaderFirst = 0xF000;
    header.loaderLast = 0xFDFF;
    header.cvAddress = 0xD800;
    header.cvCount = 0x0100;
    header.assembly = 12;
    header.hardware = 3;
    const Bytes h = header.bytes();
    ASSERT_EQ(h.size(), 64u);
    EXPECT_EQ(Bytes(h.begin(), h.begin() + 3), (Bytes{'F', 'w', 0}));
    EXPECT_EQ(h[19], 0);
    EXPECT_EQ(Bytes(h.begin() + 21, h.begin() + 28), (Bytes{7, 2, 0, 5, 1, 9, 24}));
    EXPECT_EQ(Bytes(h.begin() + 28, h.begin() + 46),
              (Bytes{0x01, 0x20, 0x01, 0x30, 0x01, 0x00, 0xF0, 0x00, 0xFD, 0xFF, 0xD8, 0x00, 0x01, 0x00, 0x00, 12, 3,
                     0xFF}));
}

TEST(DecoderPresets, TheDevsimProgramsDecoders)
{
    struct Case {
        const char* name;
        bool known;
        bool decoder;
        int kind;           // 0: not one of the maker's decoders
        size_t flashSize;
        const char* infoName;
        int cvCount;
    };
    const Case cases[] = {
        {"none", true, false, 0, 0, "", 0},
        {"plain", true, true, 0, 0, "", 0},
        {"sound8", true, true, 2, 0x100000, "Quorix 8Mb", 256},
        {"sound16", true, true, 2, 0x200000, "Quorix 16Mb", 256},
        {"ptv2", true, true, 1, 0, "PTV2", 167},
        {"wzn", true, true, 1, 0, "WZN Micro", 167},
        {"Sound16", false, false, 0, 0, "", 0},
        {"", false, false, 0, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool known = !c.known;
        const auto d = devsim::makeDecoder(c.name, &known);
        EXPECT_EQ(known, c.known);
        EXPECT_EQ(d != nullptr, c.decoder);
        const auto* r = dynamic_cast<const ResidentDecoder*>(d.get());
        EXPECT_EQ(r != nullptr, c.kind != 0);
        if (!r)
            continue;
        EXPECT_EQ(r->config().info.kind, c.kind);
        EXPECT_EQ(r->flash().size(), c.flashSize);
        const Bytes name = r->memory(0xFE00, 20);
        EXPECT_EQ(std::string(name.begin(), std::find(name.begin(), name.end(), 0)), c.infoName);
        EXPECT_EQ(int(r->cvImage().size()), c.cvCount);
        EXPECT_EQ(r->cv(8), 255);
        EXPECT_EQ(r->mode(), ResidentDecoder::Mode::Application);
    }
    // The sound decoders carry a project name where the program looks for it.
    bool known = false;
    const auto sound = devsim::makeDecoder("sound16", &known);
    const Bytes name = static_cast<const ResidentDecoder&>(*sound).flash(0x1840, 5);
    EXPECT_EQ(name, (Bytes{'D', 'e', 'm', 'o', 0}));
}
