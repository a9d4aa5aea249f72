// The main window's project file and project commands: building the project image from the
// model and the controls, saving it, loading a file back into them, the reset to an empty
// project, the save-changes question and the five commands of the project menu.
//
// Whether a project has changed is decided only by comparing a freshly built image with the
// one taken at the last save or load (SavedImage); nothing keeps change flags.
#include "app/ui/main_form.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/config.h"
#include "app/file_helpers.h"
#include "session/globals.h"
#include "app/ui/my_dialog.h"
#include "platform/convert.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/widgets/check_list_box.h"
#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/tag.h"
#include "platform/ui/widgets/vcl.h"
#include "sound/image_compiler.h"
#include "sound/sound_list.h"
#include "sound/project_cv_set.h"
#include "sound/project_file.h"
#include "sound/sound_table.h"
#include "sound/ui/sound_type_form.h"

namespace dlg = platform::dialogs;
namespace pf = projectfile;

namespace {

const QString kDamaged = QStringLiteral("Файл проекта поврежден.");


// Position of the function-key byte of key edit i (KeyEdits order: F1_F, F1_R, .. F20_R,
// then STOP_F .. HL_R).
int keyByteOf(int i)
{
    return i < 40 ? 20 + i : pf::kStateKeys + (i - 40);
}

// A slot is in the file when the sound list shows a name in its row.
bool rowShowsSound(const QString& cell)
{
    return !cell.isEmpty() && cell != kEmptyRow;
}

// A number typed into an edit that must hold 0..255: its value, or def written back into the edit.
uint8_t byteOrDefault(const platform::TypedInt& typed, QLineEdit* e, int def)
{
    if (typed.valid && typed.value >= 0 && typed.value <= 255)
        return uint8_t(typed.value);
    e->setText(QString::number(def));
    return uint8_t(def);
}

void uncheckRadio(QAbstractButton* b)
{
    // Radio buttons of one group are exclusive; all of them off needs exclusivity lifted.
    const bool exclusive = b->autoExclusive();
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(exclusive);
}

QString projectCaption(const QString& path)
{
    return QStringLiteral("Project  \"") + path + QLatin1Char('"');
}

bool extensionIsProject(const QString& name)
{
    // The extension from the last dot of the file name on; it must hold ".kt2" (case matters).
    const QString file = QFileInfo(name).fileName();
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && file.mid(dot).contains(QStringLiteral(".kt2"));
}

void prepareSaveDialog(platform::FileDialog* d)
{
    d->DefaultExt = QStringLiteral("kt2");
    d->Filter = QStringLiteral("Файл проекта .kt2|*.kt2");
}

// A project from its file, or an empty one after the message when the file cannot be loaded.
void loadOrReset(TForm1* form, const QString& path)
{
    DecoderVersion = 0;
    form->ResetProject();
    if (form->LoadProject(path) < 0) {
        dlg::messageBox(kDamaged, QStringLiteral("Ошибка открытия файла"));
        DecoderVersion = 0;
        form->ResetProject();
    }
}

// Builds the image; a conversion error in an edit is shown in the standard box and reported
// as a failed build, so that no caller mistakes it for "nothing to save".
int buildImageShowingErrors(TForm1* form, uint8_t** image)
{
    try {
        return form->BuildProjectImage(image);
    } catch (const std::exception& e) {
        platform::showException(e);
    } catch (...) {
        platform::showUnknownException();
    }
    std::free(*image);
    *image = nullptr;
    return -1;
}

} // namespace

// ------------------------------------------------------------------------------ the image

