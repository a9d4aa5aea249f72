// The simulated programmer driven directly: frames in, answers out, at chosen times.
#include <gtest/gtest.h>

#include "devsim/programmer.h"

using devsim::FaultRule;
using devsim::LineSettings;
using devsim::LogEntry;
using devsim::Programmer;
using Bytes = std::vector<uint8_t>;
using Kind = LogEntry::Kind;

namespace {

const LineSettings k19200{19200, 1};
const LineSettings k57600{57600, 2};

// Sends bytes at time t and collects everything that is due within the next 50 ms.
Bytes exchange(Programmer& p, const Bytes& frame, int64_t t)
{
    p.onBytes(frame.data(), frame.size(), t);
    return p.takeOutput(t + 50);
}

std::vector<Kind> kinds(const Programmer& p)
{
    std::vector<Kind> k;
    for (const LogEntry& e : p.log())
        k.push_back(e.kind);
    return k;
}

} // namespace

TEST(Programmer, AnswersTheCommandsItKnows)
{
    struct Case {
        const char* what;
        Bytes frame;
        Bytes answer;
        Kind logged;
    };
    const Case cases[] = {
        {"ping", {0x7A, 0x02}, {'c'}, Kind::Frame},
        {"dcc packet", {0x60, 0x05, 0x03, 0x3F, 0x9C}, {'b'}, Kind::Frame},
        {"empty dcc packet", {0x60, 0x02}, {'b'}, Kind::Frame},
        {"time-out word", {0x61, 0x04, 0x03, 0xD0}, {'b'}, Kind::Frame},
        {"identify", {0x99, 0x02}, {2, 5, 'Z', 'E', ' ', 'Z', 'O', 'Z', 'I', ' ', '2', 0}, Kind::Frame},
        {"baud switch", {0x91, 0x03, 0x0E}, {'c'}, Kind::Frame},
        {"link start", {0x80, 0x02}, {'b'}, Kind::Frame},
        {"service frame, empty track", {0x70, 0x05, 0x78, 0x07, 0xE0}, {'b', 'y'}, Kind::Frame},
        {"poll, empty track", {0x8A, 0x03, 0xA0}, {}, Kind::Frame},
        {"service frame too short", {0x70, 0x04, 0x78, 0x07}, {}, Kind::Unknown},
        {"baud code out of range", {0x91, 0x03, 0x10}, {}, Kind::Unknown},
        {"ping with a payload", {0x7A, 0x03, 0x00}, {}, Kind::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Programmer p;
        EXPECT_EQ(exchange(p, c.frame, 10), c.answer);
        ASSERT_EQ(p.log().size(), 1u);
        EXPECT_EQ(p.log()[0].kind, c.logged);
        EXPECT_EQ(p.log()[0].bytes, c.frame);
        EXPECT_EQ(p.log()[0].timeMs, 10);
        EXPECT_EQ(p.log()[0].line, k19200);
    }
}

TEST(Programmer, KeepsPacketsAndTheTimeoutWord)
{
    Programmer p;
    EXPECT_EQ(p.timeoutWord(), -1);
    exchange(p, {0x60, 0x04, 0x00, 0x00}, 5);
    exchange(p, {0x61, 0x04, 0x03, 0xD0}, 7);
    exchange(p, {0x60, 0x05, 0x03, 0x3F, 0x9C}, 9);
    ASSERT_EQ(p.packets().size(), 2u);
    EXPECT_EQ(p.packets()[0].bytes, (Bytes{0x00, 0x00}));
    EXPECT_EQ(p.packets()[0].timeMs, 5);
    EXPECT_EQ(p.packets()[1].bytes, (Bytes{0x03, 0x3F, 0x9C}));
    EXPECT_EQ(p.timeoutWord(), 976);
}

TEST(Programmer, IdentifiesWithTheConfiguredNameAndVersion)
{
    devsim::ProgrammerConfig c;
    c.name = "ze zozi 2 test";
    c.verMajor = 0;
    c.verMinor = 17;
    Programmer p(c);
    Bytes want{0, 17};
    want.insert(want.end(), c.name.begin(), c.name.end());
    want.push_back(0);
    EXPECT_EQ(exchange(p, {0x99, 0x02}, 0), want);
}

TEST(Programmer, ParserResyncsAfterGarbageAndJoinsSplitFrames)
{
    Programmer p;
    // Length byte 1 is too small, 0x7A too large: both bytes go, then the ping is found.
    EXPECT_EQ(exchange(p, {0xFF, 0x01, 0x7A, 0x02}, 0), Bytes{'c'});
    // A frame written in two pieces is one frame.
    EXPECT_EQ(exchange(p, {0x61}, 10), Bytes{});
    EXPECT_EQ(exchange(p, {0x04, 0x01, 0x02}, 11), Bytes{'b'});
    // A partial frame the PC abandoned is thrown away once the line has been quiet.
    EXPECT_EQ(exchange(p, {0x60, 0x05, 0x01}, 20), Bytes{});
    EXPECT_EQ(exchange(p, {0x7A, 0x02}, 500), Bytes{'c'});

    const auto log = p.log();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].kind, Kind::Garbage);
    EXPECT_EQ(log[0].bytes, (Bytes{0xFF, 0x01}));
    EXPECT_EQ(log[1].bytes, (Bytes{0x7A, 0x02}));
    EXPECT_EQ(log[2].bytes, (Bytes{0x61, 0x04, 0x01, 0x02}));
    EXPECT_EQ(log[3].kind, Kind::Garbage);
    EXPECT_EQ(log[3].bytes, (Bytes{0x60, 0x05, 0x01}));
    EXPECT_EQ(log[4].bytes, (Bytes{0x7A, 0x02}));
    EXPECT_EQ(p.timeoutWord(), 0x0102);
}

