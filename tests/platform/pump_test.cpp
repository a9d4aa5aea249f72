#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <vector>

#include "platform/pump.h"
#include "support/input_events.h"

using namespace platform;
using testsupport::postClick;
using testsupport::postSpontaneous;

namespace {

class Recorder : public QWidget {
public:
    std::vector<QEvent::Type> seen;
    bool saw(QEvent::Type t) const { return std::find(seen.begin(), seen.end(), t) != seen.end(); }
protected:
    bool event(QEvent* e) override
    {
        seen.push_back(e->type());
        return QWidget::event(e);
    }
};

QMouseEvent* mouse(QEvent::Type t, Qt::MouseButtons held)
{
    return new QMouseEvent(t, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, held, Qt::NoModifier);
}

struct Kind {
    const char* name;
    std::function<QEvent*()> make;
    bool spontaneous;
    bool deliveredInMode1;
};

const QEvent::Type kCustom = QEvent::Type(QEvent::User + 7);

const Kind kKinds[] = {
    {"press", [] { return mouse(QEvent::MouseButtonPress, Qt::LeftButton); }, true, false},
    {"release", [] { return mouse(QEvent::MouseButtonRelease, Qt::NoButton); }, true, false},
    {"double click", [] { return mouse(QEvent::MouseButtonDblClick, Qt::LeftButton); }, true, false},
    {"drag move", [] { return mouse(QEvent::MouseMove, Qt::LeftButton); }, true, false},
    {"hover move", [] { return mouse(QEvent::MouseMove, Qt::NoButton); }, true, true},
    {"non-client press", [] { return mouse(QEvent::NonClientAreaMouseButtonPress, Qt::LeftButton); }, true, false},
    {"wheel", [] { return new QWheelEvent(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120),
                                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false); },
     true, false},
    {"key press", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"); }, true, false},
    {"key release", [] { return new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"); }, true, false},
    {"system key", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier); }, true, false},
    {"shortcut override", [] { return new QKeyEvent(QEvent::ShortcutOverride, Qt::Key_S, Qt::ControlModifier); }, true, false},
    {"context menu", [] { return new QContextMenuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5)); }, true, false},
    {"close request", [] { return new QCloseEvent; }, true, false},
    {"program's own close", [] { return new QCloseEvent; }, false, true},
    {"posted event", [] { return new QEvent(kCustom); }, false, true},
};

} // namespace

TEST(Pump, Mode1DropsInputForGoodAndDeliversTheRest)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Recorder r;
        r.setMouseTracking(true);
        r.show();
        QCoreApplication::processEvents();
        r.seen.clear();
        QEvent* e = k.make();
        const QEvent::Type type = e->type();
        if (k.spontaneous)
            postSpontaneous(&r, e);
        else
            QCoreApplication::postEvent(&r, e);
        EXPECT_EQ(pumpMessages(1), 0);
        EXPECT_EQ(r.saw(type), k.deliveredInMode1);
        pumpAllMessages();
        EXPECT_EQ(r.saw(type), k.deliveredInMode1) << "dropped input never arrives later";
    }
}

TEST(Pump, WindowCannotBeClosedByTheUserDuringMode1)
{
    QWidget w;
    w.show();
    QCoreApplication::processEvents();
    ASSERT_NE(w.windowHandle(), nullptr);

    // Title-bar button or Alt+F4: the window system asks the window to close.
    postSpontaneous(w.windowHandle(), new QCloseEvent);
    pumpMessages(1);
    pumpAllMessages();
    EXPECT_TRUE(w.isVisible());

    // The program may still close it from something the pump delivers.
    QTimer::singleShot(0, &w, [&] { w.close(); });
    pumpMessages(1);
    EXPECT_FALSE(w.isVisible());

    // Outside a port operation the same request closes it.
    w.show();
    QCoreApplication::processEvents();
    postSpontaneous(w.windowHandle(), new QCloseEvent);
    pumpAllMessages();
    EXPECT_FALSE(w.isVisible());
}

