#include "support/sim_fixture.h"

#include "app/config.h"
#include "session/session.h"

namespace testsupport {

// Offers comPort on the simulator only when it is positive, installs the dialog script, then makes
// the session in the temporary folder and writes comPort into its configuration.
SimEnvironment::SimEnvironment(int comPort, devsim::ProgrammerConfig config)
    : comPort(comPort), sim(std::move(config))
{
    if (comPort > 0)
        sim.setAvailable({comPort});
    platform::dialogs::setScript(&dialogs);
    session = std::make_unique<Session>(dir_.path());
    session->AppConfig().ComPort = static_cast<uint8_t>(comPort);
}

SimEnvironment::~SimEnvironment()
{
    session.reset();
    platform::dialogs::setScript(nullptr);
}

} // namespace testsupport
