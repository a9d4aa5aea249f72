#pragma once
// What the CV forms (the description editor, the generic form and the QRM and PTV forms) build
// alike around the session's list each one shows: the file menu behind the tool bar's file
// button, the grid with its columns and its wiring to the grid helpers (decoders/ui/cvs_grid.h),
// the open and save dialogs, the step that starts the list over as a new, empty one, the forms'
// save-as, and the read and write buttons with their status texts around the service-mode
// list operations.
#include <QString>
#include <functional>
#include <initializer_list>

#include "decoders/ui/cvs_grid.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QWidget;
class Programmer;
class T_Config;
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
// The same menu over actions the form's .ui made: each with the handler beside it.
struct CVs_MenuAction {
    QAction* action;
    std::function<void()> handler;
};
QMenu* CVs_MakeFileMenu(QWidget* form, QToolButton* button, std::initializer_list<CVs_MenuAction> items);

// The grid's columns (header, widths, editing on), then its events wired as every CV form wires
// them: select -> CVs_GridSelectCell, exit and the file menu's drop-down -> CVs_ApplyGridCell,
// keys -> the key filter and the Hex / Bin follow-up. list gives the form's list of the moment.
void CVs_SetUpGrid(QWidget* form, const T_CVsGridControls& controls, QMenu* fileMenu,
                   std::function<T_BASIC_CVs*()> list);

// Enter in an edit or the grid presses no button of form (a dialog would press its first push
// button, which here adds a CV or starts a decoder read).
void CVs_NoDefaultButton(QWidget* form);

// The open dialog starts in openFolder, the save dialog in saveFolder, both with the .cvs
// filter; the save dialog adds the extension "cvs" to a name typed without one.
void CVs_SetUpFileDialogs(platform::FileDialog& open, const QString& openFolder, platform::FileDialog& save,
                          const QString& saveFolder);

// The new-list step's common part: the list starts over (Reset: the grid starts over too,
// its handlers taking nothing of what it held), every hook blanks what it shows (a form's page
// must not go on showing the list that went), the grid shows the empty list and the
// description controls show no CV.
void CVs_RenewList(T_BASIC_CVs& list, const T_CVsGridControls& controls);

// The forms' "Сохранить как": the save dialog proposes proposal (empty: no name), list is
// written to the chosen path (extension rule, template refusal: CVs_ChooseSaveAsPath), and once
// it is, the path becomes fileName and form's caption captionPrefix + the path in double
// quotation marks; a failed write leaves both as they were. Write_File's result, or -1 when
// nothing was written.
int CVs_SaveListAs(QWidget* form, platform::FileDialog& dialog, const T_Config& config, const QString& proposal,
                   QString& fileName, const QString& captionPrefix, const T_BASIC_CVs* list);

// "Читать CVs" and "Записать CVs": the value typed last into the grid is taken, status shows
// "чтение..." / "запись..." and is painted, then operation runs (the number of CVs read or
// written, or a negative failure) and status tells its outcome: "OK. считано N CVs" /
// "ошибка чтения", and "OK. записано N CVs" / "ошибка записи" for -1; any other negative
// result leaves the status as the operation left it (it has told the user why itself).
void CVs_ReadListButton(const T_CVsGridControls& controls, T_BASIC_CVs* list, QLabel* status,
                        const std::function<int()>& operation);
void CVs_WriteListButton(const T_CVsGridControls& controls, T_BASIC_CVs* list, QLabel* status,
                         const std::function<int()>& operation);

// The list's service-mode operations through the programmer (T_BASIC_CVs::ReadCVList,
// WriteCVList), with progress in status: the number of CVs handled, or -1 (also without a
// list), or kCVsListRefused for a list holding a CV beyond service mode, whose number the
// status then shows.
constexpr int kCVsListRefused = -2;
int CVs_ReadDecoderList(Programmer& programmer, T_BASIC_CVs* list, QLabel* status);
int CVs_WriteDecoderList(Programmer& programmer, T_BASIC_CVs* list, QLabel* status);
