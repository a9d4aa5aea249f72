// The decoder link set-up and the link test through the simulated programmer to a simulated
// decoder, in virtual time: the pairs of rate and code tried, the handshake's frames and
// progress texts, the polarity search, its failures, and the flags of the link test.
#include <gtest/gtest.h>

#include <algorithm>

#include "devsim/decoder_presets.h"
#include "devsim/service_decoder.h"
#include "devsim/sim_log.h"
#include "firmware_sim.h"
#include "link/firmware_file.h"
#include "support/link_fixture.h"

using devsim::FaultRule;
using devsim::ResidentDecoder;
using devsim::ResidentDecoderConfig;
using testsupport::Bytes;
using testsupport::Trace;
namespace service = devsim::service;

namespace {

constexpr uint16_t kTimeOut = 976;   // 03 D0
constexpr uint8_t kLinkPoll = 0x8A;

class LinkSetupTest : public testsupport::LinkTest {
protected:
    ResidentDecoder& onTrack(ResidentDecoderConfig config = devsim::soundDecoderConfig(16))
    {
        ResidentDecoder& d = sim().putOnTrack<ResidentDecoder>(std::move(config));
        open();
        view.calls.clear();
        view.texts.clear();
        return d;
    }
    int link(const char* baud = "57600", uint8_t code = 253)
    {
        return prog().LinkDecoder(QString::fromLatin1(baud), code, kTimeOut);
    }
    // What the handshake tried, in order: "rate 0E" for each baud switch, "CV8 FD" for each
    // write of CV8.
    std::vector<std::string> tries()
    {
        std::vector<std::string> out;
        for (const auto& f : programmer().frames()) {
            if (f[0] == 0x91)
                out.push_back("rate " + devsim::hex({f[2]}));
            else if (f[0] == 'p' && f[2] == 0x7C && f[3] == 0x07)
                out.push_back("CV8 " + devsim::hex({f[4]}));
        }
        return out;
    }
    size_t framesWith(uint8_t command)
    {
        const auto f = programmer().frames();
        return size_t(std::count_if(f.begin(), f.end(), [&](const Bytes& b) { return b[0] == command; }));
    }
    bool linkWasReset()
    {
        for (const auto& e : programmer().log())
            if (e.kind == devsim::LogEntry::Kind::Frame && e.bytes[0] == 0x61)
                return true;
        return false;
    }
    // The progress the handshake added to Up_Info_Edit, in order.
    std::string progress()
    {
        std::string out;
        for (const std::string& c : view.callsFor(LinkField::UpInfo))
            if (c.rfind("append UpInfo ", 0) == 0)
                out += c.substr(14);
        return out;
    }
};

} // namespace

