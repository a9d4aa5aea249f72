/*
 * Each file operation here collects its notes first and shows them only after it finishes. The
 * result code is passed through unchanged. Save-as adds the template-folder refusal and the
 * question before replacing a file.
 */
#include "decoders/ui/cvs_list_dialogs.h"

#include <QFileInfo>

#include "app/config.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_dialog.h"

namespace dlg = platform::dialogs;

void CVs_ShowNotes(const T_CVsNotes& notes)
{
    for (const T_CVsNote& note : notes) {
        // Notes are shown one at a time, in the order the operation produced them.
        switch (note.kind) {
        case T_CVsNote::Kind::Message:
            dlg::messageBox(note.text, note.caption);
            break;
        case T_CVsNote::Kind::Error:
            dlg::messageDlg(note.text, dlg::MsgType::Error, dlg::mbOK);
            break;
        case T_CVsNote::Kind::Information:
            dlg::messageDlg(note.text, dlg::MsgType::Information, dlg::mbOK);
            break;
        }
    }
}

int SaveCVsToBuff(QByteArray& image, const T_BASIC_CVs* list)
{
    T_CVsNotes notes;
    const int length = CVs_BuildImage(image, list, notes);
    CVs_ShowNotes(notes);
    return length;
}

int Write_File(const QString& path, const T_BASIC_CVs* list)
{
    T_CVsNotes notes;
    const int result = CVs_WriteFile(path, list, notes);
    CVs_ShowNotes(notes);
    return result;
}

int Read_File(const QString& path, T_BASIC_CVs* list)
{
    T_CVsNotes notes;
    const int result = CVs_ReadFile(path, list, notes);
    CVs_ShowNotes(notes);
    return result;
}

bool CVs_RefuseTemplatePath(const QString& path, const T_Config& config, QString& fileName)
{
    // Returns before any box is shown and leaves fileName untouched.
    if (!CVs_InTemplateFolder(path, config.TemplatesCVsDir))
        return false;
    dlg::messageBox(QStringLiteral("Пожалуйста, не изменяйте файлы в папке:\n") + config.TemplatesCVsDir
                        + QStringLiteral("\nэто исходные описания, они могут еще пригодиться.\n")
                        + QStringLiteral("\nсохраняйте измененные файлы в папке:\n") + config.MyCVsDir,
                    QStringLiteral("Предупреждение. Файл не сохранен"));
    // For example, a template path ending in x.cvs is turned into MyCVsDir + "/x.cvs".
    fileName = config.MyCVsDir + QLatin1Char('/') + QFileInfo(path).fileName();
    return true;
}

QString CVs_ChooseSaveAsPath(platform::FileDialog& dialog, const T_Config& config, QString& fileName)
{
    // A cancelled dialog or an empty name yields the empty string.
    if (!dialog.Execute() || dialog.FileName.isEmpty())
        return QString();
    const QString path = CVs_WithCvsExtension(dialog.FileName);
    // The template check runs first, so a template path is refused without asking whether to
    // replace it.
    if (CVs_RefuseTemplatePath(path, config, fileName) || !platform::mayReplace(dialog.FileName, path))
        return QString();
    return path;
}
