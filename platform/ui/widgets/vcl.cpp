#include "platform/ui/widgets/vcl.h"

#include "platform/cp1251.h"
#include "platform/ui/guard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

namespace vcl {

QColor toQColor(TColor c)
{
    if (c & 0x80000000u) {
        const QPalette pal = QApplication::palette();
        switch (c & 0xFF) {
        case 0x0F: return pal.color(QPalette::Button);     // clBtnFace
        case 0x05: return pal.color(QPalette::Base);       // clWindow
        case 0x08: return pal.color(QPalette::Text);       // clWindowText
        case 0x12: return pal.color(QPalette::ButtonText); // clBtnText
        case 0x0D: return pal.color(QPalette::Highlight);  // clHighlight
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

TColor fromQColor(const QColor& c)
{
    return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}

int virtualKey(const QKeyEvent* e)
{
    const int k = e->key();
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return keypad ? 96 + (k - Qt::Key_0) : '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

char keyChar(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Delete: return 0; // a key, not a character
    default: break;
    }
    const QString t = e->text();
    return t.isEmpty() ? char(0) : typedChar(t.at(0));
}

char typedChar(QChar ch)
{
    if (ch.unicode() < 0x80)
        return char(ch.unicode());
    const QByteArray b = platform::toCp1251(QString(ch));
    return b.isEmpty() ? '?' : b.at(0);
}

namespace {

bool within(const QWidget* w, const QWidget* ancestor)
{
    for (; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

// One filter object per hooked widget and event kind; it is a child of the widget and so
// dies with it.
class KeyHook : public QObject {
public:
    enum Kind { Press, Down, Up };
    KeyHook(QWidget* w, Kind kind) : QObject(w), kind_(kind) { w->installEventFilter(this); }
    std::function<void(char&)> press;
    std::function<void(int&)> down;
    std::function<void(int)> up;

protected:
    bool eventFilter(QObject* o, QEvent* ev) override
    {
        if (kind_ == Up && ev->type() == QEvent::KeyRelease) {
            auto* ke = static_cast<QKeyEvent*>(ev);
            if (ke->isAutoRepeat())
                return false;
            const int key = virtualKey(ke);
            platform::guarded([&] { up(key); });
            return false;
        }
        if (ev->type() != QEvent::KeyPress || ev == resent_)
            return false;
        auto* ke = static_cast<QKeyEvent*>(ev);
        if (kind_ == Down) {
            int key = virtualKey(ke);
            if (key == 0)
                return false;
            platform::guarded([&] { down(key); });
            return key == 0;
        }
        if (kind_ != Press)
            return false;
        const char original = keyChar(ke);
        if (original == 0)
            return false;
        char key = original;
        platform::guarded([&] { press(key); });
        if (key == 0)
            return true;
        if (key != original) {
            // Type the replacement instead of the original character.
            const QString text = platform::fromCp1251(QByteArray(1, key));
            QKeyEvent replacement(QEvent::KeyPress, 0, ke->modifiers(), text);
            resent_ = &replacement;
            QCoreApplication::sendEvent(o, &replacement);
            resent_ = nullptr;
            return true;
        }
        return false;
    }

private:
    Kind kind_;
    QEvent* resent_ = nullptr;
};

class MouseUpHook : public QObject {
public:
    MouseUpHook(QWidget* w, std::function<void(Qt::MouseButton, int, int)> fn)
        : QObject(w), fn_(std::move(fn)) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* ev) override
    {
        if (ev->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(ev);
            auto* w = static_cast<QWidget*>(o);
            const QPoint p = me->position().toPoint();
            if (w->rect().contains(p))
                platform::guarded([&] { fn_(me->button(), p.x(), p.y()); });
        }
        return false;
    }

private:
    std::function<void(Qt::MouseButton, int, int)> fn_;
};

// Lives on the aligned control (so it goes with it) and watches the parent's size.
class AlignHook : public QObject {
public:
    AlignHook(QWidget* w, Align align) : QObject(w), control_(w), align_(align)
    {
        w->parentWidget()->installEventFilter(this);
        // A parent not yet shown has no size of its own yet: it gets one, and so a resize
        // event, when it is laid out for the first time.
        if (w->parentWidget()->isVisible())
            apply();
    }

    void apply()
    {
        const QSize room = control_->parentWidget()->size();
        const int h = control_->height();
        switch (align_) {
        case Align::Top: control_->setGeometry(0, 0, room.width(), h); break;
        case Align::Bottom: control_->setGeometry(0, room.height() - h, room.width(), h); break;
        case Align::Client: control_->setGeometry(0, 0, room.width(), room.height()); break;
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* ev) override
    {
        if (ev->type() == QEvent::Resize)
            apply();
        return false;
    }

private:
    QWidget* control_;
    Align align_;
};

} // namespace

void setAlign(QWidget* w, Align align)
{
    if (w && w->parentWidget())
        new AlignHook(w, align);
}

void onExit(QWidget* w, std::function<void()> fn)
{
    QPointer<QWidget> self(w);
    QObject::connect(qApp, &QApplication::focusChanged, w,
                     [self, fn = std::move(fn)](QWidget* old, QWidget* now) {
                         if (!self || !old || !now || !within(old, self) || within(now, self))
                             return;
                         if (now->window() != self->window())
                             return;
                         platform::guarded(fn);
                     });
}

void onKeyPress(QWidget* w, std::function<void(char&)> fn)
{
    auto* h = new KeyHook(w, KeyHook::Press);
    h->press = std::move(fn);
}

void onKeyDown(QWidget* w, std::function<void(int&)> fn)
{
    auto* h = new KeyHook(w, KeyHook::Down);
    h->down = std::move(fn);
}

void onKeyUp(QWidget* w, std::function<void(int)> fn)
{
    auto* h = new KeyHook(w, KeyHook::Up);
    h->up = std::move(fn);
}

void onMouseUp(QWidget* w, std::function<void(Qt::MouseButton, int, int)> fn)
{
    new MouseUpHook(w, std::move(fn));
}

void onClick(QAbstractButton* b, std::function<void()> fn)
{
    if (qobject_cast<QRadioButton*>(b)) {
        QObject::connect(b, &QAbstractButton::toggled, b, [fn = std::move(fn)](bool on) {
            if (on)
                platform::guarded(fn);
        });
    } else if (b->isCheckable()) {
        QObject::connect(b, &QAbstractButton::toggled, b,
                         [fn = std::move(fn)](bool) { platform::guarded(fn); });
    } else {
        QObject::connect(b, &QAbstractButton::clicked, b,
                         [fn = std::move(fn)](bool) { platform::guarded(fn); });
    }
}

void setChecked(QAbstractButton* b, bool checked)
{
    // QAbstractButton emits toggled only on a real change, which is what onClick listens to.
    if (b)
        b->setChecked(checked);
}

} // namespace vcl
