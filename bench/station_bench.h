#pragma once
// Shared by the station benches: the station switched on against the in-process programmer
// simulator with the main window shown, recorders for the station timer's deliveries, the
// packets on the wire and the event loop's long stretches, and the figures they print.
// Informational only: nothing here is a gate.
#include "bench/bench_window.h"

#include <memory>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMetaEnum>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/config.h"
#include "session/session.h"
#include "app/ui/main_form.h"
#include "devsim/in_process_port.h"
#include "platform/ui/guard.h"
#include "station/locs.h"
#include "station/station.h"

namespace stationbench {

inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * double(v.size() - 1) + 0.5));
    return v[i];
}

inline double maxOf(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

// The wall clock every recorder reads, started when the program starts.
inline const QElapsedTimer& wall()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The program's application object, timing every event it delivers from the event loop (not
// the nested ones). The heaviest few (by the time this thread ran, which a busy machine does
// not inflate as much as the wall time) are kept with their receiver, so that a report can say
// what held the loop.
class TimedApplication : public platform::Application {
public:
    struct Stretch {
        double ms = 0;
        double cpuMs = 0;  // of it, the time this thread ran: the rest the machine gave to others
        std::string what;
    };

    TimedApplication(int& argc, char** argv) : platform::Application(argc, argv) {}

    bool notify(QObject* receiver, QEvent* e) override
    {
        if (depth_ > 0 || !receiver)
            return platform::Application::notify(receiver, e);
        const QEvent::Type type = e->type();
        const char* cls = receiver->metaObject()->className();
        const QString name = receiver->objectName();
        ++depth_;
        const qint64 start = wall().nsecsElapsed();
        const double cpuStart = threadCpuMs();
        const bool r = platform::Application::notify(receiver, e);
        const double ms = double(wall().nsecsElapsed() - start) / 1e6;
        const double cpuMs = threadCpuMs() - cpuStart;
        --depth_;
        if (type == QEvent::UpdateRequest)
            paintMs.push_back(ms);
        if (heaviest.size() < kKept || cpuMs > heaviest.back().cpuMs) {
            const char* typeName = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
            Stretch s{ms, cpuMs,
                      std::string(typeName ? typeName : "event") + " to " + cls
                          + (name.isEmpty() ? "" : " " + name.toStdString())};
            heaviest.insert(std::upper_bound(heaviest.begin(), heaviest.end(), s,
                                             [](const Stretch& a, const Stretch& b) { return a.cpuMs > b.cpuMs; }),
                            s);
            if (heaviest.size() > kKept)
                heaviest.pop_back();
        }
        return r;
    }

    void printHeaviest() const
    {
        std::printf("heaviest events (cpu / wall):");
        for (const Stretch& s : heaviest)
            std::printf("  %.1f / %.1f ms %s", s.cpuMs, s.ms, s.what.c_str());
        std::printf("\n");
    }

    std::vector<double> paintMs;  // each delivery of a window's update request: one repaint
    std::vector<Stretch> heaviest;

private:
    static constexpr size_t kKept = 5;
    int depth_ = 0;
};

// Notes the delivery time of every timer event of the watched timer, before the tick runs.
class TickRecorder : public QObject {
public:
    std::vector<qint64> deliveriesNs;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Timer)
            deliveriesNs.push_back(wall().nsecsElapsed());
        return QObject::eventFilter(watched, e);
    }
};

// What both benches start from: the program's application object (offscreen unless a platform
// is set), the run's length in seconds (the first argument, else the default), and the station
// switched on against the simulator with the main window shown. From then on every DCC packet
// the programmer takes is time-stamped in wall time.
class StationBench {
    struct OffscreenUnlessSet {
        OffscreenUnlessSet()
        {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    };

public:
    StationBench(int& argc, char** argv, int defaultSeconds)
        : app(argc, argv), seconds(argc > 1 ? std::max(1, std::atoi(argv[1])) : defaultSeconds)
    {
        sim.setAvailable({1});
        session = std::make_unique<Session>(folder.path());
        session->AppConfig().ComPort = 1;
        Form1 = new TForm1(*session);
        Form1->FormCreate(Form1);
        Form1->show();
        Form1->activateWindow();
        QApplication::processEvents();
        Form1->OpModeGo_ButtonClick(Form1->OpModeGo_Button);
        if (session->Station().StationOn() != 1)
            std::printf("station did not switch on\n");
        sim.programmer().clearLogs();
        sim.programmer().setLogObserver([this](const devsim::LogEntry& e) {
            if (e.kind == devsim::LogEntry::Kind::Frame && e.command() == kDccPacketCommand)
                packetsNs.push_back(wall().nsecsElapsed());
        });
    }
    ~StationBench()
    {
        sim.programmer().setLogObserver({});
        delete Form1;
        Form1 = nullptr;
        session.reset();
    }
    StationBench(const StationBench&) = delete;
    StationBench& operator=(const StationBench&) = delete;

