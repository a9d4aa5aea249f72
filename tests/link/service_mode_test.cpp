// Service-mode CV access through the simulated programmer to a simulated decoder on the
// programming track, in virtual time: the 'p' frames byte for byte, the decoder's answers, the
// list operations with their status texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "decoders/basic_cvs.h"
#include "devsim/service_decoder.h"
#include "support/link_fixture.h"

using devsim::FaultRule;
using devsim::PlainDecoder;
using testsupport::Trace;
using testsupport::operator+;
namespace service = devsim::service;

namespace {

const Trace kPing = {"Purge", "Frame 7A 02", "Purge"};

// A service packet as it goes out: a ping, a purge, the frame.
Trace servicePacket(const std::string& frame)
{
    return kPing + Trace{"Purge", "Frame " + frame};
}

class ServiceModeTest : public testsupport::LinkTest {
protected:
    PlainDecoder& onTrack()
    {
        PlainDecoder& d = sim().putOnTrack<PlainDecoder>();
        open();
        view.calls.clear();
        return d;
    }
    // The 'p' frames the programmer took, as hex.
    std::vector<std::string> serviceFrames()
    {
        std::vector<std::string> out;
        for (const auto& f : programmer().frames())
            if (f[0] == 'p')
                out.push_back(devsim::hex(f));
        return out;
    }
};

} // namespace

