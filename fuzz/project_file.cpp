// libFuzzer target: the project-file reader over arbitrary bytes. Whatever it accepts must lie
// within the buffer and must write back to an image of the size it reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "sound/project_file.h"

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
    std::vector<uint8_t> out(size_t(projectfile::imageSize(*p)));
    projectfile::writeImage(*p, out.data());
    // A second read of what was written must be accepted as well.
    auto q = std::make_unique<projectfile::Project>();
    if (projectfile::readImage(out.data(), out.size(), *q).error != projectfile::LoadError::None)
        std::abort();
    return 0;
}
