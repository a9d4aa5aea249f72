#include "sound/cv_handlers.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "session/globals.h"
#include "app/ui/main_form.h"
#include "platform/ui/widgets/check_list_box.h"
#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/vcl.h"
#include "sound/project_cv_set.h"
#include "sound/sound_table.h"

using Edit = QLineEdit* TForm1::*;

// ------------------------------------------------------------------------------- the tables

QLineEdit* TForm1::*CVHandlerRow::editFor(int cv) const
{
    if (edits.empty())
        return nullptr;
    if (edits.size() == 1)
        return edits.front();
    const size_t i = static_cast<size_t>((cv - first) / step);
    return i < edits.size() ? edits[i] : nullptr;
}

const std::vector<CVHandlerRow>& BasicHandlerRows()
{
    static const std::vector<CVHandlerRow> rows = {
        {.first = 1, .last = 1, .form = CVForm::ShortAddress, .lo = 1, .hi = 127,
         .edits = {&TForm1::LocAddr_Edit}},
        {.first = 3, .last = 3, .lo = 1, .edits = {&TForm1::Acceleration_Edit}},
        {.first = 4, .last = 4, .lo = 1, .edits = {&TForm1::Decceleration_Edit}},
        {.first = 5, .last = 5, .lo = 16, .edits = {&TForm1::MaxSpeed_Edit}},
        {.first = 17, .last = 17, .form = CVForm::LongHigh, .edits = {&TForm1::LocAddr_Edit}},
        {.first = 18, .last = 18, .form = CVForm::LongLow, .edits = {&TForm1::LocAddr_Edit}},
        {.first = 19, .last = 19, .hi = 127, .edits = {&TForm1::CV_ConsistAddr_Edit}},
        {.first = 29, .last = 29, .form = CVForm::Config, .edits = {&TForm1::LocAddr_Edit},
         .boxes = {{&TForm1::CV29_Dir_CheckBox, 0}, {&TForm1::CV29_Speed_step_CheckBox, 1},
                   {&TForm1::CV29_Analog_CheckBox, 2}, {&TForm1::CV29_Railcom_CheckBox, 3},
                   {&TForm1::CV29_Long_Addr_CheckBox, 5}}},
    };
    return rows;
}

