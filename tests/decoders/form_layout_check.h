#pragma once
// The geometry of a window laid out with absolute positions, checked at its default size on
// every page of its page controls: each named control lies inside its parent (below a group
// box's title), no two visible named siblings overlap, and each caption fits its control by
// the font's metrics. Returns one line per problem.
#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace formtest {

namespace detail {

// Controls of the window's own layout carry a name; the parts Qt builds inside a control do
// not (or carry a "qt_" one).
inline bool named(const QWidget* w)
{
    return !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"));
}

inline QString describe(const QWidget* w)
{
    return w->objectName() + QLatin1Char(' ') + QString::fromLatin1(w->metaObject()->className());
}

inline void checkCaption(const QWidget* w, QStringList& out)
{
    const QFontMetrics fm(w->font());
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (!label->wordWrap() && !label->text().isEmpty()
            && (fm.horizontalAdvance(label->text()) > label->contentsRect().width()
                || fm.height() > label->contentsRect().height()))
            out << describe(w) + QStringLiteral(": caption does not fit");
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        if (!button->text().isEmpty()
            && (button->sizeHint().width() > button->width() || fm.height() > button->height()))
            out << describe(w) + QStringLiteral(": caption does not fit");
    } else if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
        if (fm.horizontalAdvance(box->title()) + 2 * fm.averageCharWidth() > box->width())
            out << describe(w) + QStringLiteral(": title does not fit");
    } else if (const auto* bar = qobject_cast<const QTabBar*>(w)) {
        // The size the tabs take with their whole captions.
        if (bar->sizeHint().width() > bar->width() || bar->sizeHint().height() > bar->height())
            out << describe(w) + QStringLiteral(": tabs do not fit");
    }
}

inline void checkChildren(const QWidget* parent, QStringList& out)
{
    QList<const QWidget*> shown;
    for (const QObject* o : parent->children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisible())
            continue;
        if (named(w)) {
            shown << w;
            const QRect room = qobject_cast<const QGroupBox*>(parent) ? parent->contentsRect() : parent->rect();
            if (!room.contains(w->geometry()))
                out << describe(w) + QStringLiteral(": outside ") + describe(parent);
            checkCaption(w, out);
        }
        checkChildren(w, out);
    }
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                out << describe(shown[i]) + QStringLiteral(" overlaps ") + describe(shown[j]);
}

} // namespace detail

inline QStringList layoutProblems(QWidget* window)
{
    window->show();
    QApplication::processEvents();
    QStringList out;
    const QList<QTabWidget*> pageControls = window->findChildren<QTabWidget*>();
    if (pageControls.isEmpty())
        detail::checkChildren(window, out);
    for (QTabWidget* pages : pageControls) {
        const int current = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            QApplication::processEvents();
            detail::checkChildren(window, out);
        }
        pages->setCurrentIndex(current);
    }
    out.removeDuplicates();
    return out;
}

} // namespace formtest
