#include "platform/ui/dialogs.h"

#include "platform/pump.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <iterator>

namespace platform::dialogs {

namespace {

Script* installed = nullptr;

QWidget* dialogParent()
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

// The caption a message dialog of each type has, in the program's language (the class
// library's own captions, as a Russian system shows them).
QString dlgCaption(MsgType type)
{
    switch (type) {
    case MsgType::Warning: return QStringLiteral("Предупреждение");
    case MsgType::Error: return QStringLiteral("Ошибка");
    case MsgType::Information: return QStringLiteral("Информация");
    case MsgType::Confirmation: return QStringLiteral("Подтверждение");
    case MsgType::Custom: break;
    }
    return QStringLiteral("Fonarix2");
}

QMessageBox::Icon dlgIcon(MsgType type)
{
    switch (type) {
    case MsgType::Warning: return QMessageBox::Warning;
    case MsgType::Error: return QMessageBox::Critical;
    case MsgType::Information: return QMessageBox::Information;
    case MsgType::Confirmation: return QMessageBox::Question;
    case MsgType::Custom: break;
    }
    return QMessageBox::NoIcon;
}

// A closed modal form answers "cancel", as the class library's modal loop does; Qt's
// "rejected" is 0.
int modalAnswer(int r)
{
    return r == mrNone ? mrCancel : r;
}

} // namespace

// "Text|*.ext|Text 2|*.a;*.b" -> "Text (*.ext);;Text 2 (*.a *.b)".
QString qtFileFilter(const QString& filter)
{
    if (filter.isEmpty())
        return QString();
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString text = parts[i];
        QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed() : QStringLiteral("*");
        if (patterns.isEmpty())
            patterns = QStringLiteral("*");
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString suffix = QStringLiteral("(") + patterns + QStringLiteral(")");
        // Qt reads the patterns from the last parenthesis; a text that already ends with them
        // is kept as it is.
        out << (text.trimmed().endsWith(suffix) ? text : (text + QLatin1Char(' ') + suffix).trimmed());
    }
    return out.join(QStringLiteral(";;"));
}

namespace {

// The patterns of a filter in the original's form: "Text|*.a|Text 2|*.b;*.c" -> *.a, *.b, *.c.
QStringList filterPatterns(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 1; i < parts.size(); i += 2)
        for (const QString& p : parts[i].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            out << p.trimmed();
    return out;
}

} // namespace

// The program keeps "the last file" where the dialog wants a folder (the last project, the
// last WAV, the project itself): such a path opens the dialog in the file's folder, with the
// file selected when the dialog offers files of its kind. A path that does not exist is taken
// for a file only when it looks like one the dialog offers.
FileStart fileStart(const FileRequest& r)
{
    FileStart start;
    start.dir = r.initialDir;
    const QFileInfo info(r.initialDir);
    const QStringList patterns = filterPatterns(r.filter);
    const bool offered = !patterns.isEmpty() && QDir::match(patterns, info.fileName());
    const bool isFile = !r.initialDir.isEmpty() && (info.exists() ? !info.isDir() : offered);
    if (isFile) {
        start.dir = info.absolutePath();
        if (offered || patterns.isEmpty())
            start.file = info.fileName();
    }
    // A proposed name wins; given with its folder (the file chosen last time), it opens there.
    if (!r.fileName.isEmpty()) {
        const QFileInfo proposed(r.fileName);
        if (proposed.isAbsolute())
            start.dir = proposed.absolutePath();
        start.file = proposed.isAbsolute() ? proposed.fileName() : r.fileName;
    }
    return start;
}

