// The sound page's wiring: the project menu, the sound list and its buttons, the memory
// variant, the second project and the CV grid's transfer buttons; then the controls of the key
// map, the scheme editor, the decoder-settings pages, the CV grid and the second project. Also
// how the window follows the sound project and its models: each signal shows what changed on
// the controls, and each edit the user makes goes into the project.
#include "app/ui/main_form.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/vcl.h"
#include "session/session.h"
#include "sound/project_cv_set.h"
#include "sound/sound_list.h"
#include "sound/sound_player.h"
#include "sound/sound_project.h"
#include "sound/sound_table.h"
#include "sound/ui/cv_mirrors.h"

namespace {

using Field = SoundProject::TextField;

// The edit of each text the project keeps, in TextField order.
QLineEdit* TForm1::* const kTextEdits[SoundProject::NumTextFields] = {
    &TForm1::Smax_Bremse_Edit,     &TForm1::Dec_Treshold_Bremse_Edit, &TForm1::Off_Bremse_Edit,
    &TForm1::Exit_Play_Bremse_Edit, &TForm1::STEAM_SHIFT_MIN_Edit,    &TForm1::STEAM_SHIFT_MAX_Edit,
    &TForm1::STEAM_SHIFT_INC_Edit, &TForm1::TRESHOLD_D1_to_Stop_Edit, &TForm1::Gear_interval_Edit,
};

// A table's name wherever the main window shows it.
void showTableName(TForm1& form, const SOUNDTABLE& t)
{
    if (Panel* panel = t.Number >= 0 && t.Number <= 127 ? form.TablePanels[t.Number] : nullptr) {
        // An extra-sound table may stand in the random list several times: rename every row.
        const int tag = panel->Tag();
        if (tag >= 2 && tag <= 18) {
            StringGrid* rnd = form.RND_StringGrid;
            const QString key = QString::number(tag);
            for (int r = 0; r <= rnd->RowCount() - 2; ++r)
                if (rnd->Cell(0, r) == key)
                    rnd->setCell(1, r, t.Name);
        }
        panel->setCaption(t.Name);
    }
    form.UpdateKeyEditsForTable(t.Number);
}

// Columns 0..2 of a slot's row in the sound list (the volume column is the volume's).
void showSoundRow(TForm1& form, const SoundProject& project, int slot)
{
    StringGrid* g = form.ListFiles_StringGrid;
    g->setCell(0, slot + 1, project.ListName(slot));
    g->setCell(1, slot + 1, QString::number(project.Files[slot].Size));
    g->setCell(2, slot + 1, secondsText(project.Files[slot].Size));
}

// The file count and the memory used.
void showFileCount(TForm1& form, const SoundProject& project)
{
    form.NumFiles_Label->setText(QString::number(project.NumFiles));
    form.FlashMemUsed_Label->setText(QString::number(project.TotalWavBytes));
}

void showRandomSoundAdded(TForm1& form, Session& session, int row)
{
    StringGrid* g = form.RND_StringGrid;
    const int t = session.Project().RandomSounds()[size_t(row)];
    g->setCell(0, row, QString::number(t));
    g->setCell(1, row, session.SoundTable()[t].GetName());
    g->setRowCount(g->RowCount() + 1);
}

void showRandomSoundDeleted(TForm1& form, int row)
{
    StringGrid* g = form.RND_StringGrid;
    const int last = g->RowCount() - 2;  // the last filled row
    for (int i = row; i < last; ++i) {
        g->setCell(0, i, g->Cell(0, i + 1));
        g->setCell(1, i, g->Cell(1, i + 1));
    }
    g->setCell(0, last, QString());
    g->setCell(1, last, QString());
    g->setRowCount(g->RowCount() - 1);
}

void showRandomSoundsCleared(TForm1& form)
{
    StringGrid* g = form.RND_StringGrid;
    for (int r = 0; r < g->RowCount() - 1; ++r) {
        g->setCell(0, r, QString());
        g->setCell(1, r, QString());
    }
    g->setRowCount(1);
}

void showMemoryVariant(TForm1& form, const SoundProject& project)
{
    vcl::setChecked(project.Memory() == projectfile::MemoryVariant::Mb16 ? form.F16Mb_RadioButton
                                                                          : form.F8Mb_RadioButton,
                    true);
    form.ShowSoundMemory();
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

    // ---------------------------------------------------------------- the project's views
    SoundProject& project = session_.Project();
    // The project's boxes, at once and in their order.
    connect(&project, &SoundProject::message, this,
            [](const QString& text, const QString& caption) { platform::dialogs::messageBox(text, caption); },
            Qt::DirectConnection);

    connect(&project, &SoundProject::soundStored, this, [this, &project](int slot) {
        showSoundRow(*this, project, slot);
        showFileCount(*this, project);
    });
    connect(&project, &SoundProject::soundRemoved, this, [this, &project](int slot) {
        ListFiles_StringGrid->setCell(0, slot + 1, kEmptyRow);
        ListFiles_StringGrid->setCell(1, slot + 1, QString());
        ListFiles_StringGrid->setCell(2, slot + 1, QString());
        showFileCount(*this, project);
    });
    connect(&project, &SoundProject::soundsCleared, this, [this] {
        for (int i = 0; i < SoundProject::NumSlots; ++i) {
            ListFiles_StringGrid->setCell(0, i + 1, kEmptyRow);
            for (int c = 1; c <= 3; ++c)
                ListFiles_StringGrid->setCell(c, i + 1, QString());
        }
        NumFiles_Label->setText(QStringLiteral("0"));
    });
    connect(&project, &SoundProject::volumeChanged, this, [this](int slot, int percent) {
        ListFiles_StringGrid->setCell(3, slot + 1, QString::number(percent) + QLatin1Char('%'));
    });

    connect(&project, &SoundProject::tableNameChanged, this, [this](const SOUNDTABLE& t) { showTableName(*this, t); });
    connect(&project, &SoundProject::tableRenamed, this, [this, &project](int t, const QString& oldName) {
        // The table list holds the table under its old name once: the first such row is it.
        const QList<QListWidgetItem*> rows =
            SoundTables_ListBox->findItems(oldName, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (!rows.isEmpty())
            rows.first()->setText(project.SoundTable[t].GetName());
    });
    connect(&project, &SoundProject::tableLinksChanged, this, [this] { DrawSchemeDiagram(); });

    // The parameter edits and the project's texts: whichever changes, the other follows.
    for (int f = 0; f < SoundProject::NumTextFields; ++f) {
        QLineEdit* edit = this->*kTextEdits[f];
        edit->setText(project.Text(Field(f)));
        connect(edit, &QLineEdit::textChanged, this,
                [&project, f](const QString& text) { project.SetText(Field(f), text); });
    }
    connect(&project, &SoundProject::textChanged, this, [this, &project](Field f) {
        QLineEdit* edit = this->*kTextEdits[int(f)];
        if (edit->text() != project.Text(f))
            edit->setText(project.Text(f));
    });
    vcl::setChecked(SteamShift_CheckBox, project.SteamShift());
    connect(SteamShift_CheckBox, &QAbstractButton::toggled, this, [&project](bool on) { project.SetSteamShift(on); });
    connect(&project, &SoundProject::steamShiftChanged, this,
            [this, &project] { vcl::setChecked(SteamShift_CheckBox, project.SteamShift()); });

    connect(&project, &SoundProject::randomSoundAdded, this, [this](int row) { showRandomSoundAdded(*this, session_, row); });
    connect(&project, &SoundProject::randomSoundDeleted, this, [this](int row) { showRandomSoundDeleted(*this, row); });
    connect(&project, &SoundProject::randomSoundsCleared, this, [this] { showRandomSoundsCleared(*this); });

    connect(&project, &SoundProject::keyTableChanged, this, [this, &project](int i) {
        if (i >= NumKeyEdits || !KeyEdits[i])
            return;
        const int t = project.KeyTable(i);
        if (t != 0)
            KeyEdits[i]->setText(t >= 1 && t <= 127 ? project.SoundTable[t].GetName() : QString());
        else
            KeyEdits[i]->clear();
    });
    connect(&project, &SoundProject::memoryVariantChanged, this, [this, &project] { showMemoryVariant(*this, project); });

    connect(&project, &SoundProject::aboutToClear, this, [this] {
        // The table editor shows a table of the project that goes: closed first, so that
        // nothing typed into it (nor a name it commits as it loses focus) lands in the next
        // project.
        CloseTableEditor();
        SoundTables_ListBox->clear();
    });
    connect(&project, &SoundProject::cleared, this, [this] {
        NumST_Label->setText(QStringLiteral("0"));
        RedrawSchemeDiagrams();
        Start_Sound_ComboBox->setItemIndex(0);
    });
    connect(&project, &SoundProject::schemeSetUp, this, [this] { ShowSchemeSetUp(); });
    connect(&project, &SoundProject::loaded, this, [this] { ShowLoadedProject(); });

    // ---------------------------------------------------------------- the other sound models
    T_CVs& cvs = session_.CVs();
    connect(&cvs, &T_CVs::cvChanged, this, [this](int number, int value) { ShowProjectCV(*this, session_, number, value); });

    // On the audio thread: only a posted event, the window runs OnPlayFinished in its own.
    connect(&session_.SoundPlayer(), &T_SoundPlayer::playFinished, this,
            [this] { QCoreApplication::postEvent(this, new QEvent(QEvent::Type(WM_SOUND_PLAY_FINISHED))); },
            Qt::DirectConnection);
}
