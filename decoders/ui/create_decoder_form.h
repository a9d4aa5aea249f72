#pragma once
// The CV description editor: the user names a decoder, its manufacturer and the author, adds
// and removes CVs one by one or by range, lets the programmer find the CVs of a range that the
// decoder answers, writes a description for each CV, marks CVs read-only and saves the list as
// a .cvs file, which the generic decoder form then opens.
//
// States: a new list (never saved: caption "Файл : новый (без имени)"), and a list with a file
// (opened, or saved under a name). In both, a list that differs from its saved image makes
// every command that would drop it ask first (AskSaveChanges).
//
// The list is the session's editor list. The window is made when it is first opened.
#include <QByteArray>
#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

#include "decoders/ui/cvs_grid.h"
#include "platform/ui/file_dialog.h"
#include "ui_create_decoder_form.h"

class QAction;
class QCloseEvent;
class QMenu;
class Session;
class T_BASIC_CVs;

class TForm_CreateDecoder : public QDialog, public Ui::TForm_CreateDecoder {
    Q_OBJECT
public:
    explicit TForm_CreateDecoder(Session& session, QWidget* parent = nullptr);
    ~TForm_CreateDecoder() override;

    // Non-visual components.
    QMenu* PopupMenu1 = nullptr;   // the "Файл" menu
    QAction* New = nullptr;        // "Создать новый"
    QAction* Open = nullptr;       // "Открыть"
    QAction* Save = nullptr;       // "Сохранить"
    QAction* SaveAs = nullptr;     // "Сохранить как"
    QAction* CloseFile = nullptr;  // "Закрыть"
    QAction* Exit = nullptr;       // "Выход"
    platform::FileDialog OpenDialog1{platform::FileDialog::Open};
    platform::FileDialog SaveDialog1{platform::FileDialog::Save};

    T_BASIC_CVs* CVs = nullptr;    // the session's editor list, started over by NewCVs
    QString FileName;              // the file the list was opened from or saved to
    uint8_t Opened = 0;            // the list has a file and is watched for changes
    uint8_t IsNew = 0;             // a new list, never saved
    QByteArray SavedImage;         // the .cvs image as last opened or written
    uint8_t StopScan = 0;          // set by a click on the scan button while it scans
    QString ScanCaption;           // the scan button's caption, put back after a scan
    static bool ScanRunning;       // one scan at a time in the whole program

    void FormCreate();
    void NewCVs();
    // 0 go on, -1 keep the list (cancelled, or the save did not happen), -2 no image.
    int AskSaveChanges();
    // Write_File of the CV list with the saved image taken on success; returns the number of
    // bytes written, 0 for an empty list (nothing written), -1 on failure.
    int Write_File(const QString& path, T_BASIC_CVs* list);
    int AddCV(const QString& text);
    void SetUndefCV(const QString& text);

    // Handlers.
    void NewClick();
    void OpenClick();
    void SaveClick();
    void SaveAsClick();
    void CloseFileClick();
    void ExitClick();
    void HelpClick();
    void AddCV_ButtonClick();
    void SetUndefCV_ButtonClick();
    void AddRangeCVs_ButtonClick();
    void DelRangeCVs_ButtonClick();
    void FindReadedCVs_ButtonClick();
    void SaveCVDescription_ButtonClick();
    void DecName_EditChange();
    void DecManufacturer_EditChange();
    void DecAutor_EditChange();
    // Whether the editor may close now; an editor that may is emptied for its next showing.
    bool FormClose();

    // Between two CVs of a scan: paints the editor, then lets the pending events through with
    // the user's input held back, except that a left-button press on the scan button asks the
    // scan to stop.
    void PumpStopClick();

protected:
    // The link call of the scan: the value of CV number read in service mode, or -1.
    virtual int readDecoderCV(int number);

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // Takes the value typed in the grid row selected last, before the list is used.
    void takeTypedValue();
    T_CVsGridControls gridControls() const;
    // Defines the CVs from..to (within 1..3000) that are not yet defined, with value 0; the list
    // is redisplayed once, and the selection ends on the last CV added. Returns how many.
    int addCVs(int from, int to);
    // Asks for a name and writes the list there; on success the list is watched as an opened
    // file under that name and the caption starts with captionPrefix. 0 written, -1 not.
    int saveListAs(const QString& captionPrefix);
    // The template folder is never written: shows the warning and returns true for a path in it.
    bool refusedTemplatePath(const QString& path) const;
    void showFileCaption(const QString& prefix);
    void scanReadableCVs();

    Session& session_;
    std::unique_ptr<T_CVsGridAdapter> gridView_;
};

extern TForm_CreateDecoder* Form_CreateDecoder;

