#pragma once
// A CV list in a form's string grid: the adapter that shows the list (T_CVsGridAdapter), and
// the grid helpers every CV form calls from its own handlers with its own controls. Only
// column 1 ("Dec") of a CV row takes input; a typed value reaches the list when the selection
// moves, the grid loses the focus or a file command runs.
//
// How a CV form wires them (grid = the form's StringGrid, list = the session's list it shows):
//
//   constructor:  CVs_InitGrid(StringGrid); T_CVsGridAdapter gridView(StringGrid, list);
//   StringGrid OnSelectCell(col, row, canSelect):
//                 CVs_GridSelectCell(row, {StringGrid, CV_Memo, Description_GroupBox,
//                                          ReadOnly_CheckBox}, list);   // never refuses
//   StringGrid OnExit, file menu OnPopup:
//                 CVs_ApplyGridCell(StringGrid->Tag(), StringGrid, list);
//   StringGrid OnKeyPress(key):  CVs_StringGridKeyPress(StringGrid, key, list);
//   StringGrid OnKeyUp(key):     CVs_StringGridKeyUp(StringGrid);
//   ReadOnly_CheckBox OnMouseUp: CVs_ReadOnlyCheckBoxMouseUp(CV_Memo, ReadOnly_CheckBox, list);
//
// The grid's Tag holds the row selected last (whose typed value has not been taken yet); the
// memo's Tag holds the number of the CV whose description it shows.
#include <QObject>
#include <QString>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class StringGrid;
class T_BASIC_CVs;
struct T_BASIC_CV;

inline constexpr int kCVColNumber = 0;
inline constexpr int kCVColDec = 1;
inline constexpr int kCVColHex = 2;
inline constexpr int kCVColBin = 3;
inline constexpr int kCVColDescription = 4;
inline constexpr int kCVColumns = 5;

// Five columns and the header row "CV #", "Dec", "Hex", "Bin", "Описание".
void CVs_InitGrid(StringGrid* grid);

// Shows list in grid for as long as it lives, following the list's signals: a record's row
// gets column 1..3 (decimal, two hex digits, eight binary digits; empty while undefined) and
// column 4 (the description's first line); a layout gives the grid one row per CV of the run
// (CV number in column 0) or one empty row; a new list (Reset) leaves grid Tag 1, RowCount 2
// and row 1 empty and selected, without asking the form's OnSelectCell. Made after the grid,
// it lives no longer than the grid does.
class T_CVsGridAdapter : public QObject {
public:
    T_CVsGridAdapter(StringGrid* grid, T_BASIC_CVs& list);

private:
    void showRow(const T_BASIC_CV& cv);
    void layOut();
    void startOver();

    StringGrid* grid_;
    T_BASIC_CVs& list_;
};

// Takes the value typed in row: an empty or non-numeric Dec cell stores nothing; a read-only
// CV keeps its value. The row is shown again in every case, so what was not stored
// disappears. Nothing happens for a row below 1, without a list or in a row without a CV
// number.
void CVs_ApplyGridCell(int row, StringGrid* grid, T_BASIC_CVs* list);

// Key filter for the grid's OnKeyPress (a refused key becomes 0): in column 1 of a CV row,
// backspace and digits pass while the cell holds at most 3 characters; every other key there
// and every key elsewhere is refused. Tab passes, as it moves the focus and types nothing.
void CVs_StringGridKeyPress(StringGrid* grid, char& key, T_BASIC_CVs* list);

// On key release in column 1: rewrites the row's Hex and Bin cells from the number being
// typed (Hex with at least two digits, so 300 shows 12C; Bin from the low byte). Nothing is
// stored in the list.
void CVs_StringGridKeyUp(StringGrid* grid);

// Shows the CV of the row held in the grid's Tag: the group box caption "CV n", the whole
// description in the memo (memo Tag := n) and the read-only mark. Rows without a CV number
// 1..3000 change nothing.
void CVs_StringGridSelectCell(StringGrid* grid, QPlainTextEdit* memo, QGroupBox* box,
                              QCheckBox* readOnlyBox, T_BASIC_CVs* list);

// The controls a CV form's grid wiring works on.
struct T_CVsGridControls {
    StringGrid* Grid = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QGroupBox* Box = nullptr;
    QCheckBox* ReadOnlyBox = nullptr;
};

// The grid's OnSelectCell in every CV form: takes the value typed in the row last selected,
// remembers row as the one selected now and shows its CV.
void CVs_GridSelectCell(int row, const T_CVsGridControls& controls, T_BASIC_CVs* list);

// The read-only check box's OnMouseUp: the CV shown in the memo takes the box's state.
void CVs_ReadOnlyCheckBoxMouseUp(QPlainTextEdit* memo, QCheckBox* readOnlyBox, T_BASIC_CVs* list);

// A description as the memo holds it back with CR LF line breaks, as the list keeps it.
QString CVs_DescriptionFromMemo(const QPlainTextEdit* memo);

