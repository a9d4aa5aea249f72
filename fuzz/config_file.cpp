// libFuzzer target: config.cfg, read from memory. Whatever settings a file's bytes give must
// make an image that reads back to the same settings and the very same image.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QByteArray>
#include <QString>

#include "app/config.h"
#include "fuzz/seeds.h"

namespace {

std::vector<uint8_t> bytes(const QByteArray& b) { return std::vector<uint8_t>(b.begin(), b.end()); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzseeds::writeSeedsIfAsked([](const char* seeds) {
        // The defaults as the program writes them, and one with every field set.
        T_Config c;
        c.DccTimeOut = kDefaultDccTimeOut;
        c.ProjectsDir = QStringLiteral("/opt/fonarix2/Projects_V1");
        c.SoftDir = QStringLiteral("/opt/fonarix2/Soft");
        c.DecodersCVsDir = QStringLiteral("/opt/fonarix2/DecodersCVs");
        fuzzseeds::writeSeed(seeds, "defaults.cfg", bytes(c.Image()));
        c.ComPort = 7;
        c.DccTimeOut = 0x1234;
        c.ProjectsDir = QStringLiteral("/home/пользователь/Проекты");
        c.SoftDir = QString(999, QLatin1Char('s'));
        c.DecodersCVsDir = QStringLiteral("/opt/cvs");
        fuzzseeds::writeSeed(seeds, "set.cfg", bytes(c.Image()));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    T_Config a;
    if (!a.ReadImage(data, size))
        return 0;
    const QByteArray image = a.Image();
    T_Config b;
    if (!b.ReadImage(reinterpret_cast<const uint8_t*>(image.constData()), size_t(image.size())))
        std::abort();
    if (b.ComPort != a.ComPort || b.DccTimeOut != a.DccTimeOut || b.ProjectsDir != a.ProjectsDir
        || b.SoftDir != a.SoftDir || b.DecodersCVsDir != a.DecodersCVsDir || b.Image() != image)
        std::abort();
    return 0;
}
