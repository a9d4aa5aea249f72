// How late the station's 50 ms timer ticks while the main window keeps repainting.
//
// The station runs against the in-process programmer simulator (its answers cost no wall
// time), with two locomotives in the refresh, and the whole main window is repainted every
// 16 ms on the same event loop. Each tick's lateness is measured against the timer's own
// schedule (its start plus whole periods; a tick more than a whole period late starts the
// schedule anew) at the moment the timer event is delivered. Informational only: it prints
// p50 / p99 / max and always exits 0.
//
//   bench_station_timer [seconds]     (default 10; runs offscreen unless a platform is set)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/config.h"
#include "app/globals.h"
#include "app/main_form.h"
#include "devsim/in_process_port.h"
#include "platform/dialogs.h"
#include "station/locs.h"

namespace {

// Notes the delivery time of every timer event of the watched timer, before the tick runs.
class TickRecorder : public QObject {
public:
    explicit TickRecorder(const QElapsedTimer& clock) : clock_(clock) {}
    std::vector<qint64> deliveriesNs;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Timer)
            deliveriesNs.push_back(clock_.nsecsElapsed());
        return QObject::eventFilter(watched, e);
    }

private:
    const QElapsedTimer& clock_;
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * double(v.size() - 1) + 0.5));
    return v[i];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QDir(dir.path()).mkpath(QStringLiteral("Imgs"));
    for (const char* name : {"On.bmp", "Off.bmp", "Green_20x20.bmp", "Red_20x20.bmp"}) {
        QImage img(20, 20, QImage::Format_RGB32);
        img.fill(Qt::gray);
        img.save(dir.path() + QStringLiteral("/Imgs/") + QString::fromLatin1(name), "BMP");
    }

    platform::dialogs::Script dialogs;  // no box may block the run
    platform::dialogs::setScript(&dialogs);
    devsim::InProcessSim sim;
    sim.setAvailable({1});
    createGlobals(dir.path());
    AppConfig->ComPort = 1;

    Form1 = new TForm1;
    Form1->FormCreate(Form1);
    Form1->show();
    Form1->OpModeGo_ButtonClick(Form1->OpModeGo_Button);
    if (StationOn != 1) {
        std::printf("station did not switch on\n");
        return 1;
    }
    Locs->Add(1000);
    Locs->SetFunction(1000, 5, 1);
    Locs->SetFunction(1000, 14, 1);
    sim.programmer().clearLogs();

    QElapsedTimer clock;
    clock.start();
    TickRecorder recorder(clock);
    Form1->DCC_Timer->installEventFilter(&recorder);

    int repaints = 0;
    std::vector<double> paintMs;
    QTimer painter;
    painter.setTimerType(Qt::PreciseTimer);
    QObject::connect(&painter, &QTimer::timeout, [&] {
        const qint64 start = clock.nsecsElapsed();
        Form1->repaint();
        paintMs.push_back(double(clock.nsecsElapsed() - start) / 1e6);
        ++repaints;
    });
    painter.start(16);
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    app.exec();
    painter.stop();
    Form1->DCC_Timer->removeEventFilter(&recorder);

    // The timer's schedule is its start plus whole periods; the delivery time of the first tick
    // may itself be late, so the schedule is anchored at the earliest delivery relative to it.
    // A tick more than a whole period late starts a new stretch of the schedule.
    const qint64 periodNs = qint64(Form1->DCC_Timer->interval()) * 1000000;
    const std::vector<qint64>& t = recorder.deliveriesNs;
    std::vector<double> latenessMs, intervalMs;
    int restarts = 0;
    size_t begin = 0;
    while (begin < t.size()) {
        size_t end = begin + 1;
        while (end < t.size() && t[end] - t[end - 1] < 2 * periodNs)
            ++end;
        if (end < t.size())
            ++restarts;
        qint64 anchor = t[begin];
        for (size_t i = begin; i < end; ++i)
            anchor = std::min(anchor, t[i] - qint64(i - begin) * periodNs);
        for (size_t i = begin; i < end; ++i)
            latenessMs.push_back(double(t[i] - anchor - qint64(i - begin) * periodNs) / 1e6);
        begin = end;
    }
    for (size_t i = 1; i < t.size(); ++i)
        intervalMs.push_back(double(t[i] - t[i - 1]) / 1e6);

    std::printf("station timer over %d s with the main window repainted every 16 ms (%d repaints, "
                "each p50 %.3f ms, p99 %.3f ms)\n",
                seconds, repaints, percentile(paintMs, 0.50), percentile(paintMs, 0.99));
    std::printf("ticks %zu, packets sent %zu, station on %d, schedule restarts %d\n", t.size(),
                sim.programmer().packets().size(), StationOn, restarts);
    std::printf("tick lateness: p50 %.3f ms  p99 %.3f ms  max %.3f ms\n", percentile(latenessMs, 0.50),
                percentile(latenessMs, 0.99),
                latenessMs.empty() ? 0.0 : *std::max_element(latenessMs.begin(), latenessMs.end()));
    std::printf("tick interval: p1 %.3f ms  p50 %.3f ms  p99 %.3f ms\n", percentile(intervalMs, 0.01),
                percentile(intervalMs, 0.50), percentile(intervalMs, 0.99));

    delete Form1;
    Form1 = nullptr;
    destroyGlobals();
    platform::dialogs::setScript(nullptr);
    return 0;
}
