/*
 * Gives assistive technology a table view of a StringGrid: column headers built from the grid's
 * fixed rows, then the cells of the rows below, row by row. installStringGridAccessibility
 * registers a factory that makes a StringGridAccessible for objects whose class name is
 * "StringGrid". On every query that table rebuilds a Shape from the grid's current counts and maps
 * child indexes to (grid row, column) pairs. It makes HeaderCell and Cell children on first
 * request, registers them with QAccessible, and caches their ids until a model-change event or its
 * own destruction deletes them. The children keep only a QPointer to the grid and read its state
 * live.
 */
#include "platform/ui/widgets/string_grid_accessible.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <map>
#include <utility>

#include "platform/ui/widgets/string_grid.h"

namespace platform {

namespace {

// The table's shape, read from the grid each time: the grid grows, shrinks and changes its
// fixed rows under a screen reader's feet.
struct Shape {
    int fixedRows = 0;   // the grid rows above the table's first row
    int headers = 0;     // children before the first cell: one per column, or none
    int columns = 0;
    int rows = 0;        // the table's rows: the grid's rows below the fixed ones

    // FixedRows is clamped to rowCount, but headers still follow the unclamped FixedRows. Example:
    // FixedRows 1, 5 rows, 3 columns gives fixedRows 1, headers 3, columns 3, rows 4, so 15
    // children. With FixedRows 3 and only 2 rows, fixedRows is 2 and rows is 0, and the 3 headers
    // remain.
    explicit Shape(const StringGrid& g)
        : fixedRows(std::min(g.FixedRows(), g.rowCount())),
          headers(g.FixedRows() > 0 ? g.columnCount() : 0),
          columns(g.columnCount()),
          rows(g.rowCount() - std::min(g.FixedRows(), g.rowCount()))
    {
    }
    bool isCell(int gridRow, int c) const
    {
        return c >= 0 && c < columns && gridRow >= fixedRows && gridRow < fixedRows + rows;
    }
    // Example with the shape above: grid row 2, column 1 gives 3 + (2 - 1) * 3 + 1 = 7. A fixed
    // row or out-of-range cell gives -1.
    int cellChild(int gridRow, int c) const
    {
        return isCell(gridRow, c) ? headers + (gridRow - fixedRows) * columns + c : -1;
    }
};

// A column's title: the texts of the fixed rows in that column, top to bottom.
QString columnTitle(const StringGrid& g, int c)
{
    // Blank texts are skipped so no doubled spaces appear. Fixed rows "Name", "" and " Qty " give
    // "Name Qty".
    QStringList parts;
    for (int r = 0; r < g.FixedRows(); ++r) {
        const QString text = g.Cell(c, r).trimmed();
        if (!text.isEmpty())
            parts << text;
    }
    return parts.join(QLatin1Char(' '));
}

QRect globalRect(const QWidget* w, const QRect& local)
{
    // An empty local rectangle yields a null QRect. Otherwise only the top-left corner is mapped
    // and the size is kept.
    return local.isEmpty() ? QRect() : QRect(w->mapToGlobal(local.topLeft()), local.size());
}

// What every child of the grid's table shares: the grid, the table, and the place it stands
// for (a column header: grid row -1).
class GridChild : public QAccessibleInterface {
public:
    // gridRow is -1 for a column header.
    GridChild(StringGrid* grid, int gridRow, int column) : grid_(grid), row_(gridRow), column_(column) {}

    StringGrid* grid() const { return grid_.data(); }
    int gridRow() const { return row_; }
    int column() const { return column_; }

    // Children are not QObjects; they are reached through the ids QAccessible assigns when
    // childFor registers them.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return grid_ ? QAccessible::queryAccessibleInterface(grid_.data())->window() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return grid_ ? QAccessible::queryAccessibleInterface(grid_.data()) : nullptr;
    }
    // Headers and cells are leaves.
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    // Becomes null when the grid is destroyed, which every method checks before touching it.
    QPointer<StringGrid> grid_;
    int row_;
    int column_;
};

class HeaderCell : public GridChild {
public:
    HeaderCell(StringGrid* grid, int column) : GridChild(grid, -1, column) {}

