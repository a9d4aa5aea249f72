// The desktop set-up every program run gets from its application object (the test program's
// too): the layout font, Qt's texts in Russian, tool buttons usable through accessibility.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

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

} // namespace
