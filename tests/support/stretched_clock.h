#pragma once
// A clock for tests that run the program's real serial code against the simulator on a
// pseudo-terminal. The simulator answers from a thread of its own, which a loaded machine may
// hold back for longer than the link's shortest time limit (100 ms for the baud switch's
// answer); this clock stretches every deadline (twentyfold unless told) on the wall. An answer
// that comes still ends a wait at once, so passing runs cost no more time; a wait that is meant
// to run out (the drain before a connection) costs the stretch; sleeps stay as long as asked.
#include "platform/clock.h"

namespace testsupport {

class StretchedClock : public platform::Clock {
public:
    explicit StretchedClock(int stretch = 20) : stretch_(stretch) {}
    void setStretch(int stretch) { stretch_ = stretch; }
    int64_t nowMs() override { return platform::wallClock().nowMs() / stretch_; }
    void sleepMs(int ms) override { platform::wallClock().sleepMs(ms); }

private:
    int stretch_;
};

} // namespace testsupport
