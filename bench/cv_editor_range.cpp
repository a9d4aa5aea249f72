// The CV description editor adding the whole range CV1..CV3000 to a new list, offscreen: the
// grid is laid out once for the range, not once per CV.
// Informational: the figure goes into the README, it is never a gate.
#include <memory>
#include <benchmark/benchmark.h>

#include "bench/bench_window.h"

#include <QLineEdit>

#include "session/session.h"
#include "decoders/basic_cvs.h"
#include "decoders/ui/create_decoder_form.h"

namespace {

QString programDir;

void BM_EditorAddsRange1To3000(benchmark::State& state)
{
    auto session = std::make_unique<Session>(programDir);
    {
        TForm_CreateDecoder editor(*session);
        editor.show();
        editor.From_Edit->setText(QStringLiteral("1"));
        editor.To_Edit->setText(QStringLiteral("3000"));
        for (auto _ : state) {
            editor.AddRangeCVs_ButtonClick();
            benchmark::DoNotOptimize(editor.CVs->Count);

            state.PauseTiming();
            editor.NewCVs();
            state.ResumeTiming();
        }
    }
    session.reset();
}
BENCHMARK(BM_EditorAddsRange1To3000)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    benchApplication(argc, argv);
    BenchProgramFolder folder;
    programDir = folder.path();

    runBenchmarks(argc, argv);
    return 0;
}
