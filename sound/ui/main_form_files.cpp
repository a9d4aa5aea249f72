// The main window's sound files: WAV and raw import, the sound list with its drag source and
// volume dialog, deleting, the decoder memory variant, and playback. The sounds are the
// project's (the session's); the list shows them as the project tells.
#include "app/ui/main_form.h"

#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>
#include <cstring>

#include "app/file_helpers.h"
#include "app/ui/opened_window.h"
#include "platform/convert.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/widgets/drag_manager.h"
#include "platform/ui/widgets/string_grid.h"
#include "session/session.h"
#include "sound/sound_list.h"
#include "sound/sound_player.h"
#include "sound/sound_project.h"
#include "sound/ui/pcmfile_params_form.h"
#include "sound/wav_file.h"

namespace dlg = platform::dialogs;

// Asks for the file of a new sound with the open dialog as it is set up: its path (empty when
// none was chosen), and the free slot it goes to (-1 when none was chosen, its name is refused
// or no slot is free).
static int chooseSoundFile(TForm1* form, SoundProject& project, QString* path)
{
    platform::FileDialog* d = form->OpenDialog1;
    d->FileName.clear();
    path->clear();
    if (!d->Execute() || d->FileName.isEmpty())
        return -1;
    *path = d->FileName;
    return project.AcceptSoundName(QFileInfo(*path).fileName()) ? project.FindFreeFileSlot() : -1;
}

namespace {

// Puts samples the project now owns into the slot, stored as the decoder keeps them.
void storeSound(SoundProject& project, int slot, uint8_t* data, int size, const QString& name)
{
    XorWithKey(data, size, SoundDataKey);
    project.StoreSound(slot, data, size, name);
}

// The caption of every refusal of a sound file.
QString notLoadedCaption(const QString& path)
{
    return QStringLiteral("Файл ") + path + QStringLiteral(" не может быть загружен");
}

} // namespace

void TForm1::AddWav_ButtonClick(QObject*)
{
    SoundProject& project = session_.Project();
    if (!LastWavPath.isEmpty())
        OpenDialog1->InitialDir = LastWavPath;
    else if (!project.ProjectPath.isEmpty())
        OpenDialog1->InitialDir = project.ProjectPath;

    if (project.SchemeType < 0) {
        dlg::messageBox(QStringLiteral("Для добавления файлов необходимо открыть проект или создать новый"),
                        QStringLiteral("Тип звуковой схемы не определен"));
        return;
    }
    if (project.NumFiles >= 100) {
        dlg::messageBox(QStringLiteral("Максимальное количество файлов - ") + QString::number(100),
                        QStringLiteral("Невозможно добавить файл"));
        return;
    }

    OpenDialog1->Filter = QStringLiteral("(*.wav)|*.wav");
    QString path;
    const int slot = chooseSoundFile(this, project, &path);
    OpenDialog1->Filter.clear();
    if (!path.isEmpty())
        LastWavPath = path;
    if (slot < 0)
        return;
    const QString name = QFileInfo(path).fileName();
    uint8_t* buffer = nullptr;
    int size = 0;
    // A file that cannot be read (empty, unreadable, too large) leaves no buffer: the check
    // below then refuses it with the message that it cannot be loaded, and the reason.
    FileFailure failure;
    ReadFileToBuff(path, &buffer, &size, kMaxSoundFileSize, &failure);

    const uint8_t* samples = nullptr;
    const uint32_t n = CheckWavHeader(buffer, size_t(size), &samples);
    if (n < kMinWavSamples) {
        std::free(buffer);
        dlg::messageBox(FileRefusal(QStringLiteral("WAV файл должен иметь параметры:\n   частота дискретизации - 16000КГц,\n"
                                                   "   количество бит - 8,\n   моно,\nи иметь длину не менее 140 байт"),
                                    path, failure),
                        notLoadedCaption(path));
        return;
    }

    if (!project.FitsFreeMemory(n)) {
        std::free(buffer);
        return;
    }

    auto* data = static_cast<uint8_t*>(std::malloc(n));
    if (!data) {
        std::free(buffer);
        return;
    }
    std::memcpy(data, samples, n);
    std::free(buffer);

    storeSound(project, slot, data, int(n), name);
    project.Files[slot].SetVolume(slot, 100);
}

void TForm1::AddFile_ButtonClick(QObject*)
{
    SoundProject& project = session_.Project();
    if (project.SchemeType < 0 || project.NumFiles >= 100)
        return;
    QString path;
    const int slot = chooseSoundFile(this, project, &path);
    if (slot < 0)
        return;
    const QString name = QFileInfo(path).fileName();
    uint8_t* buffer = nullptr;
    int size = 0;
    FileFailure failure;
    if (ReadFileToBuff(path, &buffer, &size, kMaxSoundFileSize, &failure) <= 0) {
        // An empty file has no reason to give and is passed over, as before.
        if (failure.error != 0 || failure.cap != 0)
            dlg::messageBox(FileRefusal(QString(), path, failure), notLoadedCaption(path));
        return;
    }
    if (!project.FitsFreeMemory(size)) {
        std::free(buffer);
        return;
    }
    storeSound(project, slot, buffer, size, name);
}

