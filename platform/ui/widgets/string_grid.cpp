/*
 * Provides a string grid on QTableWidget with fixed leading rows and columns, cells addressed
 * column first, and handler-style signals. Fixed rows are hidden in the view and painted instead
 * by StringGridHeader, a horizontal header as tall as those rows. Fixed cells are made
 * non-selectable and drawn as button faces by StringGridDelegate. Text of cells cut off by
 * shrinking is kept in outside_ and written back when the grid grows over them. Keys in the grid
 * and in its line-edit editor pass through OnKeyDown/OnKeyPress first, which may swallow or
 * replace a character; replacements are resent with resent_ pointing at them so the hooks do not
 * run twice. Paste paths are turned into typed characters, and moves of the current cell ask
 * OnSelectCell first.
 */
#include "platform/ui/widgets/string_grid.h"

#include "platform/cp1251.h"
#include "platform/ui/widgets/cached_item_delegate.h"
#include "platform/ui/widgets/drag_manager.h"
#include "platform/ui/widgets/string_grid_accessible.h"
#include "platform/ui/widgets/vcl.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A fixed cell's face: a raised button face with the text at its left.
void paintFixedFace(QPainter* p, const QRect& r, const QPalette& pal, const QString& text)
{
    // Light edges top and left, dark edges bottom and right, and text inset 2 pixels on each side.
    p->fillRect(r, pal.color(QPalette::Button));
    p->setPen(pal.color(QPalette::Light));
    p->drawLine(r.topLeft(), r.topRight());
    p->drawLine(r.topLeft(), r.bottomLeft());
    p->setPen(pal.color(QPalette::Dark));
    p->drawLine(r.bottomLeft(), r.bottomRight());
    p->drawLine(r.topRight(), r.bottomRight());
    p->setPen(pal.color(QPalette::ButtonText));
    p->drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

} // namespace

// The grid's fixed rows above the rows that scroll, each cell drawn as the view draws a fixed
// cell (its face inside the grid lines). A press on it is a press on a fixed cell.
class StringGridHeader : public QHeaderView {
public:
    // Sections are the grid's columns. Clicks, highlighting and resizing are turned off so the
    // header only paints and forwards presses.
    explicit StringGridHeader(StringGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Fixed);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(viewport());
        const QRect dirty = e->rect();
        const QPalette& pal = grid_->palette();
        // Beyond the last column the row is as empty as the view below it.
        p.fillRect(dirty, pal.color(QPalette::Base));
        p.setFont(grid_->font());
        QStyleOption opt;
        opt.initFrom(grid_);
        const QRgb gridColor = QRgb(grid_->style()->styleHint(QStyle::SH_Table_GridLineColor, &opt, grid_));
        const QPen gridPen(QColor::fromRgba(gridColor), 1, grid_->gridStyle());
        // With grid lines on, each face is one pixel smaller at its right and bottom, and the grid
        // line is drawn in that pixel.
        const int lines = grid_->showGrid() ? 1 : 0;
        // Rows use the default row height, matching the header height set by
        // showFixedRowsAsHeader.
        const int rowHeight = grid_->verticalHeader()->defaultSectionSize();
        for (int c = 0; c < count(); ++c) {
            const int x = sectionViewportPosition(c);
            const int w = sectionSize(c);
            // A section covers x to x + w - 1, so it is skipped when it is hidden or lies wholly
            // outside the dirty rectangle.
            if (isSectionHidden(c) || x > dirty.right() || x + w <= dirty.left())
                continue;
            for (int r = 0; r < grid_->FixedRows(); ++r) {
                const QRect cell(x, r * rowHeight, w, rowHeight);
                // Saved and restored because paintFixedFace changes the pen.
                p.save();
                paintFixedFace(&p, cell.adjusted(0, 0, -lines, -lines), pal, grid_->Cell(c, r));
                p.restore();
                if (lines) {
                    p.setPen(gridPen);
                    p.drawLine(cell.topRight(), cell.bottomRight());
                    p.drawLine(cell.bottomLeft(), cell.bottomRight());
                }
            }
        }
    }
    // The base handlers never run, so the header cannot select or resize. The grid maps the
    // position and emits its signals.
    void mousePressEvent(QMouseEvent* e) override { grid_->headerMouse(e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { grid_->headerMouse(e); }

private:
    StringGrid* grid_;
};

// Draws fixed cells as headers and makes the in-place editor known to the grid.
class StringGridDelegate : public CachedItemDelegate {
public:
    explicit StringGridDelegate(StringGrid* grid) : CachedItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        // Fixed cells get no editor; edit() refuses them as well.
        if (grid_->isFixed(index.column(), index.row()))
            return nullptr;
        auto* ed = new QLineEdit(parent);
        ed->setFrame(false);
        // The grid records the editor and its cell so Cell() and setCell() see its live text, and
        // it filters the editor's keys.
        grid_->editorCreated(ed, index);
        return ed;
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        if (!grid_->isFixed(index.column(), index.row())) {
            QStyleOptionViewItem o(option);
            // Normal cells are drawn without the focus frame.
            o.state &= ~QStyle::State_HasFocus;
            CachedItemDelegate::paint(p, o, index);
            return;
        }
        p->save();
        paintFixedFace(p, option.rect, option.palette, index.data(Qt::DisplayRole).toString());
        p->restore();
    }

private:
    StringGrid* grid_;
};

