// The main window's CV grid: typing a CV's value in its "Dec" column, and the two buttons that
// read the whole project CV set from the connected sound decoder and write it back (over the
// window's link, linked at the rate chosen on the programming page when it is not yet).
//
// A typed value is committed when another cell is selected or the grid is left (the grid's Tag
// holds the row still to be committed); until then the Hex and Bin cells only preview it.
// Only the rows of the CVs in use take input: the grid has a spare row below them.
#include "app/ui/main_form.h"

#include <QLabel>

#include "link/prog.h"
#include "platform/convert.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/pump.h"
#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/tag.h"
#include "session/session.h"
#include "sound/project_cv_set.h"
#include "sound/sound_project.h"
#include "sound/ui/cv_grid_view.h"

namespace {

constexpr int kColDec = CVGridView::ColDec;
constexpr int kVkDelete = 46;
constexpr char16_t kBackspace = 8;
constexpr int kMaxDigits = 4;

// The CV that grid row r shows, or null for a row outside the CVs in use.
T_CV* rowCV(T_CVs& cvs, int r)
{
    if (r < 1 || r > cvs.Count || r > 1024)
        return nullptr;
    return &cvs.Cv[r - 1];
}

} // namespace

void TForm1::SetCVGridRow(int r)
{
    T_CV* cv = rowCV(session_.CVs(), r);
    if (!cv)
        return;
    int typed = 0;
    if (platform::TryStrToInt(CVs_StringGrid->Cell(kColDec, r), &typed))
        cv->SetValue(typed);   // a negative value is refused
    // The row shows what the CV holds: the value as its handler stored it, or the one it kept
    // when the text was no number or the value was refused.
    CVGridView::ShowValue(*CVs_StringGrid, *cv);
}

void TForm1::CVs_StringGridKeyPress(QObject*, QChar& Key)
{
    StringGrid* g = CVs_StringGrid;
    const int r = g->Row();
    if (g->Col() != kColDec || !rowCV(session_.CVs(), r)) {
        Key = QChar();
        return;
    }
    if (Key == QChar(kBackspace))
        return;
    if (Key < QLatin1Char('0') || Key > QLatin1Char('9') || g->Cell(kColDec, r).length() >= kMaxDigits)
        Key = QChar();
}

void TForm1::CVs_StringGridKeyUp(QObject*, int& Key)
{
    StringGrid* g = CVs_StringGrid;
    const int r = g->Row();
    T_CV* cv = rowCV(session_.CVs(), r);
    if (!cv)
        return;
    if (Key == kVkDelete) {
        cv->Reset();
        return;
    }
    if (g->Col() != kColDec)
        return;
    // A preview of what the typed number will be stored as (at most 255) until it is committed.
    int typed = 0;
    if (!platform::TryStrToInt(g->Cell(kColDec, r), &typed) || typed < 0)
        return;
    CVGridView::ShowHexBin(*g, r, uint8_t(typed > 255 ? 255 : typed));
}

void TForm1::CVs_StringGridSelectCell(QObject*, int, int ARow, bool&)
{
    SetCVGridRow(Tag(CVs_StringGrid));
    SetTag(CVs_StringGrid, ARow);
}

void TForm1::CVs_StringGridExit(QObject*)
{
    SetCVGridRow(Tag(CVs_StringGrid));
}

// A press that a running link command's pump delivered is ignored: the command holds the port.
void TForm1::All_CVs_Read_ButtonClick(QObject*)
{
    if (!platform::portBusy())
        session_.CVs().ReadAll(&session_.Prog(), session_.ChosenLinkSettings(), 1, -1, session_.Project().DecoderVersion);
}

void TForm1::All_CVs_Write_ButtonClick(QObject*)
{
    if (platform::portBusy())
        return;
    T_CVs& cvs = session_.CVs();
    int refused = 0;
    if (cvs.WriteAll(&session_.Prog(), session_.ChosenLinkSettings(), &refused, 1) != -2)
        return;
    platform::dialogs::messageBox(cvs.RefusalText(refused), QStringLiteral("Ошибка"));
    CV_Write_Status_Label->setText(QStringLiteral("Ошибка диапазона"));
}

void TForm1::ShowCVSetOnGrid()
{
    new CVGridView(session_.CVs(), *CVs_StringGrid, this);
}

void TForm1::connectCVGridHandlers()
{
    // A transfer's status is painted at once: the link holds the GUI thread.
    connect(&session_.CVs(), &T_CVs::statusChanged, this,
            [this](CVTransferStatus status, const QString& text, bool append) {
                QLabel* label = status == CVTransferStatus::Read ? CV_Read_Status_Label : CV_Write_Status_Label;
                label->setText(append ? label->text() + text : text);
                label->repaint();
            });
    using platform::connectGuarded;
    StringGrid* g = CVs_StringGrid;
    g->setEditing(true);
    connectGuarded(g, &StringGrid::OnKeyPress, this, [this, g](char& key) {
        QChar k = QChar::fromLatin1(key);
        CVs_StringGridKeyPress(g, k);
        key = k.isNull() ? 0 : key;
    });
    connectGuarded(g, &StringGrid::OnKeyUp, this, [this, g](int key) { CVs_StringGridKeyUp(g, key); });
    connectGuarded(g, &StringGrid::OnSelectCell, this,
                   [this, g](int col, int row, bool& canSelect) { CVs_StringGridSelectCell(g, col, row, canSelect); });
    connectGuarded(g, &StringGrid::OnExit, this, [this, g] { CVs_StringGridExit(g); });
}
