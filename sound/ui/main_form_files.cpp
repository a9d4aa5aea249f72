// The main window's sound files: WAV and raw import, the sound list with its drag source and
// volume dialog, deleting, the decoder memory variant, and playback.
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
#include "session/globals.h"
#include "platform/convert.h"
#include "platform/cp1251.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/widgets/drag_manager.h"
#include "platform/ui/widgets/string_grid.h"
#include "sound/ui/main_form_files.h"
#include "sound/project_file.h"
#include "sound/sound_list.h"
#include "sound/memory_variant.h"
#include "sound/ui/pcmfile_params_form.h"
#include "sound/sound_player.h"
#include "sound/wav_file.h"

namespace dlg = platform::dialogs;

bool acceptSoundName(TForm1* form, const QString& name)
{
    if (name.isEmpty() || name == kEmptyRow || !platform::fitsCp1251(name)) {
        dlg::messageBox(QStringLiteral("Недопустимое имя файла ") + name, QStringLiteral("Ошибка"));
        return false;
    }
    for (const PCMFILE& f : form->Files) {
        if (f.Data && projectfile::storedSoundName(f.Name) == projectfile::storedSoundName(name)) {
            dlg::messageBox(QStringLiteral("Файл с именем ") + name + QStringLiteral(" уже есть в проекте"),
                            QStringLiteral("Ошибка"));
            return false;
        }
    }
    return true;
}

void showFileRow(TForm1* form, int slot)
{
    const PCMFILE& f = form->Files[slot];
    StringGrid* g = form->ListFiles_StringGrid;
    g->setCell(0, slot + 1, f.Name);
    g->setCell(1, slot + 1, QString::number(f.Size));
    g->setCell(2, slot + 1, secondsText(f.Size));
}

void showFileCount(TForm1* form)
{
    form->NumFiles_Label->setText(QString::number(form->NumFiles));
    form->FlashMemUsed_Label->setText(QString::number(form->TotalWavBytes));
}

// The free memory is negative when the project already holds more than the variant's room.
bool fitsFreeMemory(TForm1* form, int64_t n)
{
    const int64_t freeMemory = int64_t(SoundMemSize) - int64_t(form->TotalWavBytes);
    if (n <= freeMemory)
        return true;
    dlg::messageBox(QStringLiteral("Файл не может быть добавлен\n         размер файла :") + QString::number(n) +
                        QStringLiteral("\n   свободно памяти :") + QString::number(freeMemory),
                    QStringLiteral("Не хватает свободной памяти"));
    return false;
}

// Asks for the file of a new sound with the open dialog as it is set up: its path (empty when
// none was chosen), and the free slot it goes to (-1 when none was chosen, its name is refused
// or no slot is free).
static int chooseSoundFile(TForm1* form, QString* path)
{
    platform::FileDialog* d = form->OpenDialog1;
    d->FileName.clear();
    path->clear();
    if (!d->Execute() || d->FileName.isEmpty())
        return -1;
    *path = d->FileName;
    return acceptSoundName(form, QFileInfo(*path).fileName()) ? form->FindFreeFileSlot() : -1;
}

// Puts samples the project now owns into the slot, stored as the decoder keeps them, and
// shows the slot's row and the totals.
static PCMFILE& storeSound(TForm1* form, int slot, uint8_t* data, int size, const QString& name)
{
    PCMFILE& f = form->Files[slot];
    f.Data = data;
    f.Size = size;
    XorWithKey(f.Data, f.Size, SoundDataKey);
    f.Name = name;
    showFileRow(form, slot);
    form->TotalWavBytes += size;
    ++form->NumFiles;
    showFileCount(form);
    return f;
}

namespace {

// The caption of every refusal of a sound file.
QString notLoadedCaption(const QString& path)
{
    return QStringLiteral("Файл ") + path + QStringLiteral(" не может быть загружен");
}

} // namespace

