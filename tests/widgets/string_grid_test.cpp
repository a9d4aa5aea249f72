#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/string_grid_accessible.h"
#include "platform/ui/widgets/tag.h"
#include "widget_test_util.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <functional>
#include <vector>

namespace {

void cvKeyFilter(StringGrid* g, char& key);

// A window with a grid and an edit beside it, shown and active.
struct GridWindow {
    QWidget window;
    StringGrid* grid;
    QLineEdit* other;
    GridWindow(int cols = 5, int rows = 6)
    {
        auto* lay = new QVBoxLayout(&window);
        grid = new StringGrid(&window);
        other = new QLineEdit(&window);
        lay->addWidget(grid);
        lay->addWidget(other);
        window.resize(500, 400);
        grid->setColCount(cols);
        grid->setRowCount(rows);
        wt::activate(&window);
        grid->setFocus();
        QApplication::processEvents();
    }
    // The grid takes input under the CV grids' key filter.
    void editWithCVKeyFilter()
    {
        grid->setEditing(true);
        QObject::connect(grid, &StringGrid::OnKeyPress, [g = grid](char& k) { cvKeyFilter(g, k); });
    }
};

// The decimal column's key filter of the CV grids: digits only, at most four characters,
// backspace passes, every key outside column 1 is dropped.
void cvKeyFilter(StringGrid* g, char& key)
{
    if (g->Col() != 1) {
        key = 0;
        return;
    }
    if (key == 8)
        return;
    if (key < '0' || key > '9' || g->Cell(1, g->Row()).size() > 3)
        key = 0;
}

TEST(StringGrid, CellsOutsideTheGridAreKeptUntilItGrows)
{
    StringGrid g;
    g.setColCount(2);
    g.setRowCount(2);
    g.setCell(1, 5, "beyond rows");
    g.setCell(3, 1, "beyond cols");
    g.setCell(-1, 0, "ignored");
    g.setCell(0, -1, "ignored");
    EXPECT_EQ(g.RowCount(), 2);
    EXPECT_EQ(g.Cell(1, 5), "beyond rows");
    EXPECT_EQ(g.Cell(0, 9999), "");
    EXPECT_EQ(g.Cell(-1, 0), "");
    EXPECT_EQ(g.item(1, 1), nullptr);

    g.setRowCount(6);
    ASSERT_NE(g.item(5, 1), nullptr);
    EXPECT_EQ(g.item(5, 1)->text(), "beyond rows");
    g.setColCount(4);
    ASSERT_NE(g.item(1, 3), nullptr);
    EXPECT_EQ(g.item(1, 3)->text(), "beyond cols");

    // Rows cut off keep their texts and come back.
    g.setCell(0, 4, "row four");
    g.setRowCount(3);
    EXPECT_EQ(g.Cell(0, 4), "row four");
    g.setRowCount(5);
    EXPECT_EQ(g.item(4, 0)->text(), "row four");
}

TEST(StringGrid, FixedRowsAndColumnsTakeNoSelectionOrInput)
{
    StringGrid g;
    g.setColCount(3);
    g.setRowCount(4);
    g.setFixedCols(1);
    g.setCell(0, 0, "CV #");
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 1);
    for (auto [c, r] : std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {0, 3}}) {
        ASSERT_NE(g.item(r, c), nullptr) << c << "," << r;
        EXPECT_EQ(g.item(r, c)->flags(), Qt::ItemFlags(Qt::ItemIsEnabled)) << c << "," << r;
        EXPECT_FALSE(g.setCurrent(c, r));
    }
    EXPECT_EQ(g.Row(), 1);
    g.setFixedCols(0);
    EXPECT_TRUE(g.item(3, 0)->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(g.setCurrent(0, 3));
}

