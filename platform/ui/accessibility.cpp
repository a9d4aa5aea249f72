#include "platform/ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QRadioButton>
#include <QToolButton>

namespace platform {

namespace {

class ButtonAccessible : public QAccessibleWidget {
public:
    // The description is made once per button and kept, possibly before a tool button got its
    // menu or became checkable: everything is decided when asked.
    explicit ButtonAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
    QMenu* menu() const
    {
        auto* tool = qobject_cast<QToolButton*>(button());
        return tool ? tool->menu() : nullptr;
    }
    bool isRadio() const { return qobject_cast<QRadioButton*>(button()) != nullptr; }
    // A button that only shows something lets mouse clicks pass through it; a screen reader
    // cannot click it either.
    bool displayOnly() const { return button()->testAttribute(Qt::WA_TransparentForMouseEvents); }

    QAccessible::Role role() const override
    {
        if (menu())
            return QAccessible::ButtonMenu;
        if (isRadio())
            return QAccessible::RadioButton;
        return button()->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        QAbstractButton* b = button();
        s.checkable = b->isCheckable();
        s.checked = b->isChecked();
        auto* box = qobject_cast<QCheckBox*>(b);
        s.checkStateMixed = box && box->checkState() == Qt::PartiallyChecked;
        s.pressed = b->isDown();
        s.hasPopup = menu() != nullptr;
        s.readOnly = displayOnly();
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && button()->accessibleName().isEmpty()) {
            QString name = button()->text();
            name.remove(QLatin1Char('&'));
            return name.trimmed();
        }
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return menu() ? 1 : 0; }

    QAccessibleInterface* child(int index) const override
    {
        if (index != 0 || !menu())
            return nullptr;
        return QAccessible::queryAccessibleInterface(menu());
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && menu() && child->object() == menu() ? 0 : -1;
    }

    // What the button itself offers, each acting as a click on it (a menu button's opens the
    // menu).
    QStringList ownActions() const
    {
        if (displayOnly())
            return {};
        if (menu())
            return {showMenuAction(), pressAction()};
        if (isRadio())
            return {toggleAction()};
        if (button()->isCheckable())
            return {toggleAction(), pressAction()};
        return {pressAction()};
    }

    QStringList actionNames() const override { return ownActions() + QAccessibleWidget::actionNames(); }

    void doAction(const QString& action) override
    {
        QAbstractButton* b = button();
        if (!b->isEnabled())
            return;
        if (!ownActions().contains(action)) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (menu()) {
            // The menu runs its own event loop: open it once this request has been answered.
            QMetaObject::invokeMethod(static_cast<QToolButton*>(b), &QToolButton::showMenu, Qt::QueuedConnection);
            return;
        }
        // A click, not a flip of the mark: the button's click handler is what stores.
        b->click();
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("QToolButton") || className == QLatin1String("QCheckBox")
        || className == QLatin1String("QRadioButton"))
        return new ButtonAccessible(static_cast<QAbstractButton*>(object));
    // Asked for "QWidget" only when no description of a more particular class took it: a plain
    // widget standing as a window of its own (the main window, which is no QMainWindow).
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("QWidget") && widget->windowType() == Qt::Window)
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

void nameByRowAndColumn(QWidget* widget, const QLabel* row, const QLabel* column)
{
    widget->setAccessibleName(row->text().trimmed() + QStringLiteral(", ") + column->text().trimmed());
}

} // namespace platform