TEST(Programmer, BaudSwitchAnswersAtTheOldRateThenChanges)
{
    Programmer p;
    p.onBytes(Bytes{0x91, 0x03, 0x0E}.data(), 3, 100);
    EXPECT_EQ(p.nextOutputMs(), 101);
    EXPECT_EQ(p.takeOutput(101), Bytes{'c'});  // the PC is still at 19200: readable
    EXPECT_EQ(p.deviceLine(), k57600);

    // A PC that stays at 19200 is no longer understood.
    EXPECT_EQ(exchange(p, {0x7A, 0x02}, 110), Bytes{});
    EXPECT_EQ(p.log().back().kind, Kind::Garbled);

    p.onLine(k57600, 120);
    EXPECT_EQ(exchange(p, {0x7A, 0x02}, 121), Bytes{'c'});
    EXPECT_EQ(p.log().back().line, k57600);
}

TEST(Programmer, BaudCodesSelectRateAndStopBits)
{
    const struct { uint8_t code; LineSettings line; } cases[] = {
        {11, {19200, 1}}, {12, {28800, 2}}, {13, {38400, 2}}, {14, {57600, 2}}, {15, {115200, 2}},
    };
    for (const auto& c : cases) {
        LineSettings l;
        ASSERT_TRUE(Programmer::lineForCode(c.code, &l));
        EXPECT_EQ(l, c.line);
    }
    EXPECT_FALSE(Programmer::lineForCode(10, nullptr));
    EXPECT_FALSE(Programmer::lineForCode(16, nullptr));
}

TEST(Programmer, BreakOrLineBackTo19200ReturnsToProgrammerMode)
{
    for (bool viaBreak : {true, false}) {
        SCOPED_TRACE(viaBreak ? "break" : "line back to 19200");
        Programmer p;
        exchange(p, {0x91, 0x03, 0x0F}, 0);
        p.onLine({115200, 2}, 10);
        ASSERT_EQ(exchange(p, {0x7A, 0x02}, 11), Bytes{'c'});
        if (viaBreak) {
            p.onBreak(true, 20);
            EXPECT_EQ(exchange(p, {0x7A, 0x02}, 21), Bytes{});  // nothing gets through a break
            p.onBreak(false, 220);
        }
        p.onLine(k19200, 420);
        EXPECT_EQ(p.deviceLine(), k19200);
        EXPECT_EQ(exchange(p, {0x7A, 0x02}, 421), Bytes{'c'});
        const auto k = kinds(p);
        EXPECT_EQ(std::count(k.begin(), k.end(), Kind::LinkReset), 1);
    }
}

TEST(Programmer, AnswerIsLostWhenThePcLineDiffers)
{
    Programmer p;
    p.onBytes(Bytes{0x7A, 0x02}.data(), 2, 0);
    p.onLine(k57600, 0);  // the PC changed its line before the answer came
    EXPECT_EQ(p.takeOutput(10), Bytes{});
    EXPECT_EQ(p.log().back().kind, Kind::Lost);
    EXPECT_EQ(p.log().back().bytes, Bytes{'c'});
}

TEST(Programmer, PurgeDropsQueuedAnswers)
{
    Programmer p;
    p.onBytes(Bytes{0x7A, 0x02}.data(), 2, 0);
    p.onPurge(0);
    EXPECT_EQ(p.nextOutputMs(), -1);
    EXPECT_EQ(p.takeOutput(100), Bytes{});
    EXPECT_EQ(kinds(p), (std::vector<Kind>{Kind::Frame, Kind::Purge}));
}

