// The save-changes question and the about box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "app/ui/about.h"
#include "app/ui/my_dialog.h"
#include "platform/ui/dialogs.h"

namespace {

namespace dlg = platform::dialogs;

TEST(MyDialog, UnansweredQuestionRefusesEveryWayOut)
{
    TMyDialog d;
    d.show();
    ASSERT_TRUE(d.isVisible());
    // -1 means that no button has answered yet.
    EXPECT_EQ(d.Result, -1);

    // close() returns false because the dialog refuses to be closed.
    EXPECT_FALSE(d.close());  // title bar, Alt+F4 and the like
    EXPECT_TRUE(d.isVisible());

    // Escape would normally reject a QDialog; here the dialog must stay open.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&d, &esc);
    EXPECT_TRUE(d.isVisible());

    d.reject();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.Result, -1);
    // The title bar offers no close button.
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(MyDialog, EachButtonAnswersAndClosesWithItsResult)
{
    // Pointers to members pick each button in turn, and the results run from 1 to 4 in button
    // order.
    const struct { QPushButton* TMyDialog::*button; int result; const char* text; } cases[] = {
        {&TMyDialog::Save_Button, 1, "Сохранить"},
        {&TMyDialog::SaveAs_Button, 2, "Сохранить как"},
        {&TMyDialog::DontSave_Button, 3, "Не сохранять"},
        {&TMyDialog::Cancel_Button, 4, "Отмена"},
    };
    // Each callback queued in script.modal is taken by one showModal call. The result checked is
    // the clicked button's, not the callback's mrNone return value.
    dlg::Script script;
    dlg::setScript(&script);
    TMyDialog d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Внимание !!!"));
    for (const auto& c : cases) {
        QPushButton* button = d.*(c.button);
        EXPECT_EQ(button->text(), QString::fromUtf8(c.text));
        script.modal.push_back([button](QDialog*) { button->click(); return int(dlg::mrNone); });
        EXPECT_EQ(dlg::showModal(&d), c.result) << c.text;
        EXPECT_EQ(d.Result, c.result);
        // Each click both sets Result and hides the dialog.
        EXPECT_FALSE(d.isVisible());
    }
    // The answer of the previous question does not carry over: it is reset when shown again.
    d.show();
    EXPECT_EQ(d.Result, -1);
    EXPECT_FALSE(d.close());
    // Clearing the script keeps it from reaching later tests.
    dlg::setScript(nullptr);
}

TEST(AboutBox, FixedSizeOnTopWithTheProgramsText)
{
    TForm_About about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("О программе"));
    // Equal minimum and maximum sizes fix the box at 500 by 400.
    EXPECT_EQ(about.minimumSize(), QSize(500, 400));
    EXPECT_EQ(about.maximumSize(), QSize(500, 400));
    EXPECT_TRUE(about.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(about.Memo1->isReadOnly());
    EXPECT_EQ(about.Memo1->height(), 313);

    const QStringList lines = about.Memo1->toPlainText().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], QStringLiteral("Программа \"Fonarix2\""));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Ver   ")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Дата   ")));
    EXPECT_EQ(lines[4], QString());
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("____")));
    EXPECT_EQ(lines[7], QStringLiteral("Возможности."));

    about.show();
    // Button1 closes the box.
    about.Button1->click();
    EXPECT_FALSE(about.isVisible());
}

} // namespace
