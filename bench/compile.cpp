// Compiling a full 16Mb sound project (100 sounds filling the sound memory, every table in use)
// into the decoder image, with the compiler alone (no window). Informational: the figure goes
// into the README, it is never a gate.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/file_helpers.h"
#include "sound/image_compiler.h"
#include "sound/memory_variant.h"
#include "sound/sound_table.h"

namespace {

struct FullProject {
    FullProject()
    {
        const int size = kSoundMemSize16Mb / 100;
        for (int i = 0; i < 100; ++i) {
            std::vector<uint8_t>& s = samples[size_t(i)];
            s.resize(size_t(size));
            for (int k = 0; k < size; ++k)
                s[size_t(k)] = static_cast<uint8_t>(128 + ((k * 7 + i) % 200) - 100);
            XorWithKey(s.data(), size, SoundDataKey);
            const QString name = QStringLiteral("sound%1.wav").arg(i);
            in.sounds[i] = {name, s.data(), size, static_cast<uint8_t>(i % 3 == 0 ? 100 : 40 + i)};
        }
        for (int t = 1; t <= 126; ++t)
            for (int k = 0; k < 12; ++k)
                tables[size_t(t)].SlotNames[k] = QStringLiteral("sound%1.wav").arg((t * 12 + k) % 100);
        in.tables = tables.data();
        in.decoderVersion = 2;
        in.schemeType = 0;
        in.numFiles = 100;
        in.numSoundTables = 44;   // the first speed step's scheme
        const char* brake[4] = {"120", "31", "16", "31"};
        for (int i = 0; i < 4; ++i)
            in.brake[i] = platform::TypedInt::of(QString::fromLatin1(brake[i]));
        in.thresholdD1ToStop = platform::TypedInt::of(QStringLiteral("0"));
        in.gearInterval = platform::TypedInt::of(QStringLiteral("0"));
        in.projectName = QStringLiteral("no name (new project)");
        in.flashSize = kFlashSize16Mb;
    }
    std::vector<std::vector<uint8_t>> samples = std::vector<std::vector<uint8_t>>(100);
    std::vector<SOUNDTABLE> tables = std::vector<SOUNDTABLE>(128);
    CompileInput in;
};

void BM_CompileFull16MbProject(benchmark::State& state)
{
    static FullProject project;   // (the compile writes the resolved references into its tables)
    std::vector<uint8_t> image(kFlashSize16Mb);
    CompileResult r;
    for (auto _ : state) {
        r = CompileImage(project.in, image.data(), int(image.size()));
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
