// Compiling a full 16Mb sound project (100 sounds filling the sound memory, every table in use)
// into the decoder image. Informational: the figure goes into the README, it is never a gate.
#include <benchmark/benchmark.h>

#include "bench/bench_window.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>

#include "app/file_helpers.h"
#include "app/globals.h"
#include "app/main_form.h"
#include "platform/dialogs.h"
#include "platform/widgets/string_grid.h"
#include "sound/memory_variant.h"
#include "sound/project_cv_set.h"
#include "sound/sound_table.h"

namespace {

void buildProject(TForm1* form)
{
    FlashSize = kFlashSize16Mb;
    SoundMemSize = kSoundMemSize16Mb;
    DecoderVersion = 2;
    form->SchemeType = 0;
    const int size = kSoundMemSize16Mb / 100;
    for (int i = 0; i < 100; ++i) {
        PCMFILE& f = form->Files[i];
        f.Clear();
        f.Data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
        for (int k = 0; k < size; ++k)
            f.Data[k] = static_cast<uint8_t>(128 + ((k * 7 + i) % 200) - 100);
        XorWithKey(f.Data, size, SoundDataKey);
        f.Size = size;
        f.Volume = static_cast<uint8_t>(i % 3 == 0 ? 100 : 40 + i);
        f.Name = QStringLiteral("sound%1.wav").arg(i);
        form->ListFiles_StringGrid->setCell(0, i + 1, f.Name);
    }
    form->NumFiles = 100;
    for (int t = 1; t <= 126; ++t)
        for (int k = 0; k < 12; ++k)
            SoundTable[t].SlotNames[k] = QStringLiteral("sound%1.wav").arg((t * 12 + k) % 100);
    form->Smax_Bremse_Edit->setText(QStringLiteral("120"));
    form->Dec_Treshold_Bremse_Edit->setText(QStringLiteral("31"));
    form->Off_Bremse_Edit->setText(QStringLiteral("16"));
    form->Exit_Play_Bremse_Edit->setText(QStringLiteral("31"));
    form->AllocDecoderImage();
}

void BM_CompileFull16MbProject(benchmark::State& state)
{
    QString error;
    int n = 0;
    for (auto _ : state) {
        n = Form1->CompileProject(&error);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    if (n <= 0)
        state.SkipWithError(error.toUtf8().constData());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_CompileFull16MbProject)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchApplication(argc, argv);
    BenchProgramFolder folder;
    BenchMainWindow window(folder.path());
    buildProject(Form1);
    runBenchmarks(argc, argv);
    return 0;
}