void TForm1::DelFile_ButtonClick(QObject*)
{
    const int r = ListFiles_StringGrid->Row();
    if (r < 1 || r > 100)
        return;
    SoundProject& project = session_.Project();
    const QString name = project.ListName(r - 1);
    if (name.isEmpty() || name == kEmptyRow)
        return;
    if (dlg::messageDlg(QStringLiteral("В самом деле удалить файл\n") + name, dlg::MsgType::Confirmation,
                        dlg::mbOK | dlg::mbNo) != dlg::mrOk)
        return;
    project.RemoveSound(r - 1);
}

void TForm1::ListFiles_StringGridMouseDown(QObject*, Qt::MouseButton Button, int X, int Y)
{
    (void)X;
    if (SkipNextDrag) {
        SkipNextDrag = 0;
        return;
    }
    StringGrid* g = ListFiles_StringGrid;
    if (Button != Qt::LeftButton || DragManager::dragging())
        return;
    const int r = g->rowAt(Y);
    if (r < 1 || r > 100 || r != g->Row())
        return;
    const QString& name = session_.Project().ListName(r - 1);
    if (name.isEmpty() || name == kEmptyRow)
        return;
    g->BeginDrag(false, 1);
}

int TForm1::GetDragSourceRow(QObject* Source, int* row)
{
    auto* g = qobject_cast<StringGrid*>(Source);
    if (!g || !row)
        return 0;
    const int r = g->Row();
    // A row never filled (before the first project) is as empty as one showing "...".
    if (r < 1 || r > 100 || g->Cell(0, r) == kEmptyRow || g->Cell(0, r).isEmpty())
        return 0;
    *row = r;
    return 1;
}

void TForm1::ListFiles_StringGridDblClick(QObject*)
{
    SkipNextDrag = 1;
    StringGrid* g = ListFiles_StringGrid;
    const int r = g->Row();
    if (r < 1 || r > 100)
        return;
    const QString& name = session_.Project().ListName(r - 1);
    if (name.isEmpty() || name == kEmptyRow)
        return;
    PCMFILE& f = session_.Project().Files[r - 1];
    TForm_PCMFILE_params* d = &OpenedWindow(Form_PCMFILE_params);
    d->FileName_Label->setText(f.Name);
    d->Volume_Edit->setText(QString::number(f.Volume));
    d->PCMData = f.Data;
    d->PCMSize = f.Size;
    d->move(QCursor::pos());
    const int result = dlg::showModal(d);
    g->viewport()->update();
    if (result != 1)
        return;
    int v = 0;
    if (!platform::TryStrToInt(d->Volume_Edit->text(), &v) || v < 0)
        return;
    if (v == 0)
        v = 1;
    if (v > 255)
        v = 255;
    f.SetVolume(r - 1, v);
}

void TForm1::FxxMb_RadioButtonClick(QObject*)
{
    // The project tells the variant back, and the memory label shows it.
    SoundProject& project = session_.Project();
    if (F16Mb_RadioButton->isChecked())
        project.SetMemoryVariant(projectfile::MemoryVariant::Mb16);
    else if (F8Mb_RadioButton->isChecked())
        project.SetMemoryVariant(projectfile::MemoryVariant::Mb8);
    else
        ShowSoundMemory();
}

void TForm1::ShowSoundMemory()
{
    FLASH_MEM_Label->setText(QStringLiteral("из ") + QString::number(session_.Project().SoundMemSize) +
                             QStringLiteral(" байт"));
}

// The slot of the selected row, when it holds a sound.
static const PCMFILE* selectedSound(TForm1* form, const SoundProject& project)
{
    const int r = form->ListFiles_StringGrid->Row();
    if (r < 1 || r > 100)
        return nullptr;
    return &project.Files[r - 1];
}

static void playSelected(TForm1* form, Session& session, bool loop)
{
    const PCMFILE* f = selectedSound(form, session.Project());
    if (!f || !f->Data || f->Size <= 0)
        return;
    T_SoundPlayer& player = session.SoundPlayer();
    if (player.Play(f->Data, f->Size, loop) == 1) {
        form->Play_BitBtn->setEnabled(false);
        form->PlayLoop_BitBtn->setEnabled(false);
        form->StopPlay_BitBtn->setEnabled(true);
    } else if (player.Result != 0) {
        dlg::messageBox(QStringLiteral("Устройство вывода звука недоступно.\nЗвук не может быть воспроизведен."),
                        QStringLiteral("Ошибка"));
    }
}

void TForm1::Play_BitBtnClick(QObject*) { playSelected(this, session_, false); }

void TForm1::PlayLoop_BitBtnClick(QObject*) { playSelected(this, session_, true); }

void TForm1::StopPlay_BitBtnClick(QObject*)
{
    session_.SoundPlayer().Stop();
    OnPlayFinished();
}

// The end of playback: the play buttons come back, the stop button goes.
void TForm1::OnPlayFinished()
{
    ++PlayFinishedCalls;
    Play_BitBtn->setEnabled(true);
    PlayLoop_BitBtn->setEnabled(true);
    StopPlay_BitBtn->setEnabled(false);
}
