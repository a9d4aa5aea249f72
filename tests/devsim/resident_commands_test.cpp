// The resident commands of the maker's decoders over the link: exact answers, memory that
// programs by AND, the RAM buffer, the CV check, the sound flash and its page rule, faults.
#include <gtest/gtest.h>

#include <functional>

#include "devsim/decoder_presets.h"
#include "pc_line.h"

using devsim::DecoderLogEntry;
using devsim::FaultRule;
using devsim::ResidentDecoder;
using testsupport::Bytes;
using testsupport::LinkedDecoder;
namespace cmd = devsim::command;

namespace {

// The one-byte answer the decoder gives to each accepted stage of a command; refusals in these
// tests answer 0xEE instead.
constexpr uint8_t kDone = 0xAA;

// Gives n bytes counting up from first, wrapping through the uint8_t cast: range(0, 256) is
// 0..255, and range(254, 4) is 254, 255, 0, 1.
Bytes range(uint8_t first, size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(first + i);
    return b;
}

// LoadBuffer then ProgramBuffer of data at address: the three answers.
Bytes loadAndProgram(testsupport::PcLine& pc, uint16_t address, const Bytes& data)
{
    // The length byte is the size cut to eight bits, so 256 bytes would go out as 0; the callers
    // here send only 2 or 3 bytes.
    const uint8_t n = uint8_t(data.size());
    // Three stages, each with one answer byte: the load header, the raw data it announced, then
    // the program with the address high byte first in bytes 2 and 3.
    Bytes answers = pc.ask({cmd::LoadBuffer, n, 0, 0, 0}, 1);
    const Bytes second = pc.ask(data, 1);
    const Bytes third = pc.ask({cmd::ProgramBuffer, n, uint8_t(address >> 8), uint8_t(address), 0}, 1);
    // The answers are kept in send order, so a fully accepted exchange reads {kDone, kDone,
    // kDone}.
    answers.insert(answers.end(), second.begin(), second.end());
    answers.insert(answers.end(), third.begin(), third.end());
    return answers;
}

} // namespace

TEST(ResidentCommands, InfoBlockHeaderAndMemoryReads)
{
    LinkedDecoder s(devsim::soundDecoderConfig(16));
    const auto& config = s.decoder.config();
    // A length of 100 covers exactly the info block.
    EXPECT_EQ(s.pc.ask({cmd::ReadInfoBlock, 100, 0, 0, 0}, 100), config.info.bytes());
    // Length 0 means 256: the whole first half of the info page.
    Bytes page = s.pc.ask({cmd::ReadInfoBlock, 0, 0, 0, 0}, 256);
    ASSERT_EQ(page.size(), 256u);
    EXPECT_EQ(Bytes(page.begin(), page.begin() + 100), config.info.bytes());
    // The byte right after the info block reads as erased, 0xFF.
    EXPECT_EQ(page[100], 0xFF);

    // The 64-byte header lies at 0x1000.
    EXPECT_EQ(s.pc.ask({cmd::ReadMemory, 64, 0x10, 0x00, 0}, 64), config.header.bytes());
    // Length 0 reads 256 bytes from 0xD800, where the CV image lies.
    const Bytes cvs = s.pc.ask({cmd::ReadMemory, 0, 0xD8, 0x00, 0}, 256);
    EXPECT_EQ(cvs, config.cvs);
    EXPECT_EQ(cvs, s.decoder.cvImage());
    // The 16-bit address wraps.
    EXPECT_EQ(s.pc.ask({cmd::ReadMemory, 2, 0xFF, 0xFF, 0}, 2), (Bytes{0xFF, s.decoder.memory(0, 1)[0]}));
}

