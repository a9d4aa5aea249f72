#pragma once
// PROG: the one link object through which everything said over the COM port goes.
//
// It is one class, as the link is one object, but its work is split by capability into files of
// their own: prog.cpp holds the port and the programmer's own commands; the decoder commands,
// service mode, the decoder link set-up, the firmware and loader upload and the sound upload each
// get theirs (decoder_commands.cpp, service_mode.cpp, link_setup.cpp, firmware_upload.cpp,
// sound_upload.cpp). What they read and check lives beside them as plain code over bytes
// (decoder_info, firmware_file). The link never reads the settings or touches a window: its
// caller hands it the port number and the time-out word, and what it shows goes to the
// installed LinkView (link/link_view.h). The main window's side lives in prog_form.cpp (its
// LinkView) and main_form_link.cpp (its link handlers).
#include <QString>
#include <cstdint>
#include <memory>

#include "link/link_view.h"
#include "platform/serial_port.h"

class PROG {
public:
    // Opens COM<comPort> at once (nothing at all for 0).
    explicit PROG(int comPort);

    // The window that shows the link; a test installs a recording view. Null: nothing is shown.
    static inline LinkView* View = nullptr;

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

    // Opens "COM" + comPort (nothing at all when it is 0) and reports a failure.
    void OpenPort(int comPort);
    // Closes the port handle; Connected = 0. Shows nothing.
    void ClosePort();
    // Shows the port open or closed; a closed port also ends the decoder link.
    void ShowConnected(bool on);

    bool Write(const uint8_t* data, int n);
    bool ReadByte(uint8_t* out);
    int SetBaud(const QString& text);
    void ResetLink();
    int Ping();
    int SendDCCPacket(const uint8_t* packet, uint8_t n);
    int IdentifyProgrammer(QString* name, uint8_t* verMajor, uint8_t* verMinor, const QString& baud);
    int SetProgrammerBaud(const QString& baud);
    // Resets the link, then gives the programmer the time-out word (ticks of 0.4096 ms) after
    // which it stops the track when no packet comes.
    int SendDccTimeOut(uint16_t timeOut);

    // The controls that need a linked decoder.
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
    void ShowProgrammerText(const QString& text);
    void ShowBaud(const QString& text);
};
