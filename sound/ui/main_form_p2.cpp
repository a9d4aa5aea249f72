// The main window's second project: opening and closing it beside the project, its sound list,
// and taking a sound from that list into the project by dragging it onto the project's list.
#include "app/ui/main_form.h"

#include <QLabel>

#include <cstdlib>
#include <cstring>

#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/widgets/drag_manager.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/string_grid.h"
#include "session/session.h"
#include "sound/second_project.h"
#include "sound/sound_list.h"
#include "sound/sound_project.h"

namespace dlg = platform::dialogs;

namespace {

// Asks for the second project's file and loads it; the label names a file that opened, and a
// file without a usable sound is said so.
void openSecondProject(TForm1& form, Session& session)
{
    platform::FileDialog* d = form.OpenDialog1;
    // The dialog opens on the project being edited, its file and folder.
    d->FileName = session.Project().ProjectPath;
    d->Filter = QStringLiteral("(Sound projects)|*.kto; *.kt2");
    const bool chosen = d->Execute();
    d->Filter.clear();
    if (!chosen || d->FileName.isEmpty())
        return;
    const QString name = d->FileName;
    T_P2& p2 = session.P2();
    FileFailure failure;
    const uint32_t opened = p2.Open(name, &failure);
    // A file that did not open left the rows of the previous one: the label keeps naming it.
    if (failure.error == 0 && failure.cap == 0)
        form.P2_Name_Label->setText(p2.FileName);
    if (opened)
        return;
    dlg::messageBox(FileRefusal(QStringLiteral("В проекте нет ни одного файла или он поврежден."), name, failure),
                    QStringLiteral("Second Project"));
}

} // namespace

void TForm1::OpenProject2_ButtonClick(QObject*)
{
    openSecondProject(*this, session_);
    // Shown whatever the outcome: a failed open leaves the rows it could read in view.
    Project2_Panel->resize(Project2_Panel->width(), ListFiles_Panel->height());
    Project2_Panel->show();
}

void TForm1::CloseProject2_ButtonClick(QObject*)
{
    session_.P2().Clear();
    Project2_Panel->hide();
    P2_Name_Label->clear();
}

void TForm1::ListFiles2_StringGridMouseDown(QObject*, Qt::MouseButton Button, int, int Y)
{
    StringGrid* g = ListFiles2_StringGrid;
    if (Button != Qt::LeftButton || DragManager::dragging())
        return;
    const int r = g->rowAt(Y);
    if (r < 1 || r > T_P2::NumSlots || r != g->Row())
        return;
    const QString name = g->Cell(0, r);
    if (name.isEmpty() || name == kEmptyRow)
        return;
    g->BeginDrag(false, 1);
}

void TForm1::ListFiles_StringGridDragOver(QObject*, QObject* Source, int, int, bool& Accept)
{
    Accept = Source && vclClassName(Source) == QLatin1String("TStringGrid") &&
             Source->objectName() == QLatin1String("ListFiles2_StringGrid");
}

void TForm1::ListFiles_StringGridDragDrop(QObject*, QObject* Source, int, int)
{
    SoundProject& project = session_.Project();
    if (project.SchemeType < 0) {
        dlg::messageBox(QStringLiteral("Сначала необходимо создать новый проект"),
                        QStringLiteral("Тип звуковой схемы не определен"));
        return;
    }
    int r = 0;
    if (!GetDragSourceRow(Source, &r))
        return;
    // A row whose samples were not read whole (a damaged second project) is not taken.
    const PCMFILE& from = session_.P2().Files[r - 1];
    if (!from.Data || from.Size <= 0)
        return;
    if (!project.AcceptSoundName(from.Name))
        return;
    const int s = project.FindFreeFileSlot();
    if (s < 0 || !project.FitsFreeMemory(from.Size))
        return;
    auto* data = static_cast<uint8_t*>(std::malloc(size_t(from.Size)));
    if (!data)
        return;
    // Both projects keep their samples scrambled with the same key: the bytes go over as they are.
    std::memcpy(data, from.Data, size_t(from.Size));
    project.StoreSound(s, data, from.Size, from.Name);
}

void TForm1::connectSecondProjectHandlers()
{
    using platform::connectGuarded;
    connectGuarded(ListFiles2_StringGrid, &StringGrid::OnMouseDown, this, [this](Qt::MouseButton b, int x, int y) {
        ListFiles2_StringGridMouseDown(ListFiles2_StringGrid, b, x, y);
    });
    DragManager::setTarget(
        ListFiles_StringGrid,
        [this](QObject* source, int x, int y, bool& accept) {
            ListFiles_StringGridDragOver(ListFiles_StringGrid, source, x, y, accept);
        },
        [this](QObject* source, int x, int y) { ListFiles_StringGridDragDrop(ListFiles_StringGrid, source, x, y); });

    T_P2& p2 = session_.P2();
    connect(&p2, &T_P2::entryChanged, this, [this](int slot, const QString& name, uint32_t size) {
        if (slot < 0 || slot >= T_P2::NumSlots)
            return;
        StringGrid* g = ListFiles2_StringGrid;
        const bool used = !name.isEmpty();
        g->setCell(0, slot + 1, used ? name : kEmptyRow);
        g->setCell(1, slot + 1, used ? QString::number(size) : QString());
        g->setCell(2, slot + 1, used ? secondsText(size) : QString());
    });
    connect(&p2, &T_P2::numFilesChanged, this,
            [this](int numFiles) { P2_NumFiles_Label->setText(QString::number(numFiles)); });
}