TEST(ResidentCommands, ControllerMemoryProgramsByAndAndErasesByPage)
{
    LinkedDecoder s(devsim::soundDecoderConfig(16));
    // The memory starts erased, so the first program leaves the bytes exactly as sent.
    EXPECT_EQ(loadAndProgram(s.pc, 0xDA00, {0xF0, 0x0F, 0x3C}), (Bytes{kDone, kDone, kDone}));
    EXPECT_EQ(s.decoder.memory(0xDA00, 4), (Bytes{0xF0, 0x0F, 0x3C, 0xFF}));
    // This program ANDs with what is already stored: 0x0F & 0x3C = 0x0C, and 0x3C & 0xFF = 0x3C,
    // so only 0xDA01 changes.
    EXPECT_EQ(loadAndProgram(s.pc, 0xDA01, {0x3C, 0xFF}), (Bytes{kDone, kDone, kDone}));
    EXPECT_EQ(s.decoder.memory(0xDA00, 4), (Bytes{0xF0, 0x0C, 0x3C, 0xFF}));
    // The buffer keeps what was not overwritten by the shorter load.
    const Bytes buffer = s.decoder.buffer();
    // Loading {0x3C, 0xFF} over {0xF0, 0x0F, 0x3C} replaces bytes 0 and 1, keeps byte 2 as 0x3C,
    // and leaves byte 3 at its erased 0xFF.
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 4), (Bytes{0x3C, 0xFF, 0x3C, 0xFF}));

    // A program of 256 (length byte 0) runs over a page boundary.
    const Bytes block = range(0, 255);
    // Only 255 bytes are loaded, so buffer byte 255 keeps 0xFF while the program below writes all
    // 256.
    ASSERT_EQ(s.pc.ask({cmd::LoadBuffer, 255, 0, 0, 0}, 1), Bytes{kDone});
    ASSERT_EQ(s.pc.ask(block, 1), Bytes{kDone});
    // 256 bytes from 0xDD80 end at 0xDE7F and so cross the page start at 0xDE00.
    ASSERT_EQ(s.pc.ask({cmd::ProgramBuffer, 0, 0xDD, 0x80, 0}, 1), Bytes{kDone});
    EXPECT_EQ(s.decoder.memory(0xDD80, 255), block);
    // 0xDD80 + 255 = 0xDE7F, the last byte written, which takes buffer byte 255.
    EXPECT_EQ(s.decoder.memory(0xDD80 + 255, 1), Bytes{0xFF});  // buffer byte 255 was never loaded

    // An erase clears the whole 512-byte page that holds the address given, and nothing else.
    s.decoder.setMemory(0xDBFF, {0x00, 0x00});
    const int64_t t = s.sim.now();
    // 0xDA10 lies in the page 0xDA00..0xDBFF, so the zero at 0xDBFF is erased while the zero at
    // 0xDC00 in the next page stays.
    EXPECT_EQ(s.pc.ask({cmd::ErasePage, 0, 0xDA, 0x10, 0}, 1), Bytes{kDone});
    // The answer comes only after the simulated clock has moved on by at least the configured
    // erase time.
    EXPECT_GE(s.sim.now() - t, s.decoder.config().pageEraseMs);
    EXPECT_EQ(s.decoder.memory(0xDA00, 512), Bytes(512, 0xFF));
    EXPECT_EQ(s.decoder.memory(0xDC00, 1), Bytes{0x00});
    // The log filtered to one command keeps the exact bytes sent and whether the command took
    // effect.
    const auto erases = s.decoder.commands(cmd::ErasePage);
    ASSERT_EQ(erases.size(), 1u);
    EXPECT_EQ(erases[0].bytes, (Bytes{cmd::ErasePage, 0, 0xDA, 0x10, 0}));
    EXPECT_TRUE(erases[0].took);
}

