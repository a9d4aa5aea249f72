#pragma once
// The configuration window of the maker's PTV2 and WZN Micro locomotive decoders. It holds one
// T_PTV2_CVs list and shows it twice: as the CV grid of the page "CV" and as plain controls on
// the page "Настройка " (address, speeds, CV29 and CV50 bits, the six function outputs with
// their effects, the function map, the back-EMF regulator). Every control stores its CV
// through SetValue; the list's hooks show the stored values back through the window's
// T_PTV2_View side, so grid, controls, .cvs files and the decoder always agree.
//
// The page "CV" also talks to the decoder: connect through the decoder link, read the whole CV
// image in one block, and write back, CV by CV in service mode, only what differs from what the
// decoder holds.
#include <QDialog>
#include <QString>
#include <cstdint>

#include "decoders/ptv2_cvs.h"
#include "platform/ui/file_dialog.h"

#include "ui_ptv2_form.h"

class CheckListBox;
class QEvent;
class QLabel;
class QLineEdit;
class QMenu;

class TForm_PTV2 : public QDialog, public Ui::TForm_PTV2, public T_PTV2_View {
    Q_OBJECT
public:
    explicit TForm_PTV2(QWidget* parent = nullptr);
    ~TForm_PTV2() override;

    // The form's list (owned), replaced by every new-list step.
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
    void Connect_ButtonClick(QObject* Sender = nullptr);
    int ConnectAuto();
    int ConnectAtBaud(const QString& baud, uint8_t code);
    int ShowDecoderInfo();
    void ReadCVs_ButtonClick(QObject* Sender = nullptr);
    void WriteCVs_ButtonClick(QObject* Sender = nullptr);

    // The decoder's CV image is read into a buffer of this size; a decoder announcing more CVs
    // is refused.
    static constexpr int kCVImageSize = 1000;
    // One block read carries its length in one byte.
    static constexpr int kReadChunk = 256;

    // T_PTV2_View: what the list's hooks show.
    int OutputOnDisplay() const override { return FnOutput; }
    void ShowEdit(int cv, const QString& text) override;
    void ShowConfigBits(int cv, uint8_t value) override;
    void ShowEffect(int code) override;
    void ShowFunctionMap(int cv, uint8_t mask) override;

protected:
    bool event(QEvent* e) override;

    // What the decoder's identity gives this window.
    struct DecoderIdentity {
        int kind = 0;             // 1 for PTV2 and WZN Micro, 2 for a sound decoder
        int cvImageAddress = 0;   // where CV1 lies in the decoder's controller memory
        int cvCount = 0;          // number of CVs in the image
    };

    // The decoder link, one call per operation. Each answers as the link object does.
    // Runs the link set-up at a baud with its link code, its progress texts going to
    // Up_Info_Label; stops before the link set-up's own last steps (no form is opened).
    // 0 linked, -1 not.
    virtual int linkDecoder(const QString& baud, uint8_t code);
    // Reads and checks the linked decoder's information block and header page (writing the
    // decoder line into the main window's Up_Info_Edit). 1 with id filled, 0 when it failed.
    virtual int connectDecoder(DecoderIdentity& id);
    // Reads n (1..kReadChunk) bytes of the decoder's controller memory at address. 0 / -1.
    virtual int readDecoderMemory(int address, uint8_t* buffer, int n);
    // Puts the programmer into service mode for the CV writes. 0 / -1.
    virtual int resetServiceMode();
    // Writes CV index + 1 in service mode. 0 / -1.
    virtual int writeDecoderCV(int index, uint8_t value);
    // Discards whatever is pending on the port.
    virtual void purgePort();

private:
    class WindowTrack;   // the link's list write over the link calls above
    void connectHandlers();
    // Stores value into CV number through its hook; a CV that became defined outside the run
    // the grid shows makes the grid show the list again, so that it also reaches saved files.
    // Returns what SetValue returned (negative: refused).
    int StoreCV(int number, int value);
    QLineEdit* EditOfCV(int cv) const;
    void EnableDecoderButtons(bool on);
    // Shows "Читаем N CVs" in status, checks the decoder's CV count against the image buffer
    // and reads the image in blocks of at most kReadChunk bytes. 0; -1 when a read failed (the
    // link is then shown lost); -2 for a count the buffer cannot take (nothing read).
    int ReadCVImage(const DecoderIdentity& id, uint8_t* image, QLabel* status);
    // The link is gone: every decoder control says so.
    void ShowLinkLost();

    CheckListBox* MapLists_[kPTV2MapCVs] = {};
    // The file name is the proposal left by a refused save into the template folder: the next
    // "Сохранить" asks where to save instead of writing it unasked.
    bool FileNameIsProposal_ = false;
};

extern TForm_PTV2* Form_PTV2;
