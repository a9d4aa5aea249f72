/*
 * Serialises the info block and the header page into their fixed byte images. Each image starts as
 * all 0xFF, like erased memory. Helpers then write names, byte triples and big-endian words at
 * fixed offsets.
 */
#include "devsim/decoder_images.h"

#include <algorithm>

namespace devsim {

namespace {

void putText(std::vector<uint8_t>& b, size_t at, const std::string& text)
{
    const size_t n = std::min<size_t>(text.size(), 20);
    // All 20 bytes are zeroed first, so a shorter name is NUL-padded. A name of 20 bytes or more
    // keeps no NUL.
    std::fill(b.begin() + long(at), b.begin() + long(at + 20), 0);
    std::copy(text.begin(), text.begin() + long(n), b.begin() + long(at));
}

void putWord(std::vector<uint8_t>& b, size_t at, uint16_t w)
{
    // High byte first: 0x1234 gives 0x12, then 0x34.
    b[at] = uint8_t(w >> 8);
    b[at + 1] = uint8_t(w);
}

void putBytes(std::vector<uint8_t>& b, size_t at, const std::array<uint8_t, 3>& v)
{
    std::copy(v.begin(), v.end(), b.begin() + long(at));
}

} // namespace

std::vector<uint8_t> InfoBlock::bytes() const
{
    std::vector<uint8_t> b(kInfoBlockSize, 0xFF);
    putText(b, 0, name);
    b[20] = kind;
    b[21] = hardwareId;
    putBytes(b, 22, version);
    putBytes(b, 25, date);
    putText(b, 28, name2);
    const uint16_t words[] = {headerAddress, rangeLow, rangeHigh, loaderType, loaderFirst, loaderLast, assembly};
    for (size_t k = 0; k < std::size(words); ++k)
        putWord(b, 48 + 2 * k, words[k]);
    b[62] = layout;
    return b;
}

std::vector<uint8_t> HeaderPage::bytes() const
{
    std::vector<uint8_t> b(kHeaderPageSize, 0xFF);
    putText(b, 0, name);
    b[21] = hardwareId;
    putBytes(b, 22, version);
    putBytes(b, 25, date);
    // Byte 20 stays 0xFF, since putText writes only 0..19. The eight words fill bytes 28..43.
    const uint16_t words[] = {rangeLow, rangeHigh, loaderType, loaderFirst, loaderLast, cvAddress, cvCount, assembly};
    for (size_t k = 0; k < std::size(words); ++k)
        putWord(b, 28 + 2 * k, words[k]);
    b[44] = hardware;
    return b;
}

} // namespace devsim