TEST(ResidentCommands, CvCheckJudgesTheLoadedBuffer)
{
    // One check: the CV ranges a case sets up and the two-byte answer it expects.
    struct Case {
        const char* what;
        std::function<void(ResidentDecoder&)> rules;
        Bytes verdict;
    };
    // The index in a verdict is the CV number less one. Where CV256 fails, the index 255 = 0xFF
    // comes with a first byte of 0x00, so the pair cannot look like the accepted {0xFF, 0xFF}.
    const Case cases[] = {
        {"no rule: accepted", [](ResidentDecoder&) {}, {0xFF, 0xFF}},
        {"CV8 out of range: index 7",
         [](ResidentDecoder& d) { d.setCvRange(8, 0, 200); d.setCvRange(20, 5, 5); }, {0xFF, 0x07}},
        {"value in range passes", [](ResidentDecoder& d) { d.setCvRange(1, 3, 3); }, {0xFF, 0xFF}},
        {"index 255 does not read as accepted", [](ResidentDecoder& d) { d.setCvRange(256, 0, 0x10); },
         {0x00, 0xFF}},
        {"a CV past the loaded block is not judged", [](ResidentDecoder& d) { d.setCvRange(300, 0, 0); },
         {0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new decoder for each case, so range rules from one case never reach the next.
        LinkedDecoder s(devsim::soundDecoderConfig(16));
        c.rules(s.decoder);
        Bytes image = s.decoder.cvImage();  // CV1 = 3, CV8 = 255, CV256 = 0
        // CV256 is set to 0x80 so that it falls outside the 0..0x10 range one case gives it.
        image[255] = 0x80;
        // Length 0 loads 256 bytes, CV1..CV256; a rule on CV300 has no loaded byte to judge.
        ASSERT_EQ(s.pc.ask({cmd::LoadBuffer, 0, 0, 0, 0}, 1), Bytes{kDone});
        ASSERT_EQ(s.pc.ask(image, 1), Bytes{kDone});
        // Two answer bytes, with a 1000 ms wait.
        EXPECT_EQ(s.pc.ask({cmd::CheckCvs, 0, 0, 0, 0}, 2, 1000), c.verdict);
    }
}

TEST(ResidentCommands, SoundFlashSectorsPagesAndBytes)
{
    LinkedDecoder s(devsim::soundDecoderConfig(16));
    // Each sector spans 0x10000 bytes, so 0x20000 zeros fill sectors 1 and 2.
    s.decoder.setFlash(0x10000, Bytes(0x20000, 0x00));  // sectors 1 and 2 written over

    // Sector erase: any address inside it, answered after the erase time.
    int64_t t = s.sim.now();
    // 0x012345 lies inside sector 1; the wait of 5000 ms allows for the erase time.
    EXPECT_EQ(s.pc.ask({cmd::EraseSector, 0, 0x01, 0x23, 0x45}, 1, 5000), Bytes{kDone});
    EXPECT_GE(s.sim.now() - t, s.decoder.config().sectorEraseMs);
    EXPECT_EQ(s.decoder.flash(0x10000, 0x10000), Bytes(0x10000, 0xFF));
    // Sector 2 keeps its zeros.
    EXPECT_EQ(s.decoder.flash(0x20000, 1), Bytes{0x00});

    // Page write inside one page, then over it again: AND.
    ASSERT_EQ(s.pc.ask({cmd::WriteFlashPage, 4, 0x01, 0x10, 0x10}, 1), Bytes{kDone});
    ASSERT_EQ(s.pc.ask({0xF0, 0x0F, 0x55, 0xAA}, 1), Bytes{kDone});
    ASSERT_EQ(s.pc.ask({cmd::WriteFlashPage, 2, 0x01, 0x10, 0x10}, 1), Bytes{kDone});
    ASSERT_EQ(s.pc.ask({0x3C, 0x3C}, 1), Bytes{kDone});
    // The second write ANDs into the first: 0xF0 & 0x3C = 0x30, 0x0F & 0x3C = 0x0C; the last two
    // bytes keep their first values.
    EXPECT_EQ(s.decoder.flash(0x11010, 4), (Bytes{0x30, 0x0C, 0x55, 0xAA}));

    // A whole page (length byte 0) and a block that runs over its page: the chip wraps to the
    // page's start, and the log marks it.
    ASSERT_EQ(s.pc.ask({cmd::WriteFlashPage, 0, 0x01, 0x20, 0x00}, 1), Bytes{kDone});
    ASSERT_EQ(s.pc.ask(range(0, 256), 1), Bytes{kDone});
    // Four bytes from 0x0130FE run past the 256-byte page 0x13000..0x130FF.
    ASSERT_EQ(s.pc.ask({cmd::WriteFlashPage, 4, 0x01, 0x30, 0xFE}, 1), Bytes{kDone});
    ASSERT_EQ(s.pc.ask({1, 2, 3, 4}, 1), Bytes{kDone});
    EXPECT_EQ(s.decoder.flash(0x12000, 256), range(0, 256));
    // Bytes 1 and 2 reach the page's last two addresses, while 3 and 4 wrap to 0x13000 and 0x13001
    // instead of reaching 0x13100.
    EXPECT_EQ(s.decoder.flash(0x130FE, 2), (Bytes{1, 2}));
    EXPECT_EQ(s.decoder.flash(0x13000, 2), (Bytes{3, 4}));
    EXPECT_EQ(s.decoder.flash(0x13100, 1), Bytes{0xFF});
    const auto writes = s.decoder.commands(cmd::WriteFlashPage);
    // Four page writes so far; index 2 is the whole page, index 3 the one that wrapped.
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(writes[2].data, range(0, 256));
    EXPECT_FALSE(writes[2].crossesPage);
    EXPECT_TRUE(writes[3].crossesPage);

    // Byte write echoes the byte; reads give the flash as it is (40 bytes at 0x1840).
    EXPECT_EQ(s.pc.ask({cmd::WriteFlashByte, 0x5A, 0x00, 0x18, 0x40}, 1, 5000), Bytes{0x5A});
    // 'Q' is set directly after the byte write, so the read shows both kinds of change.
    s.decoder.setFlash(0x1841, {'Q'});
    Bytes want(40, 0xFF);
    want[0] = 0x5A;
    want[1] = 'Q';
    // 0x28 = 40 bytes from 0x1840: the echoed byte, 'Q', then erased flash.
    EXPECT_EQ(s.pc.ask({cmd::ReadFlash, 0x28, 0x00, 0x18, 0x40}, 40), want);
}

TEST(ResidentCommands, FlashAddressPastTheEndWrapsAndIsMarked)
{
    // Sized 8, the flash is 1 MB, 0x00000..0xFFFFF.
    LinkedDecoder s(devsim::soundDecoderConfig(8));
    ASSERT_EQ(s.decoder.flash().size(), 0x100000u);
    // A zero at address 0 makes the erase of sector 16 visible in sector 0.
    s.decoder.setFlash(0, {0x00});
    // Sector 16 of a 1 MB flash is sector 0 again: the chip ignores the high address bits.
    EXPECT_EQ(s.pc.ask({cmd::EraseSector, 0, 0x10, 0x00, 0x00}, 1, 5000), Bytes{kDone});
    EXPECT_EQ(s.decoder.flash(0, 1), Bytes{0xFF});
    // Two bytes from 0x0FFFFF: the last byte of the flash, then address 0, which wraps and now
    // reads 0xFF after the erase.
    EXPECT_EQ(s.pc.ask({cmd::ReadFlash, 2, 0x0F, 0xFF, 0xFF}, 2), (Bytes{0xFF, 0xFF}));
    const auto log = s.decoder.log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0].beyondEnd);
    EXPECT_TRUE(log[1].beyondEnd);  // the read ran past the end
    // Sector 15 is the last real sector, so this erase is not marked beyond the end.
    EXPECT_EQ(s.pc.ask({cmd::EraseSector, 0, 0x0F, 0x00, 0x00}, 1, 5000), Bytes{kDone});
    EXPECT_FALSE(s.decoder.log().back().beyondEnd);
}

