// The main window's side of the project CV set's change handlers: the controls that mirror
// each handler row's CVs, and how the value the set tells is shown on them. The rules (what is
// stored) are the set's own (sound/cv_handlers.cpp).
#include "sound/ui/cv_mirrors.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/ui/main_form.h"
#include "platform/ui/widgets/check_list_box.h"
#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/vcl.h"
#include "session/session.h"
#include "sound/project_cv_set.h"
#include "sound/sound_project.h"
#include "sound/sound_table.h"

using Edit = QLineEdit* TForm1::*;

// ------------------------------------------------------------------------------- the tables

QLineEdit* TForm1::*CVMirror::editFor(const CVHandlerRow& row, int cv) const
{
    if (edits.empty())
        return nullptr;
    if (edits.size() == 1)
        return edits.front();
    const size_t i = static_cast<size_t>(row.indexOf(cv));
    return i < edits.size() ? edits[i] : nullptr;
}

namespace {

// The edits of the eight light-output parameters, in the order of their rows on the page.
constexpr Edit kOutputParamEdits[EffectParamCount] = {
    &TForm1::MAX_FREQ_Edit, &TForm1::MIN_FREQ_Edit,    &TForm1::Speed_Edit,       &TForm1::ON_Edit,
    &TForm1::OFF_Edit,      &TForm1::MARS_Edit,        &TForm1::MIN_FREQ_GO_Edit, &TForm1::STEAM_FROM_SPEED_Edit,
};

CVMirror editMirror(int cv, Edit edit)
{
    return {.first = cv, .edits = {edit}};
}

CVMirror comboMirror(int cv, ComboBox* TForm1::*combo)
{
    return {.form = CVForm::Combo, .first = cv, .combo = combo};
}

std::vector<CVMirror> makeMirrors()
{
    std::vector<CVMirror> m = {
        {.form = CVForm::ShortAddress, .first = 1, .edits = {&TForm1::LocAddr_Edit}},
        editMirror(3, &TForm1::Acceleration_Edit),
        editMirror(4, &TForm1::Decceleration_Edit),
        editMirror(5, &TForm1::MaxSpeed_Edit),
        {.form = CVForm::LongHigh, .first = 17, .edits = {&TForm1::LocAddr_Edit}},
        {.form = CVForm::LongLow, .first = 18, .edits = {&TForm1::LocAddr_Edit}},
        editMirror(19, &TForm1::CV_ConsistAddr_Edit),
        {.form = CVForm::Config, .first = 29, .edits = {&TForm1::LocAddr_Edit},
         .boxes = {{&TForm1::CV29_Dir_CheckBox, 0}, {&TForm1::CV29_Speed_step_CheckBox, 1},
                   {&TForm1::CV29_Analog_CheckBox, 2}, {&TForm1::CV29_Railcom_CheckBox, 3},
                   {&TForm1::CV29_Long_Addr_CheckBox, 5}}},
        comboMirror(12, &TForm1::Shunting_ComboBox),
        comboMirror(13, &TForm1::HalfSpeed_ComboBox),
        {.form = CVForm::Checks, .first = 30,
         .boxes = {{&TForm1::CV30_Bit0_CheckBox, 0}, {&TForm1::CV30_Bit1_CheckBox, 1},
                   {&TForm1::CV30_Bit2_CheckBox, 2}, {&TForm1::CV30_Bit7_CheckBox, 7}}},
        editMirror(31, &TForm1::CV_Volume_Edit),
        editMirror(32, &TForm1::CV_RND_MinTime_Edit),
        editMirror(33, &TForm1::CV_RND_MaxTime_Edit),
        {.form = CVForm::Checks, .first = 50,
         .boxes = {{&TForm1::CV50_Bit0_CheckBox, 0}, {&TForm1::CV50_Bit1_CheckBox, 1},
                   {&TForm1::CV50_Bit2_CheckBox, 2}}},
        // Back EMF (type 2): one edit per CV.
        {.first = 38,
         .edits = {&TForm1::Kp_Slow_Edit, &TForm1::Kd_Slow_Edit, &TForm1::Ki_Slow_Edit, &TForm1::Kp_Hi_Edit,
                   &TForm1::Kd_Hi_Edit, &TForm1::Ki_Hi_Edit, &TForm1::Meashure_EMF_Time_Edit,
                   &TForm1::Meashure_EMF_Time_Hi_Edit, &TForm1::Inter_Meashure_Tite_Edit}},
        {.form = CVForm::Checks, .first = 53,
         .boxes = {{&TForm1::CV53_bit0_CheckBox, 0}, {&TForm1::CV53_bit7_CheckBox, 7}}},
        {.form = CVForm::TimePair, .first = 54, .edits = {&TForm1::TIME_DCC_NO_VOLTAGE_TO_LIGHT_OFF_Edit}},
        {.form = CVForm::TimePair, .first = 56, .edits = {&TForm1::TIME_ANALOG_NO_VOLTAGE_TO_LIGHT_OFF_Edit}},
        // The sound tables of the running states and of the function keys F1..F12 (type 1).
        {.form = CVForm::TableName, .first = 140,
         .edits = {&TForm1::STOP_F_Edit, &TForm1::STOP_R_Edit, &TForm1::DRIVE_F_Edit, &TForm1::DRIVE_R_Edit,
                   &TForm1::HL_F_Edit, &TForm1::HL_R_Edit}},
        {.form = CVForm::TableName, .first = 156,
         .edits = {&TForm1::F1_F_Edit,  &TForm1::F1_R_Edit,  &TForm1::F2_F_Edit,  &TForm1::F2_R_Edit,
                   &TForm1::F3_F_Edit,  &TForm1::F3_R_Edit,  &TForm1::F4_F_Edit,  &TForm1::F4_R_Edit,
                   &TForm1::F5_F_Edit,  &TForm1::F5_R_Edit,  &TForm1::F6_F_Edit,  &TForm1::F6_R_Edit,
                   &TForm1::F7_F_Edit,  &TForm1::F7_R_Edit,  &TForm1::F8_F_Edit,  &TForm1::F8_R_Edit,
                   &TForm1::F9_F_Edit,  &TForm1::F9_R_Edit,  &TForm1::F10_F_Edit, &TForm1::F10_R_Edit,
                   &TForm1::F11_F_Edit, &TForm1::F11_R_Edit, &TForm1::F12_F_Edit, &TForm1::F12_R_Edit}},
    };
    // The three disable keys sit on CV14..CV16 in type 1, CV25..CV27 in type 2.
    for (int stopKeyCV : {14, 25}) {
        m.push_back(comboMirror(stopKeyCV, &TForm1::STOP_ST_DisableKey_ComboBox));
        m.push_back(comboMirror(stopKeyCV + 1, &TForm1::DRIVE_ST_DisableKey_ComboBox));
        m.push_back(comboMirror(stopKeyCV + 2, &TForm1::HL_ST_DisableKey_ComboBox));
    }
    // Each light-output parameter row shows the selected output's CV of either type.
    for (int p = 0; p < EffectParamCount; ++p)
        for (uint8_t type : {1, 2})
            m.push_back({.form = CVForm::Output, .first = OutputCV(p, 0, type), .edits = {kOutputParamEdits[p]}});
    return m;
}

const std::vector<CVMirror>& mirrors()
{
    static const std::vector<CVMirror> all = makeMirrors();
    return all;
}

} // namespace

