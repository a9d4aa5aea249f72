#pragma once
// The link object on the simulated machine, for tests of what the link says over the line:
//
//   class MyTest : public testsupport::LinkTest {};
//   TEST_F(MyTest, X)
//   {
//       auto& d = linkDecoder(devsim::soundDecoderConfig(16));  // PROG opened and linked to it
//       EXPECT_EQ(prog().ReadMemory(buf, 0x1000, 64), 1);
//       EXPECT_EQ(trace(), (Trace{"Purge", "ToDecoder 30 40 10 00 00"}));  d.log() ...
//   }
//
// view, a LinkRecorder, records each link open() makes; its station stop resets the link as the
// main window's does. The logs and elapsed() start after the opening and the link.
#include <memory>
#include <string>
#include <vector>

#include "devsim/resident_decoder.h"
#include "link/prog.h"
#include "support/link_recorder.h"
#include "support/sim_fixture.h"

namespace testsupport {

// What the programmer saw from the PC, without times: "Purge", "Frame 7A 02", "ToDecoder 31 64
// 00 00 00", "Break on", "Line 57600/2", ...
using Trace = std::vector<std::string>;
Trace programmerTrace(const devsim::Programmer& programmer, bool framesOnly = false);
// One trace after the other.
Trace operator+(Trace a, const Trace& b);

class LinkTest : public SimTest {
protected:
    LinkTest() = default;
    // sessionLink: the tests run on the session's link (a window's test: the window shows it),
    // which open() opens again instead of making a new one, and view does not record.
    explicit LinkTest(bool sessionLink) : sessionLink_(sessionLink) {}

    // A new link object on the simulator's port, the logs cleared.
    PROG& open();
    PROG& prog() { return *link_; }

    // Puts the decoder on the track, opens the link object and links it by the handshake's own
    // frames (code 253 into CV8, link start, poll at its polarity, select), at 19200 baud.
    devsim::ResidentDecoder& linkDecoder(devsim::ResidentDecoderConfig config);

    // Forgets what the programmer and the decoder logged so far; elapsed() counts from here.
    void clearLogs();
    // The programmer's log since clearLogs(); framesOnly keeps frames, bytes to the decoder
    // and purges.
    Trace trace(bool framesOnly = false) { return programmerTrace(programmer(), framesOnly); }
    int64_t elapsed() { return sim().now() - start_; }

    LinkRecorder view;

private:
    const bool sessionLink_ = false;
    std::unique_ptr<PROG> prog_;
    PROG* link_ = nullptr;
    devsim::ResidentDecoder* decoder_ = nullptr;
    int64_t start_ = 0;
};

} // namespace testsupport
