// devsim: the simulated programmer, with a decoder on its track, on a pseudo-terminal, for
// trying the program without the devices and for end-to-end tests of the real serial code.
//
//   devsim --folder <program folder> --com N [--decoder KIND] [--name TEXT] [--version M.m] [--paced]
//
// The pty is linked as <program folder>/ports/COMN, where the program's port list finds it;
// every frame and line event is printed; SIGINT / SIGTERM remove the link and end the program.
#include <QString>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "devsim/decoder_presets.h"
#include "devsim/programmer.h"
#include "devsim/pty_transport.h"
#include "platform/cp1251.h"

namespace {

const char kUsage[] =
    "usage: devsim --folder <program folder> --com N [--decoder KIND] [--name TEXT] [--version M.m] [--paced]\n"
    "  --folder DIR     the program folder; the port is linked as DIR/ports/COMN\n"
    "  --com N          the port number, 1..255\n"
    "  --decoder KIND   the decoder on the programming track (default none):\n"
    "                     none     an empty track\n"
    "                     plain    a decoder of another maker, service mode only\n"
    "                     sound8   a Quorix 8Mb sound decoder\n"
    "                     sound16  a Quorix 16Mb sound decoder\n"
    "                     ptv2     a PTV2 locomotive decoder\n"
    "                     wzn      a WZN Micro locomotive decoder\n"
    "  --name TEXT      the programmer's name (default \"ZE ZOZI 2\")\n"
    "  --version M.m    the programmer's version\n"
    "  --paced          every byte takes its bit times at the line's rate, as on a real line\n";

int usage(const char* why)
{
    std::fprintf(stderr, "devsim: %s\n%s", why, kUsage);
    return 2;
}

// A whole decimal number within [lo, hi], or -1.
int number(const std::string& text, int lo, int hi)
{
    if (text.empty() || text.size() > 6)
        return -1;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n >= lo && n <= hi ? n : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QString folder;
    int com = -1;
    devsim::ProgrammerConfig config;
    std::string decoderKind = "none";
    bool paced = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--paced") {
            paced = true;
            continue;
        }
        if (i + 1 >= argc)
            return usage(("missing value after " + arg).c_str());
        const std::string value = argv[++i];
        if (arg == "--folder") {
            folder = QString::fromLocal8Bit(value.c_str());
        } else if (arg == "--com") {
            com = number(value, 1, 255);
            if (com < 0)
                return usage("--com takes a number 1..255");
        } else if (arg == "--decoder") {
            decoderKind = value;
        } else if (arg == "--name") {
            // The device speaks code page 1251, as the program reads it.
            bool ok = false;
            const QByteArray name = platform::toCp1251(QString::fromLocal8Bit(value.c_str()), &ok);
            if (!ok || name.contains('\0') || name.size() > 29)
                return usage("--name takes at most 29 characters of code page 1251");
            config.name = name.toStdString();
        } else if (arg == "--version") {
            const auto dot = value.find('.');
            const int major = dot == std::string::npos ? -1 : number(value.substr(0, dot), 0, 255);
            const int minor = dot == std::string::npos ? -1 : number(value.substr(dot + 1), 0, 255);
            if (major < 0 || minor < 0)
                return usage("--version takes M.m, each 0..255");
            config.verMajor = uint8_t(major);
            config.verMinor = uint8_t(minor);
        } else {
            return usage(("unknown option " + arg).c_str());
        }
    }
    if (folder.isEmpty() || com < 0)
        return usage("--folder and --com are required");
    bool knownDecoder = false;
    std::unique_ptr<devsim::Decoder> decoder = devsim::makeDecoder(decoderKind, &knownDecoder);
    if (!knownDecoder)
        return usage(("unknown decoder " + decoderKind).c_str());

    // Signals are taken by sigwait() below; block them before the transport's thread starts so
    // that it inherits the mask and never takes one itself.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    devsim::Programmer programmer(config);
    programmer.setDecoder(decoder.get());
    programmer.setLogObserver([](const devsim::LogEntry& entry) {
        std::cout << devsim::describe(entry) << std::endl;
    });
    devsim::PtyTransport transport(programmer);
    transport.setPaced(paced);
    std::string error;
    if (!transport.start(folder, com, &error)) {
        std::fprintf(stderr, "devsim: %s\n", error.c_str());
        return 1;
    }
    std::cout << "devsim: " << transport.linkPath().toStdString() << " -> " << transport.slavePath()
              << " (" << platform::fromCp1251(QByteArray::fromStdString(config.name)).toStdString() << " " << int(config.verMajor) << "." << int(config.verMinor) << ", decoder " << decoderKind << ")"
              << std::endl;

    int sig = 0;
    sigwait(&stopSignals, &sig);
    transport.stop();
    programmer.setDecoder(nullptr);
    std::cout << "devsim: stopped" << std::endl;
    return 0;
}