// The fixed rows are the grid's header: they stay above the rows that scroll, look as fixed
// cells look, and are still rows 0.. of the grid.
TEST(StringGrid, FixedRowsStayInPlaceAsTheHeader)
{
    GridWindow w(3, 40);
    StringGrid* g = w.grid;
    g->setColWidths(QStringLiteral("90,60,50"));
    g->setCell(0, 0, QStringLiteral("Файл"));
    g->setCell(1, 0, QStringLiteral("Байт"));
    QHeaderView* header = g->horizontalHeader();
    ASSERT_TRUE(header->isVisible());
    EXPECT_EQ(header->height(), 24);
    EXPECT_EQ(g->RowCount(), 40);
    EXPECT_EQ(g->Cell(0, 0), "Файл");
    EXPECT_EQ(g->rowAt(2), 1) << "the view starts with the first row that scrolls";

    // Scrolled to the end: the header has not moved.
    const QRect headerAt = header->geometry();
    g->scrollToBottom();
    QApplication::processEvents();
    EXPECT_GT(g->rowAt(2), 20);
    EXPECT_EQ(header->geometry(), headerAt);
    EXPECT_TRUE(header->isVisible());

    // The header's cell looks exactly as a fixed cell of the view with the same text.
    g->scrollToTop();
    g->setFixedCols(1);
    g->setCell(0, 1, QStringLiteral("Файл"));
    QApplication::processEvents();
    const QRect cell(g->columnViewportPosition(0), g->rowViewportPosition(1), g->columnWidth(0), g->rowHeight(1));
    const QImage inView = g->viewport()->grab(cell).toImage();
    const QImage inHeader = header->viewport()->grab(QRect(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height())).toImage();
    EXPECT_EQ(inHeader, inView);

    // Taller rows, a taller header; a grid emptied and grown again keeps row 0 in it.
    g->setDefaultRowHeight(30);
    EXPECT_EQ(header->height(), 30);
    g->setRowCount(0);
    g->setRowCount(5);
    EXPECT_TRUE(g->isRowHidden(0));
    EXPECT_EQ(g->Cell(1, 0), "Байт");

    // Without fixed rows there is no header and row 0 is a row like the others.
    g->setFixedRows(0);
    EXPECT_FALSE(header->isVisible());
    EXPECT_FALSE(g->isRowHidden(0));
    EXPECT_EQ(g->rowAt(2), 0);
}

// A press on the header is one on a fixed cell: the grid takes the focus, the current cell
// stays, and the mouse events carry a place above the view's rows.
TEST(StringGrid, APressOnTheHeaderIsOneOnAFixedCell)
{
    GridWindow w;
    StringGrid* g = w.grid;
    g->setCurrent(2, 3);
    w.other->setFocus();
    std::vector<int> downRows;
    int doubleClicks = 0;
    QObject::connect(g, &StringGrid::OnMouseDown, [&](Qt::MouseButton, int, int y) { downRows.push_back(g->rowAt(y)); });
    QObject::connect(g, &StringGrid::OnDblClick, [&] { ++doubleClicks; });
    QObject::connect(g, &StringGrid::OnSelectCell, [](int, int, bool&) { ADD_FAILURE() << "no cell is selected"; });
    QWidget* header = g->horizontalHeader()->viewport();
    wt::mouse(header, QEvent::MouseButtonPress, QPoint(10, 5));
    wt::mouse(header, QEvent::MouseButtonRelease, QPoint(10, 5));
    wt::mouse(header, QEvent::MouseButtonDblClick, QPoint(10, 5));
    EXPECT_TRUE(g->hasFocus());
    EXPECT_EQ(downRows, (std::vector<int>{-1, -1}));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(g->Col(), 2);
}

