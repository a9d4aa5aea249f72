#pragma once
// Decoder identities and firmware / loader files for the tests and the fuzz target, written
// byte by byte from the rules of the info block, the header page and the record format.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "link/decoder_info.h"

namespace fwtest {

using Bytes = std::vector<uint8_t>;

inline void putWord(Bytes& b, size_t at, uint16_t w)
{
    b[at] = uint8_t(w >> 8);
    b[at + 1] = uint8_t(w & 0xFF);
}

inline void putName(Bytes& b, size_t at, const std::string& name)
{
    std::memcpy(b.data() + at, name.data(), std::min<size_t>(name.size(), 20));
}

inline void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// A firmware's 64-byte header, as it stands at the application start.
struct Firmware {
    std::string name = "QRX SOUND";
    uint8_t hardwareId = 7;
    uint8_t version[3] = {2, 1, 4};
    uint8_t date[3] = {15, 4, 24};
    // range low / high, loader type, loader first / last, CV image, CV count, assembly
    uint16_t words[8] = {0x0120, 0x0180, 0x0300, 0xF000, 0xFDFF, 0xD800, 256, 12};
    uint8_t layout = 1;

    Bytes bytes() const
    {
        Bytes b(64, 0x00);
        putName(b, 0, name);
        b[21] = hardwareId;
        std::memcpy(b.data() + 22, version, 3);
        std::memcpy(b.data() + 25, date, 3);
        for (int i = 0; i < 8; ++i)
            putWord(b, 28 + 2 * size_t(i), words[i]);
        b[44] = layout;
        return b;
    }
};

// A decoder as its info block describes it, with the firmware it runs.
struct Decoder {
    std::string name = "Quorix 16Mb";
    uint8_t kind = 2;
    uint8_t hardwareId = 7;
    uint8_t version[3] = {1, 4, 0};
    uint8_t date[3] = {1, 2, 23};
    uint16_t applicationStart = 0x1000;
    uint16_t rangeLow = 0x0100;
    uint16_t rangeHigh = 0x01FF;
    uint16_t loaderType = 0x0300;
    uint16_t loaderFirst = 0xF000;
    uint16_t loaderLast = 0xFDFF;
    uint16_t assembly = 12;
    uint8_t layout = 1;
    Firmware running;

    Bytes infoBlock() const
    {
        Bytes b(100, 0xFF);
        std::fill(b.begin(), b.begin() + 20, 0x00);
        std::fill(b.begin() + 28, b.begin() + 48, 0x00);
        putName(b, 0, name);
        b[20] = kind;
        b[21] = hardwareId;
        std::memcpy(b.data() + 22, version, 3);
        std::memcpy(b.data() + 25, date, 3);
        const uint16_t words[7] = {applicationStart, rangeLow, rangeHigh, loaderType,
                                   loaderFirst, loaderLast, assembly};
        for (int i = 0; i < 7; ++i)
            putWord(b, 48 + 2 * size_t(i), words[i]);
        b[62] = layout;
        return b;
    }

    // What the connection holds after reading both pages.
    T_DecoderInfo info() const
    {
        T_DecoderInfo i;
        const Bytes block = infoBlock();
        const Bytes header = running.bytes();
        std::memcpy(i.Buf, block.data(), block.size());
        std::memcpy(i.Header, header.data(), header.size());
        i.ParseInfoBlock();
        i.ParseHeader();
        return i;
    }
};

inline Decoder ptv2()
{
    Decoder d;
    d.name = "PTV2";
    d.kind = 1;
    d.hardwareId = 3;
    d.version[0] = 2;
    d.version[1] = 2;
    d.version[2] = 0;
    d.running.name = "PTV2";
    return d;
}

// One record: the type, the count (address, data and checksum bytes), the address high byte
// first, the data, and 0xFF minus the low byte of the sum of count, address bytes and data.
// checksumDelta is added to that checksum to damage it.
inline Bytes record(uint16_t address, const Bytes& data, int checksumDelta = 0, uint8_t type = 0x00)
{
    const uint8_t count = uint8_t(data.size() + 3);
    Bytes r{type, count, uint8_t(address >> 8), uint8_t(address & 0xFF)};
    unsigned sum = count + r[2] + r[3];
    for (uint8_t b : data) {
        r.push_back(b);
        sum += b;
    }
    r.push_back(uint8_t(0xFF - (sum & 0xFF) + checksumDelta));
    return r;
}

// data from address on, cut into records of at most chunk data bytes.
inline Bytes records(uint16_t address, const Bytes& data, size_t chunk = 32)
{
    Bytes out;
    for (size_t at = 0; at < data.size(); at += chunk) {
        const size_t n = std::min(chunk, data.size() - at);
        append(out, record(uint16_t(address + at), Bytes(data.begin() + long(at), data.begin() + long(at + n))));
    }
    return out;
}

// n bytes of made-up code.
inline Bytes code(size_t n, uint8_t seed = 1)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(seed + 37 * i);
    return b;
}

inline std::string title(const std::string& device, const std::string& assemblies,
                         const std::string& layouts)
{
    return "***BEGIN TITLE***\r\nCode for device: decoder " + device + "\r\nDnAssembly: " + assemblies
           + "\r\nDnLayout: " + layouts + "\r\n***END TITLE***\r\n";
}

inline Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// What a firmware brings to the application start: its header, then some code.
inline Bytes firmwareBytes(const Firmware& fw)
{
    Bytes b = fw.bytes();
    append(b, code(300));
    return b;
}

// A firmware image for the decoder: the firmware's bytes in records.
inline Bytes firmwareImage(const Decoder& d, const Firmware& fw)
{
    return records(d.applicationStart, firmwareBytes(fw));
}

// A whole .bim file: title block, then the image.
inline Bytes firmwareFile(const std::string& device, const Decoder& d, const Firmware& fw)
{
    Bytes file = text(title(device, std::to_string(d.assembly), std::to_string(int(int8_t(d.layout)))));
    append(file, firmwareImage(d, fw));
    return file;
}

// A loader that fills the first bytes of the decoder's loader area.
inline Bytes loaderImage(const Decoder& d, size_t n = 200)
{
    return records(d.running.words[3], code(n, 9));
}

} // namespace fwtest
