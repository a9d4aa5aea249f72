#pragma once
// Message pumps for long port operations, and the guard that keeps port operations from
// interleaving when a pump lets a handler run in the middle of one.
class QEvent;

namespace platform {

// Tells the pumps which pointer moves are drags (a button held), which they drop as input. The
// window layer installs it with the application; until then no move counts as input.
void setDragTest(bool (*isDrag)(const QEvent* e));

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
// (one command calling another) are allowed. When an outermost operation that pumped ends,
// input that arrived during it is dropped, so a click made while the port was busy never acts
// later; a short operation that never pumped (a station tick) leaves the user's input alone.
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

// Held while a modal window runs its own event loop: a modal box opened by a handler that a
// pump delivered must still take the user's answer, so the pump's input filter rests meanwhile.
// The loop counts as a pump for PortOperation: a command started from it while another runs
// is refused.
class ModalLoopScope {
public:
    ModalLoopScope();
    ~ModalLoopScope();
    ModalLoopScope(const ModalLoopScope&) = delete;
    ModalLoopScope& operator=(const ModalLoopScope&) = delete;
};

// Kept by Application::notify around every delivery. A close request the window system
// delivers comes straight from the event loop; one that arrives inside another event's handler
// is the program's own close() (Qt routes a top-level window's close() through the window
// system too), which a pump must not drop.
class DeliveryScope {
public:
    DeliveryScope();
    ~DeliveryScope();
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;
};

// For tests that stand in for the window system: while held, deliveries count as coming
// straight from the innermost pump's event loop.
class WindowSystemDelivery {
public:
    WindowSystemDelivery();
    ~WindowSystemDelivery();
    WindowSystemDelivery(const WindowSystemDelivery&) = delete;
    WindowSystemDelivery& operator=(const WindowSystemDelivery&) = delete;
private:
    int saved_;
};

} // namespace platform