int TForm1::BuildProjectImage(uint8_t** image)
{
    std::free(*image);
    *image = nullptr;

    const CompileInput in = ReadCompileInput();
    auto p = std::make_unique<pf::Project>();

    for (int i = 0; i < pf::kNumSlots; ++i) {
        const CompileSound& slot = in.sounds[i];
        if (!rowShowsSound(slot.listName))
            continue;
        pf::Sound& s = p->sounds[i];
        s.stored = true;
        s.name = slot.listName;
        s.size = slot.data && slot.size > 0 ? uint32_t(slot.size) : 0;
        s.volume = slot.volume;
        s.data = slot.data;
    }

    for (int t = 1; t <= pf::kNumTables; ++t) {
        const SOUNDTABLE& st = in.tables[t];
        pf::Table& tb = p->tables[t];
        for (int k = 0; k < 12; ++k)
            tb.slotNames[k] = st.SlotNames[k];
        const uint8_t params[13] = {st.SMax, st.SMaxOver, st.SMin, st.SMinOver,
                                    uint8_t(st.AccTreshold), st.AccTresholdOver, st.DecTreshold,
                                    st.DecTresholdOver, st.NextSound, st.ASpeed, st.MinPlay,
                                    st.MaxPlay, st.Flags};
        std::memcpy(tb.params, params, sizeof params);
        tb.name = st.GetName();
    }

    pf::Header& h = p->header;
    h.version = in.decoderVersion;
    h.setting = in.projectSetting;
    h.schemeType = in.schemeType;
    h.numFiles = in.numFiles;
    h.numSoundTables = in.numSoundTables;
    h.speedSteps = int8_t(in.numSpeedSteps);
    for (int i = 0; i < 4; ++i)
        h.brake[i] = uint8_t(in.brake[i].strict());
    h.randomCount = std::min(int(in.random.size()), pf::kMaxRandomSounds);
    for (int j = 0; j < h.randomCount; ++j)
        h.random[j] = uint8_t(in.random[size_t(j)].strict());

    h.steamShift = in.steamShift;
    if (h.steamShift) {
        h.steamMin = byteOrDefault(in.steamMin, STEAM_SHIFT_MIN_Edit, 16);
        h.steamMax = byteOrDefault(in.steamMax, STEAM_SHIFT_MAX_Edit, 224);
        h.steamInc = byteOrDefault(in.steamInc, STEAM_SHIFT_INC_Edit, 230);
    }
    h.gearInterval = byteOrDefault(in.gearInterval, Gear_interval_Edit, 0);
    h.memory = F8Mb_RadioButton->isChecked()    ? pf::MemoryVariant::Mb8
               : F16Mb_RadioButton->isChecked() ? pf::MemoryVariant::Mb16
                                                : pf::MemoryVariant::Keep;
    {
        const int v = in.thresholdD1ToStop.orDefault(0);
        h.thresholdD1ToStop = v >= 0 && v <= 255 ? uint8_t(v) : 0;
    }

    for (int i = 0; i < NumKeyEdits && i < 46; ++i)
        if (KeyEdits[i])
            p->keys[keyByteOf(i)] = uint8_t(Tag(KeyEdits[i]));

    p->cvCount = CVs ? CVs->Count : 200;
    for (int i = 0; i < pf::kNumCVs; ++i) {
        const bool known = CVs && CVs->Cv[i].Known;
        p->cvPairs[2 * i] = known ? 1 : 0;
        p->cvPairs[2 * i + 1] = known ? CVs->Cv[i].GetValue() : 255;
    }

    const uint64_t length = pf::imageSize(*p);
    if (length > uint64_t(INT_MAX))
        return -1;
    auto* buffer = static_cast<uint8_t*>(std::malloc(size_t(length)));
    if (!buffer)
        return -1;
    pf::writeImage(*p, buffer);
    *image = buffer;
    return int(length);
}

int TForm1::SaveProjectToFile(const QString& path)
{
    uint8_t* image = nullptr;
    // A conversion error has shown its own box already.
    bool thrown = false;
    int length = -1;
    try {
        length = BuildProjectImage(&image);
    } catch (const std::exception& e) {
        thrown = true;
        platform::showException(e);
    } catch (...) {
        thrown = true;
        platform::showUnknownException();
    }
    if (length < 0) {
        std::free(image);
        if (!thrown)
            dlg::messageDlg(QStringLiteral("Ошибка сохранения проекта #1"), dlg::MsgType::Error, dlg::mbOK);
        return -1;
    }

    FileFailure failure;
    const int written = WriteFileReplacing(path, image, size_t(length), &failure);
    if (written != 0) {
        std::free(image);
        const QString text = written == -1 ? QStringLiteral("Ошибка сохранения проекта #2\nФайл '") + path
                                                 + QStringLiteral("' не открывается")
                                           : QStringLiteral("Ошибка сохранения проекта #3\nФайл '") + path
                                                 + QStringLiteral("' не записан");
        dlg::messageDlg(FileRefusal(text, path, failure), dlg::MsgType::Error, dlg::mbOK);
        return -1;
    }

    // The written image becomes the reference for change detection.
    std::free(SavedImage);
    SavedImage = image;
    SavedImageSize = length;
    dlg::messageDlg(QStringLiteral("Проект сохранен в файл\n\n") + path, dlg::MsgType::Information, dlg::mbOK);
    return 0;
}