TEST(ResidentCommands, ControllerDecoderHasNoSoundFlashButActivates)
{
    LinkedDecoder s(devsim::ptv2Config());
    EXPECT_TRUE(s.decoder.flash().empty());
    // Flash commands are taken whole and left unanswered; the decoder stays in step.
    EXPECT_EQ(s.pc.ask({cmd::ReadFlash, 0x28, 0x00, 0x18, 0x40}, 1, 2000), Bytes{});
    // As with the read, the erase is taken in full and gets no answer.
    EXPECT_EQ(s.pc.ask({cmd::EraseSector, 0, 0, 0, 0}, 1, 5000), Bytes{});
    // The 0xA1 poll still gets 0xA2, showing the unanswered commands before it were taken whole.
    EXPECT_EQ(s.pc.ask({0xA1}, 1, 100), Bytes{0xA2});
    // The unanswered read is logged as an unknown command.
    EXPECT_EQ(s.decoder.log()[0].kind, DecoderLogEntry::Kind::Unknown);

    // 'A' counts only right after 'L'.
    EXPECT_EQ(s.pc.ask({'A', 0, 0, 0, 0}, 1), Bytes{0xEE});
    // 'L' is accepted, so the 'A' right after it counts.
    EXPECT_EQ(s.pc.ask({'L', 0, 0, 0, 0}, 1), Bytes{kDone});
    EXPECT_EQ(s.pc.ask({'A', 0, 0, 0, 0}, 1), Bytes{kDone});
    EXPECT_EQ(s.decoder.activations(), 1);
}

