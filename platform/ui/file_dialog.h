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

// The save dialog asks before it lets an existing file be chosen, but a name it took as having
// an extension of its own ("BR 01.10") gets the program's extension only after it: an existing
// file of that final name, path, is asked about here in the dialog's own words, "No" being the
// default. True when path may be written (it is the name chosen, or nothing is there).
bool mayReplace(const QString& chosen, const QString& path);

} // namespace platform
