// The sound page's wiring: the project menu, the sound list and its buttons, the memory
// variant, the second project and the CV grid's transfer buttons; then the controls of the key
// map, the scheme editor, the decoder-settings pages, the CV grid and the second project. Also
// the views through which the sound models show themselves on this window.
#include "app/ui/main_form.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/guard.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/vcl.h"
#include "sound/pcm_file.h"
#include "sound/sound_player.h"
#include "sound/sound_table.h"

namespace {

// A table's name wherever the main window shows it.
void showTableName(const SOUNDTABLE& t)
{
    if (!Form1)
        return;
    if (t.Panel) {
        // An extra-sound table may stand in the random list several times: rename every row.
        const int tag = t.Panel->Tag();
        if (tag >= 2 && tag <= 18) {
            StringGrid* rnd = Form1->RND_StringGrid;
            const QString key = QString::number(tag);
            for (int r = 0; r <= rnd->RowCount() - 2; ++r)
                if (rnd->Cell(0, r) == key)
                    rnd->setCell(1, r, t.Name);
        }
        t.Panel->setCaption(t.Name);
    }
    Form1->UpdateKeyEditsForTable(t.Number);
}

void showVolume(int slot, int percent)
{
    if (Form1)
        Form1->ListFiles_StringGrid->setCell(3, slot + 1, QString::number(percent) + QLatin1Char('%'));
}

// On the audio thread: only a posted event, the window runs OnPlayFinished in its own.
void postPlayFinished()
{
    if (Form1)
        QCoreApplication::postEvent(Form1, new QEvent(QEvent::Type(WM_SOUND_PLAY_FINISHED)));
}

} // namespace

void TForm1::connectSoundHandlers()
{
    using platform::connectGuarded;
    connectGuarded(CreateNew, &QAction::triggered, this, [this] { CreateNewClick(CreateNew); });
    connectGuarded(OpenProject, &QAction::triggered, this, [this] { OpenProjectClick(OpenProject); });
    connectGuarded(SaveProject, &QAction::triggered, this, [this] { SaveProjectClick(SaveProject); });
    connectGuarded(SaveAsProject, &QAction::triggered, this, [this] { SaveAsProjectClick(SaveAsProject); });
    connectGuarded(CloseProject, &QAction::triggered, this, [this] { CloseProjectClick(CloseProject); });

    connectButtons({
        {AddWav_Button, &TForm1::AddWav_ButtonClick},
        {AddFile_Button, &TForm1::AddFile_ButtonClick},
        {DelFile_Button, &TForm1::DelFile_ButtonClick},
        {Play_BitBtn, &TForm1::Play_BitBtnClick},
        {PlayLoop_BitBtn, &TForm1::PlayLoop_BitBtnClick},
        {StopPlay_BitBtn, &TForm1::StopPlay_BitBtnClick},
        {OpenProject2_Button, &TForm1::OpenProject2_ButtonClick},
        {CloseProject2_Button, &TForm1::CloseProject2_ButtonClick},
        {All_CVs_Read_Button, &TForm1::All_CVs_Read_ButtonClick},
        {All_CVs_Write_Button, &TForm1::All_CVs_Write_ButtonClick},
    });

    // The sound list: a press may start dragging a sound, a double click opens its volume.
    connectGuarded(ListFiles_StringGrid, &StringGrid::OnMouseDown, this, [this](Qt::MouseButton b, int x, int y) {
        ListFiles_StringGridMouseDown(ListFiles_StringGrid, b, x, y);
    });
    connectGuarded(ListFiles_StringGrid, &StringGrid::OnDblClick, this,
                   [this] { ListFiles_StringGridDblClick(ListFiles_StringGrid); });
    // The memory variant follows whichever radio button becomes checked.
    vcl::onClick(F8Mb_RadioButton, [this] { FxxMb_RadioButtonClick(F8Mb_RadioButton); });
    vcl::onClick(F16Mb_RadioButton, [this] { FxxMb_RadioButtonClick(F16Mb_RadioButton); });

    connectKeyMapHandlers();
    connectSchemeHandlers();
    connectSettingsHandlers();
    connectCVGridHandlers();
    connectSecondProjectHandlers();

    SOUNDTABLE::ShowNameView = showTableName;
    PCMFILE::ShowVolumeView = showVolume;
    T_SoundPlayer::PlayFinishedView = postPlayFinished;
}
