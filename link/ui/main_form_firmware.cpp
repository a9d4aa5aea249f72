// The programming page's firmware buttons: open a firmware file for the connected decoder,
// update the decoder with it, and the debug panel's loading of any record file and its
// programming. The file format and its checks are link/firmware_file; the upload is the link's
// (link/firmware_upload.cpp); these handlers read the controls and show the outcome.
#include "app/ui/main_form.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <algorithm>
#include <optional>
#include <vector>

#include "app/config.h"
#include "app/file_helpers.h"
#include "session/session.h"
#include "link/firmware_file.h"
#include "link/prog.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fitted_text.h"
#include "platform/pump.h"

namespace {

const QString kCaption = QStringLiteral("Programmer");

void message(const QString& text)
{
    platform::dialogs::messageBox(text, kCaption);
}

// The refusal of a firmware or record file that could not be read, with the reason.
QString notOpened(const QString& path, const FileFailure& failure)
{
    return FileRefusal(QStringLiteral("Файл '") + path + QStringLiteral("' не открывается"), path, failure);
}

} // namespace

int TForm1::CheckFirmwareTitle(const uint8_t* buffer, int size)
{
    PROG& prog = session_.Prog();
    const firmwarefile::TitleCheck check =
        firmwarefile::CheckFirmwareTitle(buffer, buffer ? size_t(std::max(size, 0)) : 0, prog.Info);
    if (check.assemblyList)
        prog.AssemblyList = *check.assemblyList;
    if (check.layoutList)
        prog.LayoutList = *check.layoutList;
    if (check.result == -1)
        platform::dialogs::messageBox(check.message, check.caption);
    return check.result;
}

// "Открыть .BIM файл". The decoder is read again first: the file is checked against what is
// connected now. The file's name and its image change together: a file that is not taken leaves
// no image behind, so an update can never write one file under another's name.
void TForm1::OpenBIM_ButtonClick(QObject*)
{
    if (platform::portBusy())
        return;
    PROG& prog = session_.Prog();
    prog.Purge();
    if (prog.ConnectSoundDecoder() != 1) {
        message(QStringLiteral("Для загрузки файла необходимо\n установить связь с декодером."));
        return;
    }
    repaint();
    OpenDialog1->InitialDir = session_.AppConfig().SoftDir;
    OpenDialog1->Filter = QStringLiteral("(*.bim)|*.bim");
    const bool chosen = OpenDialog1->Execute();
    OpenDialog1->Filter.clear();
    if (!chosen)
        return;
    const QString file = OpenDialog1->FileName;
    if (QFileInfo(file).suffix().compare(QLatin1String("bim"), Qt::CaseInsensitive) != 0)
        return;

    prog.BimFileName = file;
    prog.BimImage.clear();
    prog.BimTitle.clear();
    OpenDialog1->FileName.clear();
    OpenDialog1->InitialDir.clear();
    // The group describes the image: with that gone it names no file, until this one's header
    // is shown below.
    platform::setFittedTitle(Info_GroupBox, QStringLiteral("Файл не открыт"));
    for (QLabel* label : {I_Soft_Label, I_Date_Label, I_Ints_Label, I_LType_Label, I_LAddr_Label, I_Assembly_Label,
                          I_LayOut_Label})
        label->clear();

    FileFailure failure;
    const std::vector<uint8_t> bytes = ReadFileToVector(file, firmwarefile::kMaxFileSize, &failure);
    if (failure.error != 0 || failure.cap != 0) {
        message(notOpened(file, failure));
        return;
    }
    // An empty file goes on to the title check, which calls it damaged.
    const int title = CheckFirmwareTitle(bytes.data(), int(bytes.size()));
    if (title == -2) {
        message(firmwarefile::oldFileText(file));
        return;
    }
    if (title != 0)
        return;
    const std::optional<size_t> start = firmwarefile::recordImageOffset(bytes.data(), bytes.size());
    if (!start)
        return;

    std::vector<uint8_t> image(bytes.begin() + long(*start), bytes.end());
    T_DecoderInfo header;
    const int suits = prog.CheckFirmwareFile(image.data(), int(image.size()), &header);

    // What the file brings is shown whatever the verdict, so the user sees why it was refused.
    const decoderinfo::FirmwareHeaderTexts t = decoderinfo::firmwareHeaderTexts(header);
    platform::setFittedTitle(Info_GroupBox, QStringLiteral("Файл :") + file);
    I_Soft_Label->setText(t.soft);
    I_Date_Label->setText(t.date);
    I_Ints_Label->setText(t.ints);
    I_LType_Label->setText(t.loaderType);
    I_LAddr_Label->setText(t.loaderArea);
    I_Assembly_Label->setText(t.assembly);
    I_LayOut_Label->setText(t.layout);

    if (suits != 1) {
        message(QStringLiteral("Файл ") + file + QStringLiteral("\nневозможно загрузить в подключенный декодер"));
        return;
    }
    prog.BimImage = std::move(image);
    prog.BimTitle.assign(bytes.begin(), bytes.begin() + long(*start));
}

// "Загрузить soft в декодер": the update that suits the connected decoder's kind.
void TForm1::UpdateDecoderSoft_ButtonClick(QObject*)
{
    if (platform::portBusy())
        return;
    const QScopedValueRollback<bool> running(UploadRunning, true);
    PROG& prog = session_.Prog();
    prog.Purge();
    LoadMCRez_Label->setText(QStringLiteral("Подождите..."));
    LoadMCRez_Label->repaint();
    int result;
    switch (prog.Info.Kind) {
    case 1:
        result = prog.UpdateFirmware(session_.ChosenLinkSettings());
        break;
    case 2:
        result = prog.UpdateFirmwareWithLoader(session_.ChosenLinkSettings());
        break;
    default:
        return;
    }
    if (result == 1) {
        LoadMCRez_Label->setText(QStringLiteral("Загрузка успешно завершена"));
        message(QStringLiteral("Загрузка soft'а успешно завершена.\n Все CVs установлены по умолчанию"));
    } else if (result == 0) {
        LoadMCRez_Label->setText(QStringLiteral("Версия не обновлена. "));
    } else {
        LoadMCRez_Label->setText(
            QStringLiteral("Старая версия удалена, новая не загружена. Необходимо повторить загрузку"));
        // Show what the decoder is now: the next press finds its loader ready.
        prog.ConnectSoundDecoder();
        message(QStringLiteral("Произошла ошибка. Повторите загрузку."));
    }
    prog.SyncDecoder();
}

// "Open .BIM or .BIL" (debug panel): any file, whole, as the image "Prog BIM" writes.
void TForm1::OpenBIMorBIL_ButtonClick(QObject*)
{
    if (!OpenDialog1->Execute())
        return;
    FileFailure failure;
    if (!session_.Prog().ReadLoaderFile(OpenDialog1->FileName, &failure) && (failure.error != 0 || failure.cap != 0))
        message(notOpened(OpenDialog1->FileName, failure));
}

// "Prog BIM" (debug panel): the image read by "Open .BIM or .BIL", written as it stands.
void TForm1::Prog_BIM_ButtonClick(QObject*)
{
    if (platform::portBusy())
        return;
    PROG& prog = session_.Prog();
    prog.Purge();
    prog.ProgramRecords(prog.LoaderImage.data(), prog.LoaderSize(),
                        {LinkField::CodeProgress, MC2_ProgressBar->minimum(), MC2_ProgressBar->maximum()});
}
