// Loader and application mode of the maker's decoders: the mark read at every start, the code
// that runs kept from writes, the restart at the end of a link, and kind 1's activation.
#include <gtest/gtest.h>

#include "devsim/decoder_presets.h"
#include "pc_line.h"

using devsim::ResidentDecoder;
using Mode = devsim::ResidentDecoder::Mode;
using testsupport::Bytes;
using testsupport::LinkedDecoder;
using testsupport::PcLine;
namespace cmd = devsim::command;

namespace {

constexpr uint8_t kDone = 0xAA;
constexpr uint8_t kRefused = 0xEE;

// Loads data and programs them at address: the answer to the program command.
Bytes program(PcLine& pc, uint16_t address, const Bytes& data)
{
    const uint8_t n = uint8_t(data.size());
    EXPECT_EQ(pc.ask({cmd::LoadBuffer, n, 0, 0, 0}, 1), Bytes{kDone});
    EXPECT_EQ(pc.ask(data, 1), Bytes{kDone});
    return pc.ask({cmd::ProgramBuffer, n, uint8_t(address >> 8), uint8_t(address), 0}, 1);
}

Bytes erase(PcLine& pc, uint16_t page)
{
    return pc.ask({cmd::ErasePage, 0, uint8_t(page >> 8), uint8_t(page), 0}, 1);
}

void relink(LinkedDecoder& s)
{
    s.pc.reset();
    ASSERT_TRUE(s.pc.link());
}

} // namespace

TEST(DecoderModes, StartModeFollowsTheMark)
{
    for (bool marked : {false, true}) {
        devsim::ResidentDecoderConfig c = devsim::soundDecoderConfig(16);
        c.startInLoader = marked;
        ResidentDecoder d(c);
        EXPECT_EQ(d.mode(), marked ? Mode::Loader : Mode::Application);
        EXPECT_EQ(d.memory(0xF000, 1), Bytes{uint8_t(marked ? 0xFC : 0xFF)});
    }
}

TEST(DecoderModes, SoundDecoderUpdatesItsApplicationOnlyThroughTheLoader)
{
    LinkedDecoder s(devsim::soundDecoderConfig(16));
    const Bytes oldHeader = s.decoder.memory(0x1000, 64);

    // The application runs: its code cannot be erased or programmed; the rest can.
    EXPECT_EQ(erase(s.pc, 0x1000), Bytes{kRefused});
    EXPECT_EQ(program(s.pc, 0xD7FF, {0x00}), Bytes{kRefused});
    EXPECT_EQ(s.decoder.memory(0x1000, 64), oldHeader);
    EXPECT_TRUE(s.decoder.commands(cmd::ErasePage)[0].refused);
    EXPECT_EQ(program(s.pc, 0xF001, {0x12, 0x34}), Bytes{kDone});  // the loader
    EXPECT_EQ(program(s.pc, 0xF000, {0xFC}), Bytes{kDone});        // its mark

    // The mark counts from the next start, which the end of the link brings.
    EXPECT_EQ(s.decoder.mode(), Mode::Application);
    relink(s);
    EXPECT_EQ(s.decoder.mode(), Mode::Loader);
    EXPECT_EQ(s.decoder.restarts(), 1);

    // The loader writes the application, then ends its turn by erasing the mark's page.
    EXPECT_EQ(erase(s.pc, 0x1000), Bytes{kDone});
    EXPECT_EQ(program(s.pc, 0x1000, {'N', 'e', 'w'}), Bytes{kDone});
    EXPECT_EQ(erase(s.pc, 0xF000), Bytes{kDone});
    EXPECT_EQ(s.decoder.mode(), Mode::Loader);
    relink(s);
    EXPECT_EQ(s.decoder.mode(), Mode::Application);
    EXPECT_EQ(s.decoder.memory(0x1000, 4), (Bytes{'N', 'e', 'w', 0xFF}));
    EXPECT_EQ(s.decoder.memory(0xF000, 3), (Bytes{0xFF, 0xFF, 0xFF}));
}

TEST(DecoderModes, MarkIsReadAtTheAddressTheInfoBlockNames)
{
    devsim::ResidentDecoderConfig c = devsim::soundDecoderConfig(16);
    c.info.loaderFirst = 0xF400;
    c.startInLoader = true;
    ResidentDecoder d(c);
    EXPECT_EQ(d.mode(), Mode::Loader);
    EXPECT_EQ(d.memory(0xF400, 1), Bytes{0xFC});
    d.setMemory(0xF400, {0xFF});
    d.setMemory(0xF000, {0xFC});
    d.restart();
    EXPECT_EQ(d.mode(), Mode::Application);
}

TEST(DecoderModes, ControllerDecoderKeepsItsResidentCodeAndWaitsForActivation)
{
    LinkedDecoder s(devsim::ptv2Config());
    EXPECT_EQ(erase(s.pc, 0xF000), Bytes{kRefused});
    EXPECT_EQ(program(s.pc, 0xFDFF, {0x00}), Bytes{kRefused});

    // The application is rewritten directly; without the activation the decoder restarts in
    // its resident code.
    EXPECT_EQ(erase(s.pc, 0x1000), Bytes{kDone});
    EXPECT_EQ(program(s.pc, 0x1000, {'P', 'T', 'V', '2'}), Bytes{kDone});
    relink(s);
    EXPECT_EQ(s.decoder.mode(), Mode::Loader);
    EXPECT_EQ(erase(s.pc, 0xF000), Bytes{kRefused});

    EXPECT_EQ(s.pc.ask({'L', 0, 0, 0, 0}, 1), Bytes{kDone});
    EXPECT_EQ(s.pc.ask({'A', 0, 0, 0, 0}, 1), Bytes{kDone});
    relink(s);
    EXPECT_EQ(s.decoder.mode(), Mode::Application);
    EXPECT_EQ(s.decoder.activations(), 1);

    // Writes outside the application (past its CV image) do not call for an activation.
    EXPECT_EQ(program(s.pc, 0xE100, {0x00}), Bytes{kDone});
    EXPECT_EQ(program(s.pc, 0xFE00 + 100, {0x00}), Bytes{kDone});
    relink(s);
    EXPECT_EQ(s.decoder.mode(), Mode::Application);
}
