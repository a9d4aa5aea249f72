#pragma once
// The configuration window of the maker's PTV2 and WZN Micro locomotive decoders. It shows the
// session's T_PTV2_CVs list twice: as the CV grid of the page "CV" and as plain controls on
// the page "Настройка " (address, speeds, CV29 and CV50 bits, the six function outputs with
// their effects, the function map, the back-EMF regulator). Every control stores its CV
// through SetValue; the signals of the list's hooks show the stored values back, so grid,
// controls, .cvs files and the decoder always agree.
//
// The page "CV" also talks to the decoder through the session's PTV2 decoder side
// (decoders/ptv2_decoder.h), over the program's link as a Programmer: connect through the
// decoder link, read the whole CV image in one block, and write back, CV by CV in service mode,
// only what differs from what the decoder holds.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "decoders/ptv2_cvs.h"
#include "decoders/ptv2_decoder.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/wait_cursor.h"

#include "ui_ptv2_form.h"

class CheckListBox;
class QEvent;
class QLabel;
class QLineEdit;
class QMenu;
class Session;
class T_CVsGridAdapter;

class TForm_PTV2 : public QDialog, public Ui::TForm_PTV2 {
    Q_OBJECT
public:
    explicit TForm_PTV2(Session& session, QWidget* parent = nullptr);
    ~TForm_PTV2() override;

    // The session's PTV2 list, which the window shows; every new-list step starts it over.
    T_PTV2_CVs* CVList = nullptr;
    // The .cvs file the list was opened from or saved to; empty when none.
    QString FileName;
    // The output (0..5) whose parameters the output group shows.
    int FnOutput = 0;

    platform::FileDialog OpenDialog1{platform::FileDialog::Open};
    platform::FileDialog SaveDialog1{platform::FileDialog::Save};
    QMenu* FileMenu = nullptr;   // the tool button's menu

    // The new-list step: an empty list with descriptions, read-only marks and grid rows
    // CV1..CV167, no file, the page "CV" shown.
    void InitForm();
    void InitCVsDescriptions();
    int InitCVsGrid();

    void FormCreate();
    void NewClick(QObject* Sender = nullptr);
    void OpenClick(QObject* Sender = nullptr);
    void SaveClick(QObject* Sender = nullptr);
    void SaveAsClick(QObject* Sender = nullptr);
    void ExitClick(QObject* Sender = nullptr);

    void Fn_TabControlChange(QObject* Sender = nullptr);
    void EFFECT_RadioButtonMouseUp(QObject* Sender = nullptr);
    void CV29_CheckBoxMouseUp(QObject* Sender = nullptr);
    void CV50_CheckBoxMouseUp(QObject* Sender = nullptr);
    void CV104_121_CheckListBoxClickCheck(QObject* Sender);
    // The settings edits but the address: the edit's number goes to its CV.
    void CVEdit_Exit(QObject* Sender);
    void LocAddr_EditExit(QObject* Sender = nullptr);

    void StringGridSelectCell(int ACol, int ARow);
    void StringGridExit(QObject* Sender = nullptr);
    void StringGridKeyPress(char& Key);
    void StringGridKeyUp(int Key);

    // The decoder.
    void FormActivate();
    // "Установить связь": the decoder side links (T_PTV2_Decoder::Connect, over its ConnectAuto
    // and ConnectAtBaud) with the rate chosen for decoder links.
    void Connect_ButtonClick(QObject* Sender = nullptr);
    int ShowDecoderInfo();
    void ReadCVs_ButtonClick(QObject* Sender = nullptr);
    void WriteCVs_ButtonClick(QObject* Sender = nullptr);
    // Empties the write and the read status (a decoder linked from elsewhere starts afresh).
    void ClearStatuses();

    // The programmer the window's decoder side works through: the program's link, or what a
    // test puts in its place (nullptr: the program's link again).
    void setProgrammer(Programmer* programmer);
    // The rate chosen for decoder links and the station's time-out word, for the program's
    // link: set by whoever makes the window; until then the automatic choice with the
    // configured time-out word.
    std::function<LinkSettings()> LinkChoice;

    // What the list's hooks show; an output's edits and effect only while it is on display.
    void ShowEdit(int cv, const QString& text);
    void ShowConfigBits(int cv, uint8_t value);
    void ShowEffect(int code);
    void ShowFunctionMap(int cv, uint8_t mask);

protected:
    bool event(QEvent* e) override;

private:
    void connectHandlers();
    void connectList();
    // The decoder side's lines on their labels.
    void showLine(T_PTV2_Decoder::Line line, const QString& text, bool paintNow);
    Programmer& programmer();
    // Stores value into CV number through its hook; a CV that became defined outside the run
    // the grid shows makes the grid show the list again, so that it also reaches saved files.
    // Returns what SetValue returned (negative: refused).
    int StoreCV(int number, int value);
    QLineEdit* EditOfCV(int cv) const;
    void EnableDecoderButtons(bool on);

    Session& session_;
    T_PTV2_Decoder& decoder_;
    Programmer* programmer_ = nullptr;   // a test's; nullptr: the program's link
    std::unique_ptr<T_CVsGridAdapter> gridView_;
    std::optional<platform::WaitCursor> busy_;
    CheckListBox* MapLists_[kPTV2MapCVs] = {};
    // The file name is the proposal left by a refused save into the template folder: the next
    // "Сохранить" asks where to save instead of writing it unasked.
    bool FileNameIsProposal_ = false;
    // The window has shown a list already, whose controls a new-list step blanks.
    bool listShown_ = false;
};

extern TForm_PTV2* Form_PTV2;