TEST(Pump, Mode0AndPumpAllDeliverInput)
{
    for (int pass = 0; pass < 2; ++pass) {
        Recorder r;
        r.show();
        postSpontaneous(&r, mouse(QEvent::MouseButtonPress, Qt::LeftButton));
        postSpontaneous(&r, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        if (pass == 0)
            pumpMessages(0);
        else
            pumpAllMessages();
        EXPECT_TRUE(r.saw(QEvent::MouseButtonPress));
        EXPECT_TRUE(r.saw(QEvent::KeyPress));
    }
}

TEST(Pump, TimersAndPaintRunInMode1ButNotInOtherModes)
{
    Recorder r;
    r.resize(40, 40);
    r.show();
    QCoreApplication::processEvents();
    const int id = r.startTimer(0);
    r.seen.clear();
    r.update();
    pumpMessages(1);
    EXPECT_TRUE(r.saw(QEvent::Timer));
    EXPECT_TRUE(r.saw(QEvent::Paint));

    r.seen.clear();
    QCoreApplication::postEvent(&r, new QEvent(kCustom));
    postSpontaneous(&r, mouse(QEvent::MouseButtonPress, Qt::LeftButton));
    pumpMessages(2);
    EXPECT_FALSE(r.saw(QEvent::Timer));
    EXPECT_FALSE(r.saw(QEvent::MouseButtonPress));
    EXPECT_TRUE(r.saw(kCustom));
    r.killTimer(id);
}

TEST(Pump, ClickDuringAPortOperationNeverActs)
{
    QPushButton button(QStringLiteral("Старт"));
    button.resize(80, 30);
    button.show();
    QCoreApplication::processEvents();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });

    // The helper's click is a real one when nothing is busy.
    postClick(&button);
    pumpAllMessages();
    ASSERT_EQ(clicks, 1);

    {
        PortOperation op;
        ASSERT_TRUE(op);
        postClick(&button);
        pumpMessages(1);  // the pump inside a long loop
        EXPECT_EQ(clicks, 1);
        postClick(&button);  // queued while the port is busy and no pump runs
    }
    pumpAllMessages();
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.isDown());
}

TEST(Pump, ClickDuringAShortOperationThatNeverPumpedIsKept)
{
    // A station tick is a port operation too, but it shows no busy program: a click made
    // while its packet goes out (the emergency stop) must still act afterwards.
    QPushButton button(QStringLiteral("СТОП"));
    button.resize(80, 30);
    button.show();
    QCoreApplication::processEvents();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    {
        PortOperation tick;
        ASSERT_TRUE(tick);
        postClick(&button);
    }
    pumpAllMessages();
    EXPECT_EQ(clicks, 1);
}

TEST(Pump, OperationsNestDirectlyButNotThroughAPump)
{
    EXPECT_FALSE(portBusy());
    int granted = 0, refused = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        timer.stop();
        PortOperation op;
        (op ? granted : refused)++;
    });
    {
        PortOperation outer;
        ASSERT_TRUE(outer);
        {
            PortOperation inner;
            EXPECT_TRUE(inner) << "one command calling another";
            EXPECT_TRUE(portBusy());
        }
        EXPECT_TRUE(portBusy());
        timer.start();
        pumpMessages(1);
        EXPECT_EQ(refused, 1);
        timer.start();
        pumpAllMessages();
        EXPECT_EQ(refused, 2);
        EXPECT_EQ(granted, 0);
        EXPECT_TRUE(portBusy()) << "a refused operation leaves the running one alone";
    }
    EXPECT_FALSE(portBusy());

    // Without a running operation a pump may start one, and that one may nest directly.
    timer.start();
    pumpAllMessages();
    EXPECT_EQ(granted, 1);
    EXPECT_FALSE(portBusy());
}

TEST(Pump, ModalWindowOpenedFromAPumpTakesInput)
{
    QPushButton button(QStringLiteral("OK"));
    button.resize(80, 30);
    button.show();
    QCoreApplication::processEvents();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    QTimer::singleShot(0, [&] {
        ModalLoopScope modal;  // what dialogs.cpp holds around a modal loop
        postClick(&button);
        QCoreApplication::processEvents();
    });
    pumpMessages(1);
    EXPECT_EQ(clicks, 1);
}

TEST(Pump, ModalLoopInsideAnOperationRefusesAnotherOne)
{
    PortOperation outer;
    ASSERT_TRUE(outer);
    {
        ModalLoopScope modal;
        PortOperation fromTheBox;
        EXPECT_FALSE(fromTheBox);
    }
    PortOperation direct;
    EXPECT_TRUE(direct);
}
