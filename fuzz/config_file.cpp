// libFuzzer target: config.cfg. The settings are read from a file in the program folder, so
// each input is written as that file and read by T_Config; what it reads must save and read
// back to the same settings.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QFile>
#include <QString>

#include "app/config.h"
#include "fuzz/seeds.h"

namespace {

// One folder per process, removed at exit; the fuzzer runs inputs one after another.
const QString& folder()
{
    static const QString path = [] {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/fuzz_config.XXXXXX";
        if (!mkdtemp(templ.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        static std::string made = templ;
        std::atexit([] {
            std::remove((made + "/config.cfg").c_str());
            std::remove((made + "/config.cfg.tmp").c_str());
            std::remove(made.c_str());
        });
        return QFile::decodeName(QByteArray::fromStdString(templ));
    }();
    return path;
}

void writeFile(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(QFile::encodeName(folder() + QStringLiteral("/config.cfg")).constData(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzseeds::writeSeedsIfAsked([](const char* seeds) {
        // The defaults as the program writes them, and one with every field set.
        T_Config c(folder());
        QFile f(folder() + QStringLiteral("/config.cfg"));
        if (!f.open(QIODevice::ReadOnly))
            std::abort();
        const QByteArray defaults = f.readAll();
        f.close();
        fuzzseeds::writeSeed(seeds, "defaults.cfg", std::vector<uint8_t>(defaults.begin(), defaults.end()));
        c.ComPort = 7;
        c.DccTimeOut = 0x1234;
        c.ProjectsDir = QStringLiteral("/home/пользователь/Проекты");
        c.SoftDir = QString(999, QLatin1Char('s'));
        c.DecodersCVsDir = QStringLiteral("/opt/cvs");
        if (!c.Save() || !f.open(QIODevice::ReadOnly))
            std::abort();
        const QByteArray set = f.readAll();
        fuzzseeds::writeSeed(seeds, "set.cfg", std::vector<uint8_t>(set.begin(), set.end()));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeFile(data, size);
    T_Config a(folder());
    if (!a.Save())   // cuts the folders to what a field holds
        std::abort();
    T_Config b(folder());
    if (b.ComPort != a.ComPort || b.DccTimeOut != a.DccTimeOut || b.ProjectsDir != a.ProjectsDir
        || b.SoftDir != a.SoftDir || b.DecodersCVsDir != a.DecodersCVsDir
        || b.TemplatesCVsDir != b.DecodersCVsDir + QStringLiteral("/TemplatesCVs"))
        std::abort();
    return 0;
}