StringGrid::StringGrid(QWidget* parent) : QTableWidget(parent)
{
    platform::installStringGridAccessibility();
    setHorizontalHeader(new StringGridHeader(this));
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(24);
    // With fixedRows_ still zero, this only hides the header and sets its height to 0.
    showFixedRowsAsHeader(0);
    // A fixed row made again (the grid emptied and grown) goes back into the header.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int) {
        // Inserted rows start visible, so any that land among the fixed rows are hidden again.
        if (first < fixedRows_)
            showFixedRowsAsHeader(fixedRows_);
    });
    setItemDelegate(new StringGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Cells take no input until setEditing(true).
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setAcceptDrops(false);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setFocusPolicy(Qt::StrongFocus);

    // OnExit fires when focus moves from the grid or any child of it, editor included, to another
    // widget in the same window. Focus going to another window or to no widget does not fire it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inside = [this](const QWidget* w) {
            for (; w; w = w->parentWidget())
                if (w == this)
                    return true;
            return false;
        };
        if (old && now && inside(old) && !inside(now) && now->window() == window())
            emit OnExit();
    });
}

QString StringGrid::Cell(int c, int r) const
{
    if (c < 0 || r < 0)
        return {};
    // An open editor on this cell holds text not yet committed to the item.
    if (editor_ && editIndex_.isValid() && editIndex_.row() == r && editIndex_.column() == c)
        return editor_->text();
    if (r < rowCount() && c < columnCount()) {
        const QTableWidgetItem* it = item(r, c);
        return it ? it->text() : QString();
    }
    // Cells beyond the grid's size answer from outside_, keyed by {row, column}.
    auto found = outside_.find({r, c});
    return found == outside_.end() ? QString() : found->second;
}

void StringGrid::setCell(int c, int r, const QString& text)
{
    if (c < 0 || r < 0)
        return;
    if (r < rowCount() && c < columnCount()) {
        if (editor_ && editIndex_.isValid() && editIndex_.row() == r && editIndex_.column() == c
            && editor_->text() != text)
            editor_->setText(text); // the editor commits what it shows when it closes
        QTableWidgetItem* it = item(r, c);
        // A cell with no item stays itemless when it is set to empty.
        if (!it) {
            if (text.isEmpty())
                return;
            it = new QTableWidgetItem;
            it->setFlags(isFixed(c, r) ? Qt::ItemFlags(Qt::ItemIsEnabled)
                                       : Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                             | Qt::ItemIsEditable);
            setItem(r, c, it);
        }
        it->setText(text);
        return;
    }
    // Out-of-range text goes to outside_. An empty value erases the entry, so the map holds only
    // non-empty text.
    if (text.isEmpty())
        outside_.erase({r, c});
    else
        outside_[{r, c}] = text;
}

