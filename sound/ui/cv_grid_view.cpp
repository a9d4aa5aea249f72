#include "sound/ui/cv_grid_view.h"

#include <algorithm>

#include "app/file_helpers.h"
#include "platform/convert.h"
#include "platform/ui/widgets/string_grid.h"
#include "sound/project_cv_set.h"

namespace {

constexpr int kNumCVs = 1024;

} // namespace

void CVGridView::ShowHexBin(StringGrid& grid, int row, uint8_t value)
{
    grid.setCell(ColHex, row, QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper());
    grid.setCell(ColBin, row, ByteToBinString(value));
}

CVGridView::CVGridView(T_CVs& cvs, StringGrid& grid, QObject* parent) : QObject(parent), cvs_(cvs), grid_(grid)
{
    connect(&cvs, &T_CVs::rowChanged, this, &CVGridView::showRow);
    connect(&cvs, &T_CVs::descriptionsChanged, this, &CVGridView::showDescriptions);
    connect(&cvs, &T_CVs::countChanged, this, &CVGridView::showRowCount);
}

void CVGridView::ShowValue(StringGrid& grid, const T_CV& cv)
{
    if (!cv.Known) {
        for (int c : {ColDec, ColHex, ColBin})
            grid.setCell(c, cv.Number, QString());
        return;
    }
    grid.setCell(ColDec, cv.Number, QString::number(cv.Value));
    ShowHexBin(grid, cv.Number, cv.Value);
}

void CVGridView::showRow(int number)
{
    if (number < 1 || number > kNumCVs)
        return;
    const T_CV& cv = cvs_.Cv[number - 1];
    if (cv.Known && platform::StrToIntDef(grid_.Cell(ColDec, number), -1) == cv.Value)
        return;
    ShowValue(grid_, cv);
    grid_.setCell(ColDesc, number, cv.Description);
}

void CVGridView::showDescriptions()
{
    const int count = std::min<int>(cvs_.Count, kNumCVs);
    for (int i = 0; i < count; ++i)
        grid_.setCell(ColDesc, i + 1, cvs_.Cv[i].Description);
}

void CVGridView::showRowCount()
{
    // The rows of the CVs in use, and a spare one below them.
    grid_.setRowCount(cvs_.Count + 2);
    const char* const headers[] = {"CV #", "Dec", "Hex", "Bin", "Описание"};
    for (int c = 0; c < int(std::size(headers)); ++c)
        grid_.setCell(c, 0, QString::fromUtf8(headers[c]));
    for (int n = 1; n <= cvs_.Count; ++n)
        grid_.setCell(ColNumber, n, QString::number(n));
}