// The cell a screen reader is told of as the current cell moves is the cell of the grid's
// accessible table, whose rows start under the fixed rows; titles of several fixed rows make
// one column header. (The notice itself goes out only while a screen reader listens, which no
// test can arrange: the child it names is what is checked.)
TEST(StringGrid, AScreenReaderIsToldOfTheCellAsTheGridsTableCountsIt)
{
    GridWindow w(3, 6);
    StringGrid* g = w.grid;
    g->setFixedRows(2);
    g->setCell(1, 0, QStringLiteral("Top"));
    g->setCell(1, 1, QStringLiteral("Title"));
    g->setCell(1, 4, QStringLiteral("x"));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(g);
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface* t = table->tableInterface();
    EXPECT_EQ(t->columnDescription(1), QStringLiteral("Top Title"));
    EXPECT_EQ(t->rowCount(), 4);
    EXPECT_EQ(table->childCount(), 3 + 4 * 3);
    EXPECT_EQ(platform::stringGridAccessibleChild(*g, 1, 1), -1);   // a title names no cell

    g->setCurrent(1, 4);
    const int expected = 3 + (4 - 2) * 3 + 1;
    ASSERT_EQ(platform::stringGridAccessibleChild(*g, 1, 4), expected);
    QAccessibleInterface* cell = table->child(expected);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("x"));
    EXPECT_EQ(cell->tableCellInterface()->rowIndex(), 2);
    EXPECT_TRUE(cell->state().selected);
    EXPECT_TRUE(cell->state().focused);
    EXPECT_EQ(table->focusChild(), cell);
    EXPECT_EQ(cell->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name),
              QStringLiteral("Top Title"));
    EXPECT_EQ(t->selectedCells(), QList<QAccessibleInterface*>{cell});
    EXPECT_FALSE(t->isRowSelected(2));
    g->setRowSelect(true);
    g->setCurrent(0, 5);
    EXPECT_EQ(t->selectedRows(), QList<int>{3});
    EXPECT_EQ(t->selectedCellCount(), 3);
    EXPECT_FALSE(t->isColumnSelected(0));

    // One fixed row less: the second title row is the table's first row.
    g->setFixedRows(1);
    EXPECT_EQ(t->rowCount(), 5);
    EXPECT_EQ(t->columnDescription(1), QStringLiteral("Top"));
    EXPECT_EQ(t->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("Title"));
    EXPECT_EQ(table->indexOfChild(cell), 3 + 3 * 3 + 1);
}

