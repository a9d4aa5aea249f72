// Start-up to the main window on screen: the session (configuration read from the program
// folder), the windows the start makes in their order, the first paint of the main window. The options
// dialog, which opens by itself without a port, is answered at once by the script.
// Informational: the figure goes into the README, it is never a gate.
#include <memory>
#include <benchmark/benchmark.h>

#include "bench/bench_window.h"

#include <QCoreApplication>

#include "session/session.h"
#include "app/ui/main_form.h"
#include "app/main/startup.h"

namespace {

QString programDir;

void BM_StartUpToMainWindowShown(benchmark::State& state)
{
    for (auto _ : state) {
        auto session = std::make_unique<Session>(programDir);
        createWindows(*session);
        Form1->repaint();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(Form1->isVisible());

        state.PauseTiming();
        destroyWindows();
        session.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToMainWindowShown)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    benchApplication(argc, argv);
    BenchProgramFolder folder;
    programDir = folder.path();

    runBenchmarks(argc, argv);
    return 0;
}
