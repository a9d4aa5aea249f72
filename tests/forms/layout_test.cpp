// Every window at its default size, in the program's font: nothing overlaps, nothing is cut.
// The check walks each window's tab pages by itself (support/layout_check.h).
#include <gtest/gtest.h>

#include "app/ui/about.h"
#include "app/ui/main_form.h"
#include "app/ui/my_dialog.h"
#include "app/ui/options.h"
#include "sound/sound_project.h"
#include "sound/ui/pcmfile_params_form.h"
#include "sound/ui/sound_table_form.h"
#include "sound/ui/sound_type_form.h"
#include "support/layout_check.h"
#include "support/main_window_fixture.h"

namespace {

using testsupport::LayoutRules;
using testsupport::layoutFits;

// The scheme diagrams are painted under their panels, step buttons and start-sound choice.
const LayoutRules kMainWindow{{{"PaintBox1", "*"}, {"FenPaintBox", "*"}}};

class WindowLayout : public testsupport::SoundEditorTest {};

TEST_F(WindowLayout, MainWindowEveryPage)
{
    Form1->show();
    EXPECT_EQ(Form1->size(), QSize(1012, 718));
    EXPECT_TRUE(layoutFits(Form1, kMainWindow));
}

TEST_F(WindowLayout, MainWindowWithAFullSchemeAndASecondProject)
{
    Form1->show();
    for (int step = 2; step <= 7; ++step)
        Form1->AddSpeedStep_ButtonClick();
    ASSERT_EQ(session().Project().NumSpeedSteps, 7);
    Form1->Project2_Panel->show();
    EXPECT_TRUE(layoutFits(Form1, kMainWindow));
}

TEST_F(WindowLayout, SoundTableForm)
{
    Form1->OpenTableEditor(1);
    EXPECT_TRUE(layoutFits(SoundTable_Form));
}

TEST_F(WindowLayout, Dialogs)
{
    TSoundType_Form type;
    TForm_PCMFILE_params volume;
    volume.FileName_Label->setText(QStringLiteral("Гудок длинный.wav"));
    TOptions options(session());
    TForm_About about;
    TMyDialog question;
    // The longer of the two questions the project asks before it is closed.
    question.StaticText->setText(QStringLiteral("Открытый проект \n/home/user/Fonarix2/Projects_V1/Паровоз.kt2\nбыл изменен.\nСохранить ?"));
    for (QDialog* d : std::initializer_list<QDialog*>{&type, &volume, &options, &about, &question}) {
        d->show();
        EXPECT_TRUE(layoutFits(d));
        d->hide();
    }
}

} // namespace