TEST_F(LinkSetupTest, EachChoiceTriesItsPairsInOrder)
{
    struct Case {
        SciBaud choice;
        std::vector<std::string> tries;
    };
    const Case cases[] = {
        // The second automatic try does not pair; the 115200 one falls back to code 253.
        {SciBaud::Auto, {"rate 0E", "CV8 FD", "rate 0E", "CV8 FE", "rate 0F", "CV8 FE", "CV8 FD"}},
        {SciBaud::B115200, {"rate 0F", "CV8 FE", "CV8 FD"}},
        {SciBaud::B57600, {"rate 0E", "CV8 FD"}},
        {SciBaud::B38400, {"rate 0D", "CV8 FC"}},
        {SciBaud::B28800, {"rate 0C", "CV8 FB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.choice));
        ResidentDecoder& d = onTrack();
        d.addFault(FaultRule::nack(service::WriteByte).forCv(8));
        EXPECT_EQ(prog().ConnectAtChosenBaud({c.choice, kTimeOut}), -1);
        EXPECT_EQ(tries(), c.tries);
    }
}

TEST_F(LinkSetupTest, AHandshakeThatLinks)
{
    struct Case {
        const char* what;
        uint8_t polarity;
        int silentPoll;         // the poll of this search that goes unanswered, 0 none
        std::string progress;   // what Up_Info_Edit grew by
        size_t polls;
    };
    const Case cases[] = {
        {"found at once", 0xA0, 0, "....|A3 Ok", 3},
        // Ten silent polls at the other polarity, one more dot for the change.
        {"at the other polarity", 0xB0, 0, ".....|B3 Ok", 13},
        // The good answers must come in a row: a silent poll starts the count again.
        {"two, a silent one, three", 0xA0, 3, "....|A3 Ok", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programmer().clearFaults();
        ResidentDecoderConfig config = devsim::soundDecoderConfig(16);
        config.polarity = c.polarity;
        ResidentDecoder& d = onTrack(config);
        if (c.silentPoll)
            programmer().addFault(FaultRule::silence(kLinkPoll, programmer().seen(kLinkPoll) + c.silentPoll));
        view.generation = 2;
        ASSERT_EQ(link(), 0);
        EXPECT_EQ(progress(), c.progress);
        EXPECT_EQ(framesWith(kLinkPoll), c.polls);
        EXPECT_EQ(prog().LinkId, c.polarity + 3);
        EXPECT_EQ(prog().DecoderLinked, 1);
        EXPECT_TRUE(d.linked());
        EXPECT_EQ(d.linkCode(), 253);
        EXPECT_EQ(prog().hPort->baud(), 57600);
        // The station off first, the old texts gone; the decoder's identity last.
        EXPECT_EQ(view.calls[3], "repaint Window");
        EXPECT_EQ(view.calls[4], "stop station");
        EXPECT_EQ(view.texts[LinkField::Status], QString());
        EXPECT_EQ(view.texts[LinkField::UpInfo], QStringLiteral("Quorix sound   Ver 2.0.5   Date: 01/09/24"));
        EXPECT_EQ(view.busyDepth, 0);
        EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "PTV2 form"), 0);
    }
    // A PTV2 or WZN Micro opens its form.
    programmer().clearFaults();
    onTrack(devsim::ptv2Config());
    view.generation = 1;
    ASSERT_EQ(link(), 0);
    EXPECT_EQ(view.calls.back(), "PTV2 form");
}

TEST_F(LinkSetupTest, HandshakeFailures)
{
    const QString noLink = QStringLiteral("Нет связи");
    struct Case {
        const char* what;
        std::function<void(ResidentDecoderConfig&)> setUp;
        std::vector<FaultRule> programmerFaults;
        std::vector<FaultRule> decoderFaults;
        const char* baud;
        uint8_t code;
        int result;
        QString upInfo;
        bool reset;   // the link reset with the time-out word
    };
    const auto none = [](ResidentDecoderConfig&) {};
    const Case cases[] = {
        {"no programmer", none, {FaultRule::silence(0x99)}, {}, "57600", 253, -1,
         QStringLiteral("программер не опознан"), false},
        {"no decoder answers", none, {}, {FaultRule::nack(service::BitOperation)}, "57600", 253, -1,
         QStringLiteral("Не видно декодера"), false},
        {"another maker's decoder", [](ResidentDecoderConfig& c) { c.makerId = 151; }, {}, {}, "57600", 253, -1,
         QStringLiteral("Декодер не Veltrona"), false},
        // Only the fastest link's code has a second chance.
        {"253 refused", none, {}, {FaultRule::nack(service::WriteByte).forCv(8)}, "57600", 253, -1, QStringLiteral(".."),
         false},
        {"254 refused, 253 taken", none, {}, {FaultRule::nack(service::WriteByte, 8, 1)}, "115200", 254, 0,
         QStringLiteral("Quorix sound   Ver 2.0.5   Date: 01/09/24"), false},
        {"link start refused", none, {FaultRule::replace(0x80, {'y'})}, {}, "57600", 253, -1, noLink, true},
        {"never found", none, {FaultRule::silence(kLinkPoll)}, {}, "57600", 253, -1, noLink, true},
        {"select unanswered", none, {FaultRule::silence(0x81)}, {}, "57600", 253, -1, noLink, true},
        {"out of step after the select", none, {}, {FaultRule::silence(0xA1)}, "57600", 253, -1, noLink, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programmer().clearFaults();
        ResidentDecoderConfig config = devsim::soundDecoderConfig(16);
        c.setUp(config);
        ResidentDecoder& d = onTrack(config);
        for (const FaultRule& f : c.programmerFaults)
            programmer().addFault(f);
        for (const FaultRule& f : c.decoderFaults)
            d.addFault(f);
        EXPECT_EQ(link(c.baud, c.code), c.result);
        EXPECT_EQ(view.texts[LinkField::UpInfo].toStdString(), c.upInfo.toStdString());
        EXPECT_EQ(linkWasReset(), c.reset);
        if (c.reset) {
            EXPECT_EQ(programmer().timeoutWord(), kTimeOut);
            EXPECT_EQ(prog().hPort->baud(), 19200);
        }
        EXPECT_EQ(view.busyDepth, 0);
    }
}

TEST_F(LinkSetupTest, ADecoderNeverFoundIsPolledAHundredTimes)
{
    onTrack();
    programmer().addFault(FaultRule::silence(kLinkPoll));
    EXPECT_EQ(link(), -1);
    // The polarity changes after polls 10, 20, ... 90.
    std::vector<uint8_t> polarities;
    for (const auto& f : programmer().frames())
        if (f[0] == kLinkPoll)
            polarities.push_back(f[2]);
    ASSERT_EQ(polarities.size(), 100u);
    for (size_t i = 0; i < polarities.size(); ++i)
        EXPECT_EQ(polarities[i], (i / 10) % 2 ? 0xB0 : 0xA0) << i;
    EXPECT_EQ(progress(), std::string(4 + 9, '.') + "|");
}

TEST_F(LinkSetupTest, TheEndlessSearchEndsOnlyWhenTold)
{
    struct Case {
        const char* what;
        bool loopRunning;
        int stopAfter;      // polls after which "Stop Test" is pressed, 0 never
        int untickAfter;    // polls after which the box is unticked, 0 never
        size_t polls;
        bool reset;         // ended as a failed link (not by "Stop Test")
    };
    const Case cases[] = {
        // Ticked outside a link test, the search is the normal one.
        {"no link test", false, 0, 0, 100, true},
        {"stopped", true, 250, 0, 250, false},
        {"unticked", true, 0, 150, 150, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onTrack();
        programmer().addFault(FaultRule::silence(kLinkPoll));
        prog().LoopRunning = c.loopRunning;
        prog().StopRequest = 0;
        prog().EndlessPolaritySearch = true;
        // The user acts between two polls: "Stop Test" pressed, or the box unticked.
        size_t polls = 0;
        programmer().setLogObserver([&](const devsim::LogEntry& e) {
            if (e.kind != devsim::LogEntry::Kind::Frame || e.bytes[0] != kLinkPoll)
                return;
            ++polls;
            if (c.stopAfter && polls == size_t(c.stopAfter))
                prog().StopRequest = 1;
            if (c.untickAfter && polls == size_t(c.untickAfter))
                prog().EndlessPolaritySearch = false;
        });
        EXPECT_EQ(link(), -1);
        programmer().setLogObserver(nullptr);
        EXPECT_EQ(framesWith(kLinkPoll), c.polls);
        EXPECT_EQ(linkWasReset(), c.reset);
        // While ticked, the good answers in a row are shown at each change of polarity.
        EXPECT_EQ(view.texts[LinkField::TestOk], QStringLiteral("0"));
        prog().EndlessPolaritySearch = false;
    }
}

TEST_F(LinkSetupTest, TheLinkTestCountsAnswersUntilStopped)
{
    ResidentDecoder& d = onTrack();
    view.generation = 2;
    // The link's three syncs take the first nine polls; the test's own start with the tenth.
    d.addFault(FaultRule::silence(0xA1, 11));
    d.addFault(FaultRule::replace(0xA1, {0x55}, 13));
    view.onCall = [&](const std::string& call) {
        if (call == "text TestOk 4") {
            EXPECT_EQ(prog().LoopRunning, 1);
            prog().StopRequest = 1;
        }
    };
    prog().TestLink({SciBaud::B57600, kTimeOut});
    EXPECT_EQ(view.texts[LinkField::TestOk], QStringLiteral("4"));
    EXPECT_EQ(view.texts[LinkField::TestNoRx], QStringLiteral("1"));
    EXPECT_EQ(view.texts[LinkField::TestNotOk], QStringLiteral("1"));
    const auto log = d.log();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const auto& e) { return e.kind == devsim::DecoderLogEntry::Kind::Poll; }),
              15);
    EXPECT_EQ(prog().LoopRunning, 0);
    EXPECT_EQ(prog().StopRequest, 0);
    view.onCall = nullptr;

    // Nothing of the test outlives it: a link that no button started runs in full.
    d.clearFaults();
    EXPECT_EQ(link(), 0);
}

