// Saving and loading a sound project of about 2 MB of sounds (100 sounds, every table named),
// on the session's project as the menu commands do it (no window shows it), and the file
// layout alone. Informational: the figures go into the README, they are never a gate.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/file_helpers.h"
#include "session/session.h"
#include "sound/project_cv_set.h"
#include "sound/project_file.h"
#include "sound/sound_project.h"
#include "sound/sound_table.h"

namespace {

QString projectPath;
SoundProject* project = nullptr;

constexpr int kSoundSize = 2 * 1024 * 1024 / 100;

// The project as the program starts it (the scheme set up, the CV set of no project), then
// filled: 100 sounds, every table named and using them, 200 CVs known.
void buildProject(Session& session)
{
    SoundProject& p = session.Project();
    p.InitSoundScheme();
    p.PrepareProjectCVs();
    session.CVs().SetBasicDescriptions();
    p.DecoderVersion = 2;
    p.SchemeType = 1;
    for (int i = 0; i < 100; ++i) {
        auto* data = static_cast<uint8_t*>(std::malloc(kSoundSize));
        for (int k = 0; k < kSoundSize; ++k)
            data[k] = static_cast<uint8_t>(k * 7 + i);
        XorWithKey(data, kSoundSize, SoundDataKey);
        p.StoreSound(i, data, kSoundSize, QStringLiteral("sound%1.wav").arg(i));
    }
    SOUNDTABLE* tables = session.SoundTable();
    for (int t = 1; t <= 126; ++t) {
        for (int k = 0; k < 12; ++k)
            tables[t].SlotNames[k] = QStringLiteral("sound%1.wav").arg((t * 12 + k) % 100);
        if (tables[t].GetName().isEmpty())
            tables[t].SetName(QStringLiteral("T%1").arg(t));
    }
    for (int n = 1; n <= 200; ++n)
        session.CVs().Cv[n - 1].SetValue(n % 200);
}

void BM_SaveProject2Mb(benchmark::State& state)
{
    for (auto _ : state) {
        if (!project->SaveProjectToFile(projectPath).written)
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * int64_t(project->SavedImageSize));
}
BENCHMARK(BM_SaveProject2Mb)->Unit(benchmark::kMillisecond);

void BM_LoadProject2Mb(benchmark::State& state)
{
    for (auto _ : state) {
        project->DecoderVersion = 0;
        project->ResetProject();
        if (project->LoadProject(projectPath) != 0)
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(state.iterations() * int64_t(project->SavedImageSize));
}
BENCHMARK(BM_LoadProject2Mb)->Unit(benchmark::kMillisecond);

// The layout alone: reading and writing the image in memory.
void BM_ReadWriteImage2Mb(benchmark::State& state)
{
    std::vector<uint8_t> image(project->SavedImage, project->SavedImage + project->SavedImageSize);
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
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    Session session(folder.path());
    project = &session.Project();
    buildProject(session);
    projectPath = folder.path() + QStringLiteral("/bench.kt2");
    if (!project->SaveProjectToFile(projectPath).written)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
