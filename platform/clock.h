#pragma once
// One clock for every sleep, deadline and time stamp of the program. The real clock follows
// the steady system clock; the simulator installs a virtual one so that time-outs cost no
// wall time in tests. It also tells the calendar's local date and time, for the stamps a user
// reads in file names, so that those are fixed in tests too.
#include <QDateTime>
#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary fixed start; never goes backwards.
    virtual int64_t nowMs() = 0;
    // Blocks (or, for a virtual clock, advances time) for ms milliseconds.
    virtual void sleepMs(int ms) = 0;
    // The local date and time now; the system's unless a clock keeps its own calendar.
    virtual QDateTime localDateTime() { return QDateTime::currentDateTime(); }
};

// The clock in force. Never null: the real clock unless a test or the simulator set another.
Clock& clock();
// Installs c (not owned) as the clock in force; nullptr restores the real clock.
void setClock(Clock* c);
// The real clock itself, for code that runs in wall time whatever clock is in force
// (the simulator on a pseudo-terminal).
Clock& wallClock();

// A clock that moves only when told to: sleepMs() advances it at once. Its calendar moves with
// it, from a fixed local date and time at its start unless told another.
class VirtualClock : public Clock {
public:
    int64_t nowMs() override { return now_; }
    void sleepMs(int ms) override { if (ms > 0) now_ += ms; }
    void advanceTo(int64_t t) { if (t > now_) now_ = t; }
    QDateTime localDateTime() override { return calendarStart_.addMSecs(now_); }
    // Makes the calendar read t now.
    void setLocalDateTime(const QDateTime& t) { calendarStart_ = t.addMSecs(-now_); }
private:
    int64_t now_ = 0;
    QDateTime calendarStart_{QDate(2024, 1, 15), QTime(12, 0)};
};

} // namespace platform