    bool isValid() const override
    {
        // Headers exist only while the grid has a fixed row and the column is still there.
        return grid_ && grid_->FixedRows() > 0 && column_ < grid_->columnCount();
    }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? columnTitle(*grid_, column_) : QString();
    }
    QRect rect() const override
    {
        if (!isValid() || !grid_->isVisible())
            return {};
        const QHeaderView* header = grid_->horizontalHeader();
        // sectionViewportPosition follows horizontal scrolling, so the rectangle tracks the column
        // on screen, spanning the header viewport's full height.
        const QRect local(header->sectionViewportPosition(column_), 0, header->sectionSize(column_),
                          header->viewport()->height());
        return globalRect(header->viewport(), local);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid() || !grid_->isVisible() || grid_->isColumnHidden(column_))
            s.invisible = true;
        // Headers never take input, whatever their visibility.
        s.readOnly = true;
        return s;
    }
};

class Cell : public GridChild, public QAccessibleTableCellInterface {
public:
    Cell(StringGrid* grid, int gridRow, int column) : GridChild(grid, gridRow, column) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // Only the table-cell interface is offered; any other kind gives nullptr.
        return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }
    // The Shape is rebuilt on each call, so a cell becomes invalid once the grid shrinks past it
    // or its row becomes fixed.
    bool isValid() const override { return grid_ && Shape(*grid_).isCell(row_, column_); }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QString text(QAccessible::Text t) const override
    {
        // Cell returns the editor's text while the in-place editor is open on this cell.
        return t == QAccessible::Name && isValid() ? grid_->Cell(column_, row_) : QString();
    }
    QRect rect() const override
    {
        if (!isValid() || !grid_->isVisible())
            return {};
        return globalRect(grid_->viewport(), grid_->visualRect(index()));
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // Invisible means hidden by the grid or its row or column. Offscreen means shown but
        // scrolled out of the viewport.
        const QRect shown = grid_->visualRect(index());
        if (!grid_->isVisible() || grid_->isRowHidden(row_) || grid_->isColumnHidden(column_))
            s.invisible = true;
        else if (!grid_->viewport()->rect().intersects(shown))
            s.offscreen = true;
        // Fixed rows never reach a Cell, but fixed columns do, so those cells are reported as not
        // selectable, focusable or editable.
        const bool fixed = grid_->isFixed(column_, row_);
        s.selectable = !fixed;
        s.selected = isSelected();
        s.focusable = !fixed;
        s.focused = grid_->hasFocus() && grid_->currentIndex() == index();
        s.editable = grid_->Editing() && !fixed;
        s.readOnly = !s.editable;
        return s;
    }

    // The table's view of the cell.
    bool isSelected() const override
    {
        return isValid() && grid_->selectionModel() && grid_->selectionModel()->isSelected(index());
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    // Table row index: grid row 3 with one fixed row is table row 2.
    int rowIndex() const override { return grid_ ? row_ - Shape(*grid_).fixedRows : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // The model holds the fixed rows too, so the grid row is the model row.
    QModelIndex index() const { return grid_->model()->index(row_, column_); }
};

class StringGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit StringGridAccessible(StringGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    // Deletes every child this table registered, so none outlives it.
    ~StringGridAccessible() override { forgetChildren(); }

    // The factory builds this only for objects of class StringGrid.
    StringGrid* grid() const { return static_cast<StringGrid*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The header cell of column c, or the cell in grid row r and column c; made once and kept
    // (a screen reader holds on to what it was given) until the grid's model changes.
    QAccessibleInterface* childFor(int gridRow, int c) const
    {
        const Shape shape(*grid());
        // A header request needs 0 <= c < headers, which is none when there are no fixed rows. A
        // cell request must be a table cell.
        if (gridRow < 0 ? c < 0 || c >= shape.headers : !shape.isCell(gridRow, c))
            return nullptr;
        const auto key = std::make_pair(gridRow, c);
        // A cached child is returned as the same registered object the screen reader already
        // holds.
        if (auto found = children_.find(key); found != children_.end())
            return QAccessible::accessibleInterface(found->second);
        QAccessibleInterface* made = gridRow < 0 ? static_cast<QAccessibleInterface*>(new HeaderCell(grid(), c))
                                                 : new Cell(grid(), gridRow, c);
        // The registry owns the interface from here; forgetChildren deletes it through its id.
        children_[key] = QAccessible::registerAccessibleInterface(made);
        return made;
    }

    int childCount() const override
    {
        const Shape shape(*grid());
        return shape.headers + shape.rows * shape.columns;
    }
    QAccessibleInterface* child(int index) const override
    {
        const Shape shape(*grid());
        // The zero-column check keeps k / shape.columns from dividing by zero. An index past
        // childCount maps below the last row, and childFor returns nullptr.
        if (index < 0 || shape.columns == 0)
            return nullptr;
        if (index < shape.headers)
            return childFor(-1, index);
        const int k = index - shape.headers;
        // Example with 3 headers and 3 columns: index 7 gives k = 4, so grid row 1 + 1 = 2 and
        // column 1.
        return childFor(shape.fixedRows + k / shape.columns, k % shape.columns);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The role check filters out foreign interfaces before the dynamic_cast. Only HeaderCell
        // and Cell use these two roles here.
        if (!child || (child->role() != QAccessible::Cell && child->role() != QAccessible::ColumnHeader))
            return -1;
        const auto* c = dynamic_cast<const GridChild*>(child);
        // A child of another grid has no index here.
        if (!c || c->grid() != grid())
            return -1;
        if (c->gridRow() < 0)
            return c->column() < Shape(*grid()).headers ? c->column() : -1;
        return Shape(*grid()).cellChild(c->gridRow(), c->column());
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        StringGrid* g = grid();
        const QPoint inHeader = g->horizontalHeader()->viewport()->mapFromGlobal(QPoint(x, y));
        // The header is hit-tested first. logicalIndexAt gives -1 outside any section, and
        // childFor turns that into nullptr.
        if (g->horizontalHeader()->isVisible() && g->horizontalHeader()->viewport()->rect().contains(inHeader))
            return childFor(-1, g->horizontalHeader()->logicalIndexAt(inHeader));
        const QModelIndex index = g->indexAt(g->viewport()->mapFromGlobal(QPoint(x, y)));
        // Hits on fixed rows or empty viewport space give nullptr through childFor.
        return index.isValid() ? childFor(index.row(), index.column()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        StringGrid* g = grid();
        // While the in-place editor has focus, keystrokes go there, so it is reported as the focus
        // rather than the cell.
        if (g->editor() && g->editor()->hasFocus())
            return QAccessible::queryAccessibleInterface(g->editor());
        const QModelIndex current = g->currentIndex();
        if (g->hasFocus() && current.isValid())
            return childFor(current.row(), current.column());
        return QAccessibleWidget::focusChild();
    }

    // The table.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // Table row to grid row. Out-of-range rows or columns give nullptr through childFor.
        return childFor(Shape(*grid()).fixedRows + row, column);
    }
    QString columnDescription(int column) const override
    {
        // The same title the column's HeaderCell is named by.
        return column >= 0 && column < grid()->columnCount() ? columnTitle(*grid(), column) : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return Shape(*grid()).columns; }
    int rowCount() const override { return Shape(*grid()).rows; }

    // Counts only selected indexes that are table cells, so selections in fixed rows are left out.
    int selectedCellCount() const override { return int(selectedIndexes().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& i : selectedIndexes())
            if (QAccessibleInterface* c = childFor(i.row(), i.column()))
                cells << c;
        return cells;
    }
    // Whole rows and columns as the table counts them: only its own rows and columns.
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        const Shape shape(*grid());
        for (int r = 0; r < shape.rows; ++r)
            if (isRowSelected(r))
                rows << r;
        return rows;
    }
    QList<int> selectedColumns() const override
    {
        QList<int> columns;
        for (int c = 0; c < Shape(*grid()).columns; ++c)
            if (isColumnSelected(c))
                columns << c;
        return columns;
    }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    bool isRowSelected(int row) const override
    {
        const Shape shape(*grid());
        // A row counts as selected only when every column in it, fixed columns included, is
        // selected.
        return row >= 0 && row < shape.rows && allSelected(shape, row, 1, 0, shape.columns);
    }
    bool isColumnSelected(int column) const override
    {
        const Shape shape(*grid());
        return column >= 0 && column < shape.columns && allSelected(shape, 0, shape.rows, column, 1);
    }
    // Selection moves only as the user moves it in the grid: the grid asks its owner before the
    // current cell changes, which a screen reader's request would bypass.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    // Cached children are keyed by grid position, so after a structural change they are dropped
    // and recreated on demand.
    void modelChange(QAccessibleTableModelChangeEvent*) override { forgetChildren(); }

private:
    QModelIndexList selectedIndexes() const
    {
        QModelIndexList out;
        if (const QItemSelectionModel* s = grid()->selectionModel())
            for (const QModelIndex& i : s->selectedIndexes())
                if (Shape(*grid()).isCell(i.row(), i.column()))
                    out << i;
        return out;
    }
    // Whether the table's cells in rows first.. (rows of them) and columns firstColumn..
    // (columns of them) are all selected; false for none.
    bool allSelected(const Shape& shape, int first, int rows, int firstColumn, int columns) const
    {
        const QItemSelectionModel* s = grid()->selectionModel();
        // A table with no rows or no columns has no fully selected row or column.
        if (!s || rows <= 0 || columns <= 0)
            return false;
        for (int r = first; r < first + rows; ++r)
            for (int c = firstColumn; c < firstColumn + columns; ++c)
                if (!s->isSelected(grid()->model()->index(shape.fixedRows + r, c)))
                    return false;
        return true;
    }
    void forgetChildren()
    {
        for (const auto& [key, id] : children_)
            QAccessible::deleteAccessibleInterface(id);
        children_.clear();
    }

    // Keyed by (grid row, column), with row -1 for headers. It is mutable because the const
    // lookups fill it.
    mutable std::map<std::pair<int, int>, QAccessible::Id> children_;
};

QList<QAccessibleInterface*> Cell::columnHeaderCells() const
{
    // The headers are the table's first children, one per column.
    QAccessibleInterface* table = parent();
    if (!isValid() || !table || Shape(*grid_).headers == 0)
        return {};
    // Column c's header is child c, since headers come first among the children.
    QAccessibleInterface* header = table->child(column_);
    return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
}

QAccessibleInterface* stringGridFactory(const QString& className, QObject* object)
{
    // Returning nullptr leaves every other object to the other factories and Qt's defaults.
    if (className != QLatin1String("StringGrid") || !object || !object->isWidgetType())
        return nullptr;
    return new StringGridAccessible(static_cast<StringGrid*>(object));
}

} // namespace

void installStringGridAccessibility()
{
    // Without this flag, each call would install the factory again.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(stringGridFactory);
}

int stringGridAccessibleChild(const StringGrid& grid, int c, int r)
{
    // The public order (column, row) is swapped for cellChild. Example: FixedRows 1 and 3 columns,
    // c 1 and r 2 gives 7. A fixed row gives -1.
    return Shape(grid).cellChild(r, c);
}

} // namespace platform