void StringGrid::setRowCount(int n)
{
    resizeKeepingText(n, columnCount());
}

void StringGrid::setColCount(int n)
{
    resizeKeepingText(rowCount(), n);
}

// Cells the new size cuts off keep their text outside the grid and get it back when the grid
// grows over them again.
void StringGrid::resizeKeepingText(int rows, int cols)
{
    // Negative sizes become 0.
    rows = rows < 0 ? 0 : rows;
    cols = cols < 0 ? 0 : cols;
    const int oldRows = rowCount();
    const int oldCols = columnCount();
    if (rows == oldRows && cols == oldCols)
        return;
    // Rows that stay save only their columns from cols on; rows that go save every column.
    // Example: 3×3 to 2×2 saves column 2 of rows 0 and 1 and all of row 2.
    for (int r = 0; r < oldRows; ++r)
        for (int c = r < rows ? cols : 0; c < oldCols; ++c)
            if (const QTableWidgetItem* it = item(r, c); it && !it->text().isEmpty())
                outside_[{r, c}] = it->text();
    QTableWidget::setRowCount(rows);
    QTableWidget::setColumnCount(cols);
    // Entries are taken in key order until the first whose row lies beyond the new row count. Each
    // one now inside the grid is erased before setCell writes it back, so it lands in an item
    // rather than returning to outside_.
    for (auto it = outside_.begin(); it != outside_.end() && it->first.first < rows;) {
        const auto [r, c] = it->first;
        if (c < cols) {
            const QString text = it->second;
            it = outside_.erase(it);
            setCell(c, r, text);
        } else {
            ++it;
        }
    }
    // New cells get their fixed or normal flags. The current cell is then moved off any cell that
    // became fixed.
    applyFixedLook();
    ensureCurrent();
}

void StringGrid::setFixedRows(int n)
{
    const int before = fixedRows_;
    fixedRows_ = n < 0 ? 0 : n;
    // Rows that stopped being fixed must be shown again. Example: going from 2 to 1 fixed row
    // visits rows 0 and 1, keeps row 0 hidden and shows row 1.
    showFixedRowsAsHeader(qMax(before, fixedRows_));
    applyFixedLook();
    ensureCurrent();
    // The accessible table's rows and headers are counted anew.
    if (before != fixedRows_ && QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&event);
    }
}

void StringGrid::setFixedCols(int n)
{
    // Fixed columns stay in the view and only change look, so the header is not touched.
    fixedCols_ = n < 0 ? 0 : n;
    applyFixedLook();
    ensureCurrent();
}

void StringGrid::applyFixedLook()
{
    // Only the band that is fixed now or was fixed before needs its flags looked at.
    const int rows = rowCount();
    const int cols = columnCount();
    // lookRows_ and lookCols_ are the band applied last time, so cells that are no longer fixed
    // get editable flags back. Example: fixed rows going from 2 to 0 still visits rows 0 and 1.
    const int bandRows = qMin(rows, qMax(fixedRows_, lookRows_));
    const int bandCols = qMin(cols, qMax(fixedCols_, lookCols_));
    auto apply = [this](int r, int c) {
        QTableWidgetItem* it = item(r, c);
        const bool fixed = isFixed(c, r);
        // An item is created only for a fixed cell, so its non-selectable flags take hold. Empty
        // normal cells stay itemless.
        if (!it) {
            if (!fixed)
                return;
            it = new QTableWidgetItem;
            setItem(r, c, it);
        }
        const Qt::ItemFlags want = fixed
            ? Qt::ItemFlags(Qt::ItemIsEnabled)
            : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
        // Flags are set only when they differ, which avoids needless item-change notices.
        if (it->flags() != want)
            it->setFlags(want);
    };
    for (int r = 0; r < bandRows; ++r)
        for (int c = 0; c < cols; ++c)
            apply(r, c);
    for (int r = bandRows; r < rows; ++r)
        for (int c = 0; c < bandCols; ++c)
            apply(r, c);
    lookRows_ = fixedRows_;
    lookCols_ = fixedCols_;
    viewport()->update();
}

