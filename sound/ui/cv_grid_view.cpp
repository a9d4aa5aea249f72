#include "sound/ui/cv_grid_view.h"

#include <algorithm>

#include "app/file_helpers.h"
#include "platform/convert.h"
#include "platform/ui/widgets/string_grid.h"
#include "sound/project_cv_set.h"

namespace {

constexpr int kNumCVs = 1024;

// Grid columns: CV number, decimal, hex, binary, description.
constexpr int kColNumber = 0;
constexpr int kColDec = 1;
constexpr int kColHex = 2;
constexpr int kColBin = 3;
constexpr int kColDesc = 4;

QString hexText(uint8_t v)
{
    return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

CVGridView::CVGridView(T_CVs& cvs, StringGrid& grid, QObject* parent) : QObject(parent), cvs_(cvs), grid_(grid)
{
    connect(&cvs, &T_CVs::rowChanged, this, &CVGridView::showRow);
    connect(&cvs, &T_CVs::descriptionsChanged, this, &CVGridView::showDescriptions);
    connect(&cvs, &T_CVs::countChanged, this, &CVGridView::showRowCount);
}

void CVGridView::showRow(int number)
{
    if (number < 1 || number > kNumCVs)
        return;
    const T_CV& cv = cvs_.Cv[number - 1];
    if (!cv.Known) {
        grid_.setCell(kColDec, number, QString());
        grid_.setCell(kColHex, number, QString());
        grid_.setCell(kColBin, number, QString());
        grid_.setCell(kColDesc, number, cv.Description);
        return;
    }
    if (platform::StrToIntDef(grid_.Cell(kColDec, number), -1) == cv.Value)
        return;
    grid_.setCell(kColDec, number, QString::number(cv.Value));
    grid_.setCell(kColHex, number, hexText(cv.Value));
    grid_.setCell(kColBin, number, ByteToBinString(cv.Value));
    grid_.setCell(kColDesc, number, cv.Description);
}

void CVGridView::showDescriptions()
{
    const int count = std::min<int>(cvs_.Count, kNumCVs);
    for (int i = 0; i < count; ++i)
        grid_.setCell(kColDesc, i + 1, cvs_.Cv[i].Description);
}

void CVGridView::showRowCount()
{
    // The rows of the CVs in use, and a spare one below them.
    grid_.setRowCount(cvs_.Count + 2);
    const char* const headers[] = {"CV #", "Dec", "Hex", "Bin", "Описание"};
    for (int c = 0; c < int(std::size(headers)); ++c)
        grid_.setCell(c, 0, QString::fromUtf8(headers[c]));
    for (int n = 1; n <= cvs_.Count; ++n)
        grid_.setCell(kColNumber, n, QString::number(n));
}