    bool stationOn() const { return session->Station().StationOn() == 1; }

private:
    OffscreenUnlessSet platform_;

public:
    TimedApplication app;
    const int seconds;
    BenchProgramFolder folder;
    devsim::InProcessSim sim;
    std::unique_ptr<Session> session;
    std::vector<qint64> packetsNs;

private:
    static constexpr uint8_t kDccPacketCommand = 0x60;
};

// Runs the event loop for the bench's seconds; returns the times the station timer was delivered.
inline std::vector<qint64> runFor(StationBench& bench)
{
    QTimer& timer = bench.session->Station().DCC_Timer();
    TickRecorder recorder;
    timer.installEventFilter(&recorder);
    // A loop of its own: quitting the application would close the window, and the port with it.
    QEventLoop loop;
    QTimer::singleShot(bench.seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    timer.removeEventFilter(&recorder);
    return recorder.deliveriesNs;
}

// Lateness of each tick against the timer's own schedule: its start plus whole periods. The
// first delivery may itself be late, so the schedule is anchored at the earliest delivery
// relative to it. A tick more than a whole period late starts a new stretch of the schedule (the
// timer drops the periods it missed), and that tick counts as late by as much as it missed its
// due time in the old one.
struct TickFigures {
    std::vector<double> latenessMs;
    std::vector<double> intervalMs;
    int restarts = 0;
};

inline TickFigures tickFigures(const std::vector<qint64>& t, qint64 periodNs)
{
    TickFigures f;
    size_t begin = 0;
    qint64 nextDue = 0;  // in the schedule of the stretch before
    while (begin < t.size()) {
        size_t end = begin + 1;
        while (end < t.size() && t[end] - t[end - 1] < 2 * periodNs)
            ++end;
        qint64 anchor = t[begin];
        for (size_t i = begin; i < end; ++i)
            anchor = std::min(anchor, t[i] - qint64(i - begin) * periodNs);
        for (size_t i = begin; i < end; ++i) {
            qint64 late = t[i] - anchor - qint64(i - begin) * periodNs;
            if (i == begin && begin > 0)
                late = std::max(late, t[i] - nextDue);
            f.latenessMs.push_back(double(late) / 1e6);
        }
        nextDue = anchor + qint64(end - begin) * periodNs;
        if (end < t.size())
            ++f.restarts;
        begin = end;
    }
    for (size_t i = 1; i < t.size(); ++i)
        f.intervalMs.push_back(double(t[i] - t[i - 1]) / 1e6);
    return f;
}

inline double largestGapMs(const std::vector<qint64>& t)
{
    qint64 gap = 0;
    for (size_t i = 1; i < t.size(); ++i)
        gap = std::max(gap, t[i] - t[i - 1]);
    return double(gap) / 1e6;
}

// The lines both benches print about the ticks and the packets.
inline void printTicks(const std::vector<qint64>& deliveriesNs, const StationBench& station)
{
    const CommandStation& cs = station.session->Station();
    const TickFigures f = tickFigures(deliveriesNs, qint64(cs.DCC_Timer().interval()) * 1000000);
    std::printf("ticks %zu, packets sent %zu, station on %d, schedule restarts %d\n", deliveriesNs.size(),
                station.packetsNs.size(), cs.StationOn(), f.restarts);
    std::printf("tick lateness: p50 %.3f ms  p99 %.3f ms  max %.3f ms\n", percentile(f.latenessMs, 0.50),
                percentile(f.latenessMs, 0.99), maxOf(f.latenessMs));
    std::printf("tick interval: p1 %.3f ms  p50 %.3f ms  p99 %.3f ms\n", percentile(f.intervalMs, 0.01),
                percentile(f.intervalMs, 0.50), percentile(f.intervalMs, 0.99));
    std::printf("largest gap between packets: %.3f ms\n", largestGapMs(station.packetsNs));
}

} // namespace stationbench
