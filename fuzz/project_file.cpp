// libFuzzer target: the project-file reader over arbitrary bytes. Whatever it accepts must lie
// within the buffer, must write back to an image of the size it reports, and that image must
// read back to the same image.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/seeds.h"
#include "sound/project_file.h"

namespace {

std::vector<uint8_t> image(const projectfile::Project& p)
{
    std::vector<uint8_t> out(size_t(projectfile::imageSize(p)));
    projectfile::writeImage(p, out.data());
    return out;
}

// A project that sets something in every block: named sounds (one empty), tables, the steam
// shift, random sounds, keys and CVs.
std::vector<uint8_t> fullProject()
{
    static const uint8_t samples[3][160] = {};
    auto p = std::make_unique<projectfile::Project>();
    const char16_t* names[] = {u"Гудок", u"пар", u"tick"};
    const uint32_t sizes[] = {160, 0, 120};
    for (int i = 0; i < 3; ++i) {
        projectfile::Sound& s = p->sounds[i * 7];
        s.stored = true;
        s.name = QString::fromUtf16(names[i]);
        s.size = sizes[i];
        s.volume = uint8_t(40 + 30 * i);
        s.data = samples[i];
    }
    for (int t = 1; t <= 3; ++t) {
        projectfile::Table& tb = p->tables[t];
        tb.name = QStringLiteral("Таблица %1").arg(t);
        tb.slotNames[0] = QString::fromUtf16(names[t - 1]);
        for (int k = 0; k < 13; ++k)
            tb.params[k] = uint8_t(t * 10 + k);
    }
    projectfile::Header& h = p->header;
    h.schemeType = 1;
    h.numFiles = 3;
    h.numSoundTables = 3;
    h.speedSteps = 4;
    h.randomCount = 2;
    h.random[0] = 1;
    h.random[1] = 3;
    h.steamShift = true;
    h.steamMin = 5;
    h.steamMax = 60;
    h.steamInc = 2;
    h.gearInterval = 9;
    h.memory = projectfile::MemoryVariant::Mb16;
    h.thresholdD1ToStop = 3;
    for (int i = 0; i < projectfile::kNumKeyBytes; ++i)
        p->keys[i] = uint8_t(i % 13);
    p->cvCount = 300;
    for (int i = 0; i < 300; ++i) {
        p->cvPairs[2 * i] = 1;
        p->cvPairs[2 * i + 1] = uint8_t(i);
    }
    return image(*p);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzseeds::writeSeedsIfAsked([](const char* folder) {
        fuzzseeds::writeSeed(folder, "empty.kt2", image(projectfile::Project{}));
        fuzzseeds::writeSeed(folder, "full.kt2", fullProject());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto p = std::make_unique<projectfile::Project>();
    const projectfile::LoadResult r = projectfile::readImage(data, size, *p);
    if (r.error != projectfile::LoadError::None)
        return 0;
    // Every accepted sound lies inside the input.
    uint64_t total = projectfile::kFixedSize;
    for (const projectfile::Sound& s : p->sounds) {
        if (!s.stored)
            continue;
        if (s.data < data || s.data + s.size > data + size)
            std::abort();
        total += s.size;
    }
    if (total > size || projectfile::imageSize(*p) != total)
        std::abort();
    // An unknown memory text keeps the window's choice; saving always writes one of the two.
    if (p->header.memory == projectfile::MemoryVariant::Keep)
        p->header.memory = projectfile::MemoryVariant::Mb8;
    const std::vector<uint8_t> out = image(*p);
    // What was written reads back, and writes the very same bytes again.
    auto q = std::make_unique<projectfile::Project>();
    if (projectfile::readImage(out.data(), out.size(), *q).error != projectfile::LoadError::None)
        std::abort();
    if (image(*q) != out)
        std::abort();
    return 0;
}
