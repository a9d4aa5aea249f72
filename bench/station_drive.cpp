// The station timer while a user drives: how late the 50 ms ticks come and how long the
// track goes without a packet.
//
// The station runs against the in-process programmer simulator (its answers cost no wall
// time) in real time, with a scheme of seven speed steps in the window. On the event loop, as
// a user would: every second the page changes, the station page coming back every other
// second (sound, station, decoder, station, second decoder page, station, programming, ...);
// while the station page shows, the speed bar is dragged one step every 16 ms (60 Hz, up and
// down over its whole range) and every 250 ms the light or one of F1..F8 is toggled. The
// window repaints only what these changes make it repaint. Informational only: it prints
// tick lateness p50 / p99 / max, the largest gap between packets and the repaints, and
// always exits 0.
//
//   bench_station_drive [seconds]     (default 30; runs offscreen unless a platform is set)
#include "bench/station_bench.h"

#include <QCheckBox>
#include <QToolButton>

#include "platform/ui/widgets/track_bar.h"

using namespace stationbench;

namespace {

// The user's hand: one speed-bar step per frame, a function toggle every 15 frames, a page
// switch every 60.
class Driver {
public:
    void frame()
    {
        if (frames_ % 60 == 0)
            switchPage();
        if (Form1->Main_TabbedNotebook->currentIndex() == kStationPage) {
            moveSpeedBar();
            if (frames_ % 15 == 0)
                toggleFunction();
        }
        ++frames_;
    }

    int moves = 0, toggles = 0, switches = 0;

private:
    static constexpr int kStationPage = 3;

    void switchPage()
    {
        QToolButton* const others[] = {Form1->SoundKey, Form1->Decoder, Form1->Decoder2, Form1->Programming};
        const int k = switches++;
        QToolButton* b = k % 2 ? Form1->StationAndCV : others[(k / 2) % 4];
        b->click();
    }

    void moveSpeedBar()
    {
        TrackBar* bar = Form1->Speed_Loc_TrackBar;
        if (!bar->hasFocus())
            bar->setFocus();
        const int max = bar->Max();
        const int phase = moves++ % (2 * max);
        bar->setPosition(phase < max ? max - 1 - phase : phase - max + 1);
    }

    void toggleFunction()
    {
        const int n = toggles++ % 9;
        QCheckBox* const boxes[9] = {Form1->Light_CheckBox, Form1->F1_CheckBox, Form1->F2_CheckBox,
                                     Form1->F3_CheckBox,    Form1->F4_CheckBox, Form1->F5_CheckBox,
                                     Form1->F6_CheckBox,    Form1->F7_CheckBox, Form1->F8_CheckBox};
        boxes[n]->click();
    }

    int frames_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    StationBench bench(argc, argv, 30);
    if (!bench.stationOn())
        return 1;
    for (int n = 2; n <= 7; ++n)
        Form1->AddSpeedStep_ButtonClick(Form1->AddSpeedStep_Button);
    bench.session->Locs().Add(1000);  // a second locomotive in the refresh
    QCoreApplication::processEvents();
    bench.app.paintMs.clear();
    bench.app.heaviest.clear();

    Driver driver;
    QTimer hand;
    hand.setTimerType(Qt::PreciseTimer);
    QObject::connect(&hand, &QTimer::timeout, [&] { driver.frame(); });
    hand.start(16);
    const std::vector<qint64> ticks = runFor(bench);
    hand.stop();

    std::printf("station driven for %d s: %d speed-bar moves, %d function toggles, %d page switches; "
                "%zu repaints, each p50 %.3f ms, p99 %.3f ms, max %.3f ms\n",
                bench.seconds, driver.moves, driver.toggles, driver.switches, bench.app.paintMs.size(),
                percentile(bench.app.paintMs, 0.50), percentile(bench.app.paintMs, 0.99),
                maxOf(bench.app.paintMs));
    printTicks(ticks, bench);
    bench.app.printHeaviest();
    return 0;
}
