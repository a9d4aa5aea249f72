#pragma once
// A string grid that behaves like the original's: a table of texts addressed (column, row),
// with fixed rows/columns drawn as headers, an in-place editor whose typed text is the cell's
// text while it is open, a key filter, a select-cell question before the current cell moves,
// and an exit event when the focus goes to another control of the same window.
//
// Cells
//   Cell(c, r)             the text; "" for any cell never written or outside the grid.
//                          While the in-place editor is open on (c, r), the editor's text.
//   setCell(c, r, text)    writes; negative indexes are ignored. A cell beyond RowCount /
//                          ColCount keeps its text and shows it once the grid grows; rows cut
//                          off by a smaller RowCount keep theirs the same way. Writing the
//                          cell being edited updates the editor too.
// Size and look
//   RowCount() / setRowCount(n), ColCount() / setColCount(n)   (also hide QTableWidget's
//   setRowCount / setColumnCount, so .ui files go through them)
//   FixedRows() / setFixedRows(n), FixedCols() / setFixedCols(n): header-looking cells that
//   take no selection and no input. Defaults: FixedRows 1, FixedCols 0.
//   The fixed rows are the grid's header: they stay in place above the rows that scroll (a
//   press or double click on them is one on a fixed cell). They are still rows 0..n-1 of the
//   grid: Cell / setCell, RowCount and every row number count them as before.
//   setEditing(bool)    the original's goEditing: typing, F2, a click on the current cell or a
//                       double click opens the in-place editor (default off)
//   setRowSelect(bool)  the original's goRowSelect: whole rows are highlighted (default off)
//   setDefaultRowHeight(h)
//   ColWidths() / setColWidths("214,70,60,40")  the columns' widths in pixels, as a layout
//                       file gives them (a property); any width, however narrow, is taken
// Current cell
//   Row(), Col()        the current cell (FixedRows / FixedCols while the grid has no other)
//   setRow(r), setCol(c), setCurrent(c, r)  move it; OnSelectCell is asked first, as for the
//                       user's moves; out-of-range or fixed targets are ignored
// Tag
//   Tag() / setTag(int)  the property "Tag" (tag.h's Tag()/SetTag() reach it too)
// Drag source
//   BeginDrag(immediate, threshold)   call from an OnMouseDown handler (drag_manager.h)
//   Dragging()
// Signals (connect with platform::connectGuarded)
//   OnSelectCell(col, row, canSelect&)  before the current cell moves, by the user (mouse,
//       keys) or by setRow/setCol/setCurrent; set canSelect false to keep the current cell.
//       Asked only when the target differs from the current cell.
//   OnKeyDown(key&)    virtual key code (vcl::virtualKey) for the grid and its editor; 0 swallows
//   OnKeyPress(key&)   typed character (vcl::keyChar) for the grid and its editor; set key to 0
//                      to swallow it, or to another character to type that instead. Text
//                      pasted into the editor (Ctrl+V, Shift+Insert, its menu, a middle
//                      click) is typed: each character goes through OnKeyPress in turn. The
//                      editor takes no dropped text.
//   OnKeyUp(key)       virtual key code on release
//   OnMouseDown(button, x, y)  after a press has moved the current cell; also after
//                      OnDblClick for the second press of a double click
//   OnDblClick()
//   OnExit()           focus went from the grid (or its editor) to another widget of the same
//                      window; never because the window lost activation
#include <QAccessible>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <map>
#include <utility>


class StringGrid : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
    Q_PROPERTY(int FixedRows READ FixedRows WRITE setFixedRows)
    Q_PROPERTY(int FixedCols READ FixedCols WRITE setFixedCols)
    Q_PROPERTY(bool Editing READ Editing WRITE setEditing)
    Q_PROPERTY(bool RowSelect READ RowSelect WRITE setRowSelect)
    Q_PROPERTY(QString ColWidths READ ColWidths WRITE setColWidths)
public:
    explicit StringGrid(QWidget* parent = nullptr);

    QString Cell(int c, int r) const;
    void setCell(int c, int r, const QString& text);

    int RowCount() const { return rowCount(); }
    void setRowCount(int n);
    int ColCount() const { return columnCount(); }
    void setColCount(int n);
    void setColumnCount(int n) { setColCount(n); }

    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int n);
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int n);

    bool Editing() const { return editing_; }
    void setEditing(bool on);
    bool RowSelect() const { return rowSelect_; }
    void setRowSelect(bool on);
    void setDefaultRowHeight(int h);
    QString ColWidths() const;
    void setColWidths(const QString& widths);

    int Row() const;
    int Col() const;
    void setRow(int r) { setCurrent(Col(), r); }
    void setCol(int c) { setCurrent(c, Row()); }
    // Returns true when the current cell is (c, r) afterwards.
    bool setCurrent(int c, int r);

    int Tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

    void BeginDrag(bool immediate = false, int threshold = 1);
    bool Dragging() const;

    // The open in-place editor, or nullptr.
    QLineEdit* editor() const { return editor_.data(); }
    bool isFixed(int c, int r) const { return r < fixedRows_ || c < fixedCols_; }

signals:
    void OnSelectCell(int col, int row, bool& canSelect);
    void OnKeyDown(int& key);
    void OnKeyPress(char& key);
    void OnKeyUp(int key);
    void OnMouseDown(Qt::MouseButton button, int x, int y);
    void OnDblClick();
    void OnExit();

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

protected slots:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // Tell assistive technology of the current and the selected cell as the grid's accessible
    // table counts its children (string_grid_accessible.h), not as QTableView counts them.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    friend class StringGridDelegate;
    friend class StringGridHeader;
    bool askSelect(int c, int r);
    void applyFixedLook();
    void showFixedRowsAsHeader(int rows);
    // A press or double click on the header, as one on a fixed cell.
    void headerMouse(QMouseEvent* e);
    // Text typed into the open editor one character at a time, through OnKeyPress.
    void typeIntoEditor(const QString& text);
    bool pasteIntoEditor(QEvent* e);
    void resizeKeepingText(int rows, int cols);
    void ensureCurrent();
    void editorCreated(QLineEdit* ed, const QModelIndex& index);
    // Runs the key hooks; returns false when the key was swallowed. key may be replaced.
    bool runKeyHooks(QKeyEvent* e, char& typed);
    // An accessibility notice of type on the cell at index, when anything listens.
    void notifyAccessible(const QModelIndex& index, QAccessible::Event type);

    std::map<std::pair<int, int>, QString> outside_; // (row, col) -> text beyond the grid
    int fixedRows_ = 1;
    int fixedCols_ = 0;
    int lookRows_ = 0; // the fixed band last drawn as headers
    int lookCols_ = 0;
    bool editing_ = false;
    bool rowSelect_ = false;
    int tag_ = 0;
    QPointer<QLineEdit> editor_;
    QPersistentModelIndex editIndex_;
    QPoint pressGlobal_;
    bool pressed_ = false;
    QEvent* resent_ = nullptr;
};
