#pragma once
// The one seam through which every message box, message dialog, modal form and file or folder
// chooser goes. The program calls these; tests install a Script that answers them and records
// what was shown, so that no test ever blocks on a modal window.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QDialog;

namespace platform::dialogs {

// Modal results, numbered as the original's class library numbers them.
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                   mrYes = 6, mrNo = 7 };

// Buttons of messageDlg (a set: or them together).
enum MsgButton { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
enum class MsgType { Warning, Error, Information, Confirmation, Custom };

// The application's message box: OK only, no icon. The result is always mrOk.
int messageBox(const QString& text, const QString& caption);

// The class library's message dialog (caption from its type); returns the chosen ModalResult.
// defaultButton (one of buttons) is the one Enter presses; 0: the dialog's own choice.
int messageDlg(const QString& text, MsgType type, int buttons, int defaultButton = 0);
// The same under a caption of the program's own.
int messageDlg(const QString& text, const QString& caption, MsgType type, int buttons, int defaultButton = 0);

// Shows form modally and returns its modal result (QDialog::done(r) sets r).
int showModal(QDialog* form);

// The common file dialogs. filter uses the original's form "Text|*.ext|Text 2|*.a;*.b".
struct FileRequest {
    QString title;
    QString filter;
    QString initialDir;
    QString fileName;    // in: proposed name; out: the chosen full path
    QString defaultExt;  // without the dot
};
// Where a file dialog opens: its folder, and the file selected there (empty: none).
struct FileStart {
    QString dir;
    QString file;
};
FileStart fileStart(const FileRequest& request);
bool openFile(FileRequest& request);
bool saveFile(FileRequest& request);
// The filter as Qt's file dialog takes it: "Text (*.ext);;Text 2 (*.a *.b)".
QString qtFileFilter(const QString& filter);

// The folder chooser: true when the user chose one; dir is in and out.
bool selectDirectory(const QString& caption, const QString& root, QString& dir);

// What a dialog showed, for tests.
struct Shown {
    enum Kind { MessageBox, MessageDlg, Modal, OpenFile, SaveFile, SelectDirectory } kind;
    QString caption;  // message box caption; message dialog: its own caption, or its caption by
                      // type ("Предупреждение", "Ошибка", "Информация", "Подтверждение", custom:
                      // "Fonarix2"); modal form: its window title once shown; file dialogs: the title
    QString text;     // message text; for file dialogs the folder they open in
    QString file = {};  // file dialogs: the file selected when they open (fileStart)
};

// A test's scripted answers. Each call pops the next answer of its kind; when none is queued
// the default answer is given (OK for boxes, mrCancel for message dialogs, modal forms get
// their default handler or mrCancel, choosers return false). Every call is recorded in shown.
// A modal form is shown (not executed) while its function runs; the result is the function's
// non-zero return, else the form's result() (done() sets it), else mrCancel. A saved name
// without an extension gets defaultExt, as the real dialog adds it.
struct Script {
    std::deque<int> dlgAnswers;                          // results for messageDlg
    std::deque<std::function<int(QDialog*)>> modal;      // run while the form is shown
    std::function<int(QDialog*)> modalDefault;           // for forms when modal is empty
    std::deque<QString> files;                           // chosen paths for open/save; "" = cancel
    std::deque<QString> folders;                         // chosen folders; "" = cancel
    std::vector<Shown> shown;

    // Convenience for assertions.
    int count(Shown::Kind k) const;
    const Shown* last(Shown::Kind k) const;
    // Everything of kind k shown, in order.
    std::vector<Shown> of(Shown::Kind k) const;
};

// Installs script (not owned); nullptr returns to real dialogs.
void setScript(Script* script);
Script* script();

} // namespace platform::dialogs
