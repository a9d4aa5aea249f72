#include "platform/pump.h"

#include <QCoreApplication>
#include <QEvent>
#include <exception>
#include <vector>

namespace platform {

namespace {

enum class Filter {
    None,        // deliver everything
    Input,       // drop what the user does, deliver the rest
    Everything,  // drop what the user does and the timers' ticks
};

// Whether a pointer move is a drag (a button held): the window system's events tell, and the
// UI layer says how to read them. Without it no move counts as input.
bool (*dragTest)(const QEvent*) = nullptr;

// What the user does with mouse, keyboard, touch and pen. Shortcuts are included whatever
// their origin: Qt matches them before the key event itself is sent, so dropping only the
// key would let an accelerator through.
bool isUserInput(const QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseMove:
        // Hovering is harmless; moving with a button held is a drag.
        return dragTest && dragTest(e);
    default:
        return false;
    }
}

} // namespace

void setDragTest(bool (*isDrag)(const QEvent* e))
{
    dragTest = isDrag;
}

namespace {

struct Level {
    Filter filter;
    int depth;  // delivery depth when the pump began
};

std::vector<Level> filters;  // innermost last
int deliveryDepth = 0;

// The window system's close request (title bar, Alt+F4), delivered by the event loop itself;
// the program's own close() arrives inside a handler and still works.
bool isCloseRequest(const QEvent* e)
{
    return e->type() == QEvent::Close && e->spontaneous()
        && deliveryDepth <= filters.back().depth + 1;
}
int pumpDepth = 0;
int operationDepth = 0;
int operationPumpDepth = 0;  // pump depth at which the outermost operation began
bool operationPumped = false;  // the running operation let a filtered pump run

class PumpFilter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (filters.empty())
            return false;
        switch (filters.back().filter) {
        case Filter::None:
            return false;
        case Filter::Input:
            return isUserInput(e) || isCloseRequest(e);
        case Filter::Everything:
            return isUserInput(e) || isCloseRequest(e) || e->type() == QEvent::Timer;
        }
        return false;
    }
};

PumpFilter* filterObject()
{
    static PumpFilter* f = new PumpFilter;  // lives for the process, like the application
    return f;
}

void popFilter()
{
    filters.pop_back();
    if (filters.empty())
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(filterObject());
}

// One filtered pass over the pending events.
class PumpScope {
public:
    explicit PumpScope(Filter f)
    {
        // Installed last means asked first, ahead of any filter installed since.
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(filterObject());
        filters.push_back({f, deliveryDepth});
        ++pumpDepth;
    }
    ~PumpScope()
    {
        --pumpDepth;
        popFilter();
    }
    PumpScope(const PumpScope&) = delete;
    PumpScope& operator=(const PumpScope&) = delete;
};

void runPump(Filter f)
{
    if (!QCoreApplication::instance())
        return;
    PumpScope scope(f);
    if (operationDepth > 0 && f != Filter::None)
        operationPumped = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

int pumpMessages(int mode)
{
    runPump(mode == 0 ? Filter::None : mode == 1 ? Filter::Input : Filter::Everything);
    return 0;
}

void pumpAllMessages()
{
    runPump(Filter::None);
}

PortOperation::PortOperation()
{
    // Busy and called from something a pump of the running operation delivered: refuse, so
    // that two commands never interleave their frames on the line.
    if (operationDepth > 0 && pumpDepth > operationPumpDepth)
        return;
    if (operationDepth == 0)
        operationPumpDepth = pumpDepth;
    ++operationDepth;
    granted_ = true;
}

PortOperation::~PortOperation()
{
    if (!granted_)
        return;
    if (--operationDepth > 0)
        return;
    // A long operation (one that pumped while it ran) showed the user a busy program: clicks
    // and keys that queued up meanwhile must not act now. A short one, such as a station tick,
    // keeps them: the user's emergency stop must not be lost because a packet was going out.
    const bool pumped = operationPumped;
    operationPumped = false;
    if (pumped && std::uncaught_exceptions() == 0)
        pumpMessages(1);
}

bool portBusy()
{
    return operationDepth > 0;
}

// A modal loop delivers events like a pump: an operation started from it while another runs
// is refused the same way.
ModalLoopScope::ModalLoopScope()
{
    filters.push_back({Filter::None, deliveryDepth});
    ++pumpDepth;
}

ModalLoopScope::~ModalLoopScope()
{
    --pumpDepth;
    popFilter();
}

DeliveryScope::DeliveryScope()
{
    ++deliveryDepth;
}

DeliveryScope::~DeliveryScope()
{
    --deliveryDepth;
}

WindowSystemDelivery::WindowSystemDelivery()
    : saved_(deliveryDepth)
{
    deliveryDepth = filters.empty() ? 0 : filters.back().depth;
}

WindowSystemDelivery::~WindowSystemDelivery()
{
    deliveryDepth = saved_;
}

} // namespace platform
