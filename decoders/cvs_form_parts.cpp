/*
 * Builds the parts each CV form sets up the same way: a file menu whose actions are handed back
 * through the caller's pointers, a grid whose columns are sized and whose events go to the CV grid
 * helpers, the open and save dialogs' folder and filter, and the swap of the form's list for an
 * empty one. The grid handlers call the list getter at every event instead of holding a list, so
 * they always reach the list the form has at that moment, including one made by CVs_RenewList.
 */
#include "decoders/cvs_form_parts.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "decoders/basic_cvs.h"
#include "platform/file_dialog.h"
#include "platform/guard.h"
#include "platform/widgets/string_grid.h"
#include "platform/widgets/tag.h"

QMenu* CVs_MakeFileMenu(QWidget* form, QToolButton* button, std::initializer_list<CVs_MenuItem> items)
{
    auto* menu = new QMenu(form);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    for (const CVs_MenuItem& item : items) {
        if (item.separatorBefore)
            menu->addSeparator();
        // The item's text and object name are taken as UTF-8, and the new action is stored through
        // item.action before its handler is connected.
        QAction* a = menu->addAction(QString::fromUtf8(item.text));
        a->setObjectName(QString::fromUtf8(item.name));
        *item.action = a;
        platform::connectGuarded(a, &QAction::triggered, form, item.handler);
    }
    button->setMenu(menu);
    return menu;
}

void CVs_SetUpGrid(QWidget* form, const T_CVsGridControls& controls, QMenu* fileMenu,
                   std::function<T_BASIC_CVs*()> list)
{
    StringGrid* grid = controls.Grid;
    CVs_InitGrid(grid);
    grid->setEditing(true);
    // One width for each column before the description; the loop below runs up to
    // kCVColDescription, so this array must hold that many entries.
    const int widths[] = {44, 40, 34, 76};   // the description takes the rest
    for (int c = 0; c < kCVColDescription; ++c)
        grid->setColumnWidth(c, widths[c]);
    grid->horizontalHeader()->setStretchLastSection(true);

    using platform::connectGuarded;
    // Shared by two events: the edited cell is applied when the grid loses focus and also just
    // before the file menu drops down, so menu actions run on the applied value.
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

void CVs_SetUpFileDialogs(platform::FileDialog* open, platform::FileDialog* save, const QString& folder)
{
    // Both dialogs get the same start folder and the same single filter.
    for (platform::FileDialog* d : {open, save}) {
        d->InitialDir = folder;
        d->Filter = QStringLiteral("CVS files|*.cvs");
    }
}

void CVs_RenewList(T_BASIC_CVs*& list, const T_CVsGridControls& controls)
{
    T_BASIC_CVs* old = list;
    list = nullptr;
    delete old;
    list = new T_BASIC_CVs(controls.Grid);
    list->ShowInGrid();
    controls.Box->setTitle(QStringLiteral("Описание"));
    controls.Memo->clear();
    // The memo's tag goes back to 0 along with its text, as the description controls show no CV.
    SetTag(controls.Memo, 0);
    controls.ReadOnlyBox->setChecked(false);
}
