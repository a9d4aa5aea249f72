#pragma once
// What the CV forms build alike around their list: the file menu behind the tool bar's file
// button, the grid with its columns and its wiring to the grid helpers (decoders/cvs_grid.h),
// the open and save dialogs, and the step that replaces the list with a new, empty one.
#include <QString>
#include <functional>
#include <initializer_list>

#include "decoders/cvs_grid.h"

class QAction;
class QMenu;
class QToolButton;
class QWidget;
namespace platform { class FileDialog; }

struct CVs_MenuItem {
    QAction** action;              // where the form keeps it
    const char* name;              // its object name
    const char* text;
    std::function<void()> handler; // runs guarded when the item is chosen
    bool separatorBefore = false;
};

// The menu "PopupMenu1" of form, dropped down by button.
QMenu* CVs_MakeFileMenu(QWidget* form, QToolButton* button, std::initializer_list<CVs_MenuItem> items);

// The grid's columns (header, widths, editing on), then its events wired as every CV form wires
// them: select -> CVs_GridSelectCell, exit and the file menu's drop-down -> CVs_ApplyGridCell,
// keys -> the key filter and the Hex / Bin follow-up. list gives the form's list of the moment.
void CVs_SetUpGrid(QWidget* form, const T_CVsGridControls& controls, QMenu* fileMenu,
                   std::function<T_BASIC_CVs*()> list);

// Enter in an edit or the grid presses no button of form (a dialog would press its first push
// button, which here adds a CV or starts a decoder read).
void CVs_NoDefaultButton(QWidget* form);

// Both dialogs start in folder with the .cvs filter.
void CVs_SetUpFileDialogs(platform::FileDialog* open, platform::FileDialog* save, const QString& folder);

// The new-list step's common part: the old list goes first (the grid's handlers must never reach
// a list being deleted), a new empty one is made on the grid and shown, and the description
// controls show no CV.
void CVs_RenewList(T_BASIC_CVs*& list, const T_CVsGridControls& controls);
