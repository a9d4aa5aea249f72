/*
 * vclClassName names a control by the first class it casts to. All drag state sits in one State
 * object: the registered targets with their handlers, the source, the press point, the threshold
 * and the pending and started flags. beginDragAt marks a drag pending and installs State as an
 * application event filter, which feeds mouse moves, releases and Escape to moveTo, releaseAt and
 * cancel. Passing the threshold makes the drag running, with the source grabbing the mouse and an
 * override cursor that each target's answer changes; every ending goes through endDrag, which
 * undoes both and removes the filter.
 */
#include "platform/ui/widgets/drag_manager.h"

#include "platform/ui/guard.h"
#include "platform/ui/widgets/check_list_box.h"
#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/mask_edit.h"
#include "platform/ui/widgets/paint_box.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/track_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <map>

QString vclClassName(const QObject* o)
{
    if (!o)
        return {};
    // Most derived first: our controls, then the Qt classes they stand for.
    if (qobject_cast<const Panel*>(o)) return QStringLiteral("TPanel");
    if (qobject_cast<const StringGrid*>(o)) return QStringLiteral("TStringGrid");
    if (qobject_cast<const CheckListBox*>(o)) return QStringLiteral("TCheckListBox");
    if (qobject_cast<const ComboBox*>(o)) return QStringLiteral("TComboBox");
    if (qobject_cast<const TrackBar*>(o)) return QStringLiteral("TTrackBar");
    if (qobject_cast<const MaskEdit*>(o)) return QStringLiteral("TMaskEdit");
    if (qobject_cast<const PaintBox*>(o)) return QStringLiteral("TPaintBox");
    if (qobject_cast<const QListWidget*>(o)) return QStringLiteral("TListBox");
    if (qobject_cast<const QLineEdit*>(o)) return QStringLiteral("TEdit");
    if (qobject_cast<const QLabel*>(o)) return QStringLiteral("TLabel");
    if (qobject_cast<const QCheckBox*>(o)) return QStringLiteral("TCheckBox");
    if (qobject_cast<const QRadioButton*>(o)) return QStringLiteral("TRadioButton");
    if (qobject_cast<const QPushButton*>(o)) return QStringLiteral("TButton");
    if (qobject_cast<const QToolButton*>(o)) return QStringLiteral("TSpeedButton");
    if (qobject_cast<const QGroupBox*>(o)) return QStringLiteral("TGroupBox");
    if (qobject_cast<const QPlainTextEdit*>(o)) return QStringLiteral("TMemo");
    if (qobject_cast<const QScrollArea*>(o)) return QStringLiteral("TScrollBox");
    return QString::fromLatin1(o->metaObject()->className());
}

namespace DragManager {
namespace {

struct Target {
    OverFn over;
    DropFn drop;
};

// A QObject so that it can filter events and own the connections that drop destroyed targets.
class State : public QObject {
public:
    std::map<const QWidget*, Target> targets;
    // A QPointer, so a source deleted during the drag reads as null and moveTo then ends the drag.
    QPointer<QWidget> source;
    QPoint start;
    int threshold = 1;
    bool pending = false;
    bool started = false;
    bool filtering = false;

    void startFiltering()
    {
        if (!filtering && qApp) {
            qApp->installEventFilter(this);
            filtering = true;
        }
    }
    void stopFiltering()
    {
        if (filtering && qApp)
            qApp->removeEventFilter(this);
        filtering = false;
    }

protected:
    bool eventFilter(QObject*, QEvent* ev) override
    {
        if (!pending)
            return false;
        switch (ev->type()) {
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(ev);
            if (!(me->buttons() & Qt::LeftButton) && !started) {
                // The button went up somewhere we did not see: nothing to drag any more.
                cancel();
                return false;
            }
            // Moves are consumed only once the drag runs; below the threshold the widgets still
            // receive them.
            return moveTo(me->globalPosition().toPoint());
        }
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(ev);
            const bool wasStarted = started;
            releaseAt(me->globalPosition().toPoint());
            // A finished drag is not also a click on the source.
            return wasStarted;
        }
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Escape) {
                const bool wasStarted = started;
                cancel();
                // Escape is swallowed only from a running drag; a pending one ends and the key
                // still reaches the focused widget.
                return wasStarted;
            }
            return false;
        default:
            return false;
        }
    }
};

State& state()
{
    static State* s = new State; // lives for the run; never destroyed after QApplication
    return *s;
}

void endDrag()
{
    State& s = state();
    // The grab and the cursor exist only after startRunning, so only then are they undone.
    if (s.started) {
        if (s.source)
            s.source->releaseMouse();
        QApplication::restoreOverrideCursor();
    }
    s.pending = false;
    s.started = false;
    s.source = nullptr;
    s.stopFiltering();
}

