// Compiling a full 16Mb sound project (100 sounds filling the sound memory, every table in use)
// into the decoder image, with the compiler alone (no window). Informational: the figure goes
// into the README, it is never a gate.
// Compiling a full 16Mb sound project (100 sounds filling the sound memory, every table in use)
// into the decoder image: the session's project, read into the compiler's input once, and the
// compiler alone (no window). Informational: the figure goes into the README, it is never a gate.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <vector>

#include "app/file_helpers.h"
#include "session/session.h"
#include "sound/image_compiler.h"
#include "sound/memory_variant.h"
#include "sound/sound_project.h"
#include "sound/sound_table.h"

namespace {

CompileInput input;

// 100 sounds that fill the 16Mb variant's sound memory, every table 1..126 playing them, and the
// brake edits as a new project has them; the first speed step's scheme.
void buildProject(SoundProject& project)
{
    using Field = SoundProject::TextField;
    project.DecoderVersion = 2;
    project.SchemeType = 0;
    project.NumSoundTables = 44;
    project.SetMemoryVariant(projectfile::MemoryVariant::Mb16);
    const int size = kSoundMemSize16Mb / 100;
    for (int i = 0; i < 100; ++i) {
        auto* data = static_cast<uint8_t*>(std::malloc(size_t(size)));
        for (int k = 0; k < size; ++k)
            data[k] = static_cast<uint8_t>(128 + ((k * 7 + i) % 200) - 100);
        XorWithKey(data, size, SoundDataKey);
        project.StoreSound(i, data, size, QStringLiteral("sound%1.wav").arg(i));
        project.Files[i].SetVolume(i, i % 3 == 0 ? 100 : 40 + i);
    }
    for (int t = 1; t <= 126; ++t)
        for (int k = 0; k < 12; ++k)
            project.SoundTable[t].SlotNames[k] = QStringLiteral("sound%1.wav").arg((t * 12 + k) % 100);
    const Field brake[4] = {Field::SmaxBremse, Field::DecTresholdBremse, Field::OffBremse, Field::ExitPlayBremse};
    const char* const texts[4] = {"120", "31", "16", "31"};
    for (int i = 0; i < 4; ++i)
        project.SetText(brake[i], QString::fromLatin1(texts[i]));
}

void BM_CompileFull16MbProject(benchmark::State& state)
{
    // (The compile writes the resolved references into the project's tables.)
    std::vector<uint8_t> image(kFlashSize16Mb);
    CompileResult r;
    for (auto _ : state) {
        r = CompileImage(input, image.data(), int(image.size()));
        benchmark::DoNotOptimize(r.length);
        benchmark::ClobberMemory();
    }
    if (r.length <= 0)
        state.SkipWithError(r.error.toUtf8().constData());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(r.length));
}
BENCHMARK(BM_CompileFull16MbProject)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    Session session(folder.path());
    buildProject(session.Project());
    input = session.Project().ReadCompileInput();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
