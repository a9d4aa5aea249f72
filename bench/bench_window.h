#pragma once
// Shared set-up of the benchmark programs: offscreen, every box answered by a script, and a
// temporary program folder with the four status bitmaps, as the program's own folder has them.
#include <memory>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "session/session.h"
#include "app/ui/main_form.h"
#include "platform/ui/dialogs.h"

class BenchProgramFolder {
public:
    BenchProgramFolder()
    {
        platform::dialogs::setScript(&script);
        QDir(dir.path()).mkpath(QStringLiteral("Imgs"));
        QImage img(20, 20, QImage::Format_RGB32);
        img.fill(Qt::green);
        for (const char* name : {"On.bmp", "Off.bmp", "Green_20x20.bmp", "Red_20x20.bmp"})
            img.save(dir.path() + QStringLiteral("/Imgs/") + QString::fromLatin1(name), "BMP");
    }
    ~BenchProgramFolder() { platform::dialogs::setScript(nullptr); }

    QString path() const { return dir.path(); }

    QTemporaryDir dir;
    platform::dialogs::Script script;
};

// The Qt application every benchmark program runs under, offscreen.
inline QApplication& benchApplication(int& argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// The session and the main window (Form1) for a program folder, made as the program makes
// them and gone again with this object.
class BenchMainWindow {
public:
    explicit BenchMainWindow(const QString& programDir)
    {
        session = std::make_unique<Session>(programDir);
        Form1 = new TForm1(*session);
        Form1->FormCreate(Form1);
    }
    ~BenchMainWindow()
    {
        delete Form1;
        Form1 = nullptr;
        session.reset();
    }
    BenchMainWindow(const BenchMainWindow&) = delete;
    BenchMainWindow& operator=(const BenchMainWindow&) = delete;

private:
    std::unique_ptr<Session> session;
};

// Runs the benchmarks the command line selects.
inline void runBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