namespace {

CVHandlerRow comboRow(int cv, ComboBox* TForm1::*combo)
{
    return {.first = cv, .last = cv, .form = CVForm::Combo, .combo = combo};
}

CVHandlerRow editRow(int cv, int lo, int hi, Edit edit)
{
    return {.first = cv, .last = cv, .lo = lo, .hi = hi, .edits = {edit}};
}

// The eight parameters of a light output, in the order of their rows on the page, with the
// bounds of their values.
struct OutputParam {
    int lo;
    int hi;
    Edit edit;
};

constexpr OutputParam kOutputParams[EffectParamCount] = {
    {0, 128, &TForm1::MAX_FREQ_Edit}, {0, 128, &TForm1::MIN_FREQ_Edit},
    {1, 64, &TForm1::Speed_Edit},     {1, 255, &TForm1::ON_Edit},
    {1, 255, &TForm1::OFF_Edit},      {0, 120, &TForm1::MARS_Edit},
    {0, 255, &TForm1::MIN_FREQ_GO_Edit}, {0, 255, &TForm1::STEAM_FROM_SPEED_Edit},
};

CVHandlerRow outputRow(int first, int last, int step, const OutputParam& param)
{
    return {.first = first, .last = last, .step = step, .form = CVForm::Output, .lo = param.lo,
            .hi = param.hi, .edits = {param.edit}};
}

// Rows common to both types, apart from the CVs of the three disable keys.
void addSoundRows(std::vector<CVHandlerRow>& rows, int stopKeyCV)
{
    rows.push_back(comboRow(12, &TForm1::Shunting_ComboBox));
    rows.push_back(comboRow(13, &TForm1::HalfSpeed_ComboBox));
    rows.push_back(comboRow(stopKeyCV, &TForm1::STOP_ST_DisableKey_ComboBox));
    rows.push_back(comboRow(stopKeyCV + 1, &TForm1::DRIVE_ST_DisableKey_ComboBox));
    rows.push_back(comboRow(stopKeyCV + 2, &TForm1::HL_ST_DisableKey_ComboBox));
    rows.push_back({.first = 30, .last = 30, .form = CVForm::Checks,
                    .boxes = {{&TForm1::CV30_Bit0_CheckBox, 0}, {&TForm1::CV30_Bit1_CheckBox, 1},
                              {&TForm1::CV30_Bit2_CheckBox, 2}, {&TForm1::CV30_Bit7_CheckBox, 7}}});
    rows.push_back(editRow(31, 30, 255, &TForm1::CV_Volume_Edit));
    rows.push_back(editRow(32, 1, 255, &TForm1::CV_RND_MinTime_Edit));
    rows.push_back(editRow(33, 1, 255, &TForm1::CV_RND_MaxTime_Edit));
    rows.push_back({.first = 50, .last = 50, .form = CVForm::Checks,
                    .boxes = {{&TForm1::CV50_Bit0_CheckBox, 0}, {&TForm1::CV50_Bit1_CheckBox, 1},
                              {&TForm1::CV50_Bit2_CheckBox, 2}}});
}

std::vector<CVHandlerRow> makeType1()
{
    std::vector<CVHandlerRow> rows;
    addSoundRows(rows, 14);
    // Four light outputs, ten CVs apart: effect number, then its eight parameters.
    rows.push_back({.first = 60, .last = 90, .step = 10, .form = CVForm::Effect});
    for (int p = 0; p < EffectParamCount; ++p)
        rows.push_back(outputRow(61 + p, 91 + p, 10, kOutputParams[p]));
    rows.push_back({.first = 104, .last = 139, .form = CVForm::Mapping});
    rows.push_back({.first = 140, .last = 145, .form = CVForm::TableName,
                    .edits = {&TForm1::STOP_F_Edit, &TForm1::STOP_R_Edit, &TForm1::DRIVE_F_Edit,
                              &TForm1::DRIVE_R_Edit, &TForm1::HL_F_Edit, &TForm1::HL_R_Edit}});
    rows.push_back({.first = 156, .last = 179, .form = CVForm::TableName,
                    .edits = {&TForm1::F1_F_Edit, &TForm1::F1_R_Edit, &TForm1::F2_F_Edit,
                              &TForm1::F2_R_Edit, &TForm1::F3_F_Edit, &TForm1::F3_R_Edit,
                              &TForm1::F4_F_Edit, &TForm1::F4_R_Edit, &TForm1::F5_F_Edit,
                              &TForm1::F5_R_Edit, &TForm1::F6_F_Edit, &TForm1::F6_R_Edit,
                              &TForm1::F7_F_Edit, &TForm1::F7_R_Edit, &TForm1::F8_F_Edit,
                              &TForm1::F8_R_Edit, &TForm1::F9_F_Edit, &TForm1::F9_R_Edit,
                              &TForm1::F10_F_Edit, &TForm1::F10_R_Edit, &TForm1::F11_F_Edit,
                              &TForm1::F11_R_Edit, &TForm1::F12_F_Edit, &TForm1::F12_R_Edit},
                    .keyRows = true});
    return rows;
}

std::vector<CVHandlerRow> makeType2()
{
    std::vector<CVHandlerRow> rows;
    addSoundRows(rows, 25);
    // Back EMF: one edit per CV, "?" while unknown.
    rows.push_back({.first = 38, .last = 46, .resetText = "?",
                    .edits = {&TForm1::Kp_Slow_Edit, &TForm1::Kd_Slow_Edit, &TForm1::Ki_Slow_Edit,
                              &TForm1::Kp_Hi_Edit, &TForm1::Kd_Hi_Edit, &TForm1::Ki_Hi_Edit,
                              &TForm1::Meashure_EMF_Time_Edit,
                              &TForm1::Meashure_EMF_Time_Hi_Edit,
                              &TForm1::Inter_Meashure_Tite_Edit}});
    rows.push_back({.first = 53, .last = 53, .form = CVForm::Checks,
                    .boxes = {{&TForm1::CV53_bit0_CheckBox, 0}, {&TForm1::CV53_bit7_CheckBox, 7}}});
    rows.push_back({.first = 54, .last = 55, .form = CVForm::TimePair, .resetText = "?",
                    .edits = {&TForm1::TIME_DCC_NO_VOLTAGE_TO_LIGHT_OFF_Edit}});
    rows.push_back({.first = 56, .last = 57, .form = CVForm::TimePair, .resetText = "?",
                    .edits = {&TForm1::TIME_ANALOG_NO_VOLTAGE_TO_LIGHT_OFF_Edit}});
    // Six light outputs: the output is the CV's last digit.
    rows.push_back({.first = 60, .last = 69, .form = CVForm::Effect});
    const int ranges[EffectParamCount][2] = {{70, 79},   {80, 88},   {90, 99},   {150, 159},
                                             {160, 169}, {170, 179}, {180, 189}, {190, 199}};
    for (int p = 0; p < EffectParamCount; ++p)
        rows.push_back(outputRow(ranges[p][0], ranges[p][1], 1, kOutputParams[p]));
    // CV140..CV145 map F18..F20; their check lists follow the table like the others.
    rows.push_back({.first = 100, .last = 145, .form = CVForm::Mapping});
    return rows;
}

} // namespace