// ------------------------------------------------------------------------------ loading

int TForm1::LoadProject(const QString& path)
{
    LastProjectDir = path;

    uint8_t* buffer = nullptr;
    size_t size = 0;
    FileFailure failure;
    if (ReadRegularFile(path, &buffer, &size, pf::kMaxFileSize, &failure) != 0) {
        dlg::messageBox(FileRefusal(QStringLiteral("File '") + path + QStringLiteral("' Not Open."), path, failure),
                        QStringLiteral("Ошибка открытия файла"));
        return -1;
    }

    // Everything is checked before anything is applied: a damaged file changes nothing.
    auto p = std::make_unique<pf::Project>();
    const pf::LoadResult result = pf::readImage(buffer, size, *p);
    if (result.error != pf::LoadError::None) {
        if (const auto m = pf::loaderMessage(result))
            dlg::messageBox(m->text, m->caption);
        std::free(buffer);
        return -1;
    }

    // Sound slots first: an allocation failure must leave the model untouched as well.
    uint8_t* data[pf::kNumSlots] = {};
    for (int i = 0; i < pf::kNumSlots; ++i) {
        const pf::Sound& s = p->sounds[i];
        if (!s.stored)
            continue;
        data[i] = static_cast<uint8_t*>(std::malloc(s.size ? s.size : 1));
        if (!data[i]) {
            for (uint8_t* d : data)
                std::free(d);
            std::free(buffer);
            return -1;
        }
        if (s.size)
            std::memcpy(data[i], s.data, s.size);
    }

    DecoderVersion = pf::kFormatVersion;

    // Directory and sound data.
    for (int i = 0; i < pf::kNumSlots; ++i) {
        const pf::Sound& s = p->sounds[i];
        if (!s.stored)
            continue;
        PCMFILE& f = Files[i];
        std::free(f.Data);
        f.Data = data[i];
        f.Size = int(s.size);
        f.Name = s.name;
        f.SetVolume(i, s.volume);
        ListFiles_StringGrid->setCell(0, i + 1, s.name);
        ListFiles_StringGrid->setCell(1, i + 1, QString::number(s.size));
        ListFiles_StringGrid->setCell(2, i + 1, secondsText(int(s.size)));
        TotalWavBytes += int(s.size);
        ++NumFiles;
        NumFiles_Label->setText(QString::number(NumFiles));
    }

    // Tables.
    for (int t = 1; t <= pf::kNumTables; ++t) {
        const pf::Table& tb = p->tables[t];
        SOUNDTABLE& st = SoundTable[t];
        for (int k = 0; k < 12; ++k)
            st.SlotNames[k] = tb.slotNames[k];
        const uint8_t* b = tb.params;
        st.SMax = b[0];
        st.SMaxOver = b[1];
        st.SMin = b[2];
        st.SMinOver = b[3];
        st.AccTreshold = int8_t(b[4]);
        st.AccTresholdOver = b[5];
        st.DecTreshold = b[6];
        st.DecTresholdOver = b[7];
        st.NextSound = b[8];
        st.ASpeed = b[9];
        st.MinPlay = b[10];
        st.MaxPlay = b[11];
        st.SetFlags(b[12]);
        st.SetName(tb.name);
    }

    // Header.
    const pf::Header& h = p->header;
    ProjectSetting = h.setting;
    SchemeType = h.schemeType;
    ShowSoundType(SchemeType);
    // The file count is the directory's, counted above: a header count that differs would put
    // a wrong number into the compiled image (the decoder would look into empty slots), so it
    // is not taken, and the next save writes the true one.
    NumSoundTables = h.numSoundTables;
    NumST_Label->setText(QString::number(NumSoundTables));
    NumSpeedSteps = h.speedSteps;
    QLineEdit* const brake[4] = {Smax_Bremse_Edit, Dec_Treshold_Bremse_Edit, Off_Bremse_Edit,
                                 Exit_Play_Bremse_Edit};
    for (int i = 0; i < 4; ++i)
        brake[i]->setText(QString::number(int8_t(h.brake[i])));
    for (int j = 0; j < h.randomCount; ++j)
        if (h.random[j] >= 1 && h.random[j] <= 127)   // other numbers bind no table
            AddRandomSound(h.random[j]);
    vcl::setChecked(SteamShift_CheckBox, h.steamShift);
    if (h.steamShift) {
        STEAM_SHIFT_MIN_Edit->setText(QString::number(h.steamMin));
        STEAM_SHIFT_MAX_Edit->setText(QString::number(h.steamMax));
        STEAM_SHIFT_INC_Edit->setText(QString::number(h.steamInc));
    }
    Gear_interval_Edit->setText(QString::number(h.gearInterval));

    if (h.memory != pf::MemoryVariant::Keep) {
        QRadioButton* b = h.memory == pf::MemoryVariant::Mb8 ? F8Mb_RadioButton : F16Mb_RadioButton;
        vcl::setChecked(b, true);
        // Checked already: the variant globals are set again all the same.
        FxxMb_RadioButtonClick(b);
    }
    TRESHOLD_D1_to_Stop_Edit->setText(QString::number(h.thresholdD1ToStop));

    if (NumSpeedSteps == 7)
        AddSpeedStep_Button->setEnabled(false);
    // The table list as the scheme set-up makes it, with the loaded names; each further speed
    // step appends its own tables when it is created below.
    SoundTables_ListBox->clear();
    SoundTables_ListBox->addItem(SoundTable[1].GetName());
    for (int t = 20; t <= 31; ++t)
        SoundTables_ListBox->addItem(SoundTable[t].GetName());
    for (int t = 85; t <= 96; ++t)
        SoundTables_ListBox->addItem(SoundTable[t].GetName());

    // Function keys: a byte outside 1..127 binds nothing.
    for (int i = 0; i < NumKeyEdits && i < 46; ++i) {
        QLineEdit* e = KeyEdits[i];
        if (!e)
            continue;
        const int t = p->keys[keyByteOf(i)];
        SetTag(e, t <= 127 ? t : 0);
    }
    for (int i = 0; i < NumKeyEdits && i < 46; ++i) {
        QLineEdit* e = KeyEdits[i];
        if (!e)
            continue;
        const int t = Tag(e);
        if (t != 0)
            e->setText(SoundTable[t].GetName());
        else
            e->clear();
    }
    for (int i = 0; i < 40 && i < NumKeyEdits; ++i) {
        if (KeyEdits[i] && Tag(KeyEdits[i]) == 1) {
            Start_Sound_ComboBox->setItemIndex(i / 2 < Start_Sound_ComboBox->count() ? i / 2 : -1);
            break;
        }
    }

    // CV set.
    if (CVs) {
        CVs->SetHandlersForType(DecoderVersion);
        CVs->SetDescriptions(DecoderVersion);
        CVs->MarkProjectCVs(DecoderVersion);
        CVs->Count = p->cvCount;
        CVs_StringGrid->setRowCount(p->cvCount + 2);
        for (int n = 201; n <= p->cvCount; ++n)
            CVs_StringGrid->setCell(0, n, QString::number(n));
        CVs->LoadPairs(0, p->cvCount - 1, p->cvPairs);
    }

    for (int k = 2; k <= NumSpeedSteps; ++k)
        CreateSpeedStep(k);
    RedrawSchemeDiagrams();
    FlashMemUsed_Label->setText(QString::number(TotalWavBytes));

    // The file as read is the reference for change detection.
    std::free(SavedImage);
    SavedImage = buffer;
    SavedImageSize = size;

    ProjectOpened = 1;
    ProjectIsNew = 0;
    ProjectPath = path;
    setWindowTitle(projectCaption(path));
    return 0;
}

