// Service mode against the simulated decoders: the programmer's 'p' frame answered 'b', then
// 'x' or 'y' from the decoder's CV view, its rules per CV and its faults.
#include <gtest/gtest.h>

#include "devsim/decoder_presets.h"
#include "devsim/in_process_port.h"
#include "pc_line.h"

using devsim::CvAccess;
using devsim::DecoderLogEntry;
using devsim::FaultRule;
using devsim::InProcessSim;
using devsim::PlainDecoder;
using devsim::ResidentDecoder;
using testsupport::Bytes;
using testsupport::PcLine;

namespace {

const Bytes kAck{'b', 'x'};
const Bytes kNoAck{'b', 'y'};

} // namespace

TEST(ServiceMode, EmptyTrackAnswersAcceptedButNotAcknowledged)
{
    InProcessSim sim;
    PcLine pc(sim);
    const int64_t t0 = sim.now();
    EXPECT_EQ(pc.verifyBit(8, 0, 1), kNoAck);
    // Both answers come once the packet has been on the track.
    EXPECT_EQ(sim.now() - t0, sim.programmer().config().serviceMs + sim.programmer().config().answerDelayMs);
}

TEST(ServiceMode, PlainDecoderReadsAndWritesItsCvs)
{
    InProcessSim sim;
    auto& dec = sim.putOnTrack<PlainDecoder>();
    PcLine pc(sim);
    EXPECT_EQ(pc.readCv(1), 3);
    EXPECT_EQ(pc.readCv(8), 13);

    // Write byte, then verify byte (0x74) and the bit operations on the new value.
    EXPECT_EQ(pc.writeByte(1, 0xA5), kAck);
    EXPECT_EQ(dec.cv(1), 0xA5);
    EXPECT_EQ(pc.service(0x74, 0x00, 0xA5), kAck);
    EXPECT_EQ(pc.service(0x74, 0x00, 0xA4), kNoAck);
    EXPECT_EQ(pc.verifyBit(1, 0, 1), kAck);
    EXPECT_EQ(pc.verifyBit(1, 1, 1), kNoAck);
    EXPECT_EQ(pc.service(0x78, 0x00, 0xF8 | 1), kAck);  // write bit 1 := 1
    EXPECT_EQ(pc.service(0x78, 0x00, 0xF0 | 7), kAck);  // write bit 7 := 0
    EXPECT_EQ(dec.cv(1), 0x27);
    EXPECT_EQ(pc.readCv(1), 0x27);

    // CV1024 travels as wire number 1023: 0x7B / 0x7F and 0xFF.
    dec.setCv(1024, 0x81);
    EXPECT_EQ(pc.service(0x7B, 0xFF, 0xE0 | 8 | 7), kAck);
    EXPECT_EQ(pc.service(0x7F, 0xFF, 0x42), kAck);
    EXPECT_EQ(dec.cv(1024), 0x42);
    EXPECT_EQ(dec.cv(1), 0x27);

    // Not a direct-mode instruction: no acknowledgement, logged as unknown.
    EXPECT_EQ(pc.service(0x70, 0x00, 0x00), kNoAck);
    EXPECT_EQ(dec.log().back().kind, DecoderLogEntry::Kind::Unknown);
}

