// What the user keeps in view while building a scheme: the step buttons as the scheme grows
// and shrinks, and the panels beside the table editor when it opens.
#include <gtest/gtest.h>

#include <QScreen>
#include <QScrollArea>

#include "app/ui/main_form.h"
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

} // namespace
