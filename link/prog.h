#pragma once
// PROG: the one link object through which everything said over the COM port goes.
// (Public surface fixed here so that the frame, the options dialog and the station can be
// written against it; the link's own work fills in the rest.)
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/serial_port.h"

class PROG {
public:
    PROG();

    int Connected = 0;       // 1 while the COM port is open
    int DecoderLinked = 0;   // 1 while a decoder is linked and identified
    std::unique_ptr<platform::SerialPort> hPort;  // the port; open exactly while Connected

    int StopRequest = 0;     // set by "Stop Test"
    uint8_t LoopRunning = 0;
    QString BaseDir;         // the current folder at construction
    uint8_t LinkId = 0;
    QString ProgrammerName;
    uint8_t ProgrammerVerMajor = 0;
    uint8_t ProgrammerVerMinor = 0;

    // Opens "COM" + AppConfig.ComPort (nothing at all when it is 0) and reports a failure.
    void OpenPort();
    // Closes the port handle; Connected = 0. Shows nothing.
    void ClosePort();
    void ShowConnected(bool on);

    bool Write(const uint8_t* data, int n);
    bool ReadByte(uint8_t* out);
    int SetBaud(const QString& text);
    void ResetLink();
    int Ping();
    int SendDCCPacket(const uint8_t* packet, uint8_t n);
    int IdentifyProgrammer(QString* name, uint8_t* verMajor, uint8_t* verMinor, const QString& baud);
    int SetProgrammerBaud(const QString& baud);
    int SendDccTimeOut();

    // Decoder controls of the main window (enabled while a decoder is linked).
    void EnableDecoderControls(bool on);

    // The system's text for the last failed port operation; kept, never shown.
    QString LastError;

    // Time limits of the programmer commands, in milliseconds.
    static constexpr int kWriteTimeoutMs = 3000;
    static constexpr int kReadByteTimeoutMs = 5000;
    static constexpr int kPingTimeoutMs = 100;
    static constexpr int kPingTries = 20;
    static constexpr int kAnswerTimeoutMs = 1000;
    static constexpr int kBaudAnswerTimeoutMs = 100;
    static constexpr int kBreakMs = 200;
    // The longest identify answer: version (2 bytes), name, its zero byte.
    static constexpr int kIdentifyMax = 32;

private:
    // Discards everything pending on the line (no-op without an open port).
    void Purge();
    // Reads n answer bytes into buf within timeoutMs; true only when all n came. On a time-out
    // (or a dead port) the line is purged when purgeOnTimeout is set.
    bool ReadAnswer(uint8_t* buf, int n, int timeoutMs, bool purgeOnTimeout = true);
    bool PortUsable() const;
    // The main window's texts touched by the link (nothing without a main window).
    void ShowProgrammerText(const QString& text);
    void ShowBaud(const QString& text);
};