TEST(ServiceMode, CvRulesDecideAcknowledgementAndStorage)
{
    struct Case {
        const char* what;
        CvAccess access;
        Bytes verifyAnswer;  // verify of bit 0 = 1 (the CV holds 5)
        Bytes writeAnswer;   // write 9
        int after;           // the CV afterwards
    };
    const Case cases[] = {
        {"normal", CvAccess::Normal, kAck, kAck, 9},
        {"read-only, acknowledged", CvAccess::ReadOnly, kAck, kAck, 5},
        {"read-only, not acknowledged", CvAccess::ReadOnlyNoAck, kAck, kNoAck, 5},
        {"silent", CvAccess::Silent, kNoAck, kNoAck, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InProcessSim sim;
        auto& dec = sim.putOnTrack<PlainDecoder>();
        dec.setCv(30, 5);
        dec.setCvAccess(30, c.access);
        PcLine pc(sim);
        EXPECT_EQ(pc.verifyBit(30, 0, 1), c.verifyAnswer);
        EXPECT_EQ(pc.writeByte(30, 9), c.writeAnswer);
        EXPECT_EQ(dec.cv(30), c.after);
        const DecoderLogEntry last = dec.log().back();
        EXPECT_EQ(last.cv, 30);
        EXPECT_EQ(last.acked, c.writeAnswer == kAck);
        EXPECT_EQ(last.took, c.after == 9);
        if (c.access == CvAccess::Silent) {
            EXPECT_EQ(pc.readCv(30), -1);
        }
    }
}

TEST(ServiceMode, ValueOutsideTheCvRangeIsRefused)
{
    InProcessSim sim;
    auto& dec = sim.putOnTrack<PlainDecoder>();
    dec.setCvRange(5, 16, 255);
    PcLine pc(sim);
    EXPECT_EQ(pc.writeByte(5, 10), kNoAck);
    EXPECT_EQ(pc.writeByte(5, 16), kAck);
    EXPECT_EQ(dec.cv(5), 16);
    // A bit write is judged on the byte it would leave: 16 with bit 4 cleared is 0.
    EXPECT_EQ(pc.service(0x78, 0x04, 0xF0 | 4), kNoAck);
    EXPECT_EQ(dec.cv(5), 16);
}

TEST(ServiceMode, FaultRulesOnTheDecoderAndOnTheProgrammer)
{
    InProcessSim sim;
    auto& dec = sim.putOnTrack<PlainDecoder>();
    // The decoder: NACK every write to CV3, a write to CV4 that does not take, and the second
    // bit verify of any CV not acknowledged.
    dec.addFault(FaultRule::nack(devsim::service::WriteByte, 3));
    dec.addFault(FaultRule::noEffect(devsim::service::WriteByte).forCv(4));
    dec.addFault(FaultRule::nack(devsim::service::BitOperation, 0, 2));
    // The programmer: the third 'p' frame's verdict replaced, the fourth's never comes.
    sim.programmer().addFault(FaultRule::replace(0x70, {'?'}, 3).atStage(1));
    sim.programmer().addFault(FaultRule::silence(0x70, 4).atStage(1));
    PcLine pc(sim);

    EXPECT_EQ(pc.writeByte(3, 7), kNoAck);
    EXPECT_EQ(pc.writeByte(4, 7), kAck);
    EXPECT_EQ(pc.writeByte(5, 7), (Bytes{'b', '?'}));
    EXPECT_EQ(pc.writeByte(6, 7), Bytes{'b'});
    EXPECT_EQ(dec.cv(3), 0);
    EXPECT_EQ(dec.cv(4), 0);
    EXPECT_EQ(dec.cv(5), 7);
    EXPECT_EQ(dec.cv(6), 7);

    EXPECT_EQ(pc.verifyBit(1, 0, 1), kAck);
    EXPECT_EQ(pc.verifyBit(1, 0, 1), kNoAck);
    EXPECT_EQ(pc.verifyBit(1, 0, 1), kAck);
}

TEST(ServiceMode, MakersDecoderShowsItsCvImageAndCv8)
{
    InProcessSim sim;
    auto& dec = sim.putOnTrack<ResidentDecoder>(devsim::ptv2Config());
    PcLine pc(sim);
    // CV1..CV167 are the image at 0xE000; CV8 is the maker's 255 whatever the image holds.
    dec.setMemory(0xE000 + 7, {0x00});
    EXPECT_EQ(pc.readCv(8), 255);
    EXPECT_EQ(pc.readCv(1), 3);
    EXPECT_EQ(pc.writeByte(167, 0x5A), kAck);
    EXPECT_EQ(dec.memory(0xE000 + 166, 1), Bytes{0x5A});
    EXPECT_EQ(pc.writeByte(168, 1), kNoAck);
    EXPECT_EQ(pc.readCv(168), -1);

    // CV8 takes a link code without showing it; any other value is acknowledged and ignored.
    EXPECT_EQ(pc.writeByte(8, 151), kAck);
    EXPECT_EQ(dec.linkCode(), -1);
    EXPECT_EQ(pc.writeByte(8, 253), kAck);
    EXPECT_EQ(dec.linkCode(), 253);
    EXPECT_EQ(pc.readCv(8), 255);

    // Another maker's id is set through CV8 directly.
    dec.setCv(8, 151);
    EXPECT_EQ(pc.readCv(8), 151);
}

TEST(ServiceMode, DecoderWithoutCvImageStillShowsCv8)
{
    devsim::ResidentDecoderConfig config = devsim::soundDecoderConfig(16);
    config.header.cvCount = 0xFFFF;
    InProcessSim sim;
    auto& dec = sim.putOnTrack<ResidentDecoder>(config);
    PcLine pc(sim);
    EXPECT_EQ(pc.readCv(8), 255);
    EXPECT_EQ(pc.readCv(1), -1);
    EXPECT_TRUE(dec.cvImage().empty());
    EXPECT_EQ(dec.memory(0xD800, 2), (Bytes{0xFF, 0xFF}));
}
