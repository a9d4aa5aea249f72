// The single-CV panel's read and write against an in-memory programmer: what each asks of the
// programmer, in order, and how each failure is told apart. The panel's texts and the bytes on
// the line are the window's tests' (cv_panel_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "station/single_cv.h"
#include "support/memory_programmer.h"

namespace {

using Log = std::vector<std::string>;
using testsupport::MemoryProgrammer;

TEST(SingleCV, ReadAndWriteAskForOneCVBetweenTwoStationStops)
{
    struct Case {
        const char* what;
        bool write;
        int number;
        void (*fault)(MemoryProgrammer&);
        int result;
        Log asked;
    };
    const auto none = [](MemoryProgrammer&) {};
    const auto refuseCV3 = [](MemoryProgrammer& p) { p.refusedCV = 3; };
    const auto noProgrammer = [](MemoryProgrammer& p) { p.programmerAnswers = false; };
    const Case cases[] = {
        {"read", false, 3, none, 7, {"station off", "identify", "service mode", "read CV3", "station off"}},
        {"read, no answer", false, 3, refuseCV3, kSingleCVFailed,
         {"station off", "identify", "service mode", "read CV3", "station off"}},
        {"read, no programmer", false, 3, noProgrammer, kSingleCVNoServiceMode, {"station off", "identify"}},
        {"write", true, 3, none, 0, {"station off", "identify", "service mode", "write CV3=9", "station off"}},
        {"write, not acknowledged", true, 3, refuseCV3, kSingleCVFailed,
         {"station off", "identify", "service mode", "write CV3=9", "station off"}},
        {"write, no programmer", true, 3, noProgrammer, kSingleCVNoServiceMode, {"station off", "identify"}},
        {"write, a CV service mode cannot address", true, 1025, none, kSingleCVNoServiceMode, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryProgrammer p;
        p.cv(3) = 7;
        c.fault(p);
        EXPECT_EQ(c.write ? WriteSingleCV(p, c.number, 9) : ReadSingleCV(p, c.number), c.result);
        EXPECT_EQ(p.log, c.asked);
        EXPECT_EQ(p.cv(3), c.write && c.result == 0 ? 9 : 7);
        EXPECT_EQ(p.busyDepth, 0);
    }
}

} // namespace
