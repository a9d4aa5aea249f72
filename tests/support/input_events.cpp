#include "support/input_events.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include "platform/pump.h"
#include <memory>

namespace testsupport {

void postSpontaneous(QObject* receiver, QEvent* e)
{
    // A posted event loses its spontaneous mark when it is sent, so the queue carries a call
    // that delivers the event the way the window system's queue does: marked, and through the
    // application's notify() and its event filters.
    QPointer<QObject> target(receiver);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [target, e] {
            std::unique_ptr<QEvent> owned(e);
            if (!target)
                return;
            QSpontaneKeyEvent::setSpontaneous(e);
            platform::WindowSystemDelivery fromTheLoop;
            QCoreApplication::instance()->notify(target, e);
        },
        Qt::QueuedConnection);
}

void postClick(QWidget* w, QPoint pos)
{
    if (pos == QPoint(-1, -1))
        pos = w->rect().center();
    const QPointF local(pos);
    const QPointF global(w->mapToGlobal(pos));
    postSpontaneous(w, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                       Qt::LeftButton, Qt::NoModifier));
    postSpontaneous(w, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                       Qt::NoButton, Qt::NoModifier));
}

void postKey(QWidget* w, int key, Qt::KeyboardModifiers mods)
{
    postSpontaneous(w, new QKeyEvent(QEvent::KeyPress, key, mods));
    postSpontaneous(w, new QKeyEvent(QEvent::KeyRelease, key, mods));
}

} // namespace testsupport
