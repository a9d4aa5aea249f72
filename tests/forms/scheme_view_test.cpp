// What the user keeps in view while building a scheme: the step buttons as the scheme grows
// and shrinks, the panels beside the table editor when it opens, and the table editor above the
// main window but under every modal dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

#include "app/ui/main_form.h"
#include "app/ui/my_dialog.h"
#include "app/ui/opened_window.h"
#include "decoders/ui/create_decoder_form.h"
#include "sound/ui/sound_table_form.h"
#include "support/main_window_fixture.h"

namespace {

class SchemeView : public testsupport::SoundEditorTest {
protected:
    // The button's place inside the scheme box's visible part.
    bool inView(const QWidget* button) const
    {
        const QWidget* view = Form1->SSheme_ScrollBox->viewport();
        const QRect r(button->mapTo(view, QPoint(0, 0)), button->size());
        return view->rect().contains(r);
    }
};

TEST_F(SchemeView, StepButtonsStayInViewAsStepsComeAndGo)
{
    Form1->show();
    Form1->SoundKeyClick();
    for (int step = 2; step <= 7; ++step) {
        Form1->AddSpeedStep_ButtonClick();
        EXPECT_TRUE(inView(Form1->AddSpeedStep_Button)) << "after adding step " << step;
        EXPECT_TRUE(inView(Form1->DelSpeedStep_Button)) << "after adding step " << step;
    }
    Form1->SSheme_ScrollBox->ensureWidgetVisible(Form1->CX7_Panel);
    for (int step = 7; step >= 2; --step) {
        Form1->DelSpeedStep_ButtonClick();
        EXPECT_TRUE(inView(Form1->AddSpeedStep_Button)) << "after removing step " << step;
    }
}

TEST_F(SchemeView, TableEditorOpensWithinTheScreenAndStaysWhereTheUserPutsIt)
{
    Form1->show();
    Form1->SoundKeyClick();
    Form1->OpenTableEditor(21);
    ASSERT_TRUE(SoundTable_Form->isVisible());
    const QRect screen = Form1->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(SoundTable_Form->frameGeometry()))
        << "editor at " << SoundTable_Form->x() << "," << SoundTable_Form->y();

    SoundTable_Form->move(screen.topLeft() + QPoint(5, 7));
    Form1->OpenTableEditor(22);
    EXPECT_EQ(SoundTable_Form->pos(), screen.topLeft() + QPoint(5, 7)) << "still open: left where it is";
}

// On a screen without room beside the main window (the test screen is smaller than the window)
// the editor still leaves the page buttons and the tab row free: the user goes on to them.
TEST_F(SchemeView, TableEditorLeavesThePageButtonsAndTheTabRowFree)
{
    Form1->show();
    Form1->SoundKeyClick();
    Form1->OpenTableEditor(21);
    ASSERT_TRUE(SoundTable_Form->isVisible());
    const QRect screen = Form1->screen()->availableGeometry();
    ASSERT_LT(screen.width(), Form1->frameGeometry().width() + SoundTable_Form->frameGeometry().width());
    const QRect editor = SoundTable_Form->frameGeometry();
    EXPECT_TRUE(screen.contains(editor));
    for (const QWidget* w : {static_cast<QWidget*>(Form1->Connect_Panel),
                             static_cast<QWidget*>(Form1->Main_TabbedNotebook->tabBar())}) {
        const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
        EXPECT_FALSE(editor.intersects(r)) << w->objectName().toStdString() << " covered by the editor at "
                                           << editor.x() << "," << editor.y();
    }
}

// A window that stays on top would cover the program's modal dialogs, which cannot be moved
// out from under it. The editor is the main window's tool window instead: the window system
// keeps it above that window only.
TEST_F(SchemeView, TableEditorStaysAboveTheMainWindowButNeverAboveAModalDialog)
{
    Form1->show();
    Form1->OpenTableEditor(21);
    TSoundTable_Form* editor = SoundTable_Form;
    ASSERT_TRUE(editor->isVisible());
    auto staysAboveTheMainWindowOnly = [&] {
        EXPECT_EQ(editor->parentWidget(), Form1);
        EXPECT_EQ(editor->windowType(), Qt::Tool);
        EXPECT_FALSE(editor->windowFlags() & Qt::WindowStaysOnTopHint);
        ASSERT_NE(editor->windowHandle(), nullptr);
        EXPECT_EQ(editor->windowHandle()->transientParent(), Form1->windowHandle());
        EXPECT_FALSE(editor->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    };
    staysAboveTheMainWindowOnly();

    // The description editor's save question while the table editor is open (another table
    // opened meanwhile): nothing of the program is held above it.
    Form1->OpenTableEditor(22);
    TForm_CreateDecoder& cvEditor = OpenedWindow(Form_CreateDecoder, session());
    cvEditor.show();
    cvEditor.AddCV(QStringLiteral("1"));
    bool asked = false;
    dialogs().modal.push_back([&](QDialog* question) {
        asked = true;
        EXPECT_TRUE(editor->isVisible());
        staysAboveTheMainWindowOnly();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != question && w->isVisible()) {
                EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint) << w->objectName().toStdString();
            }
        }
        return 3;   // "Не сохранять"
    });
    cvEditor.CloseFileClick();
    EXPECT_TRUE(asked);
}

} // namespace