const CVMirror* MirrorOf(const CVHandlerRow& row)
{
    for (const CVMirror& m : mirrors())
        if (m.form == row.form && m.first == row.first)
            return &m;
    return nullptr;
}

std::vector<const CVMirror*> CheckBoxMirrors()
{
    std::vector<const CVMirror*> out;
    for (const CVMirror& m : mirrors())
        if (!m.boxes.empty())
            out.push_back(&m);
    return out;
}

QLineEdit* OutputParamEdit(const TForm1* form, int p)
{
    return form && p >= 0 && p < EffectParamCount ? form->*kOutputParamEdits[p] : nullptr;
}

QRadioButton* EffectRadio(const TForm1* form, int effect)
{
    if (!form)
        return nullptr;
    QRadioButton* const radios[EffectCount] = {
        form->EFFECT_Contineus_RadioButton, form->EFFECT_brightness_RadioButton,
        form->EFFECT_gyra_RadioButton,      form->EFFECT_flashing_RadioButton,
        form->EFFECT_mars_RadioButton,      form->EFFECT_soft_RadioButton,
        form->EFFECT_steam_RadioButton,     form->EFFECT_coupler_RadioButton,
        form->EFFECT_coupler1_RadioButton,  form->EFFECT_coupler2_RadioButton,
    };
    return effect >= 0 && effect < EffectCount ? radios[effect] : nullptr;
}

// ------------------------------------------------------------------------------- showing

namespace {

void setText(QLineEdit* e, const QString& text)
{
    if (e)
        e->setText(text);
}

// Unchecks a radio button even inside its auto-exclusive group.
void uncheckRadio(QRadioButton* r)
{
    if (!r || !r->isChecked())
        return;
    const bool exclusive = r->autoExclusive();
    r->setAutoExclusive(false);
    vcl::setChecked(r, false);
    r->setAutoExclusive(exclusive);
}

// Shows the eight parameter rows as the given effect uses them (-1: none used).
void showEffectParams(TForm1& form, int effect)
{
    QLabel* const labels[EffectParamCount] = {
        form.MAX_FREQ_Label, form.MIN_FREQ_Label, form.Speed_Label, form.ON_Label,
        form.OFF_Label, form.MARS_Label, form.MIN_FREQ_GO_Label, form.STEAM_FROM_SPEED_Label,
    };
    for (int p = 0; p < EffectParamCount; ++p) {
        const char* text = effect >= 0 && effect < EffectCount ? EffectParamLabels[effect][p] : nullptr;
        if (labels[p])
            labels[p]->setText(text ? QString::fromUtf8(text) : QStringLiteral("Не исп."));
        if (QLineEdit* edit = OutputParamEdit(&form, p))
            edit->setEnabled(text != nullptr);
    }
}

// The address the main window shows when CV29 selects the long address; blank while a reset
// leaves it unknown.
void showLongAddress(TForm1& form, bool known, int high, int low)
{
    form.LocAddr_Edit->setText(known ? QString::number((high & 0x3F) * 256 + low) : QString());
}

bool longAddressSelected(const T_CVs& cvs) { return (cvs.Cv[28].GetValue() & 0x20) != 0; }

// Each check box of the mirror shows its bit of the value; all unchecked on a reset.
void showBits(TForm1& form, const CVMirror* mirror, int value)
{
    if (!mirror)
        return;
    for (const CVBitBox& b : mirror->boxes)
        vcl::setChecked(form.*(b.box), value >= 0 && ((value >> b.bit) & 1));
}

} // namespace