// Asks target whether it accepts the source at pos.
bool asks(QWidget* target, QPoint globalPos)
{
    State& s = state();
    auto it = s.targets.find(target);
    if (it == s.targets.end() || !it->second.over)
        return false;
    const QPoint p = target->mapFromGlobal(globalPos);
    bool accept = true;
    // The handler and source are copied first, so the handler may replace or remove its own
    // registration while it runs.
    OverFn over = it->second.over;
    QWidget* src = s.source;
    platform::guarded([&] { over(src, p.x(), p.y(), accept); });
    return accept;
}

void startRunning()
{
    State& s = state();
    s.started = true;
    if (s.source)
        s.source->grabMouse();
    // Forbidden until a target accepts; moveTo switches it on every move.
    QApplication::setOverrideCursor(Qt::ForbiddenCursor);
}

} // namespace

void setTarget(QWidget* target, OverFn over, DropFn drop)
{
    if (!target)
        return;
    State& s = state();
    // destroyed is connected only on the first registration, so registering again adds no second
    // connection.
    const bool fresh = s.targets.find(target) == s.targets.end();
    s.targets[target] = Target{std::move(over), std::move(drop)};
    if (fresh)
        QObject::connect(target, &QObject::destroyed, &s,
                         [target] { state().targets.erase(target); });
}

void removeTarget(QWidget* target)
{
    state().targets.erase(target);
}

bool isTarget(const QWidget* w)
{
    return state().targets.count(w) != 0;
}

void beginDrag(QWidget* source, bool immediate, int threshold)
{
    beginDragAt(source, QCursor::pos(), immediate, threshold);
}

void beginDragAt(QWidget* source, QPoint globalPressPos, bool immediate, int threshold)
{
    State& s = state();
    if (!source || s.pending)
        return;
    s.source = source;
    s.start = globalPressPos;
    // A negative threshold counts as 0, so any one-pixel move starts the drag.
    s.threshold = threshold < 0 ? 0 : threshold;
    s.pending = true;
    s.started = false;
    s.startFiltering();
    if (immediate)
        startRunning();
}

bool dragging() { return state().pending; }
bool running() { return state().pending && state().started; }
QWidget* source() { return state().pending ? state().source.data() : nullptr; }

QWidget* targetAt(QPoint globalPos)
{
    State& s = state();
    for (QWidget* w = QApplication::widgetAt(globalPos); w; w = w->parentWidget()) {
        // Reaching the source ends the search, so a target that contains the source is not found
        // while the mouse is over the source.
        if (w == s.source)
            return nullptr;
        if (s.targets.count(w))
            return w;
    }
    return nullptr;
}

bool moveTo(QPoint globalPos)
{
    State& s = state();
    if (!s.pending)
        return false;
    if (!s.source) {
        endDrag();
        return false;
    }
    if (!s.started) {
        const QPoint d = globalPos - s.start;
        // With threshold 1 and a press at (100, 100), a move to (101, 100) stays pending and one
        // to (102, 100) starts the drag.
        if (qAbs(d.x()) <= s.threshold && qAbs(d.y()) <= s.threshold)
            return false;
        startRunning();
    }
    QWidget* t = targetAt(globalPos);
    const bool ok = t && asks(t, globalPos);
    // The over handler may have ended the drag, which already restored the cursor.
    if (s.pending && s.started)
        QApplication::changeOverrideCursor(ok ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    return true;
}

bool releaseAt(QPoint globalPos)
{
    State& s = state();
    if (!s.pending)
        return false;
    // A release before the threshold is a plain click: no drop, and the filter lets the release
    // through.
    if (!s.started || !s.source) {
        endDrag();
        return false;
    }
    QWidget* t = targetAt(globalPos);
    QPointer<QWidget> src = s.source;
    // The target is asked once more, so its answer at the release point decides.
    if (!t || !asks(t, globalPos) || !src) {
        endDrag();
        return false;
    }
    auto it = s.targets.find(t);
    // Looked up again, since the over handler may have removed the registration.
    DropFn drop = it != s.targets.end() ? it->second.drop : DropFn();
    const QPoint p = t->mapFromGlobal(globalPos);
    // The drag is over before the target's handler runs: a handler that opens a window or
    // starts another drag finds no drag in progress.
    endDrag();
    if (drop)
        platform::guarded([&] { drop(src.data(), p.x(), p.y()); });
    return bool(drop);
}

void cancel()
{
    if (state().pending)
        endDrag();
}

} // namespace DragManager
