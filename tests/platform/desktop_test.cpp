// The desktop set-up every program run gets from its application object (the test program's
// too): the layout font, Qt's texts in Russian, buttons usable through accessibility.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <map>

#include "platform/ui/desktop.h"

namespace {

TEST(Desktop, EveryWidgetGetsTheLayoutFontInPixels)
{
    const QFont app = QApplication::font();
    EXPECT_EQ(app.pixelSize(), 12);
    EXPECT_EQ(app, platform::programFont());
    if (QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"))) {
        EXPECT_EQ(QFontInfo(app).family(), QStringLiteral("DejaVu Sans"));
    }
    QPushButton button;
    EXPECT_EQ(QFontInfo(button.font()).pixelSize(), 12);
}

TEST(Desktop, QtsOwnButtonsSpeakRussian)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Да"));
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Нет"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Отмена"));
}

struct Buttons {
    QWidget window;
    QToolButton* file = new QToolButton(&window);
    QMenu* menu = new QMenu(&window);
    QToolButton* page = new QToolButton(&window);
    QToolButton* plain = new QToolButton(&window);
    Buttons()
    {
        file->setText(QStringLiteral(" Файл "));
        menu->addAction(QStringLiteral("Открыть проект"));
        menu->addAction(QStringLiteral("Выход"));
        file->setMenu(menu);
        file->setPopupMode(QToolButton::InstantPopup);
        page->setText(QStringLiteral("Доп. настройки"));
        page->setCheckable(true);
        plain->setText(QStringLiteral("Помощь"));
        window.show();
    }
};

TEST(Desktop, AMenuButtonShowsItsCommandsAndOpensThem)
{
    Buttons b;
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(b.file);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Файл"));
    EXPECT_TRUE(button->state().hasPopup);
    ASSERT_EQ(button->childCount(), 1);
    QAccessibleInterface* menu = button->child(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->object(), b.menu);
    EXPECT_EQ(button->indexOfChild(menu), 0);
    ASSERT_EQ(menu->childCount(), 2);
    EXPECT_EQ(menu->child(0)->text(QAccessible::Name), QStringLiteral("Открыть проект"));

    // "Show menu" opens the menu as a click does (it runs its own loop: close it from there).
    bool shown = false;
    QObject::connect(b.menu, &QMenu::aboutToShow, b.menu, [&] {
        shown = true;
        QTimer::singleShot(0, b.menu, &QMenu::close);
    });
    ASSERT_TRUE(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    button->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_FALSE(shown) << "the request returns before the menu runs";
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown);
}

TEST(Desktop, ToggleOrPressOnACheckableButtonClicksIt)
{
    Buttons b;
    int clicks = 0;
    QObject::connect(b.page, &QToolButton::clicked, b.page, [&] { ++clicks; });
    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(b.page);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->state().checkable);
    EXPECT_FALSE(page->state().checked);

    page->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(page->state().checked);
    page->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 2);

    b.page->setEnabled(false);
    page->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 2) << "a disabled button does nothing";

    // A plain tool button is a plain button.
    QAccessibleInterface* plain = QAccessible::queryAccessibleInterface(b.plain);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->role(), QAccessible::Button);
    EXPECT_FALSE(plain->state().checkable);
    EXPECT_FALSE(plain->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
}

// A form stores a check box's or radio button's value on its click: a screen reader's "toggle"
// is one click, and a check mark set from code is none.
TEST(Desktop, ToggleOnACheckBoxOrRadioButtonIsOneClick)
{
    QWidget window;
    auto* box = new QCheckBox(QStringLiteral("&Реверс"), &window);
    auto* plain = new QRadioButton(QStringLiteral("без эффектов"), &window);
    auto* mars = new QRadioButton(QStringLiteral("mars"), &window);
    // Shows a value only: mouse clicks pass through it.
    auto* shown = new QCheckBox(QStringLiteral("Использовать Long Address"), &window);
    shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    plain->setChecked(true);
    window.show();
    std::map<QAbstractButton*, int> clicks;
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{box, plain, mars, shown})
        QObject::connect(b, &QAbstractButton::clicked, b, [&clicks, b] { ++clicks[b]; });
    auto described = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w); };
    auto toggle = [&](QWidget* w) {
        described(w)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };

    EXPECT_EQ(described(box)->role(), QAccessible::CheckBox);
    EXPECT_EQ(described(box)->text(QAccessible::Name), QStringLiteral("Реверс"));
    EXPECT_EQ(described(mars)->role(), QAccessible::RadioButton);
    EXPECT_EQ(described(mars)->actionInterface()->actionNames().value(0), QAccessibleActionInterface::toggleAction());

    toggle(box);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(described(box)->state().checked);
    toggle(box);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(clicks[box], 2);
    box->setChecked(true);
    EXPECT_EQ(clicks[box], 2) << "a mark set from code clicks nothing";

    toggle(mars);
    EXPECT_TRUE(mars->isChecked());
    EXPECT_FALSE(plain->isChecked());
    EXPECT_EQ(clicks[mars], 1);
    toggle(mars);   // the chosen one stays chosen, as under the mouse, and is clicked again
    EXPECT_TRUE(mars->isChecked());
    EXPECT_EQ(clicks[mars], 2);
    EXPECT_EQ(clicks[plain], 0);

    mars->setEnabled(false);
    toggle(mars);
    EXPECT_EQ(clicks[mars], 2) << "a disabled button does nothing";

    EXPECT_FALSE(described(shown)->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    EXPECT_TRUE(described(shown)->state().readOnly);
    toggle(shown);
    EXPECT_FALSE(shown->isChecked());
    EXPECT_EQ(clicks[shown], 0);
}

} // namespace
