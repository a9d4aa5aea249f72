/*
 * Prepares the main window on the simulator and offers frame watchers. SetUp writes the status
 * bitmaps, builds Form1, requires the link to be connected, then clears the programmer's logs and
 * the dialog record so a test sees only its own traffic. watchFrames narrows the programmer's log
 * entries down to frames, and watchStationAtFirstServiceFrame uses it to record the station state
 * exactly once.
 */
#include "support/sim_window_fixture.h"

#include <QDir>
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

#include "session/session.h"
#include "app/main/startup.h"
#include "app/ui/main_form.h"
#include "devsim/programmer.h"
#include "link/prog.h"

namespace testsupport {

void SimWindowTest::SetUp()
{
    ASSERT_TRUE(QDir(env.programDir()).mkpath(QStringLiteral("Imgs")));
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::green);
    for (const char* name : {"On.bmp", "Off.bmp", "Green_20x20.bmp", "Red_20x20.bmp"})
        ASSERT_TRUE(img.save(env.programDir() + QStringLiteral("/Imgs/") + QLatin1String(name), "BMP"));
    Form1 = new TForm1(*env.session);
    Form1->FormCreate(Form1);
    // By the end of FormCreate, start-up has opened the link; if it has not, the test stops before
    // its later steps.
    ASSERT_EQ(env.session->Prog().Connected, 1);
    programmer().clearLogs();
    dialogs().shown.clear();
}

void SimWindowTest::TearDown()
{
    // Cleared first because the observer set by watchStationAtFirstServiceFrame captures this
    // fixture.
    programmer().setLogObserver(nullptr);
    // The main window and every window a test opened from it.
    destroyWindows();
}

void SimWindowTest::switchStationOn()
{
    Form1->OpModeGo_ButtonClick(Form1->OpModeGo_Button);
    ASSERT_EQ(station().StationOn(), 1);
    ASSERT_TRUE(station().DCC_Timer().isActive());
}

void SimWindowTest::watchFrames(std::function<void(const std::vector<uint8_t>& frame)> onFrame)
{
    programmer().setLogObserver([onFrame = std::move(onFrame)](const devsim::LogEntry& e) {
        if (e.kind == devsim::LogEntry::Kind::Frame)
            onFrame(e.bytes);
    });
}

void SimWindowTest::watchStationAtFirstServiceFrame()
{
    sawServiceFrame_ = false;
    stationOffAtFirstServiceFrame_ = false;
    watchFrames([this](const std::vector<uint8_t>& frame) {
        // Only the first frame with a nonzero CV counts; later frames leave the recorded state as
        // it is.
        if (sawServiceFrame_ || serviceFrameCV(frame) == 0)
            return;
        sawServiceFrame_ = true;
        stationOffAtFirstServiceFrame_ = station().StationOn() == 0 && !station().DCC_Timer().isActive();
    });
}

int serviceFrameCV(const std::vector<uint8_t>& frame)
{
    if (frame.size() != 5 || frame[0] != 'p')
        return 0;
    // The low two bits of byte 2 are CV bits 9..8 and byte 3 is bits 7..0, plus one; for example,
    // byte 2 0x01 and byte 3 0x02 give 0x102 + 1 = 259.
    return ((frame[2] & 3) << 8 | frame[3]) + 1;
}

} // namespace testsupport
