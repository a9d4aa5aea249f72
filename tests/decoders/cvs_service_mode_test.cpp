// The decoder forms' "read all" and "write all" on the CV list model against an in-memory
// programmer: which CVs are asked for and in what order, what is stored through the hooks, the
// status texts, and how each failure ends the list. The bytes on the line are the link's tests'
// (tests/link/service_mode_test.cpp).
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <string>
#include <vector>

#include "decoders/basic_cvs.h"
#include "decoders/ui/cvs_form_parts.h"
#include "platform/clock.h"
#include "support/memory_programmer.h"

namespace {

using Log = std::vector<std::string>;

// A list with a hook on CV3 that stores at least 16, as a form's list clamps a value.
class ClampedCVs : public T_BASIC_CVs {
public:
    ClampedCVs() { SetHook(3, &ClampedCVs::AtLeast16); }
    int16_t AtLeast16(T_BASIC_CV&, int16_t v) { return v < 0 ? v : std::max<int16_t>(v, 16); }
};

class CVListServiceMode : public ::testing::Test {
protected:
    void SetUp() override { platform::setClock(&clock); }
    void TearDown() override { platform::setClock(nullptr); }

    // Defines the CVs with their values and lays the list out.
    void define(std::initializer_list<std::pair<int, int>> values)
    {
        for (const auto& [n, v] : values)
            list.CV(n)->SetValue(v);
        list.ShowInGrid();
    }
    Programmer::ListStatus sink()
    {
        return [this](const QString& text, bool paintNow) {
            statuses.push_back(text.toStdString());
            if (paintNow)
                painted.push_back(text.toStdString());
        };
    }

    platform::VirtualClock clock;
    testsupport::MemoryProgrammer programmer;
    ClampedCVs list;
    Log statuses;
    Log painted;
};

TEST_F(CVListServiceMode, ReadingAsksEachDefinedCVOnceAndStoresItThroughItsHook)
{
    programmer.cv(1) = 3;
    programmer.cv(3) = 5;
    programmer.cv(1024) = 0xFF;
    define({{1, 0}, {3, 0}, {1024, 0}});

    EXPECT_EQ(list.ReadCVList(programmer, sink()), 3);
    // The station off and the programmer identified first; no reset packet between the CVs.
    EXPECT_EQ(programmer.log, (Log{"station off", "identify", "service mode", "read CV1", "read CV3", "read CV1024"}));
    EXPECT_EQ(statuses, (Log{"читаем CV#1", "читаем CV#3", "читаем CV#1024"}));
    EXPECT_EQ(list.CV(1)->Value, 3);
    EXPECT_EQ(list.CV(3)->Value, 16) << "through the hook";
    EXPECT_EQ(list.CV(1024)->Value, 0xFF);
    EXPECT_FALSE(list.CV(2)->Defined);
    EXPECT_EQ(programmer.busyDepth, 0);
}

TEST_F(CVListServiceMode, WritingSkipsReadOnlyAndUndefinedCVs)
{
    define({{1, 5}, {2, 9}, {4, 20}});
    list.CV(2)->ReadOnly = 1;

    EXPECT_EQ(list.WriteCVList(programmer, sink()), 2);
    EXPECT_EQ(programmer.log, (Log{"station off", "identify", "service mode", "write CV1=5", "write CV4=20"}));
    EXPECT_EQ(statuses, (Log{"пишем CV#1=5", "пишем CV#4=20"}));
    EXPECT_TRUE(painted.empty());
    EXPECT_EQ(programmer.cv(1), 5);
    EXPECT_EQ(programmer.cv(2), 1) << "read-only: left as the decoder holds it";
    EXPECT_EQ(programmer.busyDepth, 0);
}

TEST_F(CVListServiceMode, FailuresEndTheListWhereTheyHappen)
{
    struct Case {
        const char* what;
        bool write;
        std::vector<std::pair<int, int>> cvs;
        void (*fault)(testsupport::MemoryProgrammer&);
        Log asked;
        Log statuses;
        Log painted;
        int value1;         // CV1 in the list afterwards
        int64_t pauseMs;    // the virtual time the call took
    };
    const auto none = [](testsupport::MemoryProgrammer&) {};
    const Case cases[] = {
        {"CV1025 in a read: nothing asked", false, {{1, 0}, {1025, 0}}, none, {}, {"CV#1025 вне диапазона 1..1024"}, {}, 0, 0},
        {"CV1025 in a write: nothing asked", true, {{1, 0}, {1025, 0}}, none, {}, {"CV#1025 вне диапазона 1..1024"}, {}, 0,
         0},
        {"no programmer", false, {{1, 0}}, [](testsupport::MemoryProgrammer& p) { p.programmerAnswers = false; },
         {"station off", "identify"}, {}, {}, 0, 0},
        {"no service mode", true, {{1, 0}}, [](testsupport::MemoryProgrammer& p) { p.resetWorks = false; },
         {"station off", "identify", "service mode"}, {}, {}, 0, 0},
        // What was read before the failure stays.
        {"a CV that cannot be read", false, {{1, 0}, {3, 0}, {4, 0}},
         [](testsupport::MemoryProgrammer& p) { p.refusedCV = 3; },
         {"station off", "identify", "service mode", "read CV1", "read CV3"}, {"читаем CV#1", "читаем CV#3"}, {}, 1, 0},
        // The failed write's text is painted at once and stays for a second.
        {"a write not acknowledged", true, {{1, 0}, {3, 20}, {4, 0}},
         [](testsupport::MemoryProgrammer& p) { p.refusedCV = 3; },
         {"station off", "identify", "service mode", "write CV1=0", "write CV3=20"},
         {"пишем CV#1=0", "пишем CV#3=20", "Ошибка записи CV#3=20"}, {"Ошибка записи CV#3=20"}, 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::MemoryProgrammer p;
        c.fault(p);
        ClampedCVs cvs;
        for (const auto& [n, v] : c.cvs)
            cvs.CV(n)->SetValue(v);
        cvs.ShowInGrid();
        statuses.clear();
        painted.clear();
        const int64_t before = clock.nowMs();
        EXPECT_EQ(c.write ? cvs.WriteCVList(p, sink()) : cvs.ReadCVList(p, sink()), -1);
        EXPECT_EQ(p.log, c.asked);
        EXPECT_EQ(statuses, c.statuses);
        EXPECT_EQ(painted, c.painted);
        EXPECT_EQ(cvs.CV(1)->Value, c.value1);
        EXPECT_EQ(clock.nowMs() - before, c.pauseMs);
        EXPECT_EQ(p.busyDepth, 0);
    }
}

// The forms' buttons without a list: nothing to read or write, nothing asked.
TEST_F(CVListServiceMode, TheFormsCallsWithoutAListAskNothing)
{
    EXPECT_EQ(CVs_ReadDecoderList(programmer, nullptr, nullptr), -1);
    EXPECT_EQ(CVs_WriteDecoderList(programmer, nullptr, nullptr), -1);
    EXPECT_TRUE(programmer.log.empty());
}

} // namespace
