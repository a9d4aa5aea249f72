// Process start to the main window shown, against a bare Qt window of the same size.
//
// Both are this same program started anew (so both load the same libraries), side by side and
// interleaved, each timed by the parent from the start of the process to the line the child
// prints once its window is shown: "--program" starts as the program does (the desktop set-up,
// the session for a program folder, the windows in their order, the first paint), "--bare" makes
// one plain window of the main window's size and paints it. The program folder (bitmaps,
// config.cfg) is made once beforehand, as the program's own folder exists before it starts.
//
//   bench_startup_process [runs]     (default 15 of each)
// Informational: the figures go into the README, they are never a gate.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "app/main/startup.h"
#include "app/ui/main_form.h"
#include "bench/bench_window.h"
#include "platform/ui/guard.h"
#include "session/session.h"

namespace {

// The child's side: tell the parent the window is shown, then leave without taking anything
// apart (the program never does either).
[[noreturn]] void shown(const QWidget& w)
{
    std::printf("%dx%d\n", w.width(), w.height());
    std::fflush(stdout);
    _exit(0);
}

int runProgram(int argc, char** argv, const QString& folder)
{
    platform::Application app(argc, argv);
    platform::dialogs::Script script;   // the options dialog (no port) is answered at once
    platform::dialogs::setScript(&script);
    Session* session = new Session(folder);
    createWindows(*session);
    Form1->repaint();
    QCoreApplication::processEvents();
    shown(*Form1);
}

int runBare(int argc, char** argv, int width, int height)
{
    platform::Application app(argc, argv);
    QWidget window;
    window.resize(width, height);
    window.show();
    window.repaint();
    QCoreApplication::processEvents();
    shown(window);
}

// One child started and timed to its line; the line goes into *answer.
double timeChild(const QStringList& arguments, QString* answer)
{
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForReadyRead(30000))
        return -1;
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    *answer = QString::fromLatin1(child.readLine()).trimmed();
    child.waitForFinished(30000);
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && std::strcmp(argv[1], "--program") == 0)
        return runProgram(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 4 && std::strcmp(argv[1], "--bare") == 0)
        return runBare(argc, argv, std::atoi(argv[2]), std::atoi(argv[3]));

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    BenchProgramFolder folder;
    const QStringList program = {QStringLiteral("--program"), folder.path()};

    // The first start writes config.cfg and warms the file cache; it is not counted.
    QString size;
    if (timeChild(program, &size) < 0 || !size.contains(QLatin1Char('x'))) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    const QStringList bare = {QStringLiteral("--bare"), size.section(QLatin1Char('x'), 0, 0),
                              size.section(QLatin1Char('x'), 1, 1)};
    QString ignored;
    timeChild(bare, &ignored);

    std::vector<double> programMs, bareMs;
    for (int i = 0; i < runs; ++i) {
        programMs.push_back(timeChild(program, &ignored));
        bareMs.push_back(timeChild(bare, &ignored));
    }
    const double p = median(programMs), b = median(bareMs);
    std::printf("window %s, %d runs of each, interleaved\n", qPrintable(size), runs);
    std::printf("program: median %.1f ms (min %.1f)\n", p, *std::min_element(programMs.begin(), programMs.end()));
    std::printf("bare window: median %.1f ms (min %.1f)\n", b, *std::min_element(bareMs.begin(), bareMs.end()));
    std::printf("ratio of the medians: %.2f\n", b > 0 ? p / b : 0.0);
    return 0;
}
