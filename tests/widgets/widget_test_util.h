#pragma once
// Synthesized input for the widget tests: key and mouse events sent straight to a widget, and
// a shown, active window so that focus moves work offscreen.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace wt {

inline void key(QWidget* w, int k, const QString& text = {}, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, m, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, m, text);
    QApplication::sendEvent(w, &release);
}

// Types one character into whatever has the focus under w (the widget itself or its editor).
inline void type(QWidget* w, QChar c)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    const int k = c.isDigit() ? Qt::Key_0 + (c.unicode() - '0')
                : c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : 0;
    key(target, k, QString(c));
}

inline void mouse(QWidget* w, QEvent::Type type, QPoint local,
                  Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                  : type == QEvent::MouseMove ? Qt::MouseButtons(Qt::LeftButton)
                                                               : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)),
                  type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    QApplication::processEvents();
}

} // namespace wt