TEST_F(LinkSetupTest, TheLinkTestEndsWhenThePortGoes)
{
    for (bool unplug : {false, true}) {
        SCOPED_TRACE(unplug ? "unplugged" : "closed");
        sim().unplug(false);
        onTrack();
        view.generation = 2;
        view.onCall = [&](const std::string& call) {
            if (call != "text TestOk 2")
                return;
            if (unplug)
                sim().unplug();   // every write fails
            else
                prog().ClosePort();
        };
        prog().TestLink({SciBaud::B57600, kTimeOut});
        EXPECT_EQ(view.texts[LinkField::TestOk], QStringLiteral("2"));
        EXPECT_EQ(prog().LoopRunning, 0);
        view.onCall = nullptr;
    }
}

TEST_F(LinkSetupTest, AFailedLinkEndsTheTestAndItsFlags)
{
    onTrack();
    programmer().addFault(FaultRule::silence(kLinkPoll));
    prog().StopRequest = 1;   // left over from nothing: the test starts afresh
    prog().TestLink({SciBaud::B57600, kTimeOut});
    EXPECT_EQ(framesWith(kLinkPoll), 100u);
    EXPECT_EQ(prog().LoopRunning, 0);
    EXPECT_EQ(prog().StopRequest, 0);
}

// Each wait for an answer that does not come ends at its own limit: the time from the frame (or
// the command to the decoder) to the purge that gives its answer up, in virtual time.
TEST_F(LinkSetupTest, EachUnansweredFrameIsGivenUpAtItsLimit)
{
    using Fault = std::function<void(devsim::Programmer&, ResidentDecoder&)>;
    const LinkSettings settings = {SciBaud::B57600, kTimeOut};
    // A PTV2 updated with the next version of its firmware, up to its activation.
    const auto update = [&] {
        ASSERT_EQ(prog().ConnectAtChosenBaud(settings), 0);
        const ResidentDecoderConfig config = devsim::ptv2Config();
        const fwtest::Bytes file = fwtest::firmwareFileFor(config, fwtest::nextFirmware(config));
        const long image = long(*firmwarefile::recordImageOffset(file.data(), file.size()));
        prog().BimFileName = QStringLiteral("fw.bim");
        prog().BimTitle.assign(file.begin(), file.begin() + image);
        prog().BimImage.assign(file.begin() + image, file.end());
        EXPECT_EQ(prog().UpdateFirmware(settings), -1);
    };
    const struct Case {
        const char* what;
        ResidentDecoderConfig config;
        Fault fault;
        std::function<void()> run;
        Bytes frame;       // the frame, or the decoder command, left unanswered
        int occurrence;    // which of them (1: the first)
        int64_t ms;
    } cases[] = {
        {"link start", devsim::soundDecoderConfig(16),
         [](devsim::Programmer& p, ResidentDecoder&) { p.addFault(FaultRule::silence(0x80)); }, [&] { link(); }, {0x80, 0x02}, 1,
         1000},
        {"decoder poll", devsim::soundDecoderConfig(16),
         [](devsim::Programmer& p, ResidentDecoder&) { p.addFault(FaultRule::silence(kLinkPoll)); }, [&] { link(); },
         {kLinkPoll, 0x03, 0xA0}, 1, 30},
        {"link select", devsim::soundDecoderConfig(16),
         [](devsim::Programmer& p, ResidentDecoder&) { p.addFault(FaultRule::silence(0x81)); }, [&] { link(); }, {0x81, 0x03, 0xA3}, 1,
         1000},
        {"service-mode write", devsim::soundDecoderConfig(16),
         [](devsim::Programmer& p, ResidentDecoder&) { p.addFault(FaultRule::silence('p')); },
         [&] { prog().WriteCVByte(2, 9); }, {'p', 0x05, 0x7C, 0x02, 0x09}, 1, 1000},
        // The link's three syncs take the first nine polls; the test's own start with the tenth.
        {"link test poll", devsim::soundDecoderConfig(16),
         [](devsim::Programmer&, ResidentDecoder& d) { d.addFault(FaultRule::silence(0xA1, 10)); },
         [&] { prog().TestLink(settings); }, {0xA1}, 10, 1500},
        {"activation 'L'", devsim::ptv2Config(),
         [](devsim::Programmer&, ResidentDecoder& d) { d.addFault(FaultRule::silence(devsim::command::ActivateFirst)); },
         update, {'L', 0, 0, 0, 0}, 1, 2000},
        {"activation 'A'", devsim::ptv2Config(),
         [](devsim::Programmer&, ResidentDecoder& d) { d.addFault(FaultRule::silence(devsim::command::ActivateSecond)); },
         update, {'A', 0, 0, 0, 0}, 1, 2000},
    };
    // The unanswered link test poll ends the test.
    view.onCall = [&](const std::string& call) {
        if (call.rfind("text TestNoRx", 0) == 0)
            prog().StopRequest = 1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programmer().clearFaults();
        ResidentDecoder& d = onTrack(c.config);
        c.fault(programmer(), d);
        c.run();
        int64_t waited = -1;
        const std::vector<devsim::LogEntry> log = programmer().log();
        for (size_t i = 0, seen = 0; i + 1 < log.size(); ++i) {
            using K = devsim::LogEntry::Kind;
            if ((log[i].kind == K::Frame || log[i].kind == K::ToDecoder) && log[i].bytes == c.frame
                && ++seen == size_t(c.occurrence)) {
                ASSERT_EQ(log[i + 1].kind, K::Purge);
                waited = log[i + 1].timeMs - log[i].timeMs;
                break;
            }
        }
        EXPECT_EQ(waited, c.ms);
    }
    view.onCall = nullptr;
}
