/*
 * Runs the open and save choosers as a component: Execute copies its settings into a FileRequest
 * and writes the path back only when one was chosen. mayReplace guards the final path after an
 * extension is added.
 */
#include "platform/ui/file_dialog.h"

#include <QFileInfo>

#include "platform/ui/dialogs.h"

namespace platform {

bool FileDialog::Execute()
{
    dialogs::FileRequest r;
    r.title = Title;
    r.filter = Filter;
    r.initialDir = InitialDir;
    r.fileName = FileName;
    r.defaultExt = DefaultExt;
    const bool chosen = kind_ == Open ? dialogs::openFile(r) : dialogs::saveFile(r);
    if (chosen)
        FileName = r.fileName;
    return chosen;
}

bool mayReplace(const QString& chosen, const QString& path)
{
    // Nothing is asked when path is the chosen name itself, or when no file exists there.
    if (path == chosen || !QFileInfo::exists(path))
        return true;
    return dialogs::messageDlg(QFileInfo(path).fileName() + QStringLiteral(" уже существует.\nЗаменить его?"),
                               dialogs::MsgType::Warning, dialogs::mbYes | dialogs::mbNo, dialogs::mbNo)
           == dialogs::mrYes;
}

} // namespace platform