// ------------------------------------------------------------------------------ reset

void TForm1::ResetProject()
{
    // An empty project is neither opened nor new, so nothing of the one before is asked about.
    ProjectOpened = 0;
    ProjectIsNew = 0;
    ProjectSetting = 0;
    SchemeType = -1;
    ShowSoundType(SchemeType);
    ProjectPath.clear();
    setWindowTitle(projectCaption(QString()));
    STOP_ST_DisableKey_ComboBox->setItemIndex(0);
    DRIVE_ST_DisableKey_ComboBox->setItemIndex(0);
    HL_ST_DisableKey_ComboBox->setItemIndex(0);
    Gear_interval_Edit->setText(QStringLiteral("0"));
    TRESHOLD_D1_to_Stop_Edit->setText(QStringLiteral("0"));
    Smax_Bremse_Edit->setText(QStringLiteral("120"));
    Dec_Treshold_Bremse_Edit->setText(QStringLiteral("31"));
    Off_Bremse_Edit->setText(QStringLiteral("16"));
    Exit_Play_Bremse_Edit->setText(QStringLiteral("31"));
    ClearProjectData();
    TotalWavBytes = 0;
    FlashMemUsed_Label->setText(QStringLiteral("0"));
    InitSoundScheme();
    for (QRadioButton* b : {EFFECT_Contineus_RadioButton, EFFECT_brightness_RadioButton, EFFECT_gyra_RadioButton,
                            EFFECT_flashing_RadioButton, EFFECT_mars_RadioButton, EFFECT_soft_RadioButton,
                            EFFECT_steam_RadioButton, EFFECT_coupler_RadioButton, EFFECT_coupler1_RadioButton,
                            EFFECT_coupler2_RadioButton})
        uncheckRadio(b);
    for (int n = 104; n <= 145; ++n) {
        if (auto* box = findChild<CheckListBox*>(QStringLiteral("CV%1_CheckListBox").arg(n)))
            for (int i = 0; i < 6; ++i)
                box->setChecked(i, false);
    }
    PrepareProjectCVGrid();
    CreateDiagramBitmaps();
    AddSpeedStep_Button->setEnabled(true);
}

