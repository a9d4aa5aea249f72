// The main window's project commands: the five commands of the project menu, the save-changes
// question, the command line, and the window's side of saving, loading and resetting the
// project (the session's: sound/sound_project.h), which shows what the project became.
//
// Whether a project has changed is decided only by comparing a freshly built image with the
// one taken at the last save or load (SoundProject::SavedImage); nothing keeps change flags.
#include "app/ui/main_form.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>
#include <memory>

#include "app/config.h"
#include "app/ui/my_dialog.h"
#include "app/ui/opened_window.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/widgets/check_list_box.h"
#include "platform/ui/widgets/combo_box.h"
#include "session/session.h"
#include "sound/sound_project.h"
#include "sound/ui/sound_type_form.h"

namespace dlg = platform::dialogs;

namespace {

const QString kDamaged = QStringLiteral("Файл проекта поврежден.");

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

// The project file a name chosen in the save dialog stands for: a locomotive's name such as
// "BR 01.10" the dialog takes as having an extension of its own, and adds none; the project's
// goes after it.
QString projectFileOf(const QString& chosen)
{
    return extensionIsProject(chosen) ? chosen : chosen + QStringLiteral(".kt2");
}

// Runs the save dialog; the path to save the project to, or empty when nothing is to be saved
// (cancelled, or an existing file of the final name the user would not have replaced).
QString chooseProjectFile(platform::FileDialog* d)
{
    d->FileName.clear();
    if (!d->Execute() || d->FileName.isEmpty())
        return QString();
    const QString path = projectFileOf(d->FileName);
    return platform::mayReplace(d->FileName, path) ? path : QString();
}

// A project from its file, or an empty one after the message when the file cannot be loaded.
void loadOrReset(TForm1* form, SoundProject& project, const QString& path)
{
    project.DecoderVersion = 0;
    form->ResetProject();
    if (form->LoadProject(path) < 0) {
        dlg::messageBox(kDamaged, QStringLiteral("Ошибка открытия файла"));
        project.DecoderVersion = 0;
        form->ResetProject();
    }
}

// Builds the image; a conversion error in an edit is shown in the standard box and reported
// as a failed build, so that no caller mistakes it for "nothing to save".
int buildImageShowingErrors(SoundProject& project, uint8_t** image)
{
    try {
        return project.BuildProjectImage(image);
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

// ------------------------------------------------------------------------------ save, load, reset

void TForm1::ShowProjectPath()
{
    setWindowTitle(projectCaption(session_.Project().ProjectPath));
}

int TForm1::SaveProjectToFile(const QString& path)
{
    // A conversion error shows its own box, and nothing is written.
    SoundProject::SaveResult saved;
    try {
        saved = session_.Project().SaveProjectToFile(path);
    } catch (const std::exception& e) {
        platform::showException(e);
        return -1;
    } catch (...) {
        platform::showUnknownException();
        return -1;
    }
    dlg::messageDlg(saved.text, saved.written ? dlg::MsgType::Information : dlg::MsgType::Error, dlg::mbOK);
    return saved.written ? 0 : -1;
}

int TForm1::LoadProject(const QString& path)
{
    LastProjectDir = path;
    return session_.Project().LoadProject(path);
}

// ------------------------------------------------------------------------------ reset

void TForm1::ResetProject()
{
    SoundProject& project = session_.Project();
    project.ResetProject();
    ShowSoundType(project.SchemeType);
    ShowProjectPath();
    STOP_ST_DisableKey_ComboBox->setItemIndex(0);
    DRIVE_ST_DisableKey_ComboBox->setItemIndex(0);
    HL_ST_DisableKey_ComboBox->setItemIndex(0);
    FlashMemUsed_Label->setText(QStringLiteral("0"));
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
    CreateDiagramBitmaps();
    AddSpeedStep_Button->setEnabled(true);
}

// ------------------------------------------------------------------------------ the question

int TForm1::AskSaveChanges()
{
    SoundProject& project = session_.Project();
    // A new project saved once keeps being watched like an opened one: it has a file and a
    // reference image.
    const bool savedNew = project.SavedImage && !project.ProjectPath.isEmpty() && project.SchemeType >= 0;
    if (!project.ProjectOpened && !project.ProjectIsNew && !savedNew)
        return 0;

    uint8_t* image = nullptr;
    const int length = buildImageShowingErrors(project, &image);
    if (length < 0)
        return -2;
    const bool same = project.IsSavedImage(image, length);
    std::free(image);
    if (same)
        return 0;

    TMyDialog* dialog = &OpenedWindow(MyDialog);
    dialog->StaticText->setText(project.ProjectIsNew
                                    ? QStringLiteral("Новый проект не сохранен.\nСохранить изменения ?")
                                    : QStringLiteral("Открытый проект \n") + project.ProjectPath +
                                          QStringLiteral("\nбыл изменен.\nСохранить ?"));
    const int answer = dlg::showModal(dialog);

    if (answer == 3)
        return 0;
    if (answer == 1 && !project.ProjectIsNew) {
        if (SaveProjectToFile(project.ProjectPath) != 0)
            return -1;   // nothing was saved: the project must not be discarded
        project.ProjectIsNew = 0;
        return 0;
    }
    if (answer == 1 || answer == 2) {
        prepareSaveDialog(SaveDialog1);
        const QString name = chooseProjectFile(SaveDialog1);
        if (name.isEmpty() || SaveProjectToFile(name) != 0)
            return -1;   // nothing was saved: the project must not be discarded
        project.ProjectPath = name;
        ShowProjectPath();
        project.ProjectIsNew = 0;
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
        loadOrReset(this, session_.Project(),
                    StartFolder.isEmpty() ? arg : QDir::cleanPath(QDir(StartFolder).absoluteFilePath(arg)));
    }
    return int(arguments.size()) - 1;
}

// ------------------------------------------------------------------------------ menu commands

void TForm1::CreateNewClick(QObject*)
{
    // Cancelled, or the project cannot be built to compare: it stays.
    if (AskSaveChanges() < 0)
        return;
    SoundProject& project = session_.Project();
    project.DecoderVersion = 0;
    ResetProject();
    repaint();
    const int r = dlg::showModal(&OpenedWindow(SoundType_Form));
    if (r == -1)
        return;
    const int8_t schemeType = int8_t((r & 0xFF) - 1);
    // Without a decoder generation there is no project.
    const uint8_t decoderVersion = schemeType >= 0 ? uint8_t((r >> 8) & 0xFF) : 0;
    if (decoderVersion == 0)
        return;
    project.NewProject(schemeType, decoderVersion);
    ShowSoundType(project.SchemeType);
    NumST_Label->setText(QString::number(project.NumSoundTables));
    uint8_t* image = nullptr;
    const int length = buildImageShowingErrors(project, &image);
    project.TakeSavedImage(image, length >= 0 ? length : 0);
    if (length < 0) {
        dlg::messageBox(QStringLiteral("Ошибка создания копии нового проекта в OpenedProjectCopy"),
                        QStringLiteral("Ошибка"));
        return;
    }
    project.ProjectIsNew = 1;
    project.ProjectOpened = 0;
}

void TForm1::OpenProjectClick(QObject*)
{
    if (AskSaveChanges() < 0)
        return;
    SoundProject& project = session_.Project();
    if (!LastProjectDir.isEmpty())
        OpenDialog1->InitialDir = LastProjectDir;
    else if (!project.ProjectPath.isEmpty())
        OpenDialog1->InitialDir = project.ProjectPath;
    else
        OpenDialog1->InitialDir = session_.AppConfig().ProjectsDir;
    OpenDialog1->Filter = QStringLiteral("Sound progects|*.kt2");
    if (!OpenDialog1->Execute())
        return;
    OpenDialog1->Filter.clear();
    const QString name = OpenDialog1->FileName;
    if (name.isEmpty())
        return;
    loadOrReset(this, project, name);
}

void TForm1::SaveProjectClick(QObject*)
{
    SoundProject& project = session_.Project();
    if (project.SchemeType < 0)
        return;
    QString path = project.ProjectPath;
    if (path.isEmpty()) {
        prepareSaveDialog(SaveDialog1);
        path = chooseProjectFile(SaveDialog1);
        if (path.isEmpty())
            return;
    }
    if (SaveProjectToFile(path) != 0)
        return;
    if (project.ProjectPath != path) {
        project.ProjectPath = path;
        ShowProjectPath();
    }
    project.ProjectIsNew = 0;
}

void TForm1::SaveAsProjectClick(QObject*)
{
    SoundProject& project = session_.Project();
    if (project.SchemeType < 0)
        return;
    prepareSaveDialog(SaveDialog1);
    if (SaveDialog1->InitialDir.isEmpty())
        SaveDialog1->InitialDir = !project.ProjectPath.isEmpty() ? project.ProjectPath : session_.AppConfig().ProjectsDir;
    const QString name = chooseProjectFile(SaveDialog1);
    if (!SaveDialog1->FileName.isEmpty())
        SaveDialog1->InitialDir = projectFileOf(SaveDialog1->FileName);   // opens there next time
    if (name.isEmpty() || SaveProjectToFile(name) != 0)
        return;
    project.ProjectPath = name;
    ShowProjectPath();
    project.ProjectIsNew = 0;
}

void TForm1::CloseProjectClick(QObject*)
{
    if (AskSaveChanges() < 0)
        return;
    SoundProject& project = session_.Project();
    project.CloseProject();
    ShowProjectPath();
    FlashMemUsed_Label->setText(QStringLiteral("0"));
    CreateDiagramBitmaps();
    AddSpeedStep_Button->setEnabled(true);
    NumST_Label->setText(QString::number(project.NumSoundTables));
    RedrawSchemeDiagrams();
}
