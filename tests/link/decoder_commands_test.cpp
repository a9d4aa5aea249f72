// The decoder commands through the simulated programmer's pass-through to a simulated decoder,
// in virtual time: exact bytes on the line, answers, time-outs and faults; the poll; the
// connection and every text it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "devsim/decoder_presets.h"
#include "support/link_fixture.h"

using devsim::FaultRule;
using devsim::ResidentDecoder;
using devsim::ResidentDecoderConfig;
using testsupport::Bytes;
using testsupport::Trace;
using testsupport::operator+;
namespace cmd = devsim::command;

namespace {

constexpr uint8_t kPoll = 0xA1;   // the poll byte of a decoder answering at polarity 0xA0

class DecoderCommandsTest : public testsupport::LinkTest {
protected:
    ResidentDecoder& linkSound() { return linkDecoder(devsim::soundDecoderConfig(16)); }

    size_t count(const Trace& t, const std::string& entry) { return size_t(std::count(t.begin(), t.end(), entry)); }
};

Trace polls(int n, bool purgeAfterEach = false)
{
    Trace t;
    for (int i = 0; i < n; ++i) {
        t.push_back("ToDecoder A1");
        if (purgeAfterEach)
            t.push_back("Purge");
    }
    return t;
}

} // namespace

TEST_F(DecoderCommandsTest, ControllerCommandsOnTheWire)
{
    ResidentDecoder& d = linkSound();
    d.setMemory(0xDC00, Bytes(4, 0x00));
    uint8_t buf[256];
    const Bytes data = {0x01, 0x02, 0x03};
    uint8_t verdict[2] = {0, 0};
    struct Case {
        const char* what;
        std::function<int()> run;
        int result;
        Trace wire;
    };
    const Case cases[] = {
        {"info block", [&] { return prog().ReadInfoBlock(buf, 100); }, 100, {"Purge", "ToDecoder 31 64 00 00 00"}},
        // 256 travels as 0.
        {"memory, 256 bytes", [&] { return prog().ReadMemory(buf, 0x1000, 256); }, 1, {"Purge", "ToDecoder 30 00 10 00 00"}},
        {"RAM buffer", [&] { return prog().LoadBuffer(data.data(), 3); }, 1, {"ToDecoder 33 03 00 00 00", "ToDecoder 01 02 03"}},
        {"program the buffer", [&] { return prog().ProgramBuffer(0xDA10, 3); }, 1, {"ToDecoder 38 03 DA 10 00"}},
        {"erase a page", [&] { return prog().ErasePage(0xDC00); }, 1, {"ToDecoder 36 00 DC 00 00"}},
        {"CV verdict", [&] { return prog().CheckCVBlock(verdict); }, 1, {"Purge", "ToDecoder 3C 00 00 00 00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearLogs();
        EXPECT_EQ(c.run(), c.result);
        EXPECT_EQ(trace(true), c.wire);
        EXPECT_LT(elapsed(), 100);
    }
    EXPECT_EQ(Bytes(buf, buf + 256), d.memory(0x1000, 256));
    EXPECT_EQ(d.memory(0xDA10, 3), data);   // the erased page's bytes ANDed with the buffer
    EXPECT_EQ(verdict[0], 0xFF);
    EXPECT_EQ(verdict[1], 0xFF);
    EXPECT_EQ(d.memory(0xDC00, 4), Bytes(4, 0xFF));
}

TEST_F(DecoderCommandsTest, SoundFlashCommandsOnTheWire)
{
    ResidentDecoder& d = linkSound();
    d.setFlash(0x1840, {'D', 'e', 'm', 'o', 0});
    d.setFlash(0x10000, Bytes(16, 0x00));
    uint8_t buf[40];
    const Bytes page = {0x11, 0x22, 0x33, 0x44};
    const Bytes erased(8, 0xFF);
    struct Case {
        const char* what;
        std::function<int()> run;
        Trace wire;
    };
    const Case cases[] = {
        {"read 40 at 0x1840", [&] { return prog().ReadFlash(buf, 0x1840, 40); }, {"Purge", "ToDecoder 03 28 00 18 40"}},
        {"one byte", [&] { return prog().WriteFlashByte(0x5A, 0x022345); }, {"Purge", "ToDecoder 02 5A 02 23 45"}},
        // The erase synchronises first.
        {"erase a sector", [&] { return prog().EraseFlashSector(0x010001); },
         Trace{"Purge"} + polls(3) + Trace{"Purge", "ToDecoder D8 00 01 00 01"}},
        {"a page block", [&] { return prog().WriteFlashPage(page.data(), 0x0200, 4); },
         {"Purge", "ToDecoder 12 04 00 02 00", "ToDecoder 11 22 33 44"}},
        // What an erased page holds already is not sent.
        {"an erased block", [&] { return prog().WriteFlashPage(erased.data(), 0x0300, 8); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearLogs();
        EXPECT_EQ(c.run(), 1);
        EXPECT_EQ(trace(true), c.wire);
    }
    EXPECT_EQ(Bytes(buf, buf + 5), (Bytes{'D', 'e', 'm', 'o', 0}));
    EXPECT_EQ(d.flash(0x022345, 1), Bytes{0x5A});
    EXPECT_EQ(d.flash(0x10000, 16), Bytes(16, 0xFF));
    EXPECT_EQ(d.flash(0x0200, 4), page);
}

TEST_F(DecoderCommandsTest, LengthsOutsideOneByteAreRefusedWithNothingOnTheLine)
{
    linkSound();
    uint8_t buf[300] = {};
    for (int len : {0, 257, -1}) {
        SCOPED_TRACE(len);
        clearLogs();
        EXPECT_EQ(prog().ReadInfoBlock(buf, len), -1);
        EXPECT_EQ(prog().ReadMemory(buf, 0x1000, len), 0);
        EXPECT_EQ(prog().LoadBuffer(buf, len), 0);
        EXPECT_EQ(prog().ProgramBuffer(0xDA00, len), 0);
        EXPECT_EQ(prog().ReadFlash(buf, 0, len), 0);
        EXPECT_EQ(prog().WriteFlashPage(buf, 0, len), 0);
        EXPECT_EQ(trace(), Trace{});
    }
}

TEST_F(DecoderCommandsTest, FailuresAndTimeOuts)
{
    uint8_t buf[256];
    const Bytes data = {0x00, 0x00};
    uint8_t verdict[2];
    struct Case {
        const char* what;
        FaultRule fault;
        std::function<int()> run;
        int result;
        int64_t ms;           // time spent
        Trace wireEnd;        // the last entries of the line's log
    };
    const Case cases[] = {
        {"memory read unanswered", FaultRule::silence(cmd::ReadMemory), [&] { return prog().ReadMemory(buf, 0x1000, 64); }, 0,
         2000, {"ToDecoder 30 40 10 00 00", "Purge"}},
        {"memory read cut short", FaultRule::shortAnswer(cmd::ReadMemory, 10), [&] { return prog().ReadMemory(buf, 0x1000, 64); },
         0, 2000, {"ToDecoder 30 40 10 00 00", "Purge"}},
        {"info block unanswered", FaultRule::silence(cmd::ReadInfoBlock), [&] { return prog().ReadInfoBlock(buf, 100); }, -1,
         2000, {"ToDecoder 31 64 00 00 00", "Purge"}},
        // Refused before the data: they are never sent.
        {"RAM buffer refused", FaultRule::refuse(cmd::LoadBuffer), [&] { return prog().LoadBuffer(data.data(), 2); }, 0, 1,
         {"ToDecoder 33 02 00 00 00"}},
        {"RAM buffer data refused", FaultRule::refuse(cmd::LoadBuffer).atStage(1),
         [&] { return prog().LoadBuffer(data.data(), 2); }, 0, 2, {"ToDecoder 33 02 00 00 00", "ToDecoder 00 00"}},
        // Only 0xAA is a decoder that took the block.
        {"RAM buffer answered 0x55", FaultRule::replace(cmd::LoadBuffer, {0x55}), [&] { return prog().LoadBuffer(data.data(), 2); },
         0, 1, {"ToDecoder 33 02 00 00 00"}},
        {"RAM buffer data answered 0x55", FaultRule::replace(cmd::LoadBuffer, {0x55}).atStage(1),
         [&] { return prog().LoadBuffer(data.data(), 2); }, 0, 2, {"ToDecoder 33 02 00 00 00", "ToDecoder 00 00"}},
        {"RAM buffer data unanswered", FaultRule::silence(cmd::LoadBuffer).atStage(1),
         [&] { return prog().LoadBuffer(data.data(), 2); }, 0, 2001, {"ToDecoder 00 00", "Purge"}},
        {"program refused", FaultRule::refuse(cmd::ProgramBuffer), [&] { return prog().ProgramBuffer(0xDA00, 2); }, 0, 1,
         {"ToDecoder 38 02 DA 00 00"}},
        {"page erase unanswered", FaultRule::silence(cmd::ErasePage), [&] { return prog().ErasePage(0xDA00); }, 0, 2000,
         {"ToDecoder 36 00 DA 00 00", "Purge"}},
        {"CV verdict unanswered", FaultRule::silence(cmd::CheckCvs), [&] { return prog().CheckCVBlock(verdict); }, 0, 1000,
         {"ToDecoder 3C 00 00 00 00", "Purge"}},
        {"flash byte not echoed", FaultRule::replace(cmd::WriteFlashByte, {0x00}), [&] { return prog().WriteFlashByte(0x5A, 0); },
         0, 1, {"ToDecoder 02 5A 00 00 00"}},
        {"sector erase unanswered", FaultRule::silence(cmd::EraseSector), [&] { return prog().EraseFlashSector(0); }, 0,
         5000 + 3, {"ToDecoder D8 00 00 00 00", "Purge"}},
        // Without the decoder in step nothing is erased.
        {"sector erase out of step", FaultRule::silence(kPoll), [&] { return prog().EraseFlashSector(0); }, 0, 2000,
         polls(20, true)},
        // The page write never purges: a time-out leaves the line as it is.
        {"page block unanswered", FaultRule::silence(cmd::WriteFlashPage), [&] { return prog().WriteFlashPage(data.data(), 0, 2); },
         0, 2000, {"Purge", "ToDecoder 12 02 00 00 00"}},
        {"page block data unanswered", FaultRule::silence(cmd::WriteFlashPage).atStage(1),
         [&] { return prog().WriteFlashPage(data.data(), 0, 2); }, 0, 2001, {"ToDecoder 12 02 00 00 00", "ToDecoder 00 00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResidentDecoder& d = linkSound();
        d.addFault(c.fault);
        EXPECT_EQ(c.run(), c.result);
        EXPECT_EQ(elapsed(), c.ms);
        const Trace t = trace(true);
        ASSERT_GE(t.size(), c.wireEnd.size());
        EXPECT_EQ(Trace(t.end() - long(c.wireEnd.size()), t.end()), c.wireEnd);
    }
}

TEST_F(DecoderCommandsTest, SyncPollsUntilThreeAnswersInARow)
{
    struct Case {
        const char* what;
        std::vector<FaultRule> faults;
        int result;
        size_t polls;
        int64_t ms;
    };
    const Case cases[] = {
        {"in step", {}, 1, 3, 3},
        {"two, a silent one, three", {FaultRule::silence(kPoll, 3)}, 1, 6, 100 + 5},
        // 20 silent polls in a row end it before the 100.
        {"silent", {FaultRule::silence(kPoll)}, 0, 20, 2000},
        {"wrong answers", {FaultRule::replace(kPoll, {0x55})}, 0, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResidentDecoder& d = linkSound();
        for (const FaultRule& f : c.faults)
            d.addFault(f);
        prog().DecoderLinked = 1;
        view.calls.clear();
        EXPECT_EQ(prog().SyncDecoder(), c.result);
        const Trace t = trace(true);
        EXPECT_EQ(t.front(), "Purge");
        EXPECT_EQ(count(t, "ToDecoder A1"), c.polls);
        EXPECT_EQ(elapsed(), c.ms);
        EXPECT_EQ(prog().DecoderLinked, c.result);
        const std::vector<std::string> lost = {"decoder link ended", "disable SoundUpload", "disable FirmwareUpload"};
        EXPECT_EQ(view.calls, c.result ? std::vector<std::string>() : lost);
    }
    // Every silent poll empties the line, so a late answer is not taken for the next one's.
    ResidentDecoder& d = linkSound();
    d.addFault(FaultRule::silence(kPoll));
    prog().SyncDecoder();
    EXPECT_EQ(trace(true), Trace{"Purge"} + polls(20, true));
}

// ------------------------------------------------------------------------------ the connection

namespace {

// A sound decoder whose version bytes show the two ways they are printed: the resident code's
// signed, the firmware's unsigned.
ResidentDecoderConfig soundWithProject()
{
    ResidentDecoderConfig c = devsim::soundDecoderConfig(16);
    c.info.version = {1, 200, 3};
    c.header.version = {2, 130, 5};
    c.info.assembly = 0x1A2B;
    c.header.assembly = 0x0C;
    return c;
}

void putProjectName(ResidentDecoder& d, const std::string& name)
{
    Bytes text(name.begin(), name.end());
    text.push_back(0);
    d.setFlash(0x1840, text);
}

} // namespace

TEST_F(DecoderCommandsTest, ConnectionShowsTheDecoderAndItsProject)
{
    ResidentDecoder& d = linkDecoder(soundWithProject());
    putProjectName(d, "Steam 141");
    view.generation = 2;
    view.texts.clear();
    EXPECT_EQ(prog().ConnectSoundDecoder(), 1);

    const std::map<LinkField, QString> expected = {
        {LinkField::DnInfo, QStringLiteral("Quorix 16Mb   Ver 1.-56.3   Date: 15/03/23")},
        {LinkField::DnName, QStringLiteral("Quorix 16Mb")},
        {LinkField::DnAssemblyEdit, QStringLiteral("0x1A2B")},
        {LinkField::DnDate, QStringLiteral("15/03/23")},
        {LinkField::DnLType, QStringLiteral("1.0")},
        {LinkField::DnLAdde, QStringLiteral("F000:FDFF")},
        {LinkField::DnLayOut, QStringLiteral("1")},
        {LinkField::DnInts, QStringLiteral("120:130")},
        {LinkField::UpInfo, QStringLiteral("Quorix sound   Ver 2.130.5   Date: 01/09/24")},
        {LinkField::DnAssembly, QStringLiteral("Dn=0x1A2B, Up=0x000C")},
        {LinkField::LoadedProject, QStringLiteral("Steam 141")},
    };
    for (const auto& [field, text] : expected)
        EXPECT_EQ(view.texts[field].toStdString(), text.toStdString()) << view.name(field);
    EXPECT_EQ(view.texts.size(), expected.size());
    EXPECT_EQ(view.cvCount, 256);
    EXPECT_EQ(prog().DecoderLinked, 1);
    EXPECT_TRUE(view.enabled[LinkField::DecoderControls]);
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_EQ(prog().Info.Kind, 2);
    EXPECT_EQ(prog().Info.HdrWords[5], 0xD800);

    // The drain finds the line quiet; the info block, the header page after a sync, the
    // project's name after another.
    const Trace expectedWire = Trace{"Purge", "ToDecoder 31 64 00 00 00", "Purge"} + polls(3)
                               + Trace{"Purge", "ToDecoder 30 40 10 00 00", "Purge"} + polls(3)
                               + Trace{"Purge", "ToDecoder 03 28 00 18 40"};
    EXPECT_EQ(trace(true), expectedWire);
}

TEST_F(DecoderCommandsTest, TheDecodersCvCountIsTakenOnlyWhereAProjectCanKeepIt)
{
    struct Case {
        uint16_t count;
        int result;
        int taken;          // the count the project's CV set took, -1 none
        bool shown;         // the firmware's identity and the project's name shown
    };
    const Case cases[] = {
        {0xFFFF, 1, -1, false},   // no CV image: the connection ends there
        {1025, 0, -1, false},     // more than service mode can address
        {150, 1, -1, true},       // fewer than a project keeps
        {200, 1, 200, true},
        {1024, 1, 1024, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        ResidentDecoderConfig config = devsim::soundDecoderConfig(8);
        config.header.cvCount = c.count;
        linkDecoder(config);
        view.texts.clear();
        view.texts[LinkField::UpInfo] = QStringLiteral("before");
        view.cvCount = -1;
        EXPECT_EQ(prog().ConnectSoundDecoder(), c.result);
        EXPECT_EQ(view.cvCount, c.taken);
        // The number range is shown before the count is looked at.
        EXPECT_EQ(view.texts[LinkField::DnInts], QStringLiteral("120:130"));
        EXPECT_EQ(view.texts[LinkField::UpInfo] != QStringLiteral("before"), c.shown);
        EXPECT_EQ(view.texts.count(LinkField::LoadedProject) != 0, c.shown);
        EXPECT_EQ(view.enabled[LinkField::DecoderControls], c.result == 1);
        EXPECT_EQ(prog().DecoderLinked, c.result);
    }
}

TEST_F(DecoderCommandsTest, GenerationCheckIsTheSoundDecodersOnly)
{
    const QString mismatch = QStringLiteral("не совпадение версии проекта и декодера");
    const QString header = QStringLiteral("Quorix sound   Ver 2.130.5   Date: 01/09/24");
    const QString incomplete = QStringLiteral("Софт загружен не полностью");
    using Prepare = std::function<void(ResidentDecoder&)>;
    const Prepare asItIs = [](ResidentDecoder&) {};
    // What an update that stopped halfway leaves: the header page erased, or the loader's mark.
    const Prepare headerErased = [](ResidentDecoder& d) { d.setMemory(0x1000, Bytes(64, 0xFF)); };
    const Prepare markStands = [](ResidentDecoder& d) { d.setMemory(0xF000, {0xFC}); };
    struct Case {
        const char* what;
        ResidentDecoderConfig config;
        Prepare prepare;
        int generation;
        int result;
        QString upInfo;
        QString loaded;
        int taken;            // the count the project's CV set took, -1 none
        bool markRead;        // the loader's mark was read (nothing else is added to the line)
        bool incomplete;      // taken for a decoder whose firmware is not whole
    };
    const Case cases[] = {
        {"sound decoder of another generation", soundWithProject(), asItIs, 1, 0, mismatch, QString(), -1, true, false},
        {"sound decoder, no project", soundWithProject(), asItIs, 0, 1, header, QStringLiteral("Demo"), 256, false, false},
        {"sound decoder of the project's generation", soundWithProject(), asItIs, 2, 1, header, QStringLiteral("Demo"), 256,
         false, false},
        // Linked whatever the project, so that its firmware can be written again, and named
        // so; an erased header names no CV image, and the connection ends there.
        {"header erased", soundWithProject(), headerErased, 1, 1, incomplete, QString(), -1, false, true},
        {"the loader's mark standing", soundWithProject(), markStands, 1, 1, incomplete, QStringLiteral("Demo"), 256,
         true, true},
        // The mark of a decoder of the project's generation is not looked for.
        {"the mark standing, the project's generation", soundWithProject(), markStands, 2, 1, header,
         QStringLiteral("Demo"), 256, false, false},
        // A PTV2 (generation 2 firmware, 167 CVs) leaves a first-generation project alone.
        {"PTV2", devsim::ptv2Config(), asItIs, 1, 1, QStringLiteral("PTV2   Ver 2.2.0   Date: 01/09/24"),
         QStringLiteral("No sound"), -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs().shown.clear();
        ResidentDecoder& d = linkDecoder(c.config);
        putProjectName(d, "Demo");
        c.prepare(d);
        view.texts.clear();
        view.cvCount = -1;
        view.generation = c.generation;
        prog().DecoderLinked = 1;
        prog().FirmwareIncomplete = !c.incomplete;   // each connection tells it anew
        EXPECT_EQ(prog().ConnectSoundDecoder(), c.result);
        EXPECT_EQ(view.texts[LinkField::UpInfo].toStdString(), c.upInfo.toStdString());
        EXPECT_EQ(view.texts[LinkField::LoadedProject].toStdString(), c.loaded.toStdString());
        EXPECT_EQ(view.cvCount, c.taken);
        EXPECT_EQ(prog().FirmwareIncomplete, c.incomplete);
        // A refused generation leaves the link as it was.
        EXPECT_EQ(prog().DecoderLinked, 1);
        const Trace wire = trace(true);
        EXPECT_EQ(count(wire, "ToDecoder 30 01 F0 00 00"), c.markRead ? 1u : 0u);
        if (c.result == 0) {
            ASSERT_EQ(dialogs().shown.size(), 1u);
            EXPECT_EQ(dialogs().shown[0].caption, QStringLiteral("ОШИБКА"));
            EXPECT_EQ(dialogs().shown[0].text,
                      QStringLiteral("Подключен декодер версии \"2.130.5\"\n"
                                     "открытый проект предназначен для декодеров версий \"1.xx.xx\""));
        } else {
            EXPECT_TRUE(dialogs().shown.empty());
        }
    }
}

TEST_F(DecoderCommandsTest, ALostDecoderIsShownAsLost)
{
    const QString lost = QStringLiteral("Нет связи с декодером");
    struct Case {
        const char* what;
        FaultRule fault;
        bool infoShown;    // the info block's texts stay
        bool lostShown;    // "Нет связи с декодером" in both info edits: the link ended
    };
    const Case cases[] = {
        {"info block unanswered", FaultRule::silence(cmd::ReadInfoBlock), false, true},
        {"out of step", FaultRule::silence(kPoll), true, true},
        {"header page unanswered", FaultRule::silence(cmd::ReadMemory), true, true},
        {"project name unanswered", FaultRule::silence(cmd::ReadFlash), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResidentDecoder& d = linkSound();
        d.addFault(c.fault);
        view.texts.clear();
        view.enabled.clear();
        prog().DecoderLinked = 1;
        EXPECT_EQ(prog().ConnectSoundDecoder(), 0);
        EXPECT_FALSE(view.enabled[LinkField::DecoderControls]);
        EXPECT_EQ(view.texts[LinkField::DnName] == QStringLiteral("Quorix 16Mb"), c.infoShown);
        EXPECT_EQ(view.texts[LinkField::DnInfo] == lost, c.lostShown);
        EXPECT_EQ(view.texts[LinkField::UpInfo] == lost, c.lostShown);
        if (c.lostShown) {
            EXPECT_EQ(prog().DecoderLinked, 0);
            EXPECT_FALSE(view.enabled.at(LinkField::SoundUpload));
        }
    }
}

TEST_F(DecoderCommandsTest, TheDrainBeforeAConnectionIsBounded)
{
    struct Case {
        const char* what;
        int bytes;
        int everyMs;
        int result;
    };
    const Case cases[] = {
        {"what is left of an earlier answer", 40, 0, 1},
        {"a burst that does not end", 5000, 0, 0},
        {"a line that keeps talking", 200, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        linkSound();
        for (int i = 0; i < c.bytes; ++i)
            programmer().send({0x55}, sim().now() + 1 + int64_t(i) * c.everyMs);
        view.texts.clear();
        EXPECT_EQ(prog().ConnectSoundDecoder(), c.result);
        if (c.result == 0) {
            EXPECT_LE(elapsed(), 1100);
            EXPECT_EQ(view.texts[LinkField::UpInfo], QStringLiteral("Нет связи с декодером"));
            // Nothing was asked of the decoder on such a line.
            EXPECT_EQ(count(trace(true), "ToDecoder 31 64 00 00 00"), 0u);
        }
    }
}