// ------------------------------------------------------------------------------ the question

int TForm1::AskSaveChanges()
{
    // A new project saved once keeps being watched like an opened one: it has a file and a
    // reference image.
    const bool savedNew = SavedImage && !ProjectPath.isEmpty() && SchemeType >= 0;
    if (!ProjectOpened && !ProjectIsNew && !savedNew)
        return 0;

    uint8_t* image = nullptr;
    const int length = buildImageShowingErrors(this, &image);
    if (length < 0)
        return -2;
    const bool same = SavedImage && length == SavedImageSize &&
                      std::memcmp(image, SavedImage, size_t(length)) == 0;
    std::free(image);
    if (same)
        return 0;

    std::unique_ptr<TMyDialog> local;
    TMyDialog* dialog = MyDialog;
    if (!dialog) {
        local = std::make_unique<TMyDialog>();
        dialog = local.get();
    }
    dialog->StaticText->setText(ProjectIsNew ? QStringLiteral("Новый проект не сохранен.\nСохранить изменения ?")
                                             : QStringLiteral("Открытый проект \n") + ProjectPath +
                                                   QStringLiteral("\nбыл изменен.\nСохранить ?"));
    const int answer = dlg::showModal(dialog);

    if (answer == 3)
        return 0;
    if (answer == 1 && !ProjectIsNew) {
        if (SaveProjectToFile(ProjectPath) != 0)
            return -1;   // nothing was saved: the project must not be discarded
        ProjectIsNew = 0;
        return 0;
    }
    if (answer == 1 || answer == 2) {
        prepareSaveDialog(SaveDialog1);
        SaveDialog1->FileName.clear();
        if (!SaveDialog1->Execute() || SaveDialog1->FileName.isEmpty())
            return -1;
        const QString name = SaveDialog1->FileName;
        if (SaveProjectToFile(name) != 0)
            return -1;
        ProjectPath = name;
        setWindowTitle(projectCaption(name));
        ProjectIsNew = 0;
        return 0;
    }
    return -1;   // "Отмена", or the question was not answered
}

// ------------------------------------------------------------------------------ command line

int TForm1::OpenCommandLineProjects()
{
    return OpenCommandLineProjects(QCoreApplication::arguments());
}

int TForm1::OpenCommandLineProjects(const QStringList& arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg.toLower().indexOf(QStringLiteral(".kt2")) < 1)
            continue;
        if (AskSaveChanges() < 0)
            continue;
        // "fonarix2 my.kt2" typed in a terminal means the terminal's folder, not the program's.
        loadOrReset(this, StartFolder.isEmpty() ? arg : QDir::cleanPath(QDir(StartFolder).absoluteFilePath(arg)));
    }
    return int(arguments.size()) - 1;
}

// ------------------------------------------------------------------------------ menu commands

