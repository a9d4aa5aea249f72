#include "platform/qt_serial_port.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

#include "platform/clock.h"
#include "platform/port_list.h"
#include "platform/pump.h"

namespace platform {

namespace {

class QtSerialPort : public SerialPort {
public:
    QtSerialPort()
    {
        QObject::connect(&port_, &QSerialPort::errorOccurred, &port_,
                         [this](QSerialPort::SerialPortError e) { noticeError(e); });
    }

    bool open(const std::string& comName, std::string* error) override
    {
        close();
        const QString path = resolvePort(QString::fromStdString(comName));
        if (path.isEmpty()) {
            setError(error, comName + ": no such port");
            return false;
        }
        // Open the device by its canonical name: Qt's lock file is named after it, so the same
        // device reached through a link and directly is still opened only once.
        const QFileInfo info(path);
        const QString device = info.canonicalFilePath().isEmpty() ? path : info.canonicalFilePath();
        port_.setPortName(device);
        baud_ = 19200;
        stopBits_ = 1;
        // Set before open so that the very first line the device sees is the programmer's.
        port_.setBaudRate(baud_);
        port_.setDataBits(QSerialPort::Data8);
        port_.setParity(QSerialPort::NoParity);
        port_.setStopBits(stopBits_ == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        if (!port_.open(QIODevice::ReadWrite)) {
            setError(error, port_.errorString().toStdString());
            port_.clearError();
            return false;
        }
        dropModemLines();
        return true;
    }

    void close() override
    {
        ++session_;  // a loss noticed before is no longer news
        lost_ = false;
        if (port_.isOpen())
            port_.close();
        port_.clearError();
    }

    void setLostHandler(std::function<void()> handler) override { lostHandler_ = std::move(handler); }

    bool isOpen() const override { return port_.isOpen(); }

    bool setLine(int baud, int stopBits) override
    {
        if (!port_.isOpen() || baud <= 0 || (stopBits != 1 && stopBits != 2))
            return false;
        const auto stops = stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop;
        // Each setter is applied at once, even with an unchanged value. The order keeps the
        // half-way state from looking like a link reset to a peer watching the line: leaving
        // 19200 changes the rate first, returning to 19200 changes the stop bits first.
        bool ok;
        if (baud == 19200) {
            ok = port_.setStopBits(stops);
            ok = port_.setBaudRate(baud) && ok;
        } else {
            ok = port_.setBaudRate(baud);
            ok = port_.setStopBits(stops) && ok;
        }
        if (!ok) {
            port_.clearError();
            return false;
        }
        // Some drivers raise the modem lines again on a settings change.
        dropModemLines();
        baud_ = baud;
        stopBits_ = stopBits;
        return true;
    }

    int baud() const override { return baud_; }
    int stopBits() const override { return stopBits_; }

    bool setBreak(bool on) override
    {
        if (!port_.isOpen())
            return false;
        const bool ok = port_.setBreakEnabled(on);
        if (!ok)
            port_.clearError();
        return ok;
    }

    void purge() override
    {
        if (!port_.isOpen())
            return;
        port_.clear(QSerialPort::AllDirections);
        port_.clearError();
    }

    IoStatus write(const uint8_t* data, size_t n, int timeoutMs) override
    {
        if (!port_.isOpen() || (n > 0 && data == nullptr))
            return IoStatus::Failed;
        if (n == 0)
            return IoStatus::Ok;
        const int64_t deadline = clock().nowMs() + std::max(timeoutMs, 0);
        if (port_.write(reinterpret_cast<const char*>(data), qint64(n)) != qint64(n)) {
            port_.clearError();
            return IoStatus::Failed;
        }
        while (port_.bytesToWrite() > 0) {
            const int64_t left = deadline - clock().nowMs();
            if (left <= 0)
                return IoStatus::Timeout;
            if (!port_.waitForBytesWritten(int(left))) {
                if (!waitTimedOut())
                    return IoStatus::Failed;
            }
        }
        return IoStatus::Ok;
    }

    ReadResult read(uint8_t* buf, size_t n, int timeoutMs) override
    {
        ReadResult result;
        if (!port_.isOpen() || (n > 0 && buf == nullptr))
            return result;
        const int64_t deadline = clock().nowMs() + std::max(timeoutMs, 0);
        for (;;) {
            const qint64 got = port_.read(reinterpret_cast<char*>(buf + result.count),
                                          qint64(n - result.count));
            if (got < 0) {
                port_.clearError();
                result.status = IoStatus::Failed;
                return result;
            }
            result.count += size_t(got);
            if (result.count == n) {
                result.status = IoStatus::Ok;
                return result;
            }
            const int64_t left = deadline - clock().nowMs();
            if (left <= 0) {
                result.status = IoStatus::Timeout;
                return result;
            }
            if (!port_.waitForReadyRead(int(left)) && !waitTimedOut()) {
                result.status = IoStatus::Failed;
                return result;
            }
        }
    }

private:
    static constexpr int kLostRetryMs = 20;

    // A device that goes away hangs its line up: every read ends at once, and Qt reports an
    // error for it on every turn of the event loop for as long as the port stays open. So the
    // port closes itself from the event loop straight away, and its user hears of it once no
    // command is using the port.
    void noticeError(QSerialPort::SerialPortError e)
    {
        if (e != QSerialPort::ReadError && e != QSerialPort::WriteError && e != QSerialPort::ResourceError)
            return;
        if (lost_ || !port_.isOpen() || !lineHungUp(e))
            return;
        lost_ = true;
        const int session = session_;
        QTimer::singleShot(0, &port_, [this, session] {
            if (session != session_)
                return;
            port_.close();
            port_.clearError();
            tellLost(session);
        });
    }

    void tellLost(int session)
    {
        if (session != session_)
            return;
        if (portBusy()) {
            QTimer::singleShot(kLostRetryMs, &port_, [this, session] { tellLost(session); });
            return;
        }
        if (lostHandler_)
            lostHandler_();
    }

    // True when the device behind the port has gone, not merely one read or write failed.
    bool lineHungUp(QSerialPort::SerialPortError e) const
    {
#ifdef Q_OS_UNIX
        (void)e;
        pollfd p {int(port_.handle()), POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
        return e == QSerialPort::ResourceError;
#endif
    }

    static void setError(std::string* error, const std::string& text)
    {
        if (error)
            *error = text;
    }

    // A wait that returned false: true when it merely ran out of time (the port is fine).
    bool waitTimedOut()
    {
        const auto e = port_.error();
        port_.clearError();
        return port_.isOpen() && (e == QSerialPort::TimeoutError || e == QSerialPort::NoError);
    }

    // DTR and RTS off. A pseudo-terminal has no modem lines and refuses these calls
    // ("inappropriate ioctl"); that does not make the port unusable, so failures are ignored.
    void dropModemLines()
    {
        port_.setDataTerminalReady(false);
        port_.setRequestToSend(false);
        port_.clearError();
    }

    QSerialPort port_;
    int baud_ = 19200;
    int stopBits_ = 1;
    std::function<void()> lostHandler_;
    bool lost_ = false;
    int session_ = 0;  // counts closes, so that a late notice of an earlier session is dropped
};

} // namespace

std::unique_ptr<SerialPort> makeQtSerialPort()
{
    return std::make_unique<QtSerialPort>();
}

} // namespace platform
