#pragma once
// Message pumps for long port operations, and the guard that keeps port operations from
// interleaving when a pump lets a handler run in the middle of one.
namespace platform {

// Delivers pending events once. Mode 0 delivers all of them. Mode 1 drops every spontaneous
// input event (mouse buttons including double clicks, wheel, keys, context menu, close
// requests) and delivers paint, timer and posted events, so windows repaint while the user
// cannot start anything. Any other mode drops input and delivers nothing else the user caused.
// Dropped input is never delivered later. Returns 0.
int pumpMessages(int mode);

// Delivers every pending event, input included.
void pumpAllMessages();

// Held for the length of one port operation. A second operation started from inside a pump
// of the first (a timer or handler that a pump delivered) is refused: the guard then converts
// to false and the caller must give up without touching the port. Operations nested directly
// (one command calling another) are allowed. When the outermost operation ends, input that
// arrived during it is dropped, so a click made while the port was busy never acts later.
class PortOperation {
public:
    PortOperation();
    ~PortOperation();
    PortOperation(const PortOperation&) = delete;
    PortOperation& operator=(const PortOperation&) = delete;
    explicit operator bool() const { return granted_; }
private:
    bool granted_ = false;
};

bool portBusy();

} // namespace platform