const std::vector<CVHandlerRow>& HandlerRows(uint8_t set)
{
    static const std::vector<CVHandlerRow> type1 = makeType1();
    static const std::vector<CVHandlerRow> type2 = makeType2();
    static const std::vector<CVHandlerRow> none;
    return set == 1 ? type1 : set == 2 ? type2 : none;
}

int OutputTabOfCV(int cv)
{
    if (DecoderVersion == 1) {
        if (cv >= 60 && cv <= 99)
            return (cv - 60) / 10;
        return -1;
    }
    if (DecoderVersion == 2) {
        if ((cv >= 60 && cv <= 99) || (cv >= 150 && cv <= 199))
            return cv % 10;
        return -1;
    }
    return -1;
}

int OutputCV(int p, int t)
{
    // Type 2 keeps each parameter of its six outputs in a block of ten: the output is the last digit.
    static constexpr int kType2Base[EffectParamCount] = {70, 80, 90, 150, 160, 170, 180, 190};
    if (p < -1 || p >= EffectParamCount)
        return -1;
    if (DecoderVersion == 1 && t >= 0 && t <= 3)
        return 61 + p + 10 * t;
    if (DecoderVersion == 2 && t >= 0 && t <= 5)
        return p < 0 ? 60 + t : kType2Base[p] + t;
    return -1;
}

QLineEdit* OutputParamEdit(const TForm1* form, int p)
{
    return form && p >= 0 && p < EffectParamCount ? form->*kOutputParams[p].edit : nullptr;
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

const char* const EffectParamLabels[EffectCount][EffectParamCount] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"Яркость", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"Максимальная яркость", "Минимальная яркость", "Скорость эффекта", nullptr, nullptr,
     nullptr, nullptr, nullptr},
    {"Яркость при вкл.", "Яркость при выкл.", nullptr, "Продолжительность вкл.",
     "Продолжительность выкл.", nullptr, nullptr, nullptr},
    {"Максимальная яркость", "Минимальная яркость", "Скорость эффекта", nullptr, nullptr,
     "время мига", nullptr, nullptr},
    {"Яркость", "Яркость с диммером", "Скорость эффекта", nullptr, nullptr, nullptr,
     "Номер F кнопки - диммера (3-F3)", nullptr},
    {"Максимальное напряжение", "Напряжение при торможении и ХХ", nullptr, nullptr, nullptr,
     nullptr, "Добавка напряжения при движении", "Зависимость напряжения от скорости"},
    {"Напряжение включения", "Напряжение удержания", nullptr,
     "Продолжительность вкл. (ед.52мс)", nullptr, nullptr, nullptr, nullptr},
    {"Напряжение включения", "Напряжение удержания", "Скорость отъезда (1 - мин)",
     "Продолжительность вкл. (ед.52мс)", "Время отъезжания (ед.52мс)", nullptr, nullptr,
     nullptr},
    {"Напряжение включения", "Напряжение удержания", "Скорость отъезда (1 - мин)",
     "Продолжительность вкл. (ед.52мс)", "Время отъезжания (ед.52мс)", nullptr,
     "Время обратного хода (ед.52мс)", nullptr},
};

