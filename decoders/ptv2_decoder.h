#pragma once
// The decoder behind the PTV2 window: setting up the decoder link over the rates chosen for
// decoder links, reading and checking the decoder's identity, reading its whole CV image in
// blocks, and taking that image into the PTV2 list through the list's hooks. It shows nothing
// itself: the window's three lines, its decoder buttons and the hourglass follow its signals,
// and so do the few things the rest of the program does around a decoder link (the station
// stops before the link is set up, the decoder's identity is painted at once, the upload
// controls go when the link is lost).
//
// The link is handed to each operation (T_PTV2_Link): the window gives the program's link, a
// test a scripted decoder.
#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

class T_PTV2_CVs;

// What the PTV2 window's decoder side needs of the link, one call per operation; each answers
// as the link object does.
class T_PTV2_Link {
public:
    // What the decoder's identity gives the window.
    struct Identity {
        int kind = 0;             // 1 for PTV2 and WZN Micro, 2 for a sound decoder
        int cvImageAddress = 0;   // where CV1 lies in the decoder's controller memory
        int cvCount = 0;          // number of CVs in the image
        QString line;             // the decoder's line as the link shows it
        QString name;             // the decoder's type name ("PTV2", "Quorix 16Mb", ...)
    };
    // One try of a decoder link: the PC line's rate and the link code the decoder takes.
    struct Attempt {
        QString baud;
        uint8_t code;
    };

    virtual ~T_PTV2_Link() = default;

    // True while a decoder is linked and identified.
    virtual bool decoderLinked() = 0;
    // The decoder link is gone.
    virtual void forgetDecoder() = 0;
    // The tries of the rate chosen for decoder links, in order until one links.
    virtual std::vector<Attempt> linkAttempts() = 0;
    // Sets up the decoder link at a rate with its link code, its progress texts going to the
    // PTV2 window's line; stops after the handshake (the window reads the decoder itself).
    // 0 linked, -1 not.
    virtual int linkDecoder(const QString& baud, uint8_t code) = 0;
    // Reads and checks the linked decoder's information block and header page. 1 with id
    // filled, 0 when it failed.
    virtual int connectDecoder(Identity& id) = 0;
    // Reads n (1..256) bytes of the decoder's controller memory at address. 0 / -1.
    virtual int readDecoderMemory(int address, uint8_t* buffer, int n) = 0;
    // Puts the programmer into service mode for the CV writes. 0 / -1.
    virtual int resetServiceMode() = 0;
    // Writes CV index + 1 in service mode. 0 / -1.
    virtual int writeDecoderCV(int index, uint8_t value) = 0;
    // Discards whatever is pending on the port.
    virtual void purgePort() = 0;
};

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
    // port is purged and ConnectAuto links.
    void Connect(T_PTV2_Link& link);
    // ConnectAtBaud over the chosen rate's tries until one succeeds. 0 / -1.
    int ConnectAuto(T_PTV2_Link& link);
    // Links at one rate, then ShowDecoderInfo. 0 / -1.
    int ConnectAtBaud(T_PTV2_Link& link, const QString& baud, uint8_t code);
    // Reads the linked decoder's identity and puts its line on the window; a PTV2 or WZN Micro
    // enables the decoder buttons (0), anything else does not (-1, also when nothing answers)
    // and the line says why: "Подключен декодер <name>: это не PTV2 и не WZN Micro".
    int ShowDecoderInfo(T_PTV2_Link& link);
    // Says "Читаем N CVs" on status, checks the decoder's CV count against the image buffer
    // and the 64 KB of its controller, and reads the image in blocks of at most kReadChunk
    // bytes. 0; -1 when a read failed (ShowLinkLost); -2 for a count that cannot be right
    // (nothing read).
    int ReadCVImage(T_PTV2_Link& link, const T_PTV2_Link::Identity& id, uint8_t* image, Line status);
    // The link is gone: the link forgets the decoder, every decoder control says so.
    void ShowLinkLost(T_PTV2_Link& link);
    // "Считать настройки": the decoder's image stored CV by CV through the hooks (CV29 first,
    // so the address is known short or long before CV1, CV17 and CV18 arrive), the CVs the
    // decoder does not use undefined, the list laid out again; the read status tells how it
    // went.
    void ReadCVs(T_PTV2_Link& link);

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

private:
    T_PTV2_CVs& list_;
};