void TForm1::CreateNewClick(QObject*)
{
    // Cancelled, or the project cannot be built to compare: it stays.
    if (AskSaveChanges() < 0)
        return;
    DecoderVersion = 0;
    ResetProject();
    repaint();
    const int r = SoundType_Form ? dlg::showModal(SoundType_Form) : -1;
    if (r == -1)
        return;
    SchemeType = int8_t((r & 0xFF) - 1);
    if (SchemeType >= 0)
        DecoderVersion = uint8_t((r >> 8) & 0xFF);
    if (DecoderVersion == 0) {
        // Without a decoder generation there is no project.
        SchemeType = -1;
        return;
    }
    ShowSoundType(SchemeType);
    Smax_Bremse_Edit->setText(QStringLiteral("120"));
    Dec_Treshold_Bremse_Edit->setText(QStringLiteral("31"));
    Off_Bremse_Edit->setText(QStringLiteral("16"));
    Exit_Play_Bremse_Edit->setText(QStringLiteral("31"));
    NumST_Label->setText(QString::number(NumSoundTables));
    if (CVs) {
        CVs->SetHandlersForType(DecoderVersion);
        CVs->SetBasicDescriptions();
        CVs->SetDescriptions(DecoderVersion);
        CVs->SetDefaultValues(DecoderVersion);
        CVs->MarkProjectCVs(DecoderVersion);
    }
    uint8_t* image = nullptr;
    const int length = buildImageShowingErrors(this, &image);
    std::free(SavedImage);
    SavedImage = length >= 0 ? image : nullptr;
    SavedImageSize = length >= 0 ? length : 0;
    if (length < 0) {
        dlg::messageBox(QStringLiteral("Ошибка создания копии нового проекта в OpenedProjectCopy"),
                        QStringLiteral("Ошибка"));
        return;
    }
    ProjectIsNew = 1;
    ProjectOpened = 0;
}

void TForm1::OpenProjectClick(QObject*)
{
    if (AskSaveChanges() < 0)
        return;
    if (!LastProjectDir.isEmpty())
        OpenDialog1->InitialDir = LastProjectDir;
    else if (!ProjectPath.isEmpty())
        OpenDialog1->InitialDir = ProjectPath;
    else if (AppConfig)
        OpenDialog1->InitialDir = AppConfig->ProjectsDir;
    OpenDialog1->Filter = QStringLiteral("Sound progects|*.kt2");
    if (!OpenDialog1->Execute())
        return;
    OpenDialog1->Filter.clear();
    const QString name = OpenDialog1->FileName;
    if (name.isEmpty())
        return;
    loadOrReset(this, name);
}

void TForm1::SaveProjectClick(QObject*)
{
    if (SchemeType < 0)
        return;
    QString path = ProjectPath;
    if (path.isEmpty()) {
        prepareSaveDialog(SaveDialog1);
        SaveDialog1->FileName.clear();
        SaveDialog1->Execute();
        const QString name = SaveDialog1->FileName;
        if (name.isEmpty() || !extensionIsProject(name))
            return;
        path = name;
    }
    if (SaveProjectToFile(path) != 0)
        return;
    if (ProjectPath != path) {
        ProjectPath = path;
        setWindowTitle(projectCaption(path));
    }
    ProjectIsNew = 0;
}

void TForm1::SaveAsProjectClick(QObject*)
{
    if (SchemeType < 0)
        return;
    prepareSaveDialog(SaveDialog1);
    if (SaveDialog1->InitialDir.isEmpty())
        SaveDialog1->InitialDir = !ProjectPath.isEmpty() ? ProjectPath
                                  : AppConfig            ? AppConfig->ProjectsDir
                                                         : QString();
    SaveDialog1->FileName.clear();
    if (!SaveDialog1->Execute())
        return;
    const QString name = SaveDialog1->FileName;
    SaveDialog1->InitialDir = name;
    if (name.isEmpty() || !extensionIsProject(name))
        return;
    if (SaveProjectToFile(name) != 0)
        return;
    ProjectPath = name;
    setWindowTitle(projectCaption(name));
    ProjectIsNew = 0;
}

void TForm1::CloseProjectClick(QObject*)
{
    if (AskSaveChanges() < 0)
        return;
    DecoderVersion = 0;
    SchemeType = -1;
    ProjectPath.clear();
    setWindowTitle(projectCaption(QString()));
    ClearProjectData();
    TotalWavBytes = 0;
    FlashMemUsed_Label->setText(QStringLiteral("0"));
    InitSoundScheme();
    PrepareProjectCVGrid();
    CreateDiagramBitmaps();
    AddSpeedStep_Button->setEnabled(true);
    NumST_Label->setText(QString::number(NumSoundTables));
    RedrawSchemeDiagrams();
    ProjectIsNew = 0;
    ProjectOpened = 0;
}
