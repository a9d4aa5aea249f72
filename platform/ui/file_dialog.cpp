#include "platform/ui/file_dialog.h"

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

} // namespace platform
