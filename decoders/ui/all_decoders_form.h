#pragma once
// The generic decoder form: serves any DCC decoder that has a .cvs description. The user opens
// a description, reads the decoder's CVs through the programmer in service mode, changes values
// in the grid, writes them back and saves the values as a .cvs file of their own. Its list is
// the session's generic list, a plain T_BASIC_CVs without hooks; the memo and the read-only box
// only show a CV's description and mark (descriptions are made in the CV description editor,
// "Редактировать"). The window is made when it is first opened.
#include <QDialog>
#include <QString>
#include <memory>

#include "decoders/ui/cvs_grid.h"
#include "platform/ui/file_dialog.h"
#include "ui_all_decoders_form.h"

class QAction;
class QMenu;
class Session;
class T_BASIC_CVs;

class TForm_AllDecoders : public QDialog, public Ui::TForm_AllDecoders {
    Q_OBJECT
public:
    explicit TForm_AllDecoders(Session& session, QWidget* parent = nullptr);
    ~TForm_AllDecoders() override;

    // Non-visual components.
    QMenu* PopupMenu1 = nullptr;    // the " Файл " menu
    QAction* Open = nullptr;        // "Открыть"
    QAction* SaveAs = nullptr;      // "Сохранить Как"
    QAction* CreateNew = nullptr;   // "Редактировать"
    QAction* Exit = nullptr;        // "Выход"
    platform::FileDialog OpenDialog1{platform::FileDialog::Open};
    platform::FileDialog SaveDialog1{platform::FileDialog::Save};

    T_BASIC_CVs* CVs = nullptr;     // the session's list, started over by NewCVs
    QString FileName;               // the open .cvs file, empty when none

    void FormCreate();
    void NewCVs();

    // Handlers.
    void OpenClick();
    void SaveAsClick();
    void CreateNewClick();
    void ExitClick();
    void ReadListCV_ButtonClick();
    void WriteListCV_ButtonClick();

protected:
    // The link calls: every defined CV of the list read in service mode (values stored through
    // SetValue), and every defined CV that is not read-only written, with progress in the
    // status label (CVs_ReadDecoderList, CVs_WriteDecoderList). Each returns the number of CVs
    // handled, or -1.
    virtual int readDecoderList();
    virtual int writeDecoderList();

private:
    T_CVsGridControls gridControls() const;

    Session& session_;
    std::unique_ptr<T_CVsGridAdapter> gridView_;
};

extern TForm_AllDecoders* Form_AllDecoders;