// The fixed rows are shown by the header, each as high as a row; in the view they are hidden.
// rows: how many of the first rows may have to change between shown and hidden.
void StringGrid::showFixedRowsAsHeader(int rows)
{
    for (int r = 0; r < qMin(rows, rowCount()); ++r)
        setRowHidden(r, r < fixedRows_);
    horizontalHeader()->setVisible(fixedRows_ > 0);
    // The height is fixed rows times the row height, and 0 when there are none.
    horizontalHeader()->setFixedHeight(fixedRows_ * verticalHeader()->defaultSectionSize());
}

void StringGrid::headerMouse(QMouseEvent* e)
{
    // The press as the view's own events give it: in the view's coordinates, above its rows.
    const QPoint inGrid = horizontalHeader()->viewport()->mapTo(this, e->position().toPoint());
    // Mapped into the view's viewport, the position has a negative y, above the scrolling rows.
    const QPoint pos = viewport()->mapFrom(this, inGrid);
    // Recorded so BeginDrag starts from this press.
    pressed_ = true;
    pressGlobal_ = e->globalPosition().toPoint();
    setFocus(Qt::MouseFocusReason);
    e->accept();
    // On a double click, OnDblClick comes before OnMouseDown.
    if (e->type() == QEvent::MouseButtonDblClick && e->button() == Qt::LeftButton)
        emit OnDblClick();
    emit OnMouseDown(e->button(), pos.x(), pos.y());
}

void StringGrid::ensureCurrent()
{
    const QModelIndex cur = currentIndex();
    // A valid non-fixed current cell stays. Otherwise the first non-fixed cell becomes current
    // without asking OnSelectCell, provided the grid has one.
    if (cur.isValid() && !isFixed(cur.column(), cur.row()))
        return;
    if (fixedRows_ < rowCount() && fixedCols_ < columnCount())
        setCurrentCell(fixedRows_, fixedCols_);
}

void StringGrid::setEditing(bool on)
{
    editing_ = on;
    setEditTriggers(on ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::SelectedClicked
                             | QAbstractItemView::DoubleClicked
                       : QAbstractItemView::NoEditTriggers);
}

void StringGrid::setRowSelect(bool on)
{
    rowSelect_ = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void StringGrid::setDefaultRowHeight(int h)
{
    // The minimum is lowered to 1 so heights below Qt's default minimum take effect.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(h);
    // Passing 0 changes no row's visibility; it only resizes the header to the new row height.
    showFixedRowsAsHeader(0);
}

QString StringGrid::ColWidths() const
{
    QStringList widths;
    for (int c = 0; c < columnCount(); ++c)
        widths << QString::number(columnWidth(c));
    // Example: "64,120" for two columns.
    return widths.join(QLatin1Char(','));
}

void StringGrid::setColWidths(const QString& widths)
{
    // Empty parts are dropped before numbering, so "64,,120" sets columns 0 and 1.
    const QStringList parts = widths.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int c = 0; c < parts.size() && c < columnCount(); ++c) {
        bool ok = false;
        const int w = parts[c].trimmed().toInt(&ok);
        // An unreadable or negative width leaves its column unchanged but still uses up a column
        // index.
        if (!ok || w < 0)
            continue;
        // The header's minimum is lowered so narrow widths are not raised to it.
        if (w < horizontalHeader()->minimumSectionSize())
            horizontalHeader()->setMinimumSectionSize(w);
        setColumnWidth(c, w);
    }
}

int StringGrid::Row() const
{
    const QModelIndex cur = currentIndex();
    // With no current cell, the first non-fixed row is reported.
    return cur.isValid() ? cur.row() : fixedRows_;
}

