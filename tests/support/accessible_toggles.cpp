#include "support/accessible_toggles.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QRadioButton>

#include "decoders/basic_cvs.h"
#include "decoders/ui/template_cvs_form.h"

namespace testsupport {

namespace {

QList<QAbstractButton*> buttonsOn(const QList<QWidget*>& pages)
{
    QList<QAbstractButton*> buttons;
    for (QWidget* page : pages)
        for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
            if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
                buttons << b;
    return buttons;
}

QList<bool> marks(const QList<QAbstractButton*>& buttons)
{
    QList<bool> out;
    for (const QAbstractButton* b : buttons)
        out << b->isChecked();
    return out;
}

} // namespace

void accessibleToggle(QAbstractButton* button)
{
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(described, nullptr);
    ASSERT_NE(described->actionInterface(), nullptr);
    described->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}

int expectTogglesStore(const QList<QWidget*>& pages, const std::function<void()>& redraw)
{
    const QList<QAbstractButton*> buttons = buttonsOn(pages);
    int clicked = 0;
    for (QAbstractButton* b : buttons) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(b->isEnabled());
        const bool displayOnly = b->testAttribute(Qt::WA_TransparentForMouseEvents);
        const bool before = b->isChecked();
        int clicks = 0;
        const QMetaObject::Connection counter = QObject::connect(b, &QAbstractButton::clicked, [&clicks] { ++clicks; });
        accessibleToggle(b);
        QObject::disconnect(counter);
        if (displayOnly) {
            EXPECT_EQ(clicks, 0);
            EXPECT_EQ(b->isChecked(), before);
            continue;
        }
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(b->isChecked(), qobject_cast<QRadioButton*>(b) ? true : !before);
        const QList<bool> shown = marks(buttons);
        redraw();
        EXPECT_EQ(marks(buttons), shown) << "the page shows what its list does not hold";
        clicked += clicks;
    }
    return clicked;
}

int expectTogglesStore(const QList<QWidget*>& pages, T_BASIC_CVs& list)
{
    return expectTogglesStore(pages, [&list] {
        for (T_BASIC_CV& cv : list.Cv)
            CVs_ShowAgain(cv);
    });
}

} // namespace testsupport