TEST(ResidentCommands, SoundDecoderKnowsNoActivationBytesAndDropsUnknownBytes)
{
    LinkedDecoder s(devsim::soundDecoderConfig(16));
    // The sound decoder gives no answer to 'L'.
    EXPECT_EQ(s.pc.ask({'L', 0, 0, 0, 0}, 1), Bytes{});
    // A stray byte that starts no command is dropped alone; the command after it is read.
    EXPECT_EQ(s.pc.ask({0x77, cmd::ReadMemory, 1, 0xD8, 0x00, 0}, 1), Bytes{3});
    // Three entries: the 'L', the stray 0x77 alone, then the read, which answers CV1 = 3.
    const auto log = s.decoder.log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].kind, DecoderLogEntry::Kind::Unknown);
    EXPECT_EQ(log[1].bytes, Bytes{0x77});
}

TEST(ResidentCommands, IncompleteCommandIsDroppedAfterASecond)
{
    LinkedDecoder s(devsim::soundDecoderConfig(16));
    // Only two bytes of a read arrive, so within 1500 ms nothing is answered.
    EXPECT_EQ(s.pc.ask({cmd::ReadMemory, 1}, 1, 1500), Bytes{});
    // A load whose data never come: the next command is not taken for them.
    EXPECT_EQ(s.pc.ask({cmd::LoadBuffer, 4, 0, 0, 0}, 1), Bytes{kDone});
    // Once more than a second has passed, the waiting load is dropped, so the next read is taken
    // as a command and not as the load's data.
    s.sim.clock().sleepMs(1001);
    EXPECT_EQ(s.pc.ask({cmd::ReadMemory, 1, 0xD8, 0x00, 0}, 1), Bytes{3});
    const auto log = s.decoder.log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, DecoderLogEntry::Kind::Stale);
    EXPECT_EQ(log[0].bytes, (Bytes{cmd::ReadMemory, 1}));
    EXPECT_EQ(log[1].kind, DecoderLogEntry::Kind::Stale);
    EXPECT_EQ(log[1].bytes, (Bytes{cmd::LoadBuffer, 4, 0, 0, 0}));
    EXPECT_EQ(log[2].kind, DecoderLogEntry::Kind::Command);
    // The dropped load left the buffer as it was.
    EXPECT_EQ(s.decoder.buffer()[0], 0xFF);
}