void ShowProjectCV(TForm1& form, Session& session, int number, int value)
{
    const T_CVs& cvs = session.CVs();
    const CVHandlerRow* row = cvs.HandlerRow(number);
    if (!row)
        return;
    const T_CV& cv = cvs.Cv[number - 1];
    const bool reset = value < 0;
    const CVMirror* mirror = MirrorOf(*row);
    const Edit editMember = mirror ? mirror->editFor(*row, number) : nullptr;
    QLineEdit* const edit = editMember ? form.*editMember : nullptr;
    const QString resetText = QString::fromUtf8(row->resetText);
    const uint8_t decoderType = session.Project().DecoderVersion;

    switch (row->form) {
    case CVForm::Edit:
        setText(edit, reset ? resetText : QString::number(value));
        break;
    case CVForm::Combo:
        if (ComboBox* combo = mirror && mirror->combo ? form.*(mirror->combo) : nullptr)
            combo->setItemIndex(reset ? 0 : value);
        break;
    case CVForm::Checks:
        showBits(form, mirror, value);
        break;
    case CVForm::Output:
        if (OutputTabOfCV(number, decoderType) == form.FnTabIndex)
            setText(edit, reset ? QString() : QString::number(value));
        break;
    case CVForm::TimePair:
        if (reset) {
            setText(edit, resetText);
        } else {
            // The row's first CV is the high byte, the second the low byte; the other half is
            // the one the set holds.
            const bool high = number == row->first;
            const int other = cvs.Cv[(high ? row->last : row->first) - 1].GetValue();
            setText(edit, QString::number(high ? value * 256 + other : other * 256 + value));
        }
        break;
    case CVForm::Effect:
        if (OutputTabOfCV(number, decoderType) != form.FnTabIndex)
            break;
        // A CV's first value, or its reset, starts from no effect at all.
        if (!cv.Known) {
            for (int i = 0; i < EffectCount; ++i)
                uncheckRadio(EffectRadio(&form, i));
            showEffectParams(form, -1);
        }
        if (value >= 0 && value <= 9) {
            vcl::setChecked(EffectRadio(&form, value), true);
            showEffectParams(form, value);
        }
        break;
    case CVForm::Mapping:
        if (number >= 100 && number <= 145) {
            if (auto* list = form.findChild<CheckListBox*>(QStringLiteral("CV%1_CheckListBox").arg(number)))
                for (int k = 0; k < 8; ++k)
                    list->setChecked(k, !reset && ((value >> k) & 1));
        }
        break;
    case CVForm::TableName:
        if (reset) {
            setText(edit, QString());
            break;
        }
        // Record 0 belongs to no table and there are only 128 records: other numbers show no name.
        setText(edit, value >= 1 && value <= 127 ? session.SoundTable()[value].GetName() : QString());
        // Sound table 1 on a function key's CV makes that key the start key.
        if (row->keyRows && value == 1 && form.Start_Sound_ComboBox)
            form.Start_Sound_ComboBox->setItemIndex((number - 154) / 2 - 1);
        break;
    case CVForm::ShortAddress:
        if (reset)
            setText(edit, QString());
        else if (!longAddressSelected(cvs))
            setText(edit, QString::number(value));
        break;
    case CVForm::LongHigh:
        if (longAddressSelected(cvs))
            showLongAddress(form, !reset, value, cvs.Cv[17].GetValue());
        break;
    case CVForm::LongLow:
        if (longAddressSelected(cvs))
            showLongAddress(form, !reset, cvs.Cv[16].GetValue(), value);
        break;
    case CVForm::Config:
        showBits(form, mirror, value);
        // Without CV29 the address mode is unknown.
        if (reset)
            form.LocAddr_Edit->setText(QString());
        else if (value & 0x20)
            showLongAddress(form, true, cvs.Cv[16].GetValue(), cvs.Cv[17].GetValue());
        else
            form.LocAddr_Edit->setText(QString::number(cvs.Cv[0].GetValue()));
        break;
    }
}
