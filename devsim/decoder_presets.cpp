#include "devsim/decoder_presets.h"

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

ResidentDecoderConfig controllerDecoderConfig(const std::string& name, uint16_t assembly, uint8_t layout)
{
    ResidentDecoderConfig c;
    InfoBlock& i = c.info;
    i.name = name;
    i.kind = 1;
    i.hardwareId = 1;
    i.version = {2, 2, 0};
    i.date = {10, 4, 23};
    i.name2 = name;
    i.headerAddress = 0x1000;
    i.rangeLow = 0x0200;
    i.rangeHigh = 0x02FF;
    i.loaderType = 0x0200;
    i.loaderFirst = 0xF000;
    i.loaderLast = 0xFDFF;
    i.assembly = assembly;
    i.layout = layout;

    HeaderPage& h = c.header;
    h.name = name;
    h.hardwareId = 1;
    h.version = {2, 2, 0};
    h.date = {10, 4, 23};
    h.rangeLow = 0x0210;
    h.rangeHigh = 0x0220;
    h.loaderType = 0x0200;
    h.loaderFirst = 0xF000;
    h.loaderLast = 0xFDFF;
    h.cvAddress = 0xE000;
    h.cvCount = 167;
    h.assembly = assembly;
    h.hardware = layout;

    c.cvs = factoryCvs(h.cvCount, h.version[0]);
    c.applicationLast = 0xDFFF;
    return c;
}

} // namespace

ResidentDecoderConfig soundDecoderConfig(int megabits)
{
    const bool big = megabits >= 16;
    ResidentDecoderConfig c;
    InfoBlock& i = c.info;
    i.name = big ? "Quorix 16Mb" : "Quorix 8Mb";
    i.kind = 2;
    i.hardwareId = 3;
    i.version = {1, 4, 0};
    i.date = {15, 3, 23};
    i.name2 = "Quorix";
    i.headerAddress = 0x1000;
    i.rangeLow = 0x0100;
    i.rangeHigh = 0x01FF;
    i.loaderType = 0x0100;
    i.loaderFirst = 0xF000;
    i.loaderLast = 0xFDFF;
    i.assembly = 12;
    i.layout = 1;

    HeaderPage& h = c.header;
    h.name = "Quorix sound";
    h.hardwareId = 3;
    h.version = {2, 0, 5};
    h.date = {1, 9, 24};
    h.rangeLow = 0x0120;
    h.rangeHigh = 0x0130;
    h.loaderType = 0x0100;
    h.loaderFirst = 0xF000;
    h.loaderLast = 0xFDFF;
    h.cvAddress = 0xD800;
    h.cvCount = 256;
    h.assembly = 12;
    h.hardware = 1;

    c.cvs = factoryCvs(h.cvCount, h.version[0]);
    c.flashSize = big ? 0x200000 : 0x100000;
    c.applicationLast = 0xD7FF;
    return c;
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
