// How late the station's 50 ms timer ticks while the main window keeps repainting.
//
// The station runs against the in-process programmer simulator (its answers cost no wall
// time), with two locomotives in the refresh, and the whole main window is repainted every
// 16 ms on the same event loop. Each tick's lateness is measured against the timer's own
// schedule at the moment the timer event is delivered. Informational only: it prints
// p50 / p99 / max and always exits 0.
//
//   bench_station_timer [seconds]     (default 10; runs offscreen unless a platform is set)
#include "bench/station_bench.h"

using namespace stationbench;

int main(int argc, char** argv)
{
    StationBench bench(argc, argv, 10);
    if (!bench.stationOn())
        return 1;
    bench.session->Locs().Add(1000);
    bench.session->Locs().SetFunction(1000, 5, 1);
    bench.session->Locs().SetFunction(1000, 14, 1);

    std::vector<double> paintMs;
    QTimer painter;
    painter.setTimerType(Qt::PreciseTimer);
    QObject::connect(&painter, &QTimer::timeout, [&] {
        const qint64 start = wall().nsecsElapsed();
        Form1->repaint();
        paintMs.push_back(double(wall().nsecsElapsed() - start) / 1e6);
    });
    painter.start(16);
    const std::vector<qint64> ticks = runFor(bench);
    painter.stop();

    std::printf("station timer over %d s with the main window repainted every 16 ms (%zu repaints, "
                "each p50 %.3f ms, p99 %.3f ms)\n",
                bench.seconds, paintMs.size(), percentile(paintMs, 0.50), percentile(paintMs, 0.99));
    printTicks(ticks, bench);
    bench.app.printHeaviest();
    return 0;
}
