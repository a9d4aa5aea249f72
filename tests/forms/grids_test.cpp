// Every string grid of the program as the user meets it: its header row stays in place while
// the rows scroll, with the texts it has always shown; the random list has no header. And a CV
// form's "Dec" column takes pasted text only as it takes typed keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>

#include "app/ui/main_form.h"
#include "decoders/ui/all_decoders_form.h"
#include "decoders/ui/create_decoder_form.h"
#include "decoders/ui/ptv2_form.h"
#include "decoders/ui/ptv_form.h"
#include "decoders/ui/qrm_form.h"
#include "platform/ui/widgets/string_grid.h"
#include "sound/project_cv_set.h"
#include "support/main_window_fixture.h"

namespace {

class ProgramGrids : public testsupport::SoundEditorTest {};

TEST_F(ProgramGrids, EveryHeaderStaysInPlaceWhileTheRowsScroll)
{
    TForm_QRM qrm(session());
    TForm_PTV ptv(session());
    TForm_PTV2 ptv2(session());
    TForm_AllDecoders generic(session());
    TForm_CreateDecoder editor(session());
    session().CVs().SetCount(1024);
    const QStringList cv = {"CV #", "Dec", "Hex", "Bin", "Описание"};
    const struct {
        QWidget* page;   // shown to see the grid
        StringGrid* grid;
        QStringList header;
    } grids[] = {
        {Form1->Station_Page, Form1->CVs_StringGrid, cv},
        {Form1->Sound_Page, Form1->ListFiles_StringGrid, {"Файл", "Байт", "Время", "Vol"}},
        {Form1->Sound_Page, Form1->ListFiles2_StringGrid, {"Файл", "Байт", "Время"}},
        {&qrm, qrm.CVs_StringGrid, cv},
        {&ptv, ptv.CVs_StringGrid, cv},
        {&ptv2, ptv2.StringGrid, cv},
        {&generic, generic.StringGrid, cv},
        {&editor, editor.StringGrid, cv},
    };
    Form1->show();
    Form1->Project2_Panel->show();
    for (const auto& g : grids) {
        SCOPED_TRACE(g.grid->objectName().toStdString() + " of " + g.grid->window()->objectName().toStdString());
        if (g.page->isWindow())
            g.page->show();
        else
            Form1->Main_TabbedNotebook->setCurrentWidget(g.page);
        StringGrid* grid = g.grid;
        if (grid->RowCount() < 200)
            grid->setRowCount(200);   // rows enough to scroll
        QApplication::processEvents();
        QHeaderView* header = grid->horizontalHeader();
        ASSERT_TRUE(header->isVisible());
        EXPECT_EQ(header->height(), grid->verticalHeader()->defaultSectionSize());
        EXPECT_TRUE(grid->isRowHidden(0));
        for (int c = 0; c < g.header.size(); ++c)
            EXPECT_EQ(grid->Cell(c, 0), g.header[c]);
        const QRect headerAt = header->geometry();
        grid->scrollToBottom();
        QApplication::processEvents();
        EXPECT_GT(grid->rowAt(1), 100);
        EXPECT_TRUE(header->isVisible());
        EXPECT_EQ(header->geometry(), headerAt);
    }
    StringGrid* random = Form1->RND_StringGrid;
    EXPECT_TRUE(random->horizontalHeader()->isHidden());
    EXPECT_FALSE(random->isRowHidden(0));
}

// The decoder forms share one key rule for "Dec": a paste goes through it as typing does.
TEST_F(ProgramGrids, ACVFormsDecColumnTakesPastedTextAsTypedKeys)
{
    TForm_PTV2 form(session());
    form.NewClick();
    form.show();
    StringGrid* g = form.StringGrid;
    g->setFocus();
    QApplication::processEvents();
    QGuiApplication::clipboard()->setText(QStringLiteral("-7x12345"));
    for (int col : {1, 0, 4}) {
        SCOPED_TRACE(col);
        g->setCurrent(col, 3);
        const QString before = g->Cell(col, 3);
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(g, &f2);
        ASSERT_NE(g->editor(), nullptr);
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        QApplication::sendEvent(g->editor(), &paste);
        EXPECT_EQ(g->Cell(col, 3), col == 1 ? QStringLiteral("7123") : before);
    }
}

} // namespace
