#pragma once
// The QRM accessory decoder's form: the shared CV page and file commands (template sub-folder
// "QGB"), and the "Настройка" page with the decoder's address and the mode and time of its
// four outputs, kept in step with the session's QRM list by the signals of its hooks
// (T_QRM_CVs).
//
// The page stores into the list only through SetValue. The controls of an undefined CV are
// blank and disabled, but for the address edit: an address typed defines the CVs that hold
// it, a configuration CV541 the list lacks starting from 0. An emptied edit stores nothing.
#include "decoders/ui/template_cvs_form.h"
#include "ui_qrm_form.h"

class QRadioButton;
class T_QRM_CVs;

class TForm_QRM : public TTemplateCVsForm, public Ui::TForm_QRM {
    Q_OBJECT
public:
    explicit TForm_QRM(Session& session, QWidget* parent = nullptr);
    ~TForm_QRM() override;

    T_QRM_CVs* QRM_CVs = nullptr;   // the session's QRM list, which the form shows
    int OutputOnDisplay = 0;        // 0..3, the output tab chosen ("Выход 1" .. "Выход 4")

    T_BASIC_CVs* List() const override;

    void LocAddr_EditExit();
    void Out_TabControlChange();
    void CV515_RadioButtonMouseUp();
    void CV515_EditExit();
    void CV515_EditKeyPress(char& key);

    // What the hooks show; -1 stands for an undefined CV. An output is shown only while its
    // tab is the one chosen.
    void ShowAddress(int cv513, int cv521, int cv541);
    void ShowOutput(int value);
    void OutputChanged(int output, int value);

private:
    T_BASIC_CV* outputCV() const;
};

extern TForm_QRM* Form_QRM;
