#pragma once
// The main window on the simulated machine: SimTest's program folder, session, scripted dialogs
// and simulator, the four status bitmaps, and Form1 made as start-up makes it (its link open on
// the simulator's port; the station off; project generation 0). The programmer's logs and the
// dialogs start empty; every window a test opens is closed with it.
//
//   class MyTest : public testsupport::SimWindowTest {};
//   TEST_F(MyTest, X) { auto& d = sim().putOnTrack<devsim::PlainDecoder>(); Form1->CV_Read_ButtonClick(); ... }
#include <functional>

#include "support/sim_fixture.h"

namespace testsupport {

class SimWindowTest : public SimTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Switches the test station on through its button.
    void switchStationOn();

    // Runs onFrame on each frame the programmer takes from now on (with the programmer's lock
    // held: look, post events, but send nothing).
    void watchFrames(std::function<void(const std::vector<uint8_t>& frame)> onFrame);
    // From now on, looks at the station when the first service-mode ('p') frame arrives.
    void watchStationAtFirstServiceFrame();
    // True when a service-mode frame came and the station was off by then (its timer stopped).
    bool stationWasOffAtFirstServiceFrame() const { return sawServiceFrame_ && stationOffAtFirstServiceFrame_; }

private:
    bool stationOffAtFirstServiceFrame_ = false;
    bool sawServiceFrame_ = false;
};

// The CV number of a service-mode frame ('p', 5, instruction, CV bits 7..0, third byte), or 0
// for another frame.
int serviceFrameCV(const std::vector<uint8_t>& frame);

} // namespace testsupport
