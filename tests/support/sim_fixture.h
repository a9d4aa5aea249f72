#pragma once
// A whole simulated machine for one test: a temporary program folder with the session made for
// it (its configured COM port the simulator's), scripted dialogs that record every box,
// and the in-process simulator (virtual clock + programmer) behind every port the program opens.
//
//   TEST_F(SimTest, Something) { PROG prog(env.comPort); ... sim().programmer().frames() ...; dialogs().shown }
//
// or, without the gtest fixture:  testsupport::SimEnvironment env;  env.sim.programmer() ...
//
// A decoder on the programming track (owned by the simulator; see devsim/decoder_presets.h,
// devsim/resident_decoder.h and devsim/service_decoder.h):
//   auto& d = sim().putOnTrack<devsim::ResidentDecoder>(devsim::soundDecoderConfig(16));
//   d.setCvRange(8, 0, 200);                                            // the '<' check refuses CV8 > 200
//   d.addFault(devsim::FaultRule::refuse(devsim::command::ErasePage, 2)); // the 2nd page erase: 0xEE
//   ... run the program ...
//   d.memory(0xD800, 256); d.flash(0, n); d.commands(devsim::command::WriteFlashPage); d.log()
// or a decoder of another maker, service mode only:  sim().putOnTrack<devsim::PlainDecoder>()
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <vector>

#include "devsim/decoder_presets.h"
#include "devsim/in_process_port.h"
#include "platform/ui/dialogs.h"
#include "session/session.h"
#include "station/station.h"

namespace testsupport {

class SimEnvironment {
public:
    // comPort: the number written into AppConfig->ComPort (and offered by the simulator when
    // not 0). config: the simulated programmer's name and version.
    explicit SimEnvironment(int comPort = 1, devsim::ProgrammerConfig config = {});
    ~SimEnvironment();
    SimEnvironment(const SimEnvironment&) = delete;
    SimEnvironment& operator=(const SimEnvironment&) = delete;

    QString programDir() const { return dir_.path(); }

    const int comPort;   // the port the simulator offers, 0 for none

private:
    QTemporaryDir dir_;

public:
    devsim::InProcessSim sim;
    platform::dialogs::Script dialogs;
    std::unique_ptr<Session> session;   // made for the program folder, with the simulator's port
};

// Byte vectors written as {0x7A, 0x02} read better in assertions.
using Bytes = std::vector<uint8_t>;

class SimTest : public ::testing::Test {
protected:
    SimEnvironment env;
    devsim::InProcessSim& sim() { return env.sim; }
    devsim::Programmer& programmer() { return env.sim.programmer(); }
    platform::dialogs::Script& dialogs() { return env.dialogs; }
    CommandStation& station() { return env.session->Station(); }
};

} // namespace testsupport
