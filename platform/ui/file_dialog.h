#pragma once
// The original's open and save dialog components (OpenDialog1, SaveDialog1): a few settings
// that live between uses, and Execute(), which runs the chooser through platform::dialogs.
#include <QString>

namespace platform {

class FileDialog {
public:
    enum Kind { Open, Save };
    explicit FileDialog(Kind kind) : kind_(kind) {}

    QString Title;
    QString Filter;       // "Text|*.ext|Text 2|*.a;*.b"
    QString InitialDir;
    QString FileName;     // in: proposed name; out: the chosen full path
    QString DefaultExt;   // without the dot

    // True when the user chose a file; FileName then holds its full path.
    bool Execute();

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

} // namespace platform
