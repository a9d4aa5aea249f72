#pragma once
// The test command station: switching it on and off, and the 50 ms timer that hands the
// programmer one DCC packet per tick (the one-shot queue first, then the accessory ring, then
// the locomotive refresh). It sends through the session's link and shows nothing itself: the
// station page follows its signals.
//
// Everything runs in the GUI thread; the link's commands block it as they always have.
#include <QObject>
#include <QTimer>

class PROG;
class T_Config;
class T_DCC_Queue;
class T_AccDecoders;
class T_Locs;

class CommandStation : public QObject {
    Q_OBJECT
public:
    static constexpr int TickMs = 50;

    // The packet sources and the configuration (its time-out word) are the session's; they
    // outlive the station.
    CommandStation(const T_Config& config, T_DCC_Queue& queue, T_AccDecoders& accessories, T_Locs& locs,
                   QObject* parent = nullptr);
    ~CommandStation() override;
    CommandStation(const CommandStation&) = delete;
    CommandStation& operator=(const CommandStation&) = delete;

    // The link the station sends through; without one it cannot switch on, and a tick that has
    // a packet switches it off.
    void setLink(PROG* link) { link_ = link; }

    // 1 while the station is on (its timer runs), 0 otherwise.
    int StationOn() const { return timer_.isActive() ? 1 : 0; }
    // The station's clock: 50 ms, precise, off while the station is off. Benches watch its
    // deliveries; switch the station through the methods below, not through the timer.
    QTimer& DCC_Timer() { return timer_; }
    const QTimer& DCC_Timer() const { return timer_; }

    // Switching on. Unless the timer already runs: purge the port and send the configured
    // time-out word (a link reset comes with it); then identify the programmer and move the
    // link to 57600 baud; then start the timer and emit switchedOn. 0, or -1 when a step failed
    // (the station stays as it was; nothing is shown).
    int SwitchOn();
    // Switching off, also before another subsystem takes the programming track or the decoder
    // link: the emergency stop of every locomotive (while the timer runs), the timer stopped,
    // switchedOff, and a link reset. Nothing goes on the wire before the reset: the stops wait
    // in the table for the refresh after the next switch-on.
    void StationOff();
    // The port went away under the station (closed or changed by the options): as StationOff,
    // the emergency stop only while the station is on, and without a word on the line, which is
    // gone.
    void PortLost();
    // While the timer runs: every locomotive in the table to emergency stop, then
    // emergencyStopped. Nothing otherwise.
    void EmergencyStop();

    // One tick: the next packet of the one-shot queue, else of the accessory ring, else of the
    // refresh, to the programmer; nothing when all three are empty. A tick that arrives while
    // another is inside its send, or while another port operation runs (a pump of that
    // operation delivered it), waits for the next one: taking a packet then would lose it. A
    // failed send stops the station (sendFailed) without a link reset.
    void Tick();

signals:
    // The station is on: the page shows it so and enables what needs it.
    void switchedOn();
    // Switched off (StationOff or PortLost): the page shows the station off, its locomotive and
    // accessory buttons disabled.
    void switchedOff();
    // A packet could not be sent and the station stopped: the page shows it off; the locomotive
    // and accessory buttons stay as they are.
    void sendFailed();
    // Every locomotive in the table holds its emergency stop.
    void emergencyStopped();

private:
    void stop();

    const T_Config& config_;
    T_DCC_Queue& queue_;
    T_AccDecoders& accessories_;
    T_Locs& locs_;
    PROG* link_ = nullptr;
    QTimer timer_;
    bool tickBusy_ = false;  // a tick is inside its send
};