// Pasted text is typed: every way the editor pastes sends each character through the key
// filter in turn, so the digit limit holds as the text grows.
TEST(StringGrid, PastedTextGoesThroughTheKeyFilter)
{
    GridWindow w;
    StringGrid* g = w.grid;
    w.editWithCVKeyFilter();
    QGuiApplication::clipboard()->setText(QStringLiteral("-7x12\n345"));
    const std::function<void(QLineEdit*)> pastes[] = {
        [](QLineEdit* ed) { wt::key(ed, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier); },
        [](QLineEdit* ed) { wt::key(ed, Qt::Key_Insert, QString(), Qt::ShiftModifier); },
        [](QLineEdit* ed) {
            QContextMenuEvent menuAt(QContextMenuEvent::Mouse, QPoint(2, 2), ed->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(ed, &menuAt);
            QMenu* menu = ed->findChild<QMenu*>();
            ASSERT_NE(menu, nullptr);
            // The menu's paste: the action that pastes on an edit of its own.
            QLineEdit plain;
            QMenu* standard = plain.createStandardContextMenu();
            const QList<QAction*> ours = menu->actions();
            const QList<QAction*> theirs = standard->actions();
            ASSERT_EQ(ours.size(), theirs.size());
            plain.setText(QStringLiteral("a"));
            plain.selectAll();
            QAction* paste = nullptr;
            for (qsizetype i = 0; i < theirs.size(); ++i) {
                theirs[i]->trigger();
                if (plain.text().contains(QLatin1Char('7')))
                    paste = ours[i];
                plain.setText(QStringLiteral("a"));
                plain.selectAll();
            }
            delete standard;
            ASSERT_NE(paste, nullptr);
            paste->trigger();
            menu->close();
        },
    };
    int row = 1;
    for (const auto& paste : pastes) {
        SCOPED_TRACE(row);
        g->setCurrent(1, row);
        wt::key(g, Qt::Key_F2);
        QLineEdit* ed = g->editor();
        ASSERT_NE(ed, nullptr);
        paste(ed);
        EXPECT_EQ(g->Cell(1, row), "7123");
        g->setRow(++row);
    }

    // Where the filter takes nothing, nothing is pasted; dropped text is not taken at all.
    g->setCurrent(0, 4);
    g->setCell(0, 4, QStringLiteral("4"));
    wt::key(g, Qt::Key_F2);
    ASSERT_NE(g->editor(), nullptr);
    wt::key(g->editor(), Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    EXPECT_EQ(g->Cell(0, 4), "4");
    EXPECT_FALSE(g->editor()->acceptDrops());
}

TEST(StringGrid, SelectCellIsAskedBeforeEveryMoveAndCanRefuseIt)
{
    GridWindow w;
    StringGrid* g = w.grid;
    std::vector<std::pair<int, int>> asked;
    std::vector<int> rowWhenAsked;
    bool allow = true;
    QObject::connect(g, &StringGrid::OnSelectCell, [&](int c, int r, bool& can) {
        asked.push_back({c, r});
        rowWhenAsked.push_back(g->Row());
        can = allow;
    });

    // Program, keys, mouse: each asks first, while the old cell is still current.
    g->setRow(3);
    wt::key(g, Qt::Key_Down);
    const QRect cell = g->visualRect(g->model()->index(2, 4));
    wt::mouse(g->viewport(), QEvent::MouseButtonPress, cell.center());
    wt::mouse(g->viewport(), QEvent::MouseButtonRelease, cell.center());
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], std::make_pair(0, 3));
    EXPECT_EQ(asked[1], std::make_pair(0, 4));
    EXPECT_EQ(asked[2], std::make_pair(4, 2));
    EXPECT_EQ(rowWhenAsked, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(g->Col(), 4);

    // Refused: nothing moves, whichever way it was tried.
    allow = false;
    g->setRow(5);
    wt::key(g, Qt::Key_Up);
    const QRect other = g->visualRect(g->model()->index(5, 0));
    wt::mouse(g->viewport(), QEvent::MouseButtonPress, other.center());
    wt::mouse(g->viewport(), QEvent::MouseButtonRelease, other.center());
    EXPECT_EQ(asked.size(), 6u);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(g->Col(), 4);

    // Up from the first row never lands on the fixed header row, and asks nothing.
    allow = true;
    g->setRow(1);
    const size_t before = asked.size();
    wt::key(g, Qt::Key_Up);
    EXPECT_EQ(asked.size(), before);
    EXPECT_EQ(g->Row(), 1);
}

TEST(StringGrid, EditedCellReadsTheEditorAndTheKeyFilterShapesIt)
{
    GridWindow w;
    StringGrid* g = w.grid;
    w.editWithCVKeyFilter();
    QString seenBySelect;
    QObject::connect(g, &StringGrid::OnSelectCell, [&](int, int, bool&) { seenBySelect = g->Cell(1, 1); });
    g->setCell(1, 1, "7");
    g->setCurrent(1, 1);

    // The first digit opens the editor (replacing the text); letters and a fifth digit are dropped.
    for (QChar c : QString("12a34x5"))
        wt::type(g, c);
    ASSERT_NE(g->editor(), nullptr);
    EXPECT_EQ(g->Cell(1, 1), "1234");
    EXPECT_EQ(g->item(1, 1)->text(), "7"); // not committed yet
    wt::key(QApplication::focusWidget(), Qt::Key_Backspace, "\b");
    EXPECT_EQ(g->Cell(1, 1), "123");

    // Moving on: the select-cell handler still sees the typed text, then it is committed.
    g->setRow(2);
    EXPECT_EQ(seenBySelect, "123");
    EXPECT_EQ(g->editor(), nullptr);
    EXPECT_EQ(g->Cell(1, 1), "123");

    // Keys in another column are all dropped: no editor opens.
    g->setCurrent(2, 2);
    wt::type(g, '5');
    EXPECT_EQ(g->editor(), nullptr);
    EXPECT_EQ(g->Cell(2, 2), "");
}

TEST(StringGrid, WritingTheEditedCellWinsOverTheEditor)
{
    // A select-cell handler that stores a clamped value back into the row being left: the
    // editor must not overwrite it when it closes.
    GridWindow w;
    StringGrid* g = w.grid;
    g->setEditing(true);
    QObject::connect(g, &StringGrid::OnSelectCell, [g](int, int, bool&) {
        if (g->Cell(1, 1).toInt() > 255)
            g->setCell(1, 1, "255");
    });
    g->setCurrent(1, 1);
    for (QChar c : QString("1234"))
        wt::type(g, c);
    ASSERT_EQ(g->Cell(1, 1), "1234");
    g->setRow(3);
    EXPECT_EQ(g->Cell(1, 1), "255");

    // Emptying a cell that was never written before the editor opened on it.
    QObject::connect(g, &StringGrid::OnSelectCell, [g](int, int, bool&) { g->setCell(2, 3, ""); });
    g->setCurrent(2, 3);
    wt::type(g, '9');
    ASSERT_EQ(g->Cell(2, 3), "9");
    g->setRow(4);
    EXPECT_EQ(g->Cell(2, 3), "");
}

TEST(StringGrid, KeyPressCanReplaceTheCharacter)
{
    GridWindow w;
    StringGrid* g = w.grid;
    g->setEditing(true);
    QObject::connect(g, &StringGrid::OnKeyPress, [](char& k) { if (k == 'x') k = '7'; });
    g->setCurrent(1, 1);
    for (QChar c : QString("x1x"))
        wt::type(g, c);
    EXPECT_EQ(g->Cell(1, 1), "717");
}

TEST(StringGrid, KeyDownAndKeyUpCarryVirtualKeys)
{
    GridWindow w;
    StringGrid* g = w.grid;
    std::vector<int> down, up;
    QObject::connect(g, &StringGrid::OnKeyDown, [&](int& k) { down.push_back(k); });
    QObject::connect(g, &StringGrid::OnKeyUp, [&](int k) { up.push_back(k); });
    wt::key(g, Qt::Key_Delete);
    wt::key(g, Qt::Key_5, "5", Qt::KeypadModifier);
    EXPECT_EQ(down, (std::vector<int>{46, 101}));
    EXPECT_EQ(up, (std::vector<int>{46, 101}));
}

TEST(StringGrid, ExitFiresOnFocusToAnotherControlOnly)
{
    GridWindow w;
    StringGrid* g = w.grid;
    g->setEditing(true);
    int exits = 0;
    QString atExit;
    QObject::connect(g, &StringGrid::OnExit, [&] { ++exits; atExit = g->Cell(1, 1); });
    g->setCurrent(1, 1);
    ASSERT_TRUE(g->hasFocus());

    // Into its own editor and back: no exit.
    wt::type(g, '4');
    wt::type(g, '2');
    ASSERT_NE(g->editor(), nullptr);
    EXPECT_EQ(exits, 0);

    // Another window takes the focus: the window lost activation, not an exit.
    QWidget elsewhere;
    auto* otherEdit = new QLineEdit(&elsewhere);
    wt::activate(&elsewhere);
    otherEdit->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(otherEdit->hasFocus());
    EXPECT_EQ(exits, 0);

    wt::activate(&w.window);
    g->setFocus();
    QApplication::processEvents();
    exits = 0;
    w.other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(atExit, "42");
}

TEST(StringGrid, MouseDownFollowsTheSelectionAndDoubleClickComesFirst)
{
    GridWindow w;
    StringGrid* g = w.grid;
    g->setRowSelect(true);
    std::vector<QString> events;
    QObject::connect(g, &StringGrid::OnMouseDown, [&](Qt::MouseButton, int, int) {
        events.push_back("down row " + QString::number(g->Row()));
    });
    QObject::connect(g, &StringGrid::OnDblClick, [&] { events.push_back("dbl"); });
    const QPoint p = g->visualRect(g->model()->index(4, 0)).center();
    wt::mouse(g->viewport(), QEvent::MouseButtonPress, p);
    wt::mouse(g->viewport(), QEvent::MouseButtonRelease, p);
    wt::mouse(g->viewport(), QEvent::MouseButtonDblClick, p);
    wt::mouse(g->viewport(), QEvent::MouseButtonRelease, p);
    EXPECT_EQ(events, (std::vector<QString>{"down row 4", "dbl", "down row 4"}));
}

TEST(StringGrid, TagIsTheControlsProperty)
{
    StringGrid g;
    SetTag(&g, 7);
    EXPECT_EQ(g.Tag(), 7);
    g.setTag(3);
    EXPECT_EQ(Tag(&g), 3);
}

} // namespace