// ------------------------------------------------------------------------------- the handlers

namespace {

bool isReset(const T_CV& cv, int16_t value) { return cv.Known == 0 && value == -1; }

int clampTo(int v, const CVHandlerRow& row) { return v < row.lo ? row.lo : v > row.hi ? row.hi : v; }

QLineEdit* editOf(const CVHandlerRow& row, int cv)
{
    const Edit e = row.editFor(cv);
    return (Form1 && e) ? Form1->*e : nullptr;
}

// The row that serves a CV and the edit it shows the CV in (row null: none serves it).
struct ShownIn {
    const CVHandlerRow* row;
    QLineEdit* edit;
};

ShownIn shownIn(const T_CVs& cvs, int cv)
{
    const CVHandlerRow* row = cvs.HandlerRow(cv);
    return {row, row ? editOf(*row, cv) : nullptr};
}

void setText(QLineEdit* e, const QString& text)
{
    if (e)
        e->setText(text);
}

// Shows what an edit holds while its CV is unknown; returns the value then stored.
int16_t showReset(QLineEdit* e, const char* text = "")
{
    setText(e, QString::fromUtf8(text));
    return -1;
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
void showEffectParams(int effect)
{
    QLabel* const labels[EffectParamCount] = {
        Form1->MAX_FREQ_Label, Form1->MIN_FREQ_Label, Form1->Speed_Label, Form1->ON_Label,
        Form1->OFF_Label, Form1->MARS_Label, Form1->MIN_FREQ_GO_Label,
        Form1->STEAM_FROM_SPEED_Label,
    };
    for (int p = 0; p < EffectParamCount; ++p) {
        const char* text = effect >= 0 && effect < EffectCount ? EffectParamLabels[effect][p]
                                                               : nullptr;
        if (labels[p])
            labels[p]->setText(text ? QString::fromUtf8(text) : QStringLiteral("Не исп."));
        if (QLineEdit* edit = Form1->*kOutputParams[p].edit)
            edit->setEnabled(text != nullptr);
    }
}

// The address the main window shows when CV29 selects the long address; blank while a reset
// leaves it unknown.
void showLongAddress(bool known, int high, int low)
{
    Form1->LocAddr_Edit->setText(known ? QString::number((high & 0x3F) * 256 + low) : QString());
}

bool longAddressSelected(const T_CVs& cvs) { return (cvs.Cv[28].GetValue() & 0x20) != 0; }

} // namespace

int16_t T_CVs::EditMirror(T_CV& cv, int16_t value)
{
    const auto [row, e] = shownIn(*this, cv.Number);
    if (!row)
        return value;
    if (isReset(cv, value))
        return showReset(e, row->resetText);
    const int v = clampTo(value, *row);
    setText(e, QString::number(v));
    return static_cast<int16_t>(v);
}

int16_t T_CVs::ComboMirror(T_CV& cv, int16_t value)
{
    const CVHandlerRow* row = HandlerRow(cv.Number);
    ComboBox* combo = (row && row->combo && Form1) ? Form1->*(row->combo) : nullptr;
    if (isReset(cv, value)) {
        if (combo)
            combo->setItemIndex(0);
        return -1;
    }
    // The combos offer "Нет" and F1..F20; anything else means no key.
    if (value > 20 || value < 0)
        value = 0;
    if (combo)
        combo->setItemIndex(value);
    return value;
}

int16_t T_CVs::CheckMirror(T_CV& cv, int16_t value)
{
    const CVHandlerRow* row = HandlerRow(cv.Number);
    if (!row)
        return value;
    const bool reset = isReset(cv, value);
    if (Form1)
        for (const CVBitBox& b : row->boxes)
            vcl::setChecked(Form1->*(b.box), !reset && ((value >> b.bit) & 1));
    return reset ? int16_t(-1) : value;
}

int16_t T_CVs::OutputMirror(T_CV& cv, int16_t value)
{
    const CVHandlerRow* row = HandlerRow(cv.Number);
    if (!row)
        return value;
    const bool reset = isReset(cv, value);
    const int v = reset ? -1 : clampTo(value, *row);
    if (Form1 && OutputTabOfCV(cv.Number) == Form1->FnTabIndex)
        setText(editOf(*row, cv.Number), reset ? QString() : QString::number(v));
    return static_cast<int16_t>(v);
}

int16_t T_CVs::TimePair(T_CV& cv, int16_t value)
{
    const auto [row, e] = shownIn(*this, cv.Number);
    if (!row)
        return value;
    if (isReset(cv, value))
        return showReset(e, row->resetText);
    // The row's first CV is the high byte, the second the low byte.
    const bool high = cv.Number == row->first;
    const int other = Cv[(high ? row->last : row->first) - 1].GetValue();
    const int time = high ? value * 256 + other : other * 256 + value;
    setText(e, QString::number(time));
    return value;
}

int16_t T_CVs::EffectLayout(T_CV& cv, int16_t value)
{
    if (value > 9)
        value = 0;
    if (!Form1 || OutputTabOfCV(cv.Number) != Form1->FnTabIndex)
        return value;
    if (!cv.Known) {
        for (int i = 0; i < EffectCount; ++i)
            uncheckRadio(EffectRadio(Form1, i));
        showEffectParams(-1);
    }
    if (value >= 0 && value <= 9) {
        vcl::setChecked(EffectRadio(Form1, value), true);
        showEffectParams(value);
    }
    return value;
}

int16_t T_CVs::Mapping(T_CV& cv, int16_t value)
{
    if (cv.Number < 100 || cv.Number > 145)
        return value;
    CheckListBox* list = Form1 ? Form1->findChild<CheckListBox*>(
                                     QStringLiteral("CV%1_CheckListBox").arg(cv.Number))
                               : nullptr;
    const bool reset = isReset(cv, value);
    if (list)
        for (int k = 0; k < 8; ++k)
            list->setChecked(k, !reset && ((value >> k) & 1));
    return reset ? int16_t(-1) : value;
}

int16_t T_CVs::TableName(T_CV& cv, int16_t value)
{
    const auto [row, e] = shownIn(*this, cv.Number);
    if (!row)
        return value;
    if (isReset(cv, value))
        return showReset(e);
    // Record 0 belongs to no table and there are only 128 records: other numbers show no name.
    QString name;
    if (SoundTable && value >= 1 && value <= 127)
        name = SoundTable[value].GetName();
    setText(e, name);
    // Sound table 1 on a function key's CV makes that key the start key.
    if (row->keyRows && value == 1 && Form1 && Form1->Start_Sound_ComboBox) {
        const int key = (cv.Number - 154) / 2;
        Form1->Start_Sound_ComboBox->setItemIndex(key - 1);
    }
    return value;
}

int16_t T_CVs::ShortAddress(T_CV& cv, int16_t value)
{
    QLineEdit* e = shownIn(*this, cv.Number).edit;
    if (isReset(cv, value))
        return showReset(e);
    const int v = value < 1 ? 1 : value > 127 ? 127 : value;
    if (!longAddressSelected(*this))
        setText(e, QString::number(v));
    return static_cast<int16_t>(v);
}

int16_t T_CVs::LongAddressHigh(T_CV& cv, int16_t value)
{
    const bool reset = isReset(cv, value);
    // A long address's high byte is 0b11xxxxxx and the address at most 10239 (0x27FF).
    if ((value & 0xC0) != 0xC0)
        value = 192;
    else if ((value & 0x3F) > 39)
        value = 231;
    if (longAddressSelected(*this) && Form1)
        showLongAddress(!reset, value, Cv[17].GetValue());
    return value;
}

int16_t T_CVs::LongAddressLow(T_CV& cv, int16_t value)
{
    if (longAddressSelected(*this) && Form1)
        showLongAddress(!isReset(cv, value), Cv[16].GetValue(), value);
    return value;
}

int16_t T_CVs::Configuration(T_CV& cv, int16_t value)
{
    const int16_t shown = CheckMirror(cv, value);
    if (!Form1)
        return shown;
    if (isReset(cv, value))
        return showReset(Form1->LocAddr_Edit); // without CV29 the address mode is unknown
    if (value & 0x20)
        showLongAddress(true, Cv[16].GetValue(), Cv[17].GetValue());
    else
        Form1->LocAddr_Edit->setText(QString::number(Cv[0].GetValue()));
    return value;
}
