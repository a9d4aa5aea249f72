// libFuzzer target: the CV image copy's reader over arbitrary bytes. A copy it takes is exactly
// its header and an image of 1..256 bytes, and writing it again gives back the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "fuzz/seeds.h"
#include "sound/cv_image_copy.h"

namespace {

void require(bool ok)
{
    if (!ok)
        std::abort();
}

std::vector<uint8_t> copyOf(size_t length, uint8_t seed)
{
    std::vector<uint8_t> info(cvimagecopy::kInfoSize), image(length);
    for (size_t i = 0; i < info.size(); ++i)
        info[i] = uint8_t(seed + i);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(seed * 3 + i);
    const QByteArray bytes = cvimagecopy::fileBytes(info.data(), 0xD800, image.data(), int(length));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzseeds::writeSeedsIfAsked([](const char* folder) {
        fuzzseeds::writeSeed(folder, "cvimage-256.bin", copyOf(256, 1));
        fuzzseeds::writeSeed(folder, "cvimage-1.bin", copyOf(1, 7));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<cvimagecopy::Copy> copy = cvimagecopy::parse(data, size);
    if (!copy)
        return 0;
    const int length = int(copy->image.size());
    require(length >= 1 && length <= cvimagecopy::kMaxImage && size == cvimagecopy::kHeadSize + size_t(length));
    const QByteArray again = cvimagecopy::fileBytes(copy->info.data(), copy->address, copy->image.data(), length);
    require(size_t(again.size()) == size && std::memcmp(again.constData(), data, size) == 0);
    (void)cvimagecopy::addressOf(copy->image);
    return 0;
}
