#include "devsim/decoder_presets.h"

#include <array>
#include <utility>

namespace devsim {

namespace {

// A CV image with the values a decoder leaves the factory with; every CV not listed is 0.
std::vector<uint8_t> factoryCvs(size_t count, uint8_t version)
{
    struct Default {
        int cv;
        uint8_t value;
    };
    static const Default defaults[] = {
        {1, 3}, {2, 1}, {3, 5}, {4, 5}, {5, 255}, {8, 255}, {29, 6},
        {38, 10}, {39, 10}, {40, 10}, {41, 10}, {42, 10}, {43, 10}, {44, 10}, {45, 10}, {46, 10},
    };
    std::vector<uint8_t> cvs(count, 0);
    for (const Default& d : defaults) {
        if (size_t(d.cv) <= count)
            cvs[size_t(d.cv) - 1] = d.value;
    }
    if (count >= 7)
        cvs[6] = version;
    return cvs;
}

// What sets one preset apart; the rest of the memory map is shared.
struct Preset {
    const char* name;
    const char* firmwareName;
    uint8_t kind;
    uint8_t hardwareId;
    std::array<uint8_t, 3> residentVersion;
    std::array<uint8_t, 3> firmwareVersion;  // [0]: the CV-set generation
    uint16_t range;                          // firmware number range and loader type
    uint16_t cvAddress;
    uint16_t cvCount;
    uint16_t applicationLast;
    uint16_t assembly;
    uint8_t layout;
    uint32_t flashSize;
};

ResidentDecoderConfig fromPreset(const Preset& p)
{
    ResidentDecoderConfig c;
    InfoBlock& i = c.info;
    i.name = p.name;
    i.kind = p.kind;
    i.hardwareId = p.hardwareId;
    i.version = p.residentVersion;
    i.date = {15, 3, 23};
    i.name2 = p.name;
    i.headerAddress = 0x1000;
    i.rangeLow = p.range;
    i.rangeHigh = uint16_t(p.range | 0xFF);
    i.loaderType = p.range;
    i.loaderFirst = 0xF000;
    i.loaderLast = 0xFDFF;
    i.assembly = p.assembly;
    i.layout = p.layout;

    HeaderPage& h = c.header;
    h.name = p.firmwareName;
    h.hardwareId = p.hardwareId;
    h.version = p.firmwareVersion;
    h.date = {1, 9, 24};
    h.rangeLow = uint16_t(p.range + 0x20);
    h.rangeHigh = uint16_t(p.range + 0x30);
    h.loaderType = p.range;
    h.loaderFirst = i.loaderFirst;
    h.loaderLast = i.loaderLast;
    h.cvAddress = p.cvAddress;
    h.cvCount = p.cvCount;
    h.assembly = p.assembly;
    h.hardware = p.layout;

    c.cvs = factoryCvs(h.cvCount, h.version[0]);
    c.flashSize = p.flashSize;
    c.applicationLast = p.applicationLast;
    return c;
}

ResidentDecoderConfig controllerDecoderConfig(const char* name, uint16_t assembly, uint8_t layout)
{
    return fromPreset({.name = name, .firmwareName = name, .kind = 1, .hardwareId = 1,
                       .residentVersion = {2, 2, 0}, .firmwareVersion = {2, 2, 0}, .range = 0x0200,
                       .cvAddress = 0xE000, .cvCount = 167, .applicationLast = 0xDFFF,
                       .assembly = assembly, .layout = layout, .flashSize = 0});
}

} // namespace

ResidentDecoderConfig soundDecoderConfig(int megabits)
{
    const bool big = megabits >= 16;
    return fromPreset({.name = big ? "Quorix 16Mb" : "Quorix 8Mb", .firmwareName = "Quorix sound", .kind = 2,
                       .hardwareId = 3, .residentVersion = {1, 4, 0}, .firmwareVersion = {2, 0, 5},
                       .range = 0x0100, .cvAddress = 0xD800, .cvCount = 256, .applicationLast = 0xD7FF,
                       .assembly = 12, .layout = 1, .flashSize = big ? 0x200000u : 0x100000u});
}

ResidentDecoderConfig ptv2Config()
{
    return controllerDecoderConfig("PTV2", 5, 2);
}

ResidentDecoderConfig wznMicroConfig()
{
    return controllerDecoderConfig("WZN Micro", 7, 3);
}

std::unique_ptr<Decoder> makeDecoder(const std::string& name, bool* known)
{
    *known = true;
    if (name == "plain")
        return std::make_unique<PlainDecoder>();
    if (name == "sound8" || name == "sound16") {
        auto d = std::make_unique<ResidentDecoder>(soundDecoderConfig(name == "sound8" ? 8 : 16));
        // The sound image keeps the name of the project it was compiled from at 0x1840.
        const std::string project = "Demo";
        std::vector<uint8_t> text(project.begin(), project.end());
        text.push_back(0);
        d->setFlash(0x1840, text);
        return d;
    }
    if (name == "ptv2")
        return std::make_unique<ResidentDecoder>(ptv2Config());
    if (name == "wzn")
        return std::make_unique<ResidentDecoder>(wznMicroConfig());
    *known = name == "none";
    return nullptr;
}

} // namespace devsim
