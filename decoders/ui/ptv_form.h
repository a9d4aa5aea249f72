#pragma once
// The first-generation PTV decoder's form: the shared CV page and file commands (template
// sub-folder "PTV"), and the "Настройка" page: address, acceleration, deceleration, maximum
// speed, consist address, the bits of CV29 and CV50, and the effects with their parameters of
// the two light outputs and the two function outputs FL1 and FL2, kept in step with the
// session's PTV list by the signals of its hooks (T_PTV_CVs).
//
// The page stores into the list only through SetValue. The controls of an undefined CV are
// blank and disabled, but for the address edit: an address typed defines the CVs that hold
// it, a configuration CV29 the list lacks starting from 0. An emptied edit stores nothing.
#include "decoders/ui/template_cvs_form.h"
#include "ui_ptv_form.h"

class T_PTV_CVs;

class TForm_PTV : public TTemplateCVsForm, public Ui::TForm_PTV {
    Q_OBJECT
public:
    explicit TForm_PTV(Session& session, QWidget* parent = nullptr);
    ~TForm_PTV() override;

    T_PTV_CVs* PTV_CVs = nullptr;   // the session's PTV list, which the form shows

    T_BASIC_CVs* List() const override;
    // The light output on display (0 front, 1 rear) and the function output (2 FL1, 3 FL2).
    int LightOutputOnDisplay() const { return groups_[kLight].onDisplay; }
    int FLOutputOnDisplay() const { return groups_[kFL].onDisplay; }

    void LocAddr_EditExit();
    void Acceleration_EditExit();
    void Decceleration_EditExit();
    void MaxSpeed_EditExit();
    void CV_ConsistAddr_EditExit();
    void CV29_CheckBoxMouseUp();
    void CV50_Bit0_CheckBoxMouseUp();
    void Ln_TabControlChange();
    void CV60_RadioButtonMouseUp();
    void LightParam_EditExit(int k);   // CV61_Edit .. CV66_Edit: parameter k of the light output
    void Fn_TabControlChange();
    void CV80_RadioButtonMouseUp();
    void FLParam_EditExit(int k);      // CV81_Edit .. CV85_Edit: parameter k of FL1 or FL2

    // What the hooks show; -1 stands for an undefined CV. An output's effect and parameters
    // are shown only while that output is on display.
    void ShowAddress(int address);
    void ShowEdit(QLineEdit* edit, int value, bool enabled);
    void ShowLimited(int cv, int value);
    void ShowConfig(int cv29);
    void ShowConfig2(int cv50);
    void ShowEffect(int output, int effect);
    void ShowParam(int output, int k, int value, int effect);

private:
    enum { kLight, kFL };
    struct OutputGroup {
        QGroupBox* box = nullptr;
        QTabBar* tabs = nullptr;
        QStringList names;                 // of the outputs, for the group's caption
        QList<QRadioButton*> radios;       // by effect
        QList<QLabel*> labels;             // by parameter, 1 first
        QList<QLineEdit*> edits;
        const char* const* captions = nullptr;   // [effect][parameter]; nullptr = not used
        int firstOutput = 0;
        int onDisplay = 0;
    };

    OutputGroup& groupOf(int output) { return groups_[output < 2 ? kLight : kFL]; }
    const char* caption(const OutputGroup& g, int effect, int k) const;
    void storeEdit(QLineEdit* edit, int number);
    void tabChange(OutputGroup& g);
    void radioClick(OutputGroup& g);

    OutputGroup groups_[2];
};

extern TForm_PTV* Form_PTV;