TEST(Programmer, FaultRulesChangeTheAnswer)
{
    struct Case {
        const char* what;
        FaultRule rule;
        Bytes first, second;  // answers to the first and the second ping
    };
    const Case cases[] = {
        {"silence every time", FaultRule::silence(0x7A), {}, {}},
        {"silence the second only", FaultRule::silence(0x7A, 2), {'c'}, {}},
        {"wrong byte", FaultRule::replace(0x7A, {'x'}, 1), {'x'}, {'c'}},
        {"garbage first", FaultRule::garbage(0x7A, {0x00, 0xFF}, 1), {0x00, 0xFF, 'c'}, {'c'}},
        {"short", FaultRule::shortAnswer(0x7A, 0), {}, {}},
        {"other command untouched", FaultRule::silence(0x99), {'c'}, {'c'}},
        {"later stage untouched", FaultRule::silence(0x7A).atStage(1), {'c'}, {'c'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Programmer p;
        p.addFault(c.rule);
        EXPECT_EQ(exchange(p, {0x7A, 0x02}, 0), c.first);
        EXPECT_EQ(exchange(p, {0x7A, 0x02}, 100), c.second);
    }
}

TEST(Programmer, DelayedAnswerComesLate)
{
    Programmer p;
    p.addFault(FaultRule::delay(0x60, 1500));
    p.onBytes(Bytes{0x60, 0x02}.data(), 2, 0);
    EXPECT_EQ(p.nextOutputMs(), 1501);
    EXPECT_EQ(p.takeOutput(1500), Bytes{});
    EXPECT_EQ(p.takeOutput(1501), Bytes{'b'});
}

TEST(Programmer, IgnoredFrameHasNoEffect)
{
    Programmer p;
    p.addFault(FaultRule::ignore(0x91, 1));
    EXPECT_EQ(exchange(p, {0x91, 0x03, 0x0E}, 0), Bytes{});
    EXPECT_EQ(p.deviceLine(), k19200);
    // A silenced switch still switches: the device acted, only the answer was lost.
    p.addFault(FaultRule::silence(0x91, 2));
    EXPECT_EQ(exchange(p, {0x91, 0x03, 0x0E}, 10), Bytes{});
    EXPECT_EQ(p.deviceLine(), k57600);
}

TEST(Programmer, ShortAndLongIdentifyAnswers)
{
    Programmer p;
    Bytes longName(33, 'A');
    p.addFault(FaultRule::shortAnswer(0x99, 3, 1));
    p.addFault(FaultRule::replace(0x99, longName, 2));
    EXPECT_EQ(exchange(p, {0x99, 0x02}, 0), (Bytes{2, 5, 'Z'}));
    EXPECT_EQ(exchange(p, {0x99, 0x02}, 100), longName);
}

namespace {
// A decoder that records what reaches it and echoes link bytes back.
struct EchoDecoder : devsim::Decoder {
    Bytes got;
    int ended = 0;
    bool servicePacket(const uint8_t*, size_t, int64_t) override { return true; }
    void linkStarted(int64_t) override {}
    int linkPoll(uint8_t p, int64_t) override { return p + 2; }
    void linkSelected(uint8_t, int64_t) override {}
    void onLinkBytes(Programmer& prog, const uint8_t* d, size_t n, int64_t now) override
    {
        got.insert(got.end(), d, d + n);
        prog.send(Bytes(d, d + n), now + 1);
    }
    void linkEnded(int64_t) override { ++ended; }
};
} // namespace

TEST(Programmer, HandlersAndPassThroughPlugIn)
{
    Programmer p;
    EchoDecoder dec;
    p.setDecoder(&dec);
    p.setFrameHandler(0x81, [](Programmer& prog, const Programmer::Frame& f, int64_t now) {
        prog.reply(f.command(), f.occurrence, 0, {'b'}, now);
        prog.startPassthrough();
    });
    // The select frame and the first decoder bytes in one write.
    EXPECT_EQ(exchange(p, {0x81, 0x03, 0xA3, 0x31, 0x64}, 0), (Bytes{'b', 0x31, 0x64}));
    EXPECT_EQ(dec.got, (Bytes{0x31, 0x64}));
    EXPECT_EQ(exchange(p, {0x7A, 0x02}, 10), (Bytes{0x7A, 0x02}));  // not a ping any more
    EXPECT_EQ(p.log().back().kind, Kind::ToDecoder);

    const int endedBefore = dec.ended;
    p.onBreak(true, 20);
    p.onBreak(false, 220);
    EXPECT_FALSE(p.passthrough());
    EXPECT_GT(dec.ended, endedBefore);
    EXPECT_EQ(exchange(p, {0x7A, 0x02}, 300), Bytes{'c'});
}

TEST(Programmer, ObserverSeesEveryEntryAndDescribeIsReadable)
{
    Programmer p;
    std::vector<std::string> lines;
    p.setLogObserver([&](const LogEntry& e) { lines.push_back(devsim::describe(e)); });
    exchange(p, {0x7A, 0x02}, 12);
    p.onBreak(true, 13);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "12 ms 19200/1 Frame 7A 02");
    EXPECT_EQ(lines[1], "13 ms 19200/1 Break on");
}
