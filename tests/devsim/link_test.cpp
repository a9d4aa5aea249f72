// The decoder link through the simulated programmer: link start, the poll at the decoder's
// polarity, select, transparent pass-through and the link reset.
#include <gtest/gtest.h>

#include "devsim/decoder_presets.h"
#include "devsim/in_process_port.h"
#include "pc_line.h"

using devsim::DecoderLogEntry;
using devsim::FaultRule;
using devsim::InProcessSim;
using devsim::LogEntry;
using devsim::ResidentDecoder;
using testsupport::Bytes;
using testsupport::PcLine;

namespace {

devsim::ResidentDecoderConfig soundAt(uint8_t polarity)
{
    devsim::ResidentDecoderConfig c = devsim::soundDecoderConfig(16);
    c.polarity = polarity;
    return c;
}

} // namespace

TEST(Link, PollIsAnsweredOnlyAtTheDecodersPolarity)
{
    for (uint8_t polarity : {uint8_t(0xA0), uint8_t(0xB0)}) {
        SCOPED_TRACE(int(polarity));
        InProcessSim sim;
        auto& dec = sim.putOnTrack<ResidentDecoder>(soundAt(polarity));
        PcLine pc(sim);
        ASSERT_EQ(pc.writeByte(8, 253), (Bytes{'b', 'x'}));
        ASSERT_EQ(pc.ask({0x80, 0x02}, 1, 1000), Bytes{'b'});

        const uint8_t other = polarity == 0xA0 ? 0xB0 : 0xA0;
        int64_t t = sim.now();
        EXPECT_EQ(pc.ask({0x8A, 0x03, other}, 1, 30), Bytes{});
        EXPECT_EQ(sim.now() - t, 30);
        t = sim.now();
        EXPECT_EQ(pc.ask({0x8A, 0x03, polarity}, 1, 30), Bytes{uint8_t(polarity + 2)});
        EXPECT_LT(sim.now() - t, 30);

        // Selected with the answer + 1: bytes pass through, the sync poll is answered.
        ASSERT_EQ(pc.ask({0x81, 0x03, uint8_t(polarity + 3)}, 1, 1000), Bytes{'b'});
        EXPECT_TRUE(dec.linked());
        EXPECT_TRUE(sim.programmer().passthrough());
        EXPECT_EQ(pc.ask({uint8_t(polarity + 1)}, 1, 100), Bytes{uint8_t(polarity + 2)});
        EXPECT_EQ(pc.ask({uint8_t(other + 1)}, 1, 100), Bytes{});
        const auto polls = dec.log();
        ASSERT_GE(polls.size(), 2u);
        EXPECT_EQ(polls[polls.size() - 2].kind, DecoderLogEntry::Kind::Poll);
        EXPECT_TRUE(polls[polls.size() - 2].acked);
        EXPECT_FALSE(polls.back().acked);
    }
}

TEST(Link, DecoderStaysOutOfALinkItWasNotPreparedOrSelectedFor)
{
    struct Case {
        const char* what;
        bool writeCode;
        uint8_t select;
        Bytes pollAnswer;
        bool linked;
    };
    const Case cases[] = {
        {"no link code in CV8", false, 0xA3, {}, false},
        {"selected with the other polarity's id", true, 0xB3, {0xA2}, false},
        {"prepared and selected", true, 0xA3, {0xA2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InProcessSim sim;
        auto& dec = sim.putOnTrack<ResidentDecoder>(devsim::ptv2Config());
        PcLine pc(sim);
        if (c.writeCode)
            pc.writeByte(8, 252);
        pc.ask({0x80, 0x02}, 1);
        EXPECT_EQ(pc.ask({0x8A, 0x03, 0xA0}, 1, 30), c.pollAnswer);
        EXPECT_EQ(pc.ask({0x81, 0x03, c.select}, 1), Bytes{'b'});  // the programmer always accepts
        EXPECT_EQ(dec.linked(), c.linked);
        EXPECT_EQ(pc.ask({0xA1}, 1, 100), c.linked ? Bytes{0xA2} : Bytes{});
    }
}

TEST(Link, ResetEndsTheLinkAndRestartsTheDecoder)
{
    InProcessSim sim;
    auto& dec = sim.putOnTrack<ResidentDecoder>(devsim::soundDecoderConfig(8));
    PcLine pc(sim);
    ASSERT_TRUE(pc.link());
    EXPECT_EQ(dec.linkCode(), 254);
    EXPECT_EQ(sim.programmer().deviceLine(), (devsim::LineSettings{115200, 2}));

    pc.reset();
    EXPECT_FALSE(sim.programmer().passthrough());
    EXPECT_FALSE(dec.linked());
    EXPECT_EQ(dec.restarts(), 1);
    EXPECT_EQ(dec.linkCode(), -1);
    EXPECT_EQ(dec.log().back().kind, DecoderLogEntry::Kind::Restart);
    // Back in programmer mode: a ping and service mode work, and the link can be set up again.
    EXPECT_EQ(pc.ask({0x7A, 0x02}, 1), Bytes{'c'});
    EXPECT_EQ(pc.readCv(8), 255);
    EXPECT_TRUE(pc.link());
    EXPECT_TRUE(dec.linked());
}

TEST(Link, LateOrWrongPollAnswersComeFromProgrammerRules)
{
    InProcessSim sim;
    sim.putOnTrack<ResidentDecoder>(devsim::soundDecoderConfig(16));
    sim.programmer().addFault(FaultRule::delay(0x8A, 40, 1));
    sim.programmer().addFault(FaultRule::replace(0x8A, {0x55}, 2));
    PcLine pc(sim);
    pc.writeByte(8, 254);
    pc.ask({0x80, 0x02}, 1);
    EXPECT_EQ(pc.ask({0x8A, 0x03, 0xA0}, 1, 30), Bytes{});  // 41 ms: past the poll's 30 ms
    pc.port().purge();
    EXPECT_EQ(pc.ask({0x8A, 0x03, 0xA0}, 1, 30), Bytes{0x55});
    EXPECT_EQ(pc.ask({0x8A, 0x03, 0xA0}, 1, 30), Bytes{0xA2});
}

TEST(Link, BytesAfterTheSelectInTheSameWriteReachTheDecoder)
{
    InProcessSim sim;
    sim.putOnTrack<ResidentDecoder>(devsim::soundDecoderConfig(16));
    PcLine pc(sim);
    pc.writeByte(8, 254);
    pc.ask({0x80, 0x02}, 1);
    pc.ask({0x8A, 0x03, 0xA0}, 1, 30);
    EXPECT_EQ(pc.ask({0x81, 0x03, 0xA3, 0xA1}, 2), (Bytes{'b', 0xA2}));
    const auto log = sim.programmer().log();
    EXPECT_EQ(log.back().kind, LogEntry::Kind::ToDecoder);
    EXPECT_EQ(log.back().bytes, Bytes{0xA1});
}
