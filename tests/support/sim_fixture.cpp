#include "support/sim_fixture.h"

#include "app/config.h"
#include "app/globals.h"

namespace testsupport {

SimEnvironment::SimEnvironment(int comPort, devsim::ProgrammerConfig config)
    : comPort(comPort), sim(std::move(config))
{
    if (comPort > 0)
        sim.setAvailable({comPort});
    platform::dialogs::setScript(&dialogs);
    createGlobals(dir_.path());
    AppConfig->ComPort = static_cast<uint8_t>(comPort);
}

SimEnvironment::~SimEnvironment()
{
    destroyGlobals();
    platform::dialogs::setScript(nullptr);
}

} // namespace testsupport