int StringGrid::Col() const
{
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.column() : fixedCols_;
}

bool StringGrid::askSelect(int c, int r)
{
    // Defaults to allowing the move. A handler that sets can to false vetoes it.
    bool can = true;
    emit OnSelectCell(c, r, can);
    return can;
}

bool StringGrid::setCurrent(int c, int r)
{
    if (r < 0 || c < 0 || r >= rowCount() || c >= columnCount() || isFixed(c, r))
        return false;
    const QModelIndex cur = currentIndex();
    // Choosing the current cell again succeeds without asking.
    if (cur.isValid() && cur.row() == r && cur.column() == c)
        return true;
    if (!askSelect(c, r))
        return false;
    if (r >= rowCount() || c >= columnCount()) // the handler may have shrunk the grid
        return false;
    setCurrentCell(r, c);
    return true;
}

void StringGrid::BeginDrag(bool immediate, int threshold)
{
    // Starts from the last press on the grid or its header, or else from the cursor.
    DragManager::beginDragAt(this, pressed_ ? pressGlobal_ : QCursor::pos(), immediate, threshold);
}

bool StringGrid::Dragging() const
{
    return DragManager::dragging() && DragManager::source() == this;
}

QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex cur = currentIndex();
    QModelIndex next = QTableWidget::moveCursor(action, modifiers);
    // When Qt finds no move, the cursor stays.
    if (!next.isValid())
        return cur;
    // The target is pushed out of the fixed band. Example: with one fixed row, Up from row 1 gives
    // row 0, which is raised to 1; that equals the current cell, so nothing moves.
    const int r = qMax(next.row(), fixedRows_);
    const int c = qMax(next.column(), fixedCols_);
    if (r >= rowCount() || c >= columnCount())
        return cur;
    next = model()->index(r, c);
    if (next == cur)
        return cur;
    // The handler may veto the move, and the cursor then stays.
    return askSelect(c, r) ? next : cur;
}

bool StringGrid::runKeyHooks(QKeyEvent* e, char& typed)
{
    // A hook runs only when its value is non-zero. If the value is zero after the signal, the key
    // is swallowed and false is returned; typed carries the character as the hooks leave it.
    int vk = vcl::virtualKey(e);
    if (vk != 0) {
        emit OnKeyDown(vk);
        if (vk == 0)
            return false;
    }
    typed = vcl::keyChar(e);
    if (typed != 0) {
        emit OnKeyPress(typed);
        if (typed == 0)
            return false;
    }
    return true;
}

void StringGrid::keyPressEvent(QKeyEvent* e)
{
    if (e == resent_ || (editor_ && editor_->hasFocus())) {
        // A replacement we typed ourselves, or a key the editor passed up: hooks already ran.
        QTableWidget::keyPressEvent(e);
        return;
    }
    // Taken before the hooks so a changed character can be detected.
    const char original = vcl::keyChar(e);
    char typed = 0;
    if (!runKeyHooks(e, typed)) {
        e->accept();
        return;
    }
    // A changed character is sent on as a new event with key code 0 and the CP1251-decoded text.
    // resent_ marks it so the nested keyPressEvent and edit() skip the hooks.
    if (typed != 0 && typed != original) {
        QKeyEvent replacement(QEvent::KeyPress, 0, e->modifiers(),
                              platform::fromCp1251(QByteArray(1, typed)));
        resent_ = &replacement;
        QTableWidget::keyPressEvent(&replacement);
        resent_ = nullptr;
        e->accept();
        return;
    }
    // A character on a grid that takes no input types nothing (no jump-to-text search).
    if (!editing_ && !e->text().isEmpty() && e->text().at(0).isPrint()) {
        e->accept();
        return;
    }
    QTableWidget::keyPressEvent(e);
}

