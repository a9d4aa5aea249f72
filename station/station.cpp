/*
 * Runs the test command station: a precise 50 ms QTimer whose Tick sends one DCC packet per
 * timeout, taken from the one-shot queue, else the accessory ring, else the locomotive refresh,
 * through the PROG link given by setLink. SwitchOn prepares the link and starts the timer;
 * StationOff and PortLost stop every locomotive, stop the timer and signal the page.
 */
#include "station/station.h"

#include <QScopedValueRollback>

#include "app/config.h"
#include "link/prog.h"
#include "platform/pump.h"
#include "station/acc_decoders.h"
#include "station/locs.h"

CommandStation::CommandStation(const T_Config& config, T_DCC_Queue& queue, T_AccDecoders& accessories,
                               T_Locs& locs, QObject* parent)
    : QObject(parent), config_(config), queue_(queue), accessories_(accessories), locs_(locs)
{
    timer_.setObjectName(QStringLiteral("DCC_Timer"));
    timer_.setInterval(TickMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &CommandStation::Tick);
}

CommandStation::~CommandStation() = default;

// ------------------------------------------------------------------------------ switching

int CommandStation::SwitchOn()
{
    if (!link_)
        return -1;
    // A SwitchOn while already running skips the purge and the time-out word but still identifies
    // the programmer.
    if (!timer_.isActive()) {
        if (link_->hPort && link_->hPort->isOpen())
            link_->hPort->purge();
        // Without the programmer's time-out word the station must not run: the programmer
        // would not stop the track when the packet stream ends.
        if (link_->SendDccTimeOut(config_.DccTimeOut) != 0)
            return -1;
    }
    if (link_->IdentifyProgrammer(&link_->ProgrammerName, &link_->ProgrammerVerMajor, &link_->ProgrammerVerMinor,
                                  QStringLiteral("57600"))
        != 0)
        return -1;
    timer_.start();
    emit switchedOn();
    return 0;
}

void CommandStation::StationOff()
{
    // EmergencyStop acts only while the timer runs, so it must come before stop().
    EmergencyStop();
    stop();
    emit switchedOff();
    if (link_)
        link_->ResetLink();
}

void CommandStation::PortLost()
{
    EmergencyStop();
    stop();
    emit switchedOff();
}

void CommandStation::EmergencyStop()
{
    if (!timer_.isActive())
        return;
    locs_.StopAll();
    emit emergencyStopped();
}

void CommandStation::stop()
{
    timer_.stop();
}

// ------------------------------------------------------------------------------ the tick

void CommandStation::Tick()
{
    if (tickBusy_ || platform::portBusy())
        return;
    // Restores tickBusy_ to false on every return below.
    QScopedValueRollback<bool> busy(tickBusy_, true);

    T_DCC_Buffer bytes = {};
    int n = queue_.Pop(bytes);
    if (n <= 0)
        n = accessories_.GetNextPacket(bytes);
    if (n <= 0)
        n = locs_.NextRefreshPacket(bytes);
    // An empty packet is never put on the wire: nothing goes out this tick instead.
    if (n <= 0 || n > T_DCC_Packet::MaxBytes)
        return;
    // A null link with a packet in hand stops the station like a failed send; the packet taken is
    // not put back.
    if (!link_ || link_->SendDCCPacket(bytes, static_cast<uint8_t>(n)) == -1) {
        stop();
        emit sendFailed();
    }
}
