/*
 * Keeps a CV list and a form's string grid in step both ways. T_CVsGridAdapter follows the list's
 * signals and rewrites rows: the CV number in column 0, the value as decimal, hex and binary in
 * columns 1 to 3, and the description's first line in column 4. The free functions run from the
 * form's handlers. The key functions filter and echo typing in the Dec column, and
 * CVs_ApplyGridCell hands the typed number to the list once the row is left. The grid's Tag
 * carries the last selected row from one selection to the next.
 */
#include "decoders/ui/cvs_grid.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <algorithm>

#include "app/file_helpers.h"
#include "decoders/basic_cvs.h"
#include "platform/convert.h"
#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/tag.h"

namespace {

constexpr char kBackspace = 8;
constexpr char kTab = 9;

QString hexText(int value)
{
    // Upper-case hex, padded to at least two digits; longer values keep every digit, so 10 gives
    // "0A" and 300 gives "12C".
    return QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// The CV number in column 0 of row, or 0 when the row holds none within 1..3000.
int cvNumberInRow(const StringGrid* grid, int row)
{
    int number = 0;
    if (!platform::TryStrToInt(grid->Cell(kCVColNumber, row), &number)
        || number < 1 || number > T_BASIC_CVs::kMaxCVs)
        return 0;
    return number;
}

// A description's first line, as a cell shows it: lines are separated by CR LF, and a bare CR
// or LF ends the line too.
QString firstLine(const QString& description)
{
    for (qsizetype i = 0; i < description.size(); ++i)
        if (description[i] == QLatin1Char('\r') || description[i] == QLatin1Char('\n'))
            return description.left(i);
    return description;
}

void showValueCells(StringGrid* grid, int row, int value)
{
    grid->setCell(kCVColDec, row, QString::number(value));
    grid->setCell(kCVColHex, row, hexText(value));
    // The uint8_t cast keeps only the low byte, so 300 would show the bits of 44.
    grid->setCell(kCVColBin, row, ByteToBinString(uint8_t(value)));
}

void clearValueCells(StringGrid* grid, int row)
{
    // Relies on the Dec, Hex and Bin columns being consecutive.
    for (int c = kCVColDec; c <= kCVColBin; ++c)
        grid->setCell(c, row, QString());
}

// Row 1 without any trace of a CV: an empty list's one row.
void clearFirstRow(StringGrid* grid)
{
    for (int c = 0; c < kCVColumns; ++c)
        grid->setCell(c, 1, QString());
}

} // namespace

void CVs_InitGrid(StringGrid* grid)
{
    static const char* const kHeader[kCVColumns] = {"CV #", "Dec", "Hex", "Bin", "Описание"};
    grid->setColCount(kCVColumns);
    for (int c = 0; c < kCVColumns; ++c)
        grid->setCell(c, 0, QString::fromUtf8(kHeader[c]));
}

// ---------------------------------------------------------------------------- the adapter

T_CVsGridAdapter::T_CVsGridAdapter(StringGrid* grid, T_BASIC_CVs& list) : grid_(grid), list_(list)
{
    // Every connection has this adapter as context, so Qt drops them all when the adapter is
    // destroyed.
    connect(&list, &T_BASIC_CVs::cvChanged, this, &T_CVsGridAdapter::showRow);
    connect(&list, &T_BASIC_CVs::cvUndefined, this,
            [this](const T_BASIC_CV& cv) { clearValueCells(grid_, cv.Row); });
    // Asked like a user's move: the form takes a value typed into the row selected last.
    connect(&list, &T_BASIC_CVs::aboutToLayOut, this, [this] { grid_->setRow(1); });
    connect(&list, &T_BASIC_CVs::laidOut, this, &T_CVsGridAdapter::layOut);
    connect(&list, &T_BASIC_CVs::listReset, this, &T_CVsGridAdapter::startOver);
}

void T_CVsGridAdapter::showRow(const T_BASIC_CV& cv)
{
    if (cv.Defined)
        showValueCells(grid_, cv.Row, cv.Value);
    else
        clearValueCells(grid_, cv.Row);
    // The description is written whether or not the CV is defined.
    grid_->setCell(kCVColDescription, cv.Row, firstLine(cv.Description));
}

void T_CVsGridAdapter::layOut()
{
    const int count = list_.Count;
    // The grid always keeps the header and at least one body row: 0 CVs give 2 rows, 167 CVs give
    // 168 rows.
    grid_->setRowCount(count + 1 < 2 ? 2 : count + 1);
    if (count == 0) {
        clearFirstRow(grid_);
        return;
    }
    // Walks Cv indexes First to First+Count-1; each record's own Row decides where it lands, and
    // its number is written before showRow fills the rest.
    for (int i = list_.First; i < list_.First + count; ++i) {
        const T_BASIC_CV& cv = list_.Cv[i];
        grid_->setCell(kCVColNumber, cv.Row, QString::number(cv.Number));
        showRow(cv);
    }
}

void T_CVsGridAdapter::startOver()
{
    // Tag 1 points at the emptied row 1. There cvNumberInRow finds no number, so the next
    // CVs_ApplyGridCell takes nothing from it.
    grid_->setTag(1);
    grid_->setRowCount(2);
    clearFirstRow(grid_);
    // The plain move: the form's handlers must not take what the grid held into the new list.
    grid_->setCurrentCell(1, std::max(grid_->Col(), grid_->FixedCols()));
}

void CVs_ApplyGridCell(int row, StringGrid* grid, T_BASIC_CVs* list)
{
    if (row < 1 || !list || !grid || grid->RowCount() == 0)
        return;
    const int number = cvNumberInRow(grid, row);
    if (number == 0)
        return;
    // Cv is indexed from 0, so CV 29 is Cv[28].
    T_BASIC_CV& cv = list->Cv[number - 1];
    int typed = 0;
    const bool isNumber = platform::TryStrToInt(grid->Cell(kCVColDec, row), &typed);
    // A read-only CV ignores what was typed. A defined one is set to its own value so its hook
    // redraws the row, and an undefined one has its cells blanked directly.
    if (cv.ReadOnly) {
        if (cv.Defined)
            cv.SetValue(cv.Value);   // through the hook, which shows it again
        else
            clearValueCells(grid, row);
    } else if (isNumber) {
        cv.SetValue(typed);
    } else {
        // An emptied cell is no value: a clamping hook would turn it into one.
        cv.ShowInGrid();
    }
}

void CVs_StringGridKeyPress(StringGrid* grid, char& key, T_BASIC_CVs* list)
{
    if (!grid || key == kTab)
        return;
    const int row = grid->Row();
    int number = 0;
    const bool cvRow = platform::TryStrToInt(grid->Cell(kCVColNumber, row), &number);
    // Outside the Dec column of a numbered row, or without a list, the key is zeroed.
    if (!list || grid->Col() != kCVColDec || !cvRow) {
        key = 0;
        return;
    }
    if (key == kBackspace)
        return;
    // The length is checked before the new key lands: a cell holding "123" still takes a digit,
    // but one holding "1234" does not.
    if (key < '0' || key > '9' || grid->Cell(kCVColDec, row).size() > 3)
        key = 0;
}

void CVs_StringGridKeyUp(StringGrid* grid)
{
    if (!grid || grid->Col() != kCVColDec)
        return;
    const int row = grid->Row();
    int value = 0;
    // A negative or non-numeric cell leaves Hex and Bin as they were.
    if (!platform::TryStrToInt(grid->Cell(kCVColDec, row), &value) || value < 0)
        return;
    grid->setCell(kCVColHex, row, hexText(value));
    grid->setCell(kCVColBin, row, ByteToBinString(uint8_t(value & 0xFF)));
}

void CVs_StringGridSelectCell(StringGrid* grid, QPlainTextEdit* memo, QGroupBox* box,
                              QCheckBox* readOnlyBox, T_BASIC_CVs* list)
{
    if (!grid || !list)
        return;
    // Reads the row from the Tag, not from the current row, so the caller must set the Tag first.
    const int number = cvNumberInRow(grid, grid->Tag());
    if (number == 0)
        return;
    const T_BASIC_CV& cv = list->Cv[number - 1];
    if (box)
        box->setTitle(QStringLiteral("CV ") + QString::number(number));
    if (memo) {
        memo->setPlainText(cv.Description);
        // CVs_ReadOnlyCheckBoxMouseUp later uses this Tag to find the CV.
        SetTag(memo, number);
    }
    if (readOnlyBox)
        readOnlyBox->setChecked(cv.ReadOnly != 0);
}

void CVs_GridSelectCell(int row, const T_CVsGridControls& controls, T_BASIC_CVs* list)
{
    if (!controls.Grid)
        return;
    // The pending row is applied under the old Tag before the Tag is overwritten; in the reverse
    // order the typed value would be lost.
    CVs_ApplyGridCell(controls.Grid->Tag(), controls.Grid, list);
    controls.Grid->setTag(row);
    CVs_StringGridSelectCell(controls.Grid, controls.Memo, controls.Box, controls.ReadOnlyBox, list);
}

void CVs_ReadOnlyCheckBoxMouseUp(QPlainTextEdit* memo, QCheckBox* readOnlyBox, T_BASIC_CVs* list)
{
    if (!memo || !readOnlyBox || !list)
        return;
    // When CV() gives no record, for example for memo Tag 0, nothing changes.
    if (T_BASIC_CV* cv = list->CV(Tag(memo)))
        cv->ReadOnly = readOnlyBox->isChecked() ? 1 : 0;
}

QString CVs_DescriptionFromMemo(const QPlainTextEdit* memo)
{
    QString text = memo ? memo->toPlainText() : QString();
    // The memo separates lines with LF alone, so "a\nb" becomes "a\r\nb".
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}