namespace {

// A name typed without an extension gets the default one.
QString withDefaultExt(const QString& path, const QString& ext)
{
    if (ext.isEmpty() || path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + ext;
}

bool fileDialog(FileRequest& r, bool save)
{
    const FileStart start = fileStart(r);
    if (installed) {
        installed->shown.push_back({save ? Shown::SaveFile : Shown::OpenFile, r.title, start.dir, start.file});
        if (installed->files.empty())
            return false;
        QString path = installed->files.front();
        installed->files.pop_front();
        if (path.isEmpty())
            return false;
        r.fileName = save ? withDefaultExt(path, r.defaultExt) : path;
        return true;
    }
    QFileDialog dlg(dialogParent(), r.title, QString(), qtFileFilter(r.filter));
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!r.defaultExt.isEmpty())
        dlg.setDefaultSuffix(r.defaultExt);
    if (!start.dir.isEmpty())
        dlg.setDirectory(start.dir);
    if (!start.file.isEmpty())
        dlg.selectFile(start.file);
    int result;
    {
        ModalLoopScope modal;
        result = dlg.exec();
    }
    if (result != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    r.fileName = dlg.selectedFiles().front();
    return !r.fileName.isEmpty();
}

} // namespace

int Script::count(Shown::Kind k) const
{
    int n = 0;
    for (const Shown& s : shown)
        n += s.kind == k;
    return n;
}

std::vector<Shown> Script::of(Shown::Kind k) const
{
    std::vector<Shown> out;
    std::copy_if(shown.begin(), shown.end(), std::back_inserter(out), [k](const Shown& s) { return s.kind == k; });
    return out;
}

const Shown* Script::last(Shown::Kind k) const
{
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (it->kind == k)
            return &*it;
    return nullptr;
}

void setScript(Script* s)
{
    installed = s;
}

Script* script()
{
    return installed;
}

int messageBox(const QString& text, const QString& caption)
{
    if (installed) {
        installed->shown.push_back({Shown::MessageBox, caption, text});
        return mrOk;
    }
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, dialogParent());
    ModalLoopScope modal;
    box.exec();
    return mrOk;
}

int messageDlg(const QString& text, MsgType type, int buttons, int defaultButton)
{
    return messageDlg(text, dlgCaption(type), type, buttons, defaultButton);
}

int messageDlg(const QString& text, const QString& caption, MsgType type, int buttons, int defaultButton)
{
    if (installed) {
        installed->shown.push_back({Shown::MessageDlg, caption, text});
        if (installed->dlgAnswers.empty())
            return mrCancel;
        const int r = installed->dlgAnswers.front();
        installed->dlgAnswers.pop_front();
        return r;
    }
    QMessageBox box(dlgIcon(type), caption, text, QMessageBox::NoButton, dialogParent());
    struct Choice { int flag; QMessageBox::StandardButton button; int result; };
    static const Choice choices[] = {
        {mbYes, QMessageBox::Yes, mrYes},
        {mbNo, QMessageBox::No, mrNo},
        {mbOK, QMessageBox::Ok, mrOk},
        {mbCancel, QMessageBox::Cancel, mrCancel},
    };
    for (const Choice& c : choices)
        if (buttons & c.flag) {
            QPushButton* button = box.addButton(c.button);
            if (defaultButton == c.flag)
                box.setDefaultButton(button);
        }
    if (!(buttons & (mbYes | mbNo | mbOK | mbCancel)))
        box.addButton(QMessageBox::Ok);
    {
        ModalLoopScope modal;
        box.exec();
    }
    const auto clicked = box.standardButton(box.clickedButton());
    for (const Choice& c : choices)
        if (c.button == clicked)
            return c.result;
    return mrCancel;  // closed with Esc or the title bar
}

int showModal(QDialog* form)
{
    if (!form)
        return mrCancel;
    if (installed) {
        std::function<int(QDialog*)> fn;
        if (!installed->modal.empty()) {
            fn = std::move(installed->modal.front());
            installed->modal.pop_front();
        } else {
            fn = installed->modalDefault;
        }
        form->setResult(mrNone);
        // Shown for real (offscreen in tests) so that its show and activation handlers run.
        form->show();
        installed->shown.push_back({Shown::Modal, form->windowTitle(), QString()});
        int r = fn ? fn(form) : mrNone;
        if (r == mrNone)
            r = form->result();
        form->hide();
        return modalAnswer(r);
    }
    ModalLoopScope modal;
    return modalAnswer(form->exec());
}

bool openFile(FileRequest& request)
{
    return fileDialog(request, false);
}

bool saveFile(FileRequest& request)
{
    return fileDialog(request, true);
}

bool selectDirectory(const QString& caption, const QString& root, QString& dir)
{
    const QString start = dir.isEmpty() ? root : dir;
    if (installed) {
        installed->shown.push_back({Shown::SelectDirectory, caption, start});
        if (installed->folders.empty())
            return false;
        const QString chosen = installed->folders.front();
        installed->folders.pop_front();
        if (chosen.isEmpty())
            return false;
        dir = chosen;
        return true;
    }
    QString chosen;
    {
        ModalLoopScope modal;
        chosen = QFileDialog::getExistingDirectory(dialogParent(), caption, start);
    }
    if (chosen.isEmpty())
        return false;
    dir = chosen;
    return true;
}

} // namespace platform::dialogs
