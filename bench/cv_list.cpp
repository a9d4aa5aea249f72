// A decoder's list of 100 CVs (CV1..CV100) read and written in service mode through the
// in-process simulator of the programmer and a plain decoder, as the decoder forms read and
// write theirs.
//
// The simulator runs in virtual time, so the wall time measured is the program's own work (and
// the simulator's); the virtual time is what the line and the decoder take. Counters:
//   line_ms     simulated line time per list
//   CVs/s       CVs per second of simulated line time: what a user sees with the devices
//   share_%     the program's wall time as a share of the simulated line time
// Informational: the figures go into the README, they are never a gate.
#include <benchmark/benchmark.h>

#include "bench/bench_window.h"

#include <QElapsedTimer>

#include "decoders/basic_cvs.h"
#include "devsim/in_process_port.h"
#include "devsim/service_decoder.h"
#include "link/prog.h"

namespace {

constexpr int kCVs = 100;

struct Machine {
    devsim::InProcessSim sim;
    devsim::PlainDecoder& decoder = sim.putOnTrack<devsim::PlainDecoder>();
    PROG prog {1};
    T_BASIC_CVs list;

    Machine()
    {
        // Values with both bit values in every position, so reads ask each bit once or twice.
        for (int n = 1; n <= kCVs; ++n) {
            decoder.setCv(n, uint8_t(n * 37));
            list.CV(n)->SetValue(255 - n);
        }
        list.ShowInGrid();
    }
};

void run(benchmark::State& state, int (T_BASIC_CVs::*operation)(Programmer&, const Programmer::ListStatus&))
{
    Machine m;
    int64_t lineMs = 0;
    int64_t wallNs = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const int64_t before = m.sim.now();
        const int n = (m.list.*operation)(m.prog, {});
        wallNs += wall.nsecsElapsed();
        lineMs += m.sim.now() - before;
        if (n != kCVs)
            state.SkipWithError("the list operation failed");
    }
    const double lists = double(state.iterations());
    state.counters["line_ms"] = double(lineMs) / lists;
    state.counters["CVs/s"] = kCVs * lists * 1000.0 / double(lineMs);
    state.counters["share_%"] = 100.0 * (double(wallNs) / 1e6) / double(lineMs);
}

void BM_ReadCVList100(benchmark::State& state)
{
    run(state, &T_BASIC_CVs::ReadCVList);
}
BENCHMARK(BM_ReadCVList100)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_WriteCVList100(benchmark::State& state)
{
    run(state, &T_BASIC_CVs::WriteCVList);
}
BENCHMARK(BM_WriteCVList100)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    benchApplication(argc, argv);
    BenchProgramFolder folder;
    runBenchmarks(argc, argv);
    return 0;
}