void TForm1::AddWav_ButtonClick(QObject*)
{
    if (!LastWavPath.isEmpty())
        OpenDialog1->InitialDir = LastWavPath;
    else if (!ProjectPath.isEmpty())
        OpenDialog1->InitialDir = ProjectPath;

    if (SchemeType < 0) {
        dlg::messageBox(QStringLiteral("Для добавления файлов необходимо открыть проект или создать новый"),
                        QStringLiteral("Тип звуковой схемы не определен"));
        return;
    }
    if (NumFiles >= 100) {
        dlg::messageBox(QStringLiteral("Максимальное количество файлов - ") + QString::number(100),
                        QStringLiteral("Невозможно добавить файл"));
        return;
    }

    OpenDialog1->Filter = QStringLiteral("(*.wav)|*.wav");
    QString path;
    const int slot = chooseSoundFile(this, &path);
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

    if (!fitsFreeMemory(this, n)) {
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

    storeSound(this, slot, data, int(n), name).Volume = 100;
    ListFiles_StringGrid->setCell(3, slot + 1, QStringLiteral("100%"));
}

void TForm1::AddFile_ButtonClick(QObject*)
{
    if (SchemeType < 0 || NumFiles >= 100)
        return;
    QString path;
    const int slot = chooseSoundFile(this, &path);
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
    if (!fitsFreeMemory(this, size)) {
        std::free(buffer);
        return;
    }
    storeSound(this, slot, buffer, size, name);
}

void TForm1::DelFile_ButtonClick(QObject*)
{
    StringGrid* g = ListFiles_StringGrid;
    const int r = g->Row();
    if (r < 1 || r > 100)
        return;
    const QString name = g->Cell(0, r);
    if (name.isEmpty() || name == kEmptyRow)
        return;
    if (dlg::messageDlg(QStringLiteral("В самом деле удалить файл\n") + name, dlg::MsgType::Confirmation,
                        dlg::mbOK | dlg::mbNo) != dlg::mrOk)
        return;
    TotalWavBytes -= Files[r - 1].Size;
    g->setCell(0, r, kEmptyRow);
    g->setCell(1, r, QString());
    g->setCell(2, r, QString());
    if (NumFiles > 0)
        --NumFiles;
    NumFiles_Label->setText(QString::number(NumFiles));
    FreeFileSlot(r - 1);
    FlashMemUsed_Label->setText(QString::number(TotalWavBytes));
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
    const QString name = g->Cell(0, r);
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
    if (r < 1 || r > 100 || !Form_PCMFILE_params)
        return;
    const QString name = g->Cell(0, r);
    if (name.isEmpty() || name == kEmptyRow)
        return;
    PCMFILE& f = Files[r - 1];
    TForm_PCMFILE_params* d = Form_PCMFILE_params;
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
    if (F16Mb_RadioButton->isChecked()) {
        FlashSize = kFlashSize16Mb;
        SoundMemSize = kSoundMemSize16Mb;
    } else if (F8Mb_RadioButton->isChecked()) {
        FlashSize = kFlashSize8Mb;
        SoundMemSize = kSoundMemSize8Mb;
    }
    FLASH_MEM_Label->setText(QStringLiteral("из ") + QString::number(SoundMemSize) + QStringLiteral(" байт"));
}

// The slot of the selected row, when it holds a sound.
static const PCMFILE* selectedSound(TForm1* form)
{
    const int r = form->ListFiles_StringGrid->Row();
    if (r < 1 || r > 100)
        return nullptr;
    return &form->Files[r - 1];
}

static void playSelected(TForm1* form, bool loop)
{
    const PCMFILE* f = selectedSound(form);
    if (!f || !f->Data || f->Size <= 0 || !SoundPlayer)
        return;
    if (SoundPlayer->Play(f->Data, f->Size, loop) == 1) {
        form->Play_BitBtn->setEnabled(false);
        form->PlayLoop_BitBtn->setEnabled(false);
        form->StopPlay_BitBtn->setEnabled(true);
    } else if (SoundPlayer->Result != 0) {
        dlg::messageBox(QStringLiteral("Устройство вывода звука недоступно.\nЗвук не может быть воспроизведен."),
                        QStringLiteral("Ошибка"));
    }
}

void TForm1::Play_BitBtnClick(QObject*) { playSelected(this, false); }

void TForm1::PlayLoop_BitBtnClick(QObject*) { playSelected(this, true); }

void TForm1::StopPlay_BitBtnClick(QObject*)
{
    if (SoundPlayer)
        SoundPlayer->Stop();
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
