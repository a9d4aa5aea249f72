#pragma once
// Programmer: what the windows and models ask of the programmer without knowing the link object
// behind it: one CV, a CV list, a block of a linked decoder's controller memory. PROG is the
// program's one programmer; what an operation shows goes to callbacks its caller gives, so
// every caller keeps its own texts.
//
// Writing a CV list in service mode has one home, WriteServiceCVs: the decoder forms' list
// write (PROG::WriteCVList), the PTV2 window's write of what differs from the decoder and the
// single-CV panel are its callers, each with its options (CVListWrite) and its own words for
// each CV (CVListProgress). It runs on a ServiceTrack: PROG itself, or a window's own calls
// that a test scripts.
#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class T_BASIC_CVs;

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

// The programming track as a list write uses it.
class ServiceTrack {
public:
    virtual ~ServiceTrack() = default;
    // The test station stopped (its stop ends with the link reset), then, when identify is set,
    // the programmer identified at 57600 baud, the reset packet that starts service mode and the
    // line purged. 0 / -1.
    virtual int BeginServiceMode(bool identify) = 0;
    // Writes the CV of wire number cv (CV number - 1): 0 when the decoder acknowledged it, else -1.
    virtual int WriteCVByte(int cv, uint8_t value) = 0;
    // The test station stopped.
    virtual void StationOff() = 0;
    // The hourglass while a list is handled.
    virtual void ShowBusy(bool on) = 0;
};

// ShowBusy for the length of a scope, however it ends.
class BusyScope {
public:
    explicit BusyScope(ServiceTrack& track) : track_(track) { track_.ShowBusy(true); }
    ~BusyScope() { track_.ShowBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    ServiceTrack& track_;
};

// Writes the list: a list with a CV beyond 1024, which service mode cannot address, is refused
// before any traffic; then service mode begins and each CV goes in order until one fails. The
// number of CVs written; -1 when nothing was (the list refused, service mode not begun, the
// port held by another command); -2 when a write failed (those before it are written).
int WriteServiceCVs(ServiceTrack& track, const CVListWrite& write, const CVListProgress& progress);

class Programmer : public ServiceTrack {
public:
    // A list operation's status line: the CV in hand, or why it stopped. paintNow: nothing else
    // paints the line before the call returns (the failed write's text, held for a second).
    using ListStatus = std::function<void(const QString& text, bool paintNow)>;

    // ---- service mode on the programming track; CVs by wire number (CV number - 1, 0..1023)
    // BeginServiceMode with the programmer identified: what every service-mode user starts with.
    virtual int EnterServiceMode() = 0;
    // The CV's value (after the reset packet), or -1.
    virtual int ReadCV(int cv) = 0;
    // value when the decoder acknowledged the write, else -1.
    virtual int WriteCV(int cv, uint8_t value) = 0;
    // Reads (writes) every defined CV of the list (the write skips read-only ones): the number
    // handled, or -1; values handled before a failure stay.
    virtual int ReadCVList(T_BASIC_CVs* list, const ListStatus& status) = 0;
    virtual int WriteCVList(T_BASIC_CVs* list, const ListStatus& status) = 0;

    // ---- a linked decoder's controller memory, blocks of 1..256 bytes
    // 1 read / 0 not.
    virtual int ReadMemory(uint8_t* buf, uint16_t addr, int len) = 0;
    // Loads, programs and reads back; flash programs by AND, so the page must be erased first.
    // 1 / 0.
    virtual int ProgramAndVerify(int length, uint16_t address, const uint8_t* data) = 0;
};
