// libFuzzer target: the second project's reading over arbitrary bytes. Every sound it keeps must
// be whole, of at least one byte, and hold exactly the bytes at its place in the input; a load
// that fails counts no sound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/seeds.h"
#include "sound/project_file.h"
#include "sound/second_project.h"

namespace {

std::vector<uint8_t> image(const projectfile::Project& p)
{
    std::vector<uint8_t> out(size_t(projectfile::imageSize(p)));
    projectfile::writeImage(p, out.data());
    return out;
}

// Three sounds in scattered slots, one with a name that fills its 40 bytes.
std::vector<uint8_t> projectWithSounds()
{
    static const uint8_t samples[3][200] = {{1, 2, 3}, {4, 5}, {6}};
    auto p = std::make_unique<projectfile::Project>();
    const char16_t* names[] = {u"Гудок", u"0123456789012345678901234567890123456789", u"tick"};
    const uint32_t sizes[] = {200, 17, 1};
    for (int i = 0; i < 3; ++i) {
        projectfile::Sound& s = p->sounds[i * 31];
        s.stored = true;
        s.name = QString::fromUtf16(names[i]);
        s.size = sizes[i];
        s.data = samples[i];
    }
    return image(*p);
}

uint32_t u32At(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzseeds::writeSeedsIfAsked([](const char* folder) {
        fuzzseeds::writeSeed(folder, "empty.kt2", image(projectfile::Project{}));
        fuzzseeds::writeSeed(folder, "sounds.kt2", projectWithSounds());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto p2 = std::make_unique<T_P2>();
    T_P2MemorySource source(data, size);
    const uint8_t n = p2->Read(source);
    if (n != p2->NumFiles)
        std::abort();
    // The kept sounds sit back to back from the end of the fixed part, in slot order.
    uint64_t at = projectfile::kDataOffset;
    int kept = 0;
    bool ended = false;   // a sound without its samples ends the reading
    for (int i = 0; i < T_P2::NumSlots; ++i) {
        const PCMFILE& f = p2->Files[i];
        if (f.Name.isEmpty()) {
            if (f.Data)
                std::abort();
            continue;
        }
        if (!f.Data) {
            ended = true;
            continue;
        }
        if (ended)
            std::abort();
        const uint32_t listed = u32At(data + i * projectfile::kEntrySize + projectfile::kSoundNameLength);
        if (f.Size < 1 || uint32_t(f.Size) != listed || at + uint64_t(f.Size) > size)
            std::abort();
        if (std::memcmp(f.Data, data + at, size_t(f.Size)) != 0)
            std::abort();
        at += uint64_t(f.Size);
        ++kept;
    }
    if (n != 0 && n != kept)
        std::abort();
    return 0;
}
