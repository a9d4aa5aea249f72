#pragma once
// The decoder behind the PTV2 window: setting up the decoder link over the rates chosen for
// decoder links, reading and checking the decoder's identity, reading its whole CV image in
// blocks, taking that image into the PTV2 list through the list's hooks, and writing back in
// service mode what the list holds and the decoder does not. It shows nothing itself: the
// window's three lines, its decoder buttons, its box and the hourglass follow its signals, and
// so do the few things the rest of the program does around a decoder link (the station stops
// before the link is set up, the decoder's identity is painted at once, the upload controls go
// when the link is lost).
//
// The programmer is handed to each operation: the window gives the program's link, a test an
// in-memory programmer.
#include <QObject>
#include <QString>
#include <cstdint>

#include "link/programmer.h"

class T_PTV2_CVs;

class T_PTV2_Decoder : public QObject {
    Q_OBJECT
public:
    // The window's lines this side writes: the decoder line, the read and the write status.
    enum class Line { UpInfo, ReadStatus, WriteStatus };

    // The decoder's CV image is read into a buffer of this size; a decoder announcing more
    // CVs is refused.
    static constexpr int kCVImageSize = 1000;
    // One block read carries its length in one byte.
    static constexpr int kReadChunk = 256;
    // The identity's kind of the decoders this window serves.
    static constexpr int kDecoderKind = 1;

    explicit T_PTV2_Decoder(T_PTV2_CVs& list);

    // The connection once the port is settled: a decoder linked already has its identity read
    // again (ShowDecoderInfo); otherwise the line says "Коннектимся.", the station stops, the
    // port is purged and ConnectAuto links with the settings given.
    void Connect(Programmer& programmer, const LinkSettings& settings);
    // ConnectAtBaud over the tries of the chosen rate until one succeeds. 0 / -1.
    int ConnectAuto(Programmer& programmer, const LinkSettings& settings);
    // Links at one rate (the handshake's progress on the window's line), then ShowDecoderInfo.
    // 0 / -1.
    int ConnectAtBaud(Programmer& programmer, const QString& baud, uint8_t code, uint16_t dccTimeOut);
    // Reads the linked decoder's identity and puts its line on the window; a PTV2 or WZN Micro
    // enables the decoder buttons (0), anything else does not (-1, also when nothing answers)
    // and the line says why: "Подключен декодер <name>: это не PTV2 и не WZN Micro".
    int ShowDecoderInfo(Programmer& programmer);
    // Says "Читаем N CVs" on status, checks the decoder's CV count against the image buffer
    // and the 64 KB of its controller, and reads the image in blocks of at most kReadChunk
    // bytes. 0; -1 when a read failed (ShowLinkLost); -2 for a count that cannot be right
    // (nothing read).
    int ReadCVImage(Programmer& programmer, const DecoderIdentity& id, uint8_t* image, Line status);
    // The link is gone: the programmer forgets the decoder, every decoder control says so.
    void ShowLinkLost(Programmer& programmer);
    // "Считать настройки": the decoder's image stored CV by CV through the hooks (CV29 first,
    // so the address is known short or long before CV1, CV17 and CV18 arrive), the CVs the
    // decoder does not use undefined, the list laid out again; the read status tells how it
    // went.
    void ReadCVs(Programmer& programmer);
    // "Записать настройки в декодер": reads what the decoder holds first (nothing is written
    // without it), then, with the decoder buttons off, writes in service mode each defined CV of
    // the decoder's image that is not read-only and differs from it, the write status telling
    // each CV. A CV the decoder does not acknowledge ends the write with the box of
    // messageWanted. The number of CVs written (the service-mode writes left the decoder link:
    // the window sets it up again), or -1 when the write did not go through.
    int WriteCVs(Programmer& programmer);

signals:
    // A line of the window shows text; paintNow: painted at once (the link keeps the event
    // loop waiting while it works).
    void lineChanged(T_PTV2_Decoder::Line line, const QString& text, bool paintNow);
    // The read and write buttons: on only for a linked PTV2 or WZN Micro.
    void decoderButtonsEnabled(bool on);
    // A long operation runs: the hourglass while on.
    void busy(bool on);
    // The programming track is about to serve the decoder link: the station stops first (the
    // stop leaves the programmer in its command mode).
    void stationStopWanted();
    // The link has just shown the decoder's identity: the windows that show it paint now.
    void decoderIdentified();
    // The decoder link is lost: what needs it is disabled, text says why.
    void decoderLinkLost(const QString& text);
    // A box with text and caption (one OK button).
    void messageWanted(const QString& text, const QString& caption);

private:
    T_PTV2_CVs& list_;
};
