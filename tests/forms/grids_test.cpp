// Every string grid of the program as the user meets it: its header row stays in place while
// the rows scroll, with the texts it has always shown, and a screen reader reads it as the
// table's column headers; the random list has no header. And a CV form's "Dec" column takes
// pasted text only as it takes typed keys.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <vector>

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

// The grids with a header row, each with the page or window that shows it and its titles.
struct HeaderGrid {
    QWidget* page;
    StringGrid* grid;
    QStringList header;
};

// The decoder windows, each with its CV grid.
struct DecoderForms {
    TForm_QRM qrm;
    TForm_PTV ptv;
    TForm_PTV2 ptv2;
    TForm_AllDecoders generic;
    TForm_CreateDecoder editor;
    explicit DecoderForms(Session& s) : qrm(s), ptv(s), ptv2(s), generic(s), editor(s) {}

    std::vector<HeaderGrid> grids()
    {
        const QStringList cv = {"CV #", "Dec", "Hex", "Bin", "Описание"};
        return {
            {Form1->Station_Page, Form1->CVs_StringGrid, cv},
            {Form1->Sound_Page, Form1->ListFiles_StringGrid, {"Файл", "Байт", "Время", "Vol"}},
            {Form1->Sound_Page, Form1->ListFiles2_StringGrid, {"Файл", "Байт", "Время"}},
            {&qrm, qrm.CVs_StringGrid, cv},
            {&ptv, ptv.CVs_StringGrid, cv},
            {&ptv2, ptv2.StringGrid, cv},
            {&generic, generic.StringGrid, cv},
            {&editor, editor.StringGrid, cv},
        };
    }
};

class ProgramGrids : public testsupport::SoundEditorTest {};

TEST_F(ProgramGrids, EveryHeaderStaysInPlaceWhileTheRowsScroll)
{
    DecoderForms forms(session());
    session().CVs().SetCount(1024);
    const std::vector<HeaderGrid> grids = forms.grids();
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

// A screen reader reads every grid as a table whose column headers are the titles, and whose
// rows are the grid's rows under them: the title row is no row of that table.
TEST_F(ProgramGrids, EveryGridsTitlesAreItsAccessibleColumnHeaders)
{
    DecoderForms forms(session());
    session().CVs().SetCount(300);
    for (const HeaderGrid& g : forms.grids()) {
        StringGrid* grid = g.grid;
        SCOPED_TRACE(grid->objectName().toStdString() + " of " + grid->window()->objectName().toStdString());
        if (grid->RowCount() < 3)
            grid->setRowCount(3);
        grid->setCell(0, 1, QStringLiteral("first"));
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->role(), QAccessible::Table);
        QAccessibleTableInterface* t = table->tableInterface();
        ASSERT_NE(t, nullptr);
        const int columns = grid->ColCount();
        ASSERT_EQ(t->columnCount(), columns);
        ASSERT_GE(columns, g.header.size());
        EXPECT_EQ(t->rowCount(), grid->RowCount() - 1);
        ASSERT_EQ(table->childCount(), columns + (grid->RowCount() - 1) * columns);
        for (int c = 0; c < g.header.size(); ++c) {
            EXPECT_EQ(t->columnDescription(c), g.header[c]);
            QAccessibleInterface* header = table->child(c);
            ASSERT_NE(header, nullptr);
            EXPECT_EQ(header->role(), QAccessible::ColumnHeader);
            EXPECT_EQ(header->text(QAccessible::Name), g.header[c]);
            EXPECT_EQ(table->indexOfChild(header), c);
            QAccessibleInterface* cell = t->cellAt(0, c);
            ASSERT_NE(cell, nullptr);
            const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
            ASSERT_EQ(headers.size(), 1);
            EXPECT_EQ(headers[0], header);
        }
        // Right after the headers, the grid's first row under its titles.
        QAccessibleInterface* first = table->child(columns);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->role(), QAccessible::Cell);
        EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("first"));
        EXPECT_EQ(first->tableCellInterface()->rowIndex(), 0);
        EXPECT_EQ(first->tableCellInterface()->columnIndex(), 0);
        EXPECT_EQ(t->cellAt(0, 0), first);
        EXPECT_EQ(table->indexOfChild(first), columns);
        // No cell of the table is a title.
        for (int i = columns; i < table->childCount(); ++i) {
            QAccessibleInterface* cell = table->child(i);
            ASSERT_NE(cell, nullptr);
            ASSERT_EQ(cell->role(), QAccessible::Cell) << i;
            EXPECT_GE(cell->tableCellInterface()->rowIndex(), 0);
        }
        EXPECT_EQ(table->child(table->childCount()), nullptr);
    }
    // The random list has no titles: its first row is the table's first.
    StringGrid* random = Form1->RND_StringGrid;
    random->setCell(1, 0, QStringLiteral("r"));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(random);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->tableInterface()->rowCount(), random->RowCount());
    EXPECT_EQ(table->childCount(), random->RowCount() * random->ColCount());
    EXPECT_EQ(table->child(1)->role(), QAccessible::Cell);
    EXPECT_EQ(table->child(1)->text(QAccessible::Name), QStringLiteral("r"));
    EXPECT_TRUE(table->child(1)->tableCellInterface()->columnHeaderCells().isEmpty());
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