TEST_F(ServiceModeTest, WireNumbersAndPacketBytes)
{
    PlainDecoder& d = onTrack();
    d.setCv(1024, 0x20);
    uint8_t bit = 0xFF;
    struct Case {
        const char* what;
        std::function<int()> run;
        int result;
        Trace wire;
    };
    const Case cases[] = {
        {"bit 5 of CV1024, denied as 0, confirmed as 1", [&] { return prog().VerifyCVBit(1023, 5, &bit); }, 0,
         servicePacket("70 05 7B FF E5") + servicePacket("70 05 7B FF ED")},
        {"CV1024 written", [&] { return prog().WriteCVByte(1023, 0x42); }, 0, servicePacket("70 05 7F FF 42")},
        {"CV1 written", [&] { return prog().WriteCV(0, 7); }, 7, servicePacket("70 05 7C 00 07")},
        {"CV257 bit 0", [&] { return prog().VerifyCVBit(256, 0, &bit); }, 0, servicePacket("70 05 79 00 E0")},
        {"reset", [&] { return prog().ResetServiceMode(); }, 0, kPing + kPing + Trace{"Purge", "Frame 60 04 00 00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearLogs();
        EXPECT_EQ(c.run(), c.result);
        EXPECT_EQ(trace(true), c.wire);
    }
    EXPECT_EQ(d.cv(1024), 0x42);
    EXPECT_EQ(d.cv(1), 7);
}

TEST_F(ServiceModeTest, NumbersServiceModeCannotAddressSendNothing)
{
    onTrack();
    uint8_t bit;
    for (int cv : {-1, 1024, 2047}) {
        SCOPED_TRACE(cv);
        EXPECT_EQ(prog().VerifyCVBit(cv, 0, &bit), -1);
        EXPECT_EQ(prog().ReadCV(cv), -1);
        EXPECT_EQ(prog().WriteCVByte(cv, 1), -1);
        EXPECT_EQ(prog().WriteCV(cv, 1), -1);
    }
    EXPECT_EQ(prog().VerifyCVBit(0, 8, &bit), -1);
    EXPECT_EQ(trace(), Trace{});
}

TEST_F(ServiceModeTest, AnswersOfTheProgrammerAndTheDecoder)
{
    struct Case {
        const char* what;
        std::vector<FaultRule> programmerFaults;
        std::vector<FaultRule> decoderFaults;
        int verify;     // VerifyCVBit of bit 0 of CV3 (value 5)
        int write;      // WriteCVByte
        int64_t ms;     // time the verification took
    };
    const Case cases[] = {
        // Each packet: a ping (1 ms), then the packet's time on the track (41 ms).
        {"acknowledged", {}, {}, 0, 0, 2 * 42},
        // The decoder acknowledges neither value of the bit.
        {"never acknowledged", {}, {FaultRule::nack(service::BitOperation), FaultRule::nack(service::WriteByte)}, -1, -1,
         2 * 42},
        {"not taken", {FaultRule::replace('p', {'c', 'x'})}, {}, -1, -1, 42},
        {"neither x nor y", {FaultRule::replace('p', {'b', 'z'})}, {}, -1, -1, 42},
        {"no answer", {FaultRule::silence('p')}, {}, -1, -1, 1 + 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programmer().clearFaults();
        PlainDecoder& d = onTrack();
        d.setCv(3, 5);
        for (const FaultRule& f : c.programmerFaults)
            programmer().addFault(f);
        for (const FaultRule& f : c.decoderFaults)
            d.addFault(f);
        uint8_t bit = 0xFF;
        EXPECT_EQ(prog().VerifyCVBit(2, 0, &bit), c.verify);
        if (c.verify == 0) {
            EXPECT_EQ(bit, 1);
        }
        EXPECT_EQ(elapsed(), c.ms);
        // After a time-out nothing late is taken for the next answer.
        EXPECT_EQ(trace(true).back() == "Purge", c.ms > 2000);
        EXPECT_EQ(prog().WriteCVByte(2, 9), c.write);
        EXPECT_EQ(prog().WriteCV(2, 9), c.write == 0 ? 9 : -1);
    }
}

TEST_F(ServiceModeTest, ReadCvStartsWithTheResetPacketThenEightBits)
{
    PlainDecoder& d = onTrack();
    d.setCv(1024, 0xA5);
    EXPECT_EQ(prog().ReadCV(1023), 0xA5);
    ASSERT_EQ(programmer().packets().size(), 1u);
    EXPECT_EQ(programmer().packets()[0].bytes, (testsupport::Bytes{0x00, 0x00}));
    const auto frames = serviceFrames();
    // Bits 0, 2, 5 and 7 are 1: each is denied as 0 first.
    EXPECT_EQ(frames.size(), 8u + 4u);
    EXPECT_EQ(frames.front(), "70 05 7B FF E0");
    EXPECT_EQ(frames.back(), "70 05 7B FF EF");
    EXPECT_EQ(trace(true).front(), "Purge");

    d.addFault(FaultRule::nack(service::BitOperation, 1024).forCv(1024));
    EXPECT_EQ(prog().ReadCV(1023), -1);
}

// ------------------------------------------------------------------------------ lists

namespace {

// A list operation's status line: its last text, and the texts it asked to be painted at once.
struct StatusLine {
    QString text;
    std::vector<QString> painted;
    Programmer::ListStatus sink()
    {
        return [this](const QString& t, bool paintNow) {
            text = t;
            if (paintNow)
                painted.push_back(t);
        };
    }
};

struct List {
    std::unique_ptr<T_BASIC_CVs> cvs = std::make_unique<T_BASIC_CVs>();

    // Defines the CVs with their values; the run from the first to the last is the list's.
    explicit List(std::initializer_list<std::pair<int, int>> values)
    {
        for (const auto& [n, v] : values)
            cvs->CV(n)->SetValue(v);
        cvs->ShowInGrid();
    }
};

} // namespace

TEST_F(ServiceModeTest, ReadingAListReadsEachDefinedCvOnce)
{
    PlainDecoder& d = onTrack();
    for (const auto& [n, v] : {std::pair{1, 3}, {3, 0x81}, {29, 6}, {1024, 0xFF}})
        d.setCv(n, uint8_t(v));
    List list({{1, 0}, {3, 0}, {29, 0}, {1024, 0}});
    StatusLine status;

    EXPECT_EQ(list.cvs->ReadCVList(prog(), status.sink()), 4);
    EXPECT_EQ(list.cvs->CV(1)->Value, 3);
    EXPECT_EQ(list.cvs->CV(3)->Value, 0x81);
    EXPECT_EQ(list.cvs->CV(29)->Value, 6);
    EXPECT_EQ(list.cvs->CV(1024)->Value, 0xFF);
    EXPECT_FALSE(list.cvs->CV(2)->Defined);
    EXPECT_EQ(status.text, QStringLiteral("читаем CV#1024"));
    EXPECT_EQ(view.busyDepth, 0);

    // The station goes off first; the programmer is at 57600 baud and in service mode; then
    // only bit verifications, with no reset packet between the CVs.
    EXPECT_EQ(view.calls.front(), "stop station");
    EXPECT_EQ(programmer().deviceLine(), (devsim::LineSettings{57600, 2}));
    EXPECT_EQ(programmer().packets().size(), 1u);
    size_t bits = 0;
    for (const std::string& f : serviceFrames())
        bits += f.rfind("70 05 7", 0) == 0;
    EXPECT_EQ(bits, 4u * 8u + 2u + 2u + 2u + 8u);   // each 1 bit is asked twice
}

TEST_F(ServiceModeTest, WritingAListSkipsReadOnlyAndUndefinedCvs)
{
    PlainDecoder& d = onTrack();
    List list({{1, 5}, {2, 9}, {4, 7}});
    list.cvs->CV(2)->ReadOnly = 1;
    StatusLine status;

    EXPECT_EQ(list.cvs->WriteCVList(prog(), status.sink()), 2);
    EXPECT_EQ(d.cv(1), 5);
    EXPECT_EQ(d.cv(2), 0);
    EXPECT_EQ(d.cv(3), 0);
    EXPECT_EQ(d.cv(4), 7);
    EXPECT_EQ(serviceFrames(), (std::vector<std::string>{"70 05 7C 00 05", "70 05 7C 03 07"}));
    EXPECT_EQ(status.text, QStringLiteral("пишем CV#4=7"));
    EXPECT_TRUE(status.painted.empty());
    EXPECT_EQ(view.busyDepth, 0);
}

TEST_F(ServiceModeTest, ListFailures)
{
    struct Case {
        const char* what;
        std::function<void(PlainDecoder&)> fault;
        bool write;
        std::vector<std::pair<int, int>> cvs;
        QString status;
        bool traffic;         // anything said on the line
        bool stationSwitch;   // the station's switch-on button enabled
        int value1;           // CV1 in the list afterwards
    };
    const Case cases[] = {
        {"CV1025 in a read", [](PlainDecoder&) {}, false, {{1, 0}, {1025, 0}}, QStringLiteral("CV#1025 вне диапазона 1..1024"),
         false, false, 0},
        {"CV1025 in a write", [](PlainDecoder&) {}, true, {{1, 0}, {1025, 0}}, QStringLiteral("CV#1025 вне диапазона 1..1024"),
         false, false, 0},
        {"no programmer", [&](PlainDecoder&) { programmer().addFault(FaultRule::silence(0x99)); }, false, {{1, 0}}, QString(),
         true, true, 0},
        // What was read before the failure stays.
        {"a CV that cannot be read", [](PlainDecoder& d) { d.addFault(FaultRule::nack(service::BitOperation).forCv(3)); },
         false, {{1, 0}, {3, 0}}, QStringLiteral("читаем CV#3"), true, false, 3},
        {"a write not acknowledged", [](PlainDecoder& d) { d.addFault(FaultRule::nack(service::WriteByte).forCv(3)); }, true,
         {{1, 0}, {3, 7}}, QStringLiteral("Ошибка записи CV#3=7"), true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programmer().clearFaults();
        PlainDecoder& d = onTrack();
        d.setCv(1, 3);
        c.fault(d);
        List list({});
        for (const auto& [n, v] : c.cvs)
            list.cvs->CV(n)->SetValue(v);
        list.cvs->ShowInGrid();
        StatusLine status;
        view.calls.clear();
        view.enabled.clear();
        const int64_t before = sim().now();
        EXPECT_EQ(c.write ? list.cvs->WriteCVList(prog(), status.sink())
                          : list.cvs->ReadCVList(prog(), status.sink()),
                  -1);
        EXPECT_EQ(status.text.toStdString(), c.status.toStdString());
        EXPECT_EQ(!trace().empty(), c.traffic);
        EXPECT_EQ(view.enabled.count(LinkField::StationSwitch) != 0, c.stationSwitch);
        EXPECT_EQ(list.cvs->CV(1)->Value, c.value1);
        EXPECT_EQ(view.busyDepth, 0);
        // The failed write's text is painted at once and stays for a second before the call
        // returns.
        if (c.status.startsWith(QStringLiteral("Ошибка"))) {
            EXPECT_EQ(status.painted, std::vector<QString>{c.status});
            EXPECT_GE(sim().now() - before, 1000);
        }
    }
}

// The one service-mode list write with the options of each of its callers (the decoder forms'
// list, the PTV2 window's write of what differs, the single-CV panel): which CVs go, how service
// mode begins, what each CV is told, and the station stopped before and, when asked, after.
TEST_F(ServiceModeTest, TheListWriteTakesEachCallersOptions)
{
    const std::vector<ServiceCV> list = {{1, 5}, {2, 9, true}, {3, 7}, {4, 8}};
    struct Case {
        const char* what;
        std::vector<ServiceCV> cvs;
        bool identify;
        std::vector<uint8_t> current;   // what the decoder holds, by CV number - 1
        bool stationOffAfter;
        std::function<void(PlainDecoder&)> fault;
        int result;
        std::vector<std::string> told;
        std::vector<std::string> written;   // the byte-write frames
        int stops;                          // station stops
    };
    const auto none = [](PlainDecoder&) {};
    const Case cases[] = {
        {"every CV but the read-only one", list, true, {}, false, none, 3,
         {"started", "writing 1=5", "written 1=5", "writing 3=7", "written 3=7", "writing 4=8", "written 4=8"},
         {"70 05 7C 00 05", "70 05 7C 02 07", "70 05 7C 03 08"}, 1},
        {"what the decoder holds already left out", list, false, {5, 0, 7, 0}, false, none, 1,
         {"started", "unchanged 1=5", "unchanged 3=7", "writing 4=8", "written 4=8"}, {"70 05 7C 03 08"}, 1},
        {"one CV, the station stopped again", {{1024, 3}}, true, {}, true, none, 1,
         {"started", "writing 1024=3", "written 1024=3"}, {"70 05 7F FF 03"}, 2},
        {"a write the decoder does not acknowledge ends the list", list, true, {}, true,
         [](PlainDecoder& d) { d.addFault(FaultRule::nack(service::WriteByte).forCv(3)); }, -2,
         {"started", "writing 1=5", "written 1=5", "writing 3=7", "failed 3=7"}, {"70 05 7C 00 05", "70 05 7C 02 07"}, 2},
        {"no programmer: service mode never begins", list, true, {}, true,
         [&](PlainDecoder&) { programmer().addFault(FaultRule::silence(0x99)); }, -1, {}, {}, 1},
        {"a CV beyond 1024 refuses the list", {{1, 5}, {1025, 1, true}}, true, {}, true, none, -1, {"refused 1025"}, {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programmer().clearFaults();
        PlainDecoder& d = onTrack();
        c.fault(d);
        CVListWrite write;
        write.cvs = c.cvs;
        write.identifyProgrammer = c.identify;
        write.current = c.current;
        write.stationOffAfter = c.stationOffAfter;
        std::vector<std::string> told;
        const auto tell = [&](const char* what) {
            return [&told, what](int number, uint8_t value) {
                told.push_back(std::string(what) + " " + std::to_string(number) + "=" + std::to_string(value));
            };
        };
        CVListProgress progress;
        progress.refused = [&](int number) { told.push_back("refused " + std::to_string(number)); };
        progress.started = [&] { told.push_back("started"); };
        progress.unchanged = tell("unchanged");
        progress.writing = tell("writing");
        progress.failed = tell("failed");
        progress.written = tell("written");

        EXPECT_EQ(WriteServiceCVs(prog(), write, progress), c.result);
        EXPECT_EQ(told, c.told);
        std::vector<std::string> written;
        for (const std::string& f : serviceFrames())
            if (f.rfind("70 05 7C", 0) == 0 || f.rfind("70 05 7F", 0) == 0)
                written.push_back(f);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "stop station"), c.stops);
        // The programmer is identified (at 57600 baud) only when asked; the reset packet starts
        // service mode either way.
        const auto frames = programmer().frames();
        const bool identified =
            std::any_of(frames.begin(), frames.end(), [](const testsupport::Bytes& f) { return f[0] == 0x99; });
        EXPECT_EQ(identified, c.identify && c.stops > 0);
        EXPECT_EQ(programmer().packets().size(), c.result == -1 ? 0u : 1u);
        EXPECT_EQ(view.busyDepth, 0);
    }
}
