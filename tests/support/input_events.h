#pragma once
// Input as the window system delivers it: queued, and marked spontaneous, so that it takes the
// same road through the application (pump filters included) as a real click or key.
#include <QEvent>
#include <QPoint>

class QObject;
class QWidget;

namespace testsupport {

// Queues e (taken over) for receiver as a spontaneous event, in order with posted events.
void postSpontaneous(QObject* receiver, QEvent* e);

// Queues a left-button press and release at pos (the widget's centre by default).
void postClick(QWidget* w, QPoint pos = QPoint(-1, -1));

// Queues a key press and release.
void postKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);

} // namespace testsupport
