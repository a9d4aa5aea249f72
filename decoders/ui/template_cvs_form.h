#pragma once
// What the QRM and PTV forms share: a decoder form whose CV list starts from one of the
// decoder's template descriptions (its own sub-folder of the template folder) or from a .cvs
// file saved earlier, is read from and written to the decoder, edited on the form's pages or
// in the grid, and saved in the user's folder.
//
// The shared part is the "CV" page (template combo, the list's texts, the read and write
// buttons with their status texts, the grid, the description), the " Файл " menu and the
// "Опции" page. Each form lays out its own window in its .ui file, hands these controls over
// once from its constructor (SetUpCVPage) and shows the session's list of its decoder (List);
// its "Настройка" page follows the list through the signals of the list's hooks.
//
// File name and caption
//   no file           caption "Файл : не открыт", file name empty: "Сохранить Как" does nothing
//   template loaded   the file name is the user's folder + the template's name, so that
//                     saving proposes a file of that name there; the template itself is never
//                     the file name
//   file opened       the file name is its path
#include <QDialog>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "decoders/ui/cvs_grid.h"
#include "platform/ui/file_dialog.h"

class ComboBox;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class Session;
class StringGrid;
struct T_BASIC_CV;
class T_BASIC_CVs;

class TTemplateCVsForm : public QDialog {
    Q_OBJECT
public:
    // The new-list step: a new empty list on the grid (every page control blanked), no file
    // name, caption "Файл : не открыт", the description box, memo and texts emptied.
    void NewCVs();
    // Appends "Выберите декодер" and the name of every file in folder to combo's items.
    // A missing folder gets the box "Директория не существует" and changes nothing; -1.
    int FillDecodersList(ComboBox* combo, const QString& folder);

    void Decoders_ComboBoxDropDown();
    void Decoders_ComboBoxChange();
    void OpenClick();
    void SaveAsClick();
    void CloseFileClick();
    void ExitClick();
    // The list read and write: the service-mode list operations with their status texts.
    void ReadListCV_ButtonClick();
    void WriteListCV_ButtonClick();

    QString TemplatesDir;   // this decoder's sub-folder of the template folder
    QString FileName;       // empty when no file
    QMenu* PopupMenu1 = nullptr;
    platform::FileDialog OpenDialog1{platform::FileDialog::Open};
    platform::FileDialog SaveDialog1{platform::FileDialog::Save};

    // The session's list the form shows.
    virtual T_BASIC_CVs* List() const = 0;

protected:
    // The shared controls, as each form's .ui names them.
    struct CVPage {
        QToolButton* FileButton;
        QAction* Open;
        QAction* SaveAs;
        QAction* CloseFile;
        QAction* Exit;
        QTabWidget* Pages;
        ComboBox* Decoders;
        QLineEdit* DecoderName;
        QLineEdit* Manufacturer;
        QLineEdit* Author;
        QPushButton* ReadButton;
        QLabel* ReadStatus;
        QPushButton* WriteButton;
        QLabel* WriteStatus;
        StringGrid* Grid;
        QGroupBox* Description;
        QPlainTextEdit* Memo;
        QCheckBox* ReadOnly;
        QLineEdit* TemplateDir;   // on the "Опции" page
    };

    // The shared controls of a form whose .ui names them as every template form does.
    template <class Ui>
    static CVPage CVPageOf(Ui& ui)
    {
        return {ui.ToolButton1, ui.Open, ui.SaveAs, ui.CloseFile, ui.Exit, ui.PageControl1,
                ui.Decoders_ComboBox, ui.DecoderName_Edit, ui.Manufacturer_Edit, ui.Author_Edit,
                ui.ReadListCV_Button, ui.ReadStatus_Label, ui.WriteListCV_Button, ui.WriteStatus_Label,
                ui.CVs_StringGrid, ui.Description_GroupBox, ui.CV_Memo, ui.ReadOnly_CheckBox,
                ui.TemplateDir_Edit};
    }

    TTemplateCVsForm(Session& session, QWidget* parent);
    ~TTemplateCVsForm() override;

    // Wires the shared controls and runs the shared part of the form's creation: the "CV"
    // page shown, the window at 200, 100, the grid's header and its adapter to the list, the
    // template folder (the configured template folder + "/" + subfolder, as configured now)
    // listed in the combo, the file dialogs, the new-list step. Called once, after the form's
    // setupUi and its own set-up, with the list's signals already wired to the page.
    void SetUpCVPage(const CVPage& page, const QString& subfolder);

    // The grid, memo, description box and read-only box of the "CV" page.
    T_CVsGridControls gridControls() const;

    Session& session_;

private:
    void showListTexts();

    CVPage page_{};
    std::unique_ptr<T_CVsGridAdapter> gridView_;
};

// Shows what cv holds again: a defined CV stores its own value once more (so its hook shows
// it), an undefined one lets its hook blank its controls. Never defines a CV.
void CVs_ShowAgain(T_BASIC_CV& cv);

// Stores value into CV number of list from a page control; when that defines a CV outside
// the rows shown, the grid is laid out again so that it shows the new CV.
void CVs_StoreFromPage(T_BASIC_CVs& list, int number, int value);

// The integer typed into a page edit, or nothing when the edit is empty (an emptied edit
// stores nothing); text that is no number gives fallback, a number too large for an int the
// int's nearest limit (the page's own limits then take it as any other large number).
struct T_PageNumber {
    bool empty;
    int value;
};
T_PageNumber CVs_PageNumber(const QLineEdit* edit, int fallback);

// The address typed into a decoder form's address edit: a number of 0 or more (one too large
// for an int is the int's largest), or nothing when the edit holds none (empty, no number, a
// negative one). An address edit without an address stores nothing: it shows the address in
// use again, so that a slip of the keyboard never moves a locomotive to another address.
std::optional<int> CVs_PageAddress(const QLineEdit* edit);

// Shows a choice among radio buttons: the one at index checked and the others cleared, all
// enabled; index -1 (the CV is undefined) clears and disables them all.
void CVs_ShowChoice(const QList<QRadioButton*>& radios, int index);
