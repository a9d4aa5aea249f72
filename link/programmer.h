#pragma once
// Programmer: what the models ask of the programmer without knowing the link object behind it:
// service mode on the programming track (one CV, the bits of one, a byte write), the decoder
// link as a window that reads and writes its decoder itself sets it up (the handshake, the
// decoder's identity, blocks of its controller memory read). PROG is the program's one programmer;
// the tests put an in-memory one in its place. What an operation shows goes to callbacks its
// caller gives, so every caller keeps its own texts.
//
// Who uses it: the CV list operations of the decoder forms (T_BASIC_CVs::ReadCVList,
// WriteCVList), the PTV2 window's decoder side (T_PTV2_Decoder) and the single-CV panel
// (station/single_cv.h). The sound upload, the CV set transfer and the firmware update need the
// whole decoder link and take PROG.
//
// Writing a CV list in service mode has one home, WriteServiceCVs: the decoder forms' list
// write, the PTV2 window's write of what differs from the decoder and the single-CV panel are
// its callers, each with its options (CVListWrite) and its own words for each CV
// (CVListProgress).
#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// The choice of the programming page's "SCI Mode baudrate" group.
enum class SciBaud { Auto, B115200, B57600, B38400, B28800 };

// What a decoder link is set up with: the rate chosen on the programming page and the
// programmer's station time-out word, which a failed link gives back to the programmer.
struct LinkSettings {
    SciBaud baud;
    uint16_t dccTimeOut;   // ticks of 0.4096 ms
};

// One try of a decoder link: the PC line's rate and the link code the decoder takes in CV8.
struct LinkAttempt {
    const char* baud;
    uint8_t code;
};
// The tries of a rate choice, in order until one links (the automatic choice has three).
std::span<const LinkAttempt> LinkAttempts(SciBaud baud);

// What a linked decoder's identity tells the window that reads and writes it.
struct DecoderIdentity {
    int kind = 0;             // 1 for PTV2 and WZN Micro, 2 for a sound decoder
    int cvImageAddress = 0;   // where CV1 lies in the decoder's controller memory
    int cvCount = 0;          // number of CVs in the image
    QString line;             // the decoder's line as the programming page shows it
    QString name;             // the decoder's type name ("PTV2", "Quorix 16Mb", ...)
};

// One CV of a list written in service mode: its number (1..) and the value for it.
struct ServiceCV {
    int number;
    uint8_t value;
    // The decoder keeps it read-only: it belongs to the list (its number is checked with the
    // others) but is never written.
    bool readOnly = false;
};

// How a list is written; the callers differ in these and nothing else.
struct CVListWrite {
    std::vector<ServiceCV> cvs;   // in the order they go
    // Service mode begins with the programmer identified at 57600 baud (its failure frees the
    // station's switch-on button), or with the reset packet alone.
    bool identifyProgrammer = true;
    // The values the decoder holds, by CV number - 1: a CV that holds its value already is not
    // written. Empty: every CV is.
    std::span<const uint8_t> current;
    // The window repaints before each CV (the user's input is dropped meanwhile).
    bool pumpEachCV = false;
    // A failed write's text stays this long before the call returns.
    int pauseOnErrorMs = 0;
    // The station is stopped again once the list is done, written or not (not when service mode
    // could not begin).
    bool stationOffAfter = false;
};

// What a list write tells as it goes, each caller in its own words. Unset: nothing.
struct CVListProgress {
    using PerCV = std::function<void(int number, uint8_t value)>;
    std::function<void(int number)> refused;   // a CV service mode cannot address: nothing sent
    std::function<void()> started;             // service mode begun, before the first CV
    PerCV unchanged;                           // the decoder holds the value already
    PerCV writing;
    PerCV failed;                              // the decoder did not acknowledge it: the list ends
    PerCV written;
};

class Programmer {
public:
    virtual ~Programmer() = default;

    // A list operation's status line: the CV in hand, or why it stopped. paintNow: nothing else
    // paints the line before the call returns (the failed write's text, held for a second).
    using ListStatus = std::function<void(const QString& text, bool paintNow)>;

    // ---- service mode on the programming track; CVs by wire number (CV number - 1, 0..1023)
    static constexpr int kLastServiceCV = 1024;
    // The status text that refuses CV number, which service mode cannot address.
    static QString ServiceRangeText(int number);

    // The test station stopped (its stop ends with the link reset), then, when identify is set,
    // the programmer identified at 57600 baud, the reset packet that starts service mode and the
    // line purged. 0 / -1.
    virtual int BeginServiceMode(bool identify) = 0;
    // BeginServiceMode with the programmer identified: what every service-mode user but the
    // PTV2 window starts with.
    int EnterServiceMode() { return BeginServiceMode(true); }
    // The CV's value (after the reset packet), or -1.
    virtual int ReadCV(int cv) = 0;
    // The CV's eight bits, bit 0 first, in service mode already (no reset packet): the value,
    // or -1. A list reads its CVs so, one after the other.
    virtual int ReadCVBits(int cv) = 0;
    // 0 when the decoder acknowledged the write, else -1.
    virtual int WriteCVByte(int cv, uint8_t value) = 0;
    // value when the decoder acknowledged the write, else -1.
    int WriteCV(int cv, uint8_t value) { return WriteCVByte(cv, value) == 0 ? value : -1; }
    // The test station stopped.
    virtual void StationOff() = 0;
    // The hourglass while a list is handled.
    virtual void ShowBusy(bool on) = 0;

    // ---- the decoder link, for a window that reads and writes its decoder itself
    // Switches the programmer into a transparent link with the maker's decoder at one try (the
    // PC line's rate, the link code the decoder takes in CV8) and stops after the handshake,
    // telling its progress on the PTV2 window's line; dccTimeOut is the station time-out word a
    // failed link gives back to the programmer. 0 / -1.
    virtual int LinkDecoderHandshake(const QString& baud, uint8_t code, uint16_t dccTimeOut) = 0;
    // True while a decoder is linked and identified.
    virtual bool HasLinkedDecoder() = 0;
    // Reads and checks the linked decoder's information block and header page (the programming
    // page shows them). 1 with id filled, 0 when it failed.
    virtual int ReadDecoderIdentity(DecoderIdentity& id) = 0;
    // The decoder link is over (it is forgotten, and whoever shows it is told).
    virtual void EndDecoderLink() = 0;
    // Discards everything pending on the line in both directions.
    virtual void Purge() = 0;

    // ---- a linked decoder's controller memory, read in blocks of 1..256 bytes
    // 1 read / 0 not.
    virtual int ReadMemory(uint8_t* buf, uint16_t addr, int len) = 0;
};

// ShowBusy for the length of a scope, however it ends.
class BusyScope {
public:
    explicit BusyScope(Programmer& programmer) : programmer_(programmer) { programmer_.ShowBusy(true); }
    ~BusyScope() { programmer_.ShowBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    Programmer& programmer_;
};

// Writes the list: a list with a CV beyond 1024, which service mode cannot address, is refused
// before any traffic; then service mode begins and each CV goes in order until one fails. The
// port is held for the whole list. The number of CVs written; -1 when nothing was (the list
// refused, service mode not begun, the port held by another command); -2 when a write failed
// (those before it are written).
int WriteServiceCVs(Programmer& programmer, const CVListWrite& write, const CVListProgress& progress);
