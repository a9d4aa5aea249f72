#include "platform/ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QToolButton>

namespace platform {

namespace {

class ToolButtonAccessible : public QAccessibleWidget {
public:
    // The description is made once per button and kept, possibly before the button got its
    // menu or became checkable: everything is decided when asked.
    explicit ToolButtonAccessible(QToolButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }

    QAccessible::Role role() const override
    {
        if (button()->menu())
            return QAccessible::ButtonMenu;
        return button()->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        QToolButton* b = button();
        s.checkable = b->isCheckable();
        s.checked = b->isChecked();
        s.pressed = b->isDown();
        s.hasPopup = b->menu() != nullptr;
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

    int childCount() const override { return button()->menu() ? 1 : 0; }

    QAccessibleInterface* child(int index) const override
    {
        if (index != 0 || !button()->menu())
            return nullptr;
        return QAccessible::queryAccessibleInterface(button()->menu());
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && button()->menu() && child->object() == button()->menu() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (button()->menu())
            names << showMenuAction() << pressAction();
        else if (button()->isCheckable())
            names << pressAction() << toggleAction();
        else
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        QToolButton* b = button();
        if (!b->isEnabled())
            return;
        if (b->menu() && (action == showMenuAction() || action == pressAction())) {
            // The menu runs its own event loop: open it once this request has been answered.
            QMetaObject::invokeMethod(b, &QToolButton::showMenu, Qt::QueuedConnection);
            return;
        }
        if (!b->menu() && (action == pressAction() || (action == toggleAction() && b->isCheckable()))) {
            b->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* toolButtonFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QToolButton") || !object || !object->isWidgetType())
        return nullptr;
    return new ToolButtonAccessible(static_cast<QToolButton*>(object));
}

} // namespace

void installToolButtonAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(toolButtonFactory);
}

void nameByRowAndColumn(QWidget* widget, const QLabel* row, const QLabel* column)
{
    widget->setAccessibleName(row->text().trimmed() + QStringLiteral(", ") + column->text().trimmed());
}

} // namespace platform
