// Start-up to the main window on screen: the globals (configuration read from the program
// folder), the thirteen windows in their order, the first paint of the main window. The options
// dialog, which opens by itself without a port, is answered at once by the script.
// Informational: the figure goes into the README, it is never a gate.
#include <benchmark/benchmark.h>

#include "bench/bench_window.h"

#include <QCoreApplication>

#include "app/globals.h"
#include "app/main_form.h"
#include "app/startup.h"

namespace {

QString programDir;

void BM_StartUpToMainWindowShown(benchmark::State& state)
{
    for (auto _ : state) {
        createGlobals(programDir);
        createWindows();
        Form1->repaint();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(Form1->isVisible());

        state.PauseTiming();
        destroyWindows();
        destroyGlobals();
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
