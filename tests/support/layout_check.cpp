#include "support/layout_check.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/string_grid.h"

namespace testsupport {

namespace {

QString rectText(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString nameOf(const QWidget* w)
{
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

bool takesPart(const QWidget* w)
{
    const QString n = w->objectName();
    return !n.isEmpty() && !n.startsWith(QLatin1String("qt_"));
}

bool nameMatches(const QString& pattern, const QString& name)
{
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch();
}

// The text as it is drawn: '&' marks a mnemonic and takes no room ("&&" is one '&').
QString shownText(QString text)
{
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

int textWidth(const QFontMetrics& fm, const QString& text)
{
    int w = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        w = qMax(w, fm.horizontalAdvance(line));
    return w;
}

int textHeight(const QFontMetrics& fm, const QString& text)
{
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    return lines * fm.height() + (lines - 1) * fm.leading();
}

class Checker {
public:
    Checker(QWidget* window, const LayoutRules& rules) : window_(window), rules_(rules) {}

    // Checks the window as it is now, then every other page of each tab widget in view.
    void explore(QSet<const QTabWidget*> done, const QString& where)
    {
        // What the event loop would do before the user sees it: posted layout requests and
        // scroll bars shown or hidden after a range change.
        QCoreApplication::sendPostedEvents();
        checkAll(where);
        for (QTabWidget* tabs : window_->findChildren<QTabWidget*>()) {
            if (done.contains(tabs) || !tabs->isVisibleTo(window_))
                continue;
            done.insert(tabs);
            const int current = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == current)
                    continue;
                tabs->setCurrentIndex(i);
                const QString page = QStringLiteral("%1 page %2 \"%3\"").arg(tabs->objectName()).arg(i).arg(tabs->tabText(i));
                explore(done, where.isEmpty() ? page : where + QStringLiteral(", ") + page);
            }
            tabs->setCurrentIndex(current);
            QCoreApplication::sendPostedEvents();
        }
    }

    // A window larger than the smallest screen it must fit, with its frame.
    void checkWindowSize()
    {
        if (!window_->isWindow())
            return;
        const QSize frame = window_->frameGeometry().size();
        if (frame.width() > kScreen.width() || frame.height() > kScreen.height())
            report(QStringLiteral("%1 is %2 x %3 with its frame: taller or wider than a %4 x %5 screen")
                       .arg(nameOf(window_)).arg(frame.width()).arg(frame.height())
                       .arg(kScreen.width()).arg(kScreen.height()),
                   QString());
    }

    QStringList problems() const { return problems_; }

private:
    void report(const QString& text, const QString& where)
    {
        if (seen_.contains(text))
            return;
        seen_.insert(text);
        problems_ << (where.isEmpty() ? text : text + QStringLiteral("   [with ") + where + QLatin1Char(']'));
    }

    bool visible(const QWidget* w) const { return w == window_ || w->isVisibleTo(window_); }

    bool mayOverlap(const QWidget* a, const QWidget* b) const
    {
        for (const auto& [x, y] : rules_.mayOverlap) {
            if ((nameMatches(x, a->objectName()) && nameMatches(y, b->objectName())) ||
                (nameMatches(x, b->objectName()) && nameMatches(y, a->objectName())))
                return true;
        }
        return false;
    }

    void checkAll(const QString& where)
    {
        QList<QWidget*> all = window_->findChildren<QWidget*>();
        all.prepend(window_);
        for (QWidget* w : all) {
            if (w->isWindow() && w != window_)
                continue;
            if (!visible(w) || !takesPart(w))
                continue;
            checkChildren(w, where);
            checkCaption(w, where);
        }
        // The contents of a scroll area: children inside the contents, hence reachable.
        for (QScrollArea* area : window_->findChildren<QScrollArea*>()) {
            QWidget* contents = area->widget();
            if (!contents || !visible(area))
                continue;
            checkChildren(contents, where);
            const bool cutX = contents->width() > area->viewport()->width() &&
                              area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
            const bool cutY = contents->height() > area->viewport()->height() &&
                              area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
            if (cutX || cutY)
                report(QStringLiteral("%1: its contents %2 cannot be scrolled into view %3")
                           .arg(nameOf(area), rectText(contents->rect()), rectText(area->viewport()->rect())),
                       where);
        }
    }

    QList<QWidget*> partakingChildren(const QWidget* parent) const
    {
        QList<QWidget*> out;
        for (QObject* o : parent->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (c && !c->isWindow() && takesPart(c) && visible(c) && !c->size().isEmpty())
                out << c;
        }
        return out;
    }

    void checkChildren(const QWidget* parent, const QString& where)
    {
        const QList<QWidget*> kids = partakingChildren(parent);
        const bool inViewport = parent->parentWidget() &&
                                qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) &&
                                static_cast<QAbstractScrollArea*>(parent->parentWidget())->viewport() == parent;
        QRect title;
        // A titled group box draws its frame's top line between the title and its contents, a
        // pixel or two above them: a child that starts higher has the line run through it.
        int contentsTop = -1;
        if (auto* box = qobject_cast<const QGroupBox*>(parent); box && !box->title().isEmpty()) {
            title = groupBoxTitle(box);
            contentsTop = box->contentsRect().top() - 2;
        }
        for (int i = 0; i < kids.size(); ++i) {
            const QWidget* a = kids[i];
            const QRect ra = a->geometry();
            if (!inViewport && !parent->rect().contains(ra))
                report(QStringLiteral("%1 %2 reaches out of %3 %4")
                           .arg(nameOf(a), rectText(ra), nameOf(parent), rectText(parent->rect())),
                       where);
            if (title.isValid() && ra.intersects(title))
                report(QStringLiteral("%1 %2 covers the title of %3 %4")
                           .arg(nameOf(a), rectText(ra), nameOf(parent), rectText(title)),
                       where);
            else if (contentsTop >= 0 && ra.top() < contentsTop && ra.bottom() >= contentsTop)
                report(QStringLiteral("%1 %2 crosses the top line of %3's frame (at y %4 or below)")
                           .arg(nameOf(a), rectText(ra), nameOf(parent)).arg(contentsTop),
                       where);
            for (int j = i + 1; j < kids.size(); ++j) {
                const QWidget* b = kids[j];
                if (ra.intersects(b->geometry()) && !mayOverlap(a, b))
                    report(QStringLiteral("%1 %2 overlaps %3 %4 in %5")
                               .arg(nameOf(a), rectText(ra), nameOf(b), rectText(b->geometry()), nameOf(parent)),
                           where);
            }
            if (auto* bar = qobject_cast<const QTabBar*>(a))
                checkBesideTabs(bar, kids, where);
        }
    }

    // A panel that shows nothing but its colour, on the row of a tab bar's tabs and after
    // them, reads as one more tab, an empty one.
    void checkBesideTabs(const QTabBar* bar, const QList<QWidget*>& siblings, const QString& where)
    {
        if (bar->count() == 0)
            return;
        const QRect tabs = bar->tabRect(bar->count() - 1).translated(bar->pos());
        for (const QWidget* w : siblings) {
            auto* panel = qobject_cast<const Panel*>(w);
            if (!panel || !panel->Caption().isEmpty() || panel->BevelOuter() != Panel::None
                || !partakingChildren(panel).isEmpty())
                continue;
            const QRect r = panel->geometry();
            const int shared = qMin(r.bottom(), tabs.bottom()) - qMax(r.top(), tabs.top()) + 1;
            if (r.left() > tabs.right() && shared * 2 >= tabs.height())
                report(QStringLiteral("%1 %2 beside the tabs of %3 reads as an empty tab")
                           .arg(nameOf(panel), rectText(r), nameOf(bar)),
                       where);
        }
    }

    static QRect groupBoxTitle(const QGroupBox* box)
    {
        QStyleOptionGroupBox opt;
        opt.initFrom(box);
        opt.text = box->title();
        opt.textAlignment = box->alignment();
        opt.lineWidth = 1;
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (box->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (box->isFlat())
            opt.features |= QStyleOptionFrame::Flat;
        QRect r = box->style()->subControlRect(QStyle::CC_GroupBox, &opt,
                                               QStyle::SC_GroupBoxLabel, box);
        if (box->isCheckable())
            r |= box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxCheckBox, box);
        return r;
    }

    // "needs W x H, has W x H" for a caption that does not fit its room.
    void needRoom(const QWidget* w, const QString& text, QSize need, QSize room, const QString& where)
    {
        need += QSize(kCaptionSlack, 0);
        if (need.width() <= room.width() && need.height() <= room.height())
            return;
        report(QStringLiteral("%1 %2: \"%3\" needs %4 x %5, has %6 x %7")
                   .arg(nameOf(w), rectText(w->geometry()), text)
                   .arg(need.width()).arg(need.height()).arg(room.width()).arg(room.height()),
               where);
    }

    void checkCaption(QWidget* w, const QString& where)
    {
        const QFontMetrics fm(w->font());
        auto measure = [&fm](const QString& text) { return QSize(textWidth(fm, text), textHeight(fm, text)); };

        if (auto* label = qobject_cast<QLabel*>(w)) {
            const QString text = label->text();
            if (text.isEmpty() || !label->pixmap().isNull())
                return;
            const int indent = label->indent() >= 0 ? label->indent()
                               : (label->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0);
            const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                              -label->margin());
            QSize need;
            if (label->textFormat() == Qt::RichText ||
                (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
                QTextDocument doc;
                doc.setDefaultFont(label->font());
                doc.setDocumentMargin(0);
                doc.setHtml(text);
                if (label->wordWrap())
                    doc.setTextWidth(room.width() - indent);
                need = QSize(int(doc.idealWidth()), int(doc.size().height()));
            } else if (label->wordWrap()) {
                need = fm.boundingRect(QRect(0, 0, room.width() - indent - kCaptionSlack, 100000),
                                       Qt::TextWordWrap, text).size();
            } else {
                need = measure(shownText(text));
            }
            needRoom(w, text, need + QSize(indent, 0), room.size(), where);
            return;
        }
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            if (button->text().isEmpty())
                return;
            QStyleOptionButton opt;
            opt.initFrom(button);
            opt.text = button->text();
            opt.icon = button->icon();
            opt.iconSize = button->iconSize();
            if (button->isDefault())
                opt.features |= QStyleOptionButton::DefaultButton;
            if (button->autoDefault())
                opt.features |= QStyleOptionButton::AutoDefaultButton;
            if (button->isFlat())
                opt.features |= QStyleOptionButton::Flat;
            if (button->menu())
                opt.features |= QStyleOptionButton::HasMenu;
            const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
            QSize need = measure(shownText(button->text()));
            if (!button->icon().isNull())
                need.rwidth() += button->iconSize().width() + 4;
            needRoom(w, button->text(), need, room.size(), where);
            return;
        }
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* button = static_cast<QAbstractButton*>(w);
            if (button->text().isEmpty())
                return;
            QStyleOptionButton opt;
            opt.initFrom(button);
            opt.text = button->text();
            const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
            const QRect room = button->style()->subElementRect(
                check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, button);
            needRoom(w, button->text(), measure(shownText(button->text())), room.size(), where);
            return;
        }
        if (auto* tool = qobject_cast<QToolButton*>(w)) {
            if (tool->text().isEmpty() || (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()))
                return;
            // The label is drawn inside the frame; an instant menu's arrow takes a corner.
            const int frame = tool->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tool);
            QSize need = measure(shownText(tool->text())) + QSize(2 * (frame + 2), 2 * frame);
            if (tool->menu() && tool->popupMode() != QToolButton::MenuButtonPopup)
                need.rwidth() += tool->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, tool) / 2;
            needRoom(w, tool->text(), need, tool->size(), where);
            return;
        }
        if (auto* panel = qobject_cast<Panel*>(w)) {
            if (panel->Caption().isEmpty())
                return;
            const int bevel = panel->BevelOuter() == Panel::None ? 0 : 1;
            needRoom(w, panel->Caption(), measure(panel->Caption()),
                     panel->size() - QSize(2 * bevel, 2 * bevel), where);
            return;
        }
        if (auto* box = qobject_cast<QGroupBox*>(w)) {
            if (box->title().isEmpty())
                return;
            const QRect title = groupBoxTitle(box);
            // The title must end inside the frame, before its right edge.
            needRoom(w, box->title(), QSize(title.right() + 1 + kCaptionSlack, title.height()),
                     QSize(box->width(), box->height()), where);
            return;
        }
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            // Its tab bar is Qt's own; its tabs are the pages'.
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i).trimmed().isEmpty())
                    report(QStringLiteral("%1 %2: tab %3 is empty (no caption)").arg(nameOf(w), rectText(w->geometry())).arg(i),
                           where);
            return;
        }
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            QStringList texts;
            for (int i = 0; i < bar->count(); ++i) {
                texts << bar->tabText(i);
                if (bar->tabText(i).trimmed().isEmpty())
                    report(QStringLiteral("%1 %2: tab %3 is empty (no caption)").arg(nameOf(w), rectText(w->geometry())).arg(i),
                           where);
            }
            const QSize hint = bar->sizeHint();
            if (hint.width() > bar->width() || hint.height() > bar->height())
                report(QStringLiteral("%1 %2: tabs \"%3\" need %4 x %5")
                           .arg(nameOf(w), rectText(w->geometry()), texts.join(QLatin1String("\", \"")))
                           .arg(hint.width()).arg(hint.height()),
                       where);
            return;
        }
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox opt;
            opt.initFrom(combo);
            opt.editable = combo->isEditable();
            opt.frame = combo->hasFrame();
            const QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                              QStyle::SC_ComboBoxEditField, combo);
            // Any item may be the one shown: the widest must fit.
            QString widest;
            for (int i = 0; i < combo->count(); ++i)
                if (fm.horizontalAdvance(combo->itemText(i)) > fm.horizontalAdvance(widest))
                    widest = combo->itemText(i);
            if (!widest.isEmpty())
                needRoom(w, widest, measure(widest), room.size(), where);
            return;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal)
                return;
            // QLineEdit keeps 2 pixels beside the text inside its frame.
            QStyleOptionFrame opt;
            opt.initFrom(edit);
            opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
            QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
            room = room.marginsRemoved(edit->textMargins()).adjusted(2, 1, -2, -1);
            needRoom(w, edit->text(), QSize(fm.horizontalAdvance(edit->text()), fm.height()), room.size(), where);
            return;
        }
        if (auto* grid = qobject_cast<StringGrid*>(w)) {
            int total = 0;
            for (int c = 0; c < grid->ColCount(); ++c) {
                if (grid->isColumnHidden(c))
                    continue;
                total += grid->columnWidth(c);
                // The fixed rows are the header's, each a row high.
                for (int r = 0; r < grid->FixedRows(); ++r) {
                    const QString text = grid->Cell(c, r);
                    if (!text.isEmpty())
                        needRoom(w, text, QSize(fm.horizontalAdvance(text) + 4, fm.height()),
                                 QSize(grid->columnWidth(c), grid->horizontalHeader()->height() / grid->FixedRows()),
                                 where);
                }
            }
            if (total > grid->viewport()->width())
                report(QStringLiteral("%1 %2: its columns need %3 pixels, its view is %4 wide")
                           .arg(nameOf(w), rectText(w->geometry()))
                           .arg(total).arg(grid->viewport()->width()),
                       where);
            return;
        }
        if (auto* list = qobject_cast<QListWidget*>(w)) {
            // Qt's own measure of the widest item decides whether a sideways scroll bar
            // appears; the item's text ends a text margin before that measure.
            if (list->count() == 0)
                return;
            checkCheckBoxes(list, where);
            int widest = 0;
            for (int i = 1; i < list->count(); ++i)
                if (fm.horizontalAdvance(list->item(i)->text()) > fm.horizontalAdvance(list->item(widest)->text()))
                    widest = i;
            const int textMargin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
            const int hint = list->sizeHintForColumn(0);
            const int need = qMax(hint, hint - textMargin + kCaptionSlack);
            if (need > list->viewport()->width())
                report(QStringLiteral("%1 %2: item \"%3\" needs %4, the list is %5 wide")
                           .arg(nameOf(w), rectText(w->geometry()), list->item(widest)->text())
                           .arg(need).arg(list->viewport()->width()),
                       where);
            return;
        }
    }

    // Lists side by side make a grid of check boxes (a function map): each box must lie whole
    // in its list's view, or the grid shows its columns cut (the last one plainly so, the
    // others against their neighbours).
    void checkCheckBoxes(const QListWidget* list, const QString& where)
    {
        const QRect view = list->viewport()->rect();
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem* item = list->item(i);
            if (!(item->flags() & Qt::ItemIsUserCheckable) || list->isRowHidden(i))
                continue;
            QStyleOptionViewItem opt;
            opt.initFrom(list);
            opt.rect = list->visualItemRect(item);
            opt.font = list->font();
            opt.text = item->text();
            opt.features |= QStyleOptionViewItem::HasCheckIndicator;
            if (!opt.text.isEmpty())
                opt.features |= QStyleOptionViewItem::HasDisplay;
            // Sideways only: a list scrolls its items into view, never its columns.
            const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, list);
            if (box.left() < view.left() || box.right() > view.right()) {
                report(QStringLiteral("%1 %2: the check box of item %3 %4 is cut by the list's view %5")
                           .arg(nameOf(list), rectText(list->geometry())).arg(i).arg(rectText(box), rectText(view)),
                       where);
                return;
            }
        }
    }

    QWidget* window_;
    const LayoutRules& rules_;
    QStringList problems_;
    QSet<QString> seen_;
};

} // namespace

QStringList layoutProblems(QWidget* window, const LayoutRules& rules)
{
    Checker checker(window, rules);
    checker.checkWindowSize();
    checker.explore({}, {});
    return checker.problems();
}

::testing::AssertionResult layoutFits(QWidget* window, const LayoutRules& rules)
{
    const QStringList problems = layoutProblems(window, rules);
    if (problems.isEmpty())
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << nameOf(window).toStdString() << " \"" << window->windowTitle().toStdString() << "\" at "
            << window->width() << " x " << window->height() << ": " << problems.size() << " layout problem(s)\n";
    for (const QString& p : problems)
        failure << "  " << p.toStdString() << "\n";
    return failure;
}

} // namespace testsupport
