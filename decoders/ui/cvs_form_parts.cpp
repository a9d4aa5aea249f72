#include "decoders/ui/cvs_form_parts.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "decoders/basic_cvs.h"
#include "decoders/ui/cvs_list_dialogs.h"
#include "link/ui/prog_form.h"
#include "session/session.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/guard.h"
#include "platform/pump.h"
#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/tag.h"

namespace {

const QString kCvsFilter = QStringLiteral("CVS files|*.cvs");

QMenu* newFileMenu(QWidget* form, QToolButton* button)
{
    auto* menu = new QMenu(form);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    button->setMenu(menu);
    return menu;
}

void addMenuItem(QMenu* menu, QWidget* form, QAction* action, const std::function<void()>& handler)
{
    menu->addAction(action);
    platform::connectGuarded(action, &QAction::triggered, form, handler);
}

} // namespace

QMenu* CVs_MakeFileMenu(QWidget* form, QToolButton* button, std::initializer_list<CVs_MenuItem> items)
{
    QMenu* menu = newFileMenu(form, button);
    for (const CVs_MenuItem& item : items) {
        if (item.separatorBefore)
            menu->addSeparator();
        auto* a = new QAction(QString::fromUtf8(item.text), form);
        a->setObjectName(QString::fromUtf8(item.name));
        *item.action = a;
        addMenuItem(menu, form, a, item.handler);
    }
    return menu;
}

QMenu* CVs_MakeFileMenu(QWidget* form, QToolButton* button, std::initializer_list<CVs_MenuAction> items)
{
    QMenu* menu = newFileMenu(form, button);
    for (const CVs_MenuAction& item : items)
        addMenuItem(menu, form, item.action, item.handler);
    return menu;
}

void CVs_SetUpGrid(QWidget* form, const T_CVsGridControls& controls, QMenu* fileMenu,
                   std::function<T_BASIC_CVs*()> list)
{
    StringGrid* grid = controls.Grid;
    CVs_InitGrid(grid);
    grid->setEditing(true);
    // Room for four-digit CV numbers and eight binary digits; the description takes the rest.
    const int widths[] = {52, 44, 40, 80};
    for (int c = 0; c < kCVColDescription; ++c)
        grid->setColumnWidth(c, widths[c]);
    grid->horizontalHeader()->setStretchLastSection(true);

    using platform::connectGuarded;
    const auto apply = [grid, list] { CVs_ApplyGridCell(grid->Tag(), grid, list()); };
    connectGuarded(grid, &StringGrid::OnSelectCell, form,
                   [controls, list](int, int row, bool&) { CVs_GridSelectCell(row, controls, list()); });
    connectGuarded(grid, &StringGrid::OnExit, form, apply);
    connectGuarded(fileMenu, &QMenu::aboutToShow, form, apply);
    connectGuarded(grid, &StringGrid::OnKeyPress, form,
                   [grid, list](char& key) { CVs_StringGridKeyPress(grid, key, list()); });
    connectGuarded(grid, &StringGrid::OnKeyUp, form, [grid](int) { CVs_StringGridKeyUp(grid); });
}

void CVs_NoDefaultButton(QWidget* form)
{
    for (QPushButton* b : form->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

void CVs_SetUpFileDialogs(platform::FileDialog& open, const QString& openFolder, platform::FileDialog& save,
                          const QString& saveFolder)
{
    open.InitialDir = openFolder;
    save.InitialDir = saveFolder;
    open.Filter = kCvsFilter;
    save.Filter = kCvsFilter;
    // The extension is added before the dialog looks for the file, so that a name typed
    // without it ("loco" beside loco.cvs) gets the overwrite question too.
    save.DefaultExt = QStringLiteral("cvs");
}

void CVs_RenewList(T_BASIC_CVs& list, const T_CVsGridControls& controls)
{
    list.Reset();
    list.SetUndefAll();
    list.ShowInGrid();
    controls.Box->setTitle(QStringLiteral("Описание"));
    controls.Memo->clear();
    SetTag(controls.Memo, 0);
    controls.ReadOnlyBox->setChecked(false);
}

int CVs_SaveListAs(QWidget* form, platform::FileDialog& dialog, const T_Config& config, const QString& proposal,
                   QString& fileName, const QString& captionPrefix, const T_BASIC_CVs* list)
{
    dialog.FileName = proposal;
    dialog.Filter = kCvsFilter;
    const QString path = CVs_ChooseSaveAsPath(dialog, config, fileName);
    if (path.isEmpty())
        return -1;
    // A list that was not written leaves the form naming the file it had: the next "Сохранить"
    // must not go to a file that does not hold the list.
    const int written = Write_File(path, list);
    if (written == 0) {
        fileName = path;
        form->setWindowTitle(captionPrefix + QLatin1Char('"') + path + QLatin1Char('"'));
    }
    return written;
}

namespace {

// The status painted before a list operation, which pumps only once per CV.
void showBusy(QLabel* status, const QString& text)
{
    status->setText(text);
    platform::pumpMessages(1);
}

// A list the link refused because it holds a CV service mode cannot address: the link's status
// text names that CV, and the button must not cover it with its plain failure text.
int toldByTheLink(int result, const T_BASIC_CVs* list)
{
    return result == -1 && list && list->FirstBeyondServiceMode() ? kCVsListRefused : result;
}

// The texts of one list button: while it runs, for -1, and before the count.
struct ListButtonTexts {
    const char* busy;
    const char* failed;
    const char* done;
};

void runListButton(const T_CVsGridControls& controls, T_BASIC_CVs* list, QLabel* status,
                   const std::function<int()>& operation, const ListButtonTexts& texts)
{
    // A value typed last is taken before the list goes to the decoder.
    CVs_ApplyGridCell(controls.Grid->Tag(), controls.Grid, list);
    showBusy(status, QString::fromUtf8(texts.busy));
    const int n = operation();
    if (n == -1)
        status->setText(QString::fromUtf8(texts.failed));
    else if (n >= 0)
        status->setText(QString::fromUtf8(texts.done) + QString::number(n) + QStringLiteral(" CVs"));
}

} // namespace

void CVs_ReadListButton(const T_CVsGridControls& controls, T_BASIC_CVs* list, QLabel* status,
                        const std::function<int()>& operation)
{
    runListButton(controls, list, status, operation, {"чтение...", "ошибка чтения", "OK. считано "});
}

void CVs_WriteListButton(const T_CVsGridControls& controls, T_BASIC_CVs* list, QLabel* status,
                         const std::function<int()>& operation)
{
    runListButton(controls, list, status, operation, {"запись...", "ошибка записи", "OK. записано "});
}

int CVs_ReadDecoderList(Programmer& programmer, T_BASIC_CVs* list, QLabel* status)
{
    return list ? toldByTheLink(list->ReadCVList(programmer, LabelStatus(status)), list) : -1;
}

int CVs_WriteDecoderList(Programmer& programmer, T_BASIC_CVs* list, QLabel* status)
{
    return list ? toldByTheLink(list->WriteCVList(programmer, LabelStatus(status)), list) : -1;
}
