// Saving and loading a sound project of about 2 MB of sounds (100 sounds, every table named),
// through the main window as the menu commands do it, and the file layout alone.
// Informational: the figures go into the README, they are never a gate.
#include <benchmark/benchmark.h>

#include "bench/bench_window.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/file_helpers.h"
#include "session/globals.h"
#include "app/ui/main_form.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/widgets/string_grid.h"
#include "sound/project_cv_set.h"
#include "sound/project_file.h"
#include "sound/sound_table.h"

namespace {

QString projectPath;
platform::dialogs::Script* script = nullptr;

constexpr int kSoundSize = 2 * 1024 * 1024 / 100;

void buildProject(TForm1* form)
{
    DecoderVersion = 2;
    form->SchemeType = 1;
    for (int i = 0; i < 100; ++i) {
        PCMFILE& f = form->Files[i];
        f.Clear();
        f.Data = static_cast<uint8_t*>(std::malloc(kSoundSize));
        for (int k = 0; k < kSoundSize; ++k)
            f.Data[k] = static_cast<uint8_t>(k * 7 + i);
        XorWithKey(f.Data, kSoundSize, SoundDataKey);
        f.Size = kSoundSize;
        f.Name = QStringLiteral("sound%1.wav").arg(i);
        form->ListFiles_StringGrid->setCell(0, i + 1, f.Name);
        form->TotalWavBytes += kSoundSize;
        ++form->NumFiles;
    }
    for (int t = 1; t <= 126; ++t) {
        for (int k = 0; k < 12; ++k)
            SoundTable[t].SlotNames[k] = QStringLiteral("sound%1.wav").arg((t * 12 + k) % 100);
        if (SoundTable[t].GetName().isEmpty())
            SoundTable[t].SetName(QStringLiteral("T%1").arg(t));
    }
    for (int n = 1; n <= 200; ++n)
        CVs->Cv[n - 1].SetValue(n % 200);
}

void BM_SaveProject2Mb(benchmark::State& state)
{
    for (auto _ : state) {
        const int r = Form1->SaveProjectToFile(projectPath);
        if (r != 0)
            state.SkipWithError("save failed");
        script->shown.clear();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(Form1->SavedImageSize));
}
BENCHMARK(BM_SaveProject2Mb)->Unit(benchmark::kMillisecond);

void BM_LoadProject2Mb(benchmark::State& state)
{
    for (auto _ : state) {
        DecoderVersion = 0;
        Form1->ResetProject();
        if (Form1->LoadProject(projectPath) != 0)
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(state.iterations() * int64_t(Form1->SavedImageSize));
}
BENCHMARK(BM_LoadProject2Mb)->Unit(benchmark::kMillisecond);

// The layout alone: reading and writing the image in memory.
void BM_ReadWriteImage2Mb(benchmark::State& state)
{
    std::vector<uint8_t> image(Form1->SavedImage, Form1->SavedImage + Form1->SavedImageSize);
    auto p = std::make_unique<projectfile::Project>();
    std::vector<uint8_t> out(image.size());
    for (auto _ : state) {
        if (projectfile::readImage(image.data(), image.size(), *p).error != projectfile::LoadError::None)
            state.SkipWithError("read failed");
        projectfile::writeImage(*p, out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(image.size()));
}
BENCHMARK(BM_ReadWriteImage2Mb)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchApplication(argc, argv);
    BenchProgramFolder folder;
    script = &folder.script;
    BenchMainWindow window(folder.path());
    buildProject(Form1);
    projectPath = folder.path() + QStringLiteral("/bench.kt2");
    if (Form1->SaveProjectToFile(projectPath) != 0)
        return 1;
    runBenchmarks(argc, argv);
    return 0;
}