TEST(ResidentCommands, FaultRulesPerCommandAndStage)
{
    // One exchange: the bytes sent, how many answer bytes to wait for, and the answer expected.
    struct Step {
        Bytes out;
        size_t n;
        Bytes want;
    };
    // A fault rule, the exchanges it should shape, and a check of the decoder's state afterwards.
    struct Case {
        const char* what;
        FaultRule rule;
        std::vector<Step> steps;
        std::function<void(const ResidentDecoder&)> after;
    };
    const Bytes read2{cmd::ReadMemory, 2, 0xD8, 0x00, 0};
    const Bytes load2{cmd::LoadBuffer, 2, 0, 0, 0};
    const Bytes program2{cmd::ProgramBuffer, 2, 0xDA, 0x00, 0};
    const Bytes page2{cmd::WriteFlashPage, 2, 0, 0, 0};
    // Builds a check that the two bytes at 0xDA00, where program2 writes, hold the given values.
    auto memoryIs = [](Bytes want) {
        return [want](const ResidentDecoder& d) { EXPECT_EQ(d.memory(0xDA00, 2), want); };
    };
    auto nothing = [](const ResidentDecoder&) {};
    // The number in a rule picks which use of the command it hits, by the cases: silence(..., 1)
    // mutes only the first read, dropLink(..., 2) acts after the second. atStage(1) aims at the
    // data stage instead of the header.
    const Case cases[] = {
        {"silence", FaultRule::silence(cmd::ReadMemory, 1), {{read2, 2, {}}, {read2, 2, {3, 1}}}, nothing},
        {"late", FaultRule::delay(cmd::ReadMemory, 2500), {{read2, 2, {}}}, nothing},
        {"wrong answer", FaultRule::replace(cmd::ProgramBuffer, {0x00}),
         {{load2, 1, {kDone}}, {{0x12, 0x34}, 1, {kDone}}, {program2, 1, {0x00}}}, memoryIs({0x12, 0x34})},
        {"short answer", FaultRule::shortAnswer(cmd::ReadMemory, 1), {{read2, 2, {3}}}, nothing},
        {"garbage first", FaultRule::garbage(cmd::ReadMemory, {0x99}), {{read2, 3, {0x99, 3, 1}}}, nothing},
        {"load refused after the data", FaultRule::refuse(cmd::LoadBuffer).atStage(1),
         {{load2, 1, {kDone}}, {{0x12, 0x34}, 1, {0xEE}}, {program2, 1, {kDone}}}, memoryIs({0xFF, 0xFF})},
        {"load refused at the header: no data phase", FaultRule::refuse(cmd::LoadBuffer),
         {{load2, 1, {0xEE}}, {read2, 2, {3, 1}}}, nothing},
        {"program does not take", FaultRule::noEffect(cmd::ProgramBuffer),
         {{load2, 1, {kDone}}, {{0x12, 0x34}, 1, {kDone}}, {program2, 1, {kDone}}}, memoryIs({0xFF, 0xFF})},
        {"erase refused", FaultRule::refuse(cmd::ErasePage), {{{cmd::ErasePage, 0, 0xD8, 0, 0}, 1, {0xEE}}},
         [](const ResidentDecoder& d) { EXPECT_EQ(d.memory(0xD800, 1), Bytes{3}); }},
        {"flash write does not take", FaultRule::noEffect(cmd::WriteFlashPage).atStage(1),
         {{page2, 1, {kDone}}, {{0, 0}, 1, {kDone}}},
         [](const ResidentDecoder& d) { EXPECT_EQ(d.flash(0, 2), (Bytes{0xFF, 0xFF})); }},
        {"second answer of a page write silent", FaultRule::silence(cmd::WriteFlashPage).atStage(1),
         {{page2, 1, {kDone}}, {{0, 0}, 1, {}}},
         [](const ResidentDecoder& d) { EXPECT_EQ(d.flash(0, 2), (Bytes{0, 0})); }},
        {"link drops after the second read", FaultRule::dropLink(cmd::ReadMemory, 2),
         {{read2, 2, {3, 1}}, {read2, 2, {3, 1}}, {read2, 2, {}}, {{0xA1}, 1, {}}},
         [](const ResidentDecoder& d) { EXPECT_FALSE(d.linked()); EXPECT_EQ(d.restarts(), 0); }},
        {"reboot after the program", FaultRule::reboot(cmd::ProgramBuffer),
         {{load2, 1, {kDone}}, {{0x12, 0x34}, 1, {kDone}}, {program2, 1, {kDone}}, {{0xA1}, 1, {}}},
         [](const ResidentDecoder& d) {
             // A reboot after the program breaks the link, so the following poll goes unanswered.
             EXPECT_FALSE(d.linked());
             EXPECT_EQ(d.restarts(), 1);
             // The programmed bytes survive the restart, but the RAM buffer comes back erased.
             EXPECT_EQ(d.memory(0xDA00, 2), (Bytes{0x12, 0x34}));
             EXPECT_EQ(d.buffer()[0], 0xFF);
         }},
        {"poll ignored", FaultRule::ignore(0xA1, 1), {{{0xA1}, 1, {}}, {{0xA1}, 1, {0xA2}}}, nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedDecoder s(devsim::soundDecoderConfig(16));
        // Two known bytes at 0xD800 make every read2 answer {3, 1} when no fault acts.
        s.decoder.setMemory(0xD800, {3, 1});
        s.decoder.addFault(c.rule);
        for (const Step& step : c.steps) {
            // Each step waits 2000 ms, less than the 2500 ms delay, so the late answer misses its
            // step.
            EXPECT_EQ(s.pc.ask(step.out, step.n, 2000), step.want);
            // The purge throws away bytes that came after the wait, so a late answer cannot fall
            // into the next step.
            s.pc.port().purge();
        }
        c.after(s.decoder);
    }
}
