#pragma once
// Seed corpus writers for the fuzz targets. Started with FONARIX_FUZZ_SEEDS=<folder> in the
// environment, a target writes valid inputs of its format there (made by this program's own
// writers) and exits instead of fuzzing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzzseeds {

inline void writeSeed(const char* folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = std::string(folder) + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// Calls write(folder) and exits when seeds are asked for; returns otherwise.
template <typename Writer>
void writeSeedsIfAsked(Writer write)
{
    const char* folder = std::getenv("FONARIX_FUZZ_SEEDS");
    if (!folder || !*folder)
        return;
    write(folder);
    std::exit(0);
}

} // namespace fuzzseeds
