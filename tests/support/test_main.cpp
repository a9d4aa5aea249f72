// Every test program runs offscreen with one QApplication for the whole process. Nothing a
// test does may block on a window or reach the machine's devices: dialogs answer from a
// recording script, the port list sees only the test's own ports/ links, and wave output is
// the fake player.
#include <gtest/gtest.h>
#include <QApplication>
#include <cstdlib>

#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/port_list.h"
#include "platform/wave_out.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    platform::Application app(argc, argv);

    // A test may install its own script; this one keeps the rest from ever blocking.
    static platform::dialogs::Script recording;
    platform::dialogs::setScript(&recording);
    platform::setSystemPortFallback(false);
    platform::setWaveOutFactory([] { return std::make_unique<platform::FakeWaveOut>(); });

    return RUN_ALL_TESTS();
}
