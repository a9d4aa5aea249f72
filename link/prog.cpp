#include "link/prog.h"

#include <QDir>
#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "platform/convert.h"
#include "platform/cp1251.h"
#include "platform/pump.h"

namespace {

// Programmer frames: command, total length, payload.
constexpr uint8_t kPing = 0x7A;
constexpr uint8_t kDccPacket = 0x60;
constexpr uint8_t kDccTimeOut = 0x61;
constexpr uint8_t kIdentify = 0x99;
constexpr uint8_t kBaudSwitch = 0x91;

// One-byte answers of the programmer.
constexpr uint8_t kAccepted = 'b';
constexpr uint8_t kAlive = 'c';

QString systemText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

PROG::PROG(int comPort)
{
    Connected = 0;
    DecoderLinked = 0;
    OpenPort(comPort);
    BaseDir = QDir::currentPath();
}

bool PROG::PortUsable() const
{
    return hPort && hPort->isOpen();
}

void PROG::Purge()
{
    // Not in the middle of another command's wait for its answer.
    platform::PortOperation op;
    if (op && PortUsable())
        hPort->purge();
}

bool PROG::ReadAnswer(uint8_t* buf, int n, int timeoutMs, bool purgeOnTimeout)
{
    if (!PortUsable() || n <= 0) {
        LastError = systemText(EBADF);
        return false;
    }
    const platform::ReadResult r = hPort->read(buf, static_cast<size_t>(n), timeoutMs);
    if (r.status == platform::IoStatus::Ok)
        return true;
    LastError = systemText(r.status == platform::IoStatus::Timeout ? ETIMEDOUT : EIO);
    if (purgeOnTimeout)
        Purge();
    return false;
}

void PROG::OpenPort(int comPort)
{
    platform::PortOperation op;
    if (!op)
        return;
    if (comPort == 0)
        return;
    const QString name = QStringLiteral("COM%1").arg(comPort);

    // Our own handle would keep an exclusive open from succeeding. A decoder linked through it
    // is not linked through the new one, whose break sends any programmer back to its commands.
    if (PortUsable())
        hPort->close();
    EndDecoderLink();
    hPort = platform::makeSerialPort();
    std::string error;
    if (!hPort->open(name.toStdString(), &error)) {
        LastError = QString::fromStdString(error);
        Message(QStringLiteral("Не возможно открыть последовательный порт ") + name
                    + QStringLiteral("\nвозможно он занят другой программой"),
                QStringLiteral("ОШИБКА"));
        Connected = 0;
        ShowConnected(false);
        return;
    }
    if (!hPort->setLine(19200, 1)) {
        LastError = systemText(EINVAL);
        hPort->close();
        Connected = 0;
        ShowConnected(false);
        return;
    }
    hPort->purge();
    // A programmer that goes away under the open port (an adapter unplugged, the simulator
    // ended) is shown as a port that failed to open, so that nothing offers commands on a dead
    // line or keeps an old answer on show.
    hPort->setLostHandler([this] {
        if (!Connected)
            return;
        ClosePort();
        ShowConnected(false);
    });
    Connected = 1;
    // A break first: a programmer left in a decoder link goes back to its command mode.
    hPort->setBreak(true);
    platform::clock().sleepMs(kBreakMs);
    hPort->setBreak(false);
    ShowConnected(true);
}

void PROG::ShowConnected(bool on)
{
    if (on) {
        ShowProgrammerText(QString());
    } else {
        // No decoder is reached without a port: its link ends, and its upload controls with it.
        EndDecoderLink();
        EnableDecoderControls(false);
        emit stationLost();
        ShowProgrammerText(QStringLiteral("для оперций с декодерами необходимо открыть COM порт"));
    }
    emit enabledChanged(LinkField::PortControls, on);
}

void PROG::ShowProgrammerText(const QString& text)
{
    emit textChanged(LinkField::ProgrammerText, text);
    emit paintRequested(LinkField::ProgrammerText);
}

void PROG::ShowBaud(const QString& text)
{
    emit textChanged(LinkField::Baud, text);
}

// The decoder line a connection shows is kept too: a window that reads the decoder itself is
// given it with the identity.
void PROG::Show(LinkField field, const QString& text)
{
    if (field == LinkField::UpInfo)
        DecoderLine = text;
    emit textChanged(field, text);
}

void PROG::Append(LinkField field, const QString& text)
{
    if (field == LinkField::UpInfo)
        DecoderLine += text;
    emit textAppended(field, text);
}

void PROG::EnableDecoderControls(bool on)
{
    emit enabledChanged(LinkField::DecoderControls, on);
}

void PROG::EndDecoderLink()
{
    const bool wasLinked = DecoderLinked == 1;
    DecoderLinked = 0;
    if (wasLinked)
        emit decoderLinkEnded();
}

void PROG::Message(const QString& text, const QString& caption)
{
    emit message(text, caption);
}

bool PROG::Ask(const QString& text, const QString& caption)
{
    bool yes = false;
    emit question(text, caption, &yes);
    return yes;
}

void PROG::ClosePort()
{
    if (hPort)
        hPort->close();
    Connected = 0;
    EndDecoderLink();
}

bool PROG::Write(const uint8_t* data, int n)
{
    platform::PortOperation op;
    if (!op || !PortUsable() || n < 0 || (!data && n > 0))
        return false;
    if (hPort->write(data, static_cast<size_t>(n), kWriteTimeoutMs) == platform::IoStatus::Ok)
        return true;
    LastError = systemText(EIO);
    return false;
}

bool PROG::ReadByte(uint8_t* out)
{
    uint8_t dummy = 0;
    if (!out)
        out = &dummy;
    *out = 0xEE;
    platform::PortOperation op;
    if (!op)
        return false;
    return ReadAnswer(out, 1, kReadByteTimeoutMs);
}

int PROG::SetBaud(const QString& text)
{
    platform::PortOperation op;
    if (!op)
        return -1;
    const int baud = platform::StrToIntDef(text, 0);
    const int stopBits = baud > 20000 ? 2 : 1;
    if (PortUsable() && baud > 0 && hPort->setLine(baud, stopBits)) {
        ShowBaud(text);
        return 0;
    }
    LastError = systemText(EINVAL);
    ClosePort();
    ShowConnected(false);
    return -1;
}

void PROG::ResetLink()
{
    platform::PortOperation op;
    if (!op)
        return;
    EndDecoderLink();
    EnableDecoderControls(false);
    if (PortUsable())
        hPort->setBreak(true);
    platform::clock().sleepMs(kBreakMs);
    if (PortUsable())
        hPort->setBreak(false);
    platform::clock().sleepMs(kBreakMs);
    SetBaud(QStringLiteral("19200"));
}

int PROG::Ping()
{
    platform::PortOperation op;
    if (!op)
        return -1;
    static const uint8_t frame[] = {kPing, 0x02};
    Purge();
    for (int i = 0; i < kPingTries; ++i) {
        uint8_t answer = 0xFF;
        Write(frame, sizeof frame);
        if (ReadAnswer(&answer, 1, kPingTimeoutMs) && answer == kAlive) {
            Purge();
            return 0;
        }
    }
    ShowProgrammerText(QStringLiteral("Нет связи с программатором"));
    Purge();
    return -1;
}

int PROG::SendDCCPacket(const uint8_t* packet, uint8_t n)
{
    platform::PortOperation op;
    if (!op || (!packet && n > 0) || n > 253)
        return -1;
    if (Ping() != 0)
        return -1;
    Purge();
    uint8_t frame[256];
    frame[0] = kDccPacket;
    frame[1] = static_cast<uint8_t>(n + 2);
    for (int i = 0; i < n; ++i)
        frame[2 + i] = packet[i];
    uint8_t answer = 0xFF;
    Write(frame, n + 2);
    if (!ReadAnswer(&answer, 1, kAnswerTimeoutMs))
        return -1;
    return answer == kAccepted ? 0 : -1;
}

int PROG::IdentifyProgrammer(QString* name, uint8_t* verMajor, uint8_t* verMinor, const QString& baud)
{
    platform::PortOperation op;
    if (!op)
        return -1;
    // One byte more than the longest good answer: a 33rd byte means the zero never came.
    uint8_t answer[kIdentifyMax + 1];
    std::memset(answer, 0xFF, sizeof answer);
    Purge();
    if (Ping() != 0)
        return -1;
    static const uint8_t frame[] = {kIdentify, 0x02};
    Write(frame, sizeof frame);

    int stored = 0;
    for (;;) {
        if (!ReadAnswer(&answer[stored], 1, kAnswerTimeoutMs)) {
            ShowProgrammerText(QStringLiteral("Не опознан"));
            return -1;
        }
        ++stored;
        if (stored == kIdentifyMax + 1) {
            ShowProgrammerText(QStringLiteral("Не опознан 2"));
            Purge();
            return -1;
        }
        // The two version bytes may be zero; only a zero after them ends the answer.
        if (stored >= 3 && answer[stored - 1] == 0)
            break;
    }
    Purge();

    const uint8_t major = answer[0];
    const uint8_t minor = answer[1];
    const QString text = platform::fromCp1251(reinterpret_cast<const char*>(answer + 2), stored - 3);
    if (verMajor)
        *verMajor = major;
    if (verMinor)
        *verMinor = minor;
    if (name)
        *name = text;
    ShowProgrammerText(text + QStringLiteral("   Ver ") + QString::number(major) + QLatin1Char('.')
                       + QString::number(minor));

    if (text.toUpper().contains(QStringLiteral("ZE ZOZI 2"))) {
        if (SetProgrammerBaud(baud) != 0)
            return -1;
    }
    return 0;
}

int PROG::SetProgrammerBaud(const QString& baud)
{
    platform::PortOperation op;
    if (!op || Connected != 1)
        return -1;
    // Tested in this order, the last match winning.
    static const struct { const char* text; uint8_t code; } codes[] = {
        {"115200", 15}, {"57600", 14}, {"38400", 13}, {"28800", 12}, {"19200", 11},
    };
    int code = -1;
    for (const auto& c : codes)
        if (baud.contains(QLatin1String(c.text)))
            code = c.code;
    if (code < 0)
        return -1;

    if (Ping() != 0)
        return -1;
    Purge();
    const uint8_t frame[] = {kBaudSwitch, 0x03, static_cast<uint8_t>(code)};
    uint8_t answer = 0xFF;
    Write(frame, sizeof frame);
    // The programmer answers at the old rate; no purge here, the next ping starts with one.
    if (!ReadAnswer(&answer, 1, kBaudAnswerTimeoutMs, false) || answer != kAlive)
        return -1;
    SetBaud(baud);
    return Ping() == 0 ? 0 : -1;
}

int PROG::SendDccTimeOut(uint16_t timeOut)
{
    platform::PortOperation op;
    if (!op)
        return -1;
    ResetLink();
    static const uint8_t resetPacket[] = {0x00, 0x00};
    if (SendDCCPacket(resetPacket, sizeof resetPacket) != 0)
        return -1;
    if (Ping() != 0)
        return -1;
    const uint8_t frame[] = {kDccTimeOut, 0x04, static_cast<uint8_t>(timeOut >> 8),
                             static_cast<uint8_t>(timeOut & 0xFF)};
    uint8_t answer = 0xFF;
    Write(frame, sizeof frame);
    if (!ReadAnswer(&answer, 1, kAnswerTimeoutMs))
        return -1;
    return answer == kAccepted ? 0 : -1;
}