void StringGrid::keyReleaseEvent(QKeyEvent* e)
{
    // Auto-repeats give no OnKeyUp. While the editor has focus, the event filter emits it instead.
    if (!e->isAutoRepeat() && !(editor_ && editor_->hasFocus()))
        emit OnKeyUp(vcl::virtualKey(e));
    QTableWidget::keyReleaseEvent(e);
}

bool StringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Fixed cells never open an editor, whatever the trigger.
    if (index.isValid() && isFixed(index.column(), index.row()))
        return false;
    if (trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress) {
        // The key that opens the editor has been filtered already; the editor must not run
        // the hooks on it a second time.
        resent_ = event;
        const bool ok = QTableWidget::edit(index, trigger, event);
        resent_ = nullptr;
        return ok;
    }
    return QTableWidget::edit(index, trigger, event);
}

void StringGrid::editorCreated(QLineEdit* ed, const QModelIndex& index)
{
    editor_ = ed;
    editIndex_ = index;
    // Text arrives only typed or pasted, both through the key hooks.
    ed->setAcceptDrops(false);
    // The filter runs the key hooks, the paste paths and OnKeyUp for the editor.
    ed->installEventFilter(this);
}

void StringGrid::typeIntoEditor(const QString& text)
{
    for (const QChar ch : text) {
        // Each character is converted as a typed key, and OnKeyPress may change it or zero it.
        char typed = vcl::typedChar(ch);
        // editor_ clears when the editor closes, and a handler may close it while the text is
        // being typed.
        if (!editor_)
            return;   // a handler ended the edit
        if (typed != 0)
            emit OnKeyPress(typed);
        if (typed == 0 || !editor_)
            continue;
        // What a key press would type: control characters type nothing.
        const QString shown = platform::fromCp1251(QByteArray(1, typed));
        // Inserted at the editor's cursor.
        if (!shown.isEmpty() && shown.at(0).isPrint())
            editor_->insert(shown);
    }
}

// Each way a line edit pastes, made to type the clipboard's text instead. True when the event
// was one of them and has been taken.
bool StringGrid::pasteIntoEditor(QEvent* e)
{
    QLineEdit* ed = editor_.data();
    QClipboard* clipboard = QGuiApplication::clipboard();
    switch (e->type()) {
    case QEvent::KeyPress:
        // Only the platform's paste shortcut is taken; every other key goes on to the hooks.
        if (!static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste))
            return false;
        typeIntoEditor(clipboard->text());
        return true;
    case QEvent::MouseButtonRelease:
        // Only middle-button releases, on platforms with a selection clipboard.
        if (static_cast<QMouseEvent*>(e)->button() != Qt::MiddleButton || !clipboard->supportsSelection())
            return false;
        // Deselecting first makes insert() add at the cursor instead of replacing the selected
        // text.
        ed->deselect();
        typeIntoEditor(clipboard->text(QClipboard::Selection));
        return true;
    case QEvent::ContextMenu: {
        // Each menu action whose trigger was wired to the edit's paste is rewired to type the
        // clipboard text. Every other action keeps its behaviour.
        QMenu* menu = ed->createStandardContextMenu();
        // The menu's paste is the action connected to the edit's own paste (by name in the Qt
        // versions that connect it so, else by the member).
        for (QAction* a : menu->actions()) {
            if (disconnect(a, SIGNAL(triggered()), ed, SLOT(paste()))
                || disconnect(a, &QAction::triggered, ed, &QLineEdit::paste))
                connect(a, &QAction::triggered, this, [this] { typeIntoEditor(QGuiApplication::clipboard()->text()); });
        }
        // The menu deletes itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(e)->globalPos());
        return true;
    }
    default:
        return false;
    }
}

void StringGrid::notifyAccessible(const QModelIndex& index, QAccessible::Event type)
{
    if (!QAccessible::isActive() || !index.isValid())
        return;
    const int child = platform::stringGridAccessibleChild(*this, index.column(), index.row());
    // A negative child means no accessible child for that cell, and nothing is sent.
    if (child < 0)
        return;
    QAccessibleEvent event(this, type);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

// QTableView's notices would name the cell by its own count, in which the fixed rows and the
// hidden row headers are children of the table: the grid gives its own and leaves QTableView's
// out.
void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    notifyAccessible(current, QAccessible::Focus);
    QAbstractItemView::currentChanged(current, previous);
}

void StringGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Only the first index of each change is reported. An empty list yields an invalid index,
    // which notifyAccessible ignores.
    notifyAccessible(selected.indexes().value(0), QAccessible::SelectionAdd);
    notifyAccessible(deselected.indexes().value(0), QAccessible::SelectionRemove);
    QAbstractItemView::selectionChanged(selected, deselected);
}

void StringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Other editors close unaffected. For this one, Cell() goes back to reading the item.
    if (editor == editor_.data()) {
        editor_ = nullptr;
        editIndex_ = QPersistentModelIndex();
    }
    QTableWidget::closeEditor(editor, hint);
}

bool StringGrid::eventFilter(QObject* o, QEvent* e)
{
    if (o == editor_.data()) {
        // Paste paths are tried first. A resent replacement skips them and the hooks.
        if (e != resent_ && pasteIntoEditor(e))
            return true;
        if (e->type() == QEvent::KeyPress && e != resent_) {
            auto* ke = static_cast<QKeyEvent*>(e);
            const char original = vcl::keyChar(ke);
            char typed = 0;
            // A swallowed key is consumed, so the editor never sees it.
            if (!runKeyHooks(ke, typed))
                return true;
            if (typed != 0 && typed != original) {
                QKeyEvent replacement(QEvent::KeyPress, 0, ke->modifiers(),
                                      platform::fromCp1251(QByteArray(1, typed)));
                resent_ = &replacement;
                // Sending re-enters this filter, where resent_ lets the event through. The
                // original event is consumed.
                QCoreApplication::sendEvent(o, &replacement);
                resent_ = nullptr;
                return true;
            }
        } else if (e->type() == QEvent::KeyRelease) {
            auto* ke = static_cast<QKeyEvent*>(e);
            if (!ke->isAutoRepeat())
                emit OnKeyUp(vcl::virtualKey(ke));
        }
    }
    return QTableWidget::eventFilter(o, e);
}

void StringGrid::mousePressEvent(QMouseEvent* e)
{
    pressed_ = true;
    pressGlobal_ = e->globalPosition().toPoint();
    const QPoint pos = e->position().toPoint();
    const QModelIndex idx = indexAt(pos);
    bool pass = true;
    if (idx.isValid()) {
        // A press on a fixed cell does not reach Qt, so the selection does not change, but the
        // grid still takes focus.
        if (isFixed(idx.column(), idx.row())) {
            pass = false;
        } else if (idx != currentIndex() && !askSelect(idx.column(), idx.row())) {
            pass = false;
        }
    }
    if (pass) {
        QTableWidget::mousePressEvent(e);
    } else {
        setFocus(Qt::MouseFocusReason);
        e->accept();
    }
    // Emitted for every press, passed on or not, after Qt's handling.
    emit OnMouseDown(e->button(), pos.x(), pos.y());
}

void StringGrid::mouseMoveEvent(QMouseEvent* e)
{
    // Moving with a button held neither extends the selection nor starts Qt's own drag: a
    // drag, if any, was started by the OnMouseDown handler and is the drag manager's.
    if (e->buttons() != Qt::NoButton) {
        e->accept();
        return;
    }
    QTableWidget::mouseMoveEvent(e);
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    pressed_ = true;
    pressGlobal_ = e->globalPosition().toPoint();
    const QPoint pos = e->position().toPoint();
    const QModelIndex idx = indexAt(pos);
    // Qt's handler, which may open the editor when editing is on, runs for normal cells and empty
    // area but not for fixed cells.
    if (!idx.isValid() || !isFixed(idx.column(), idx.row()))
        QTableWidget::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton)
        emit OnDblClick();
    emit OnMouseDown(e->button(), pos.x(), pos.y());
}
