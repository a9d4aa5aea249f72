#include "decoders/ptv_cvs.h"

#include <algorithm>
#include <limits>

#include "decoders/ui/ptv_form.h"

namespace {

constexpr int kNoLimit = std::numeric_limits<int16_t>::max();

// A hook that limits its CV to lo..hi and shows it in one edit. An output parameter's row
// stands for the same parameter of both outputs of its kind (CV61 for CV61 and CV71).
struct LimitedCV {
    int cv;
    int lo, hi;
    QLineEdit* Ui::TForm_PTV::*edit;
};

constexpr LimitedCV kLimited[] = {
    {3, 1, kNoLimit, &Ui::TForm_PTV::Acceleration_Edit},     // OnCV3Change
    {4, 1, kNoLimit, &Ui::TForm_PTV::Decceleration_Edit},    // OnCV4Change
    {5, 16, kNoLimit, &Ui::TForm_PTV::MaxSpeed_Edit},        // OnCV5Change
    {19, 0, 127, &Ui::TForm_PTV::CV_ConsistAddr_Edit},       // OnCV19Change
    {61, 0, 127, &Ui::TForm_PTV::CV61_Edit},                 // OnLightParam1Change .. 6
    {62, 0, 127, &Ui::TForm_PTV::CV62_Edit},
    {63, 1, 64, &Ui::TForm_PTV::CV63_Edit},
    {64, 1, kNoLimit, &Ui::TForm_PTV::CV64_Edit},
    {65, 1, kNoLimit, &Ui::TForm_PTV::CV65_Edit},
    {66, 0, 120, &Ui::TForm_PTV::CV66_Edit},
    {81, 0, 127, &Ui::TForm_PTV::CV81_Edit},                 // OnFLParam1Change .. 5
    {82, 0, 127, &Ui::TForm_PTV::CV82_Edit},
    {83, 0, 127, &Ui::TForm_PTV::CV83_Edit},
    {84, 0, 255, &Ui::TForm_PTV::CV84_Edit},
    {85, 0, 255, &Ui::TForm_PTV::CV85_Edit},
};

// The row of CV number (the first output's number for an output parameter), or nullptr.
const LimitedCV* limitedRow(int number)
{
    const int output = T_PTV_CVs::OutputIndex(nullptr, number);
    const int rowNumber = output == 1 || output == 3 ? number - 10 : number;
    for (const LimitedCV& row : kLimited)
        if (row.cv == rowNumber)
            return &row;
    return nullptr;
}

// -1 for an undefined CV, else value limited to lo..hi; a result that is no byte is refused.
int limited(int value, int lo, int hi)
{
    if (value < 0)
        return -1;
    const int r = std::clamp(value, lo, hi);
    return r > 255 ? -1 : r;
}

} // namespace

T_PTV_CVs::T_PTV_CVs(StringGrid* grid) : T_BASIC_CVs(grid)
{
    SetHook(kShortAddressCV, &T_PTV_CVs::OnCV1Change);
    SetHook(kLongAddressHighCV, &T_PTV_CVs::OnCV17Change);
    SetHook(kLongAddressLowCV, &T_PTV_CVs::OnCV18Change);
    SetHook(kConfigCV, &T_PTV_CVs::OnCV29Change);
    SetHook(kConfig2CV, &T_PTV_CVs::OnCV50Change);
    for (int output = 0; output < 4; ++output)
        SetHook(EffectCV(output),
                output < kLightOutputs ? &T_PTV_CVs::OnLightEffectChange : &T_PTV_CVs::OnFLEffectChange);
    for (const LimitedCV& row : kLimited) {
        SetHook(row.cv, &T_PTV_CVs::OnLimitedChange);
        if (OutputIndex(this, row.cv) >= 0)
            SetHook(row.cv + 10, &T_PTV_CVs::OnLimitedChange);
    }
}

int T_PTV_CVs::OutputIndex(const T_BASIC_CVs*, int number)
{
    return number >= 60 && number <= 99 ? (number - 60) / 10 : -1;
}

int T_PTV_CVs::Stored(int number)
{
    const T_BASIC_CV* cv = CV(number);
    return cv && cv->Defined ? cv->Value : -1;
}

void T_PTV_CVs::showAddress(int cv1, int cv17, int cv18, int cv29)
{
    if (Form_PTV)
        Form_PTV->ShowAddress(PTV_Address(cv1, cv17, cv18, cv29), cv29 >= 0);
}

int16_t T_PTV_CVs::OnCV1Change(T_BASIC_CV&, int16_t value)
{
    const int r = limited(value, 1, 127);
    showAddress(r, Stored(kLongAddressHighCV), Stored(kLongAddressLowCV), Stored(kConfigCV));
    return int16_t(r);
}

int16_t T_PTV_CVs::OnCV17Change(T_BASIC_CV&, int16_t value)
{
    const int r = value < 0 || value > 255 ? -1 : PTV_RecodeCV17(value);
    showAddress(Stored(kShortAddressCV), r, Stored(kLongAddressLowCV), Stored(kConfigCV));
    return int16_t(r);
}

int16_t T_PTV_CVs::OnCV18Change(T_BASIC_CV&, int16_t value)
{
    const int r = limited(value, 0, kNoLimit);
    showAddress(Stored(kShortAddressCV), Stored(kLongAddressHighCV), r, Stored(kConfigCV));
    return int16_t(r);
}

int16_t T_PTV_CVs::OnCV29Change(T_BASIC_CV&, int16_t value)
{
    const int r = limited(value, 0, kNoLimit);
    if (Form_PTV)
        Form_PTV->ShowConfig(r);
    showAddress(Stored(kShortAddressCV), Stored(kLongAddressHighCV), Stored(kLongAddressLowCV), r);
    return int16_t(r);
}

int16_t T_PTV_CVs::OnCV50Change(T_BASIC_CV&, int16_t value)
{
    const int r = limited(value, 0, kNoLimit);
    if (Form_PTV)
        Form_PTV->ShowConfig2(r);
    return int16_t(r);
}

int16_t T_PTV_CVs::onEffectChange(T_BASIC_CV& cv, int16_t value, int effects)
{
    // An effect the decoder does not know is no effect at all.
    const int r = value < 0 ? -1 : value < effects ? value : 0;
    if (Form_PTV)
        Form_PTV->ShowEffect(OutputIndex(this, cv.Number), r, *this);
    return int16_t(r);
}

int16_t T_PTV_CVs::OnLightEffectChange(T_BASIC_CV& cv, int16_t value)
{
    return onEffectChange(cv, value, kLightEffects);
}

int16_t T_PTV_CVs::OnFLEffectChange(T_BASIC_CV& cv, int16_t value)
{
    return onEffectChange(cv, value, kFLEffects);
}

int16_t T_PTV_CVs::OnLimitedChange(T_BASIC_CV& cv, int16_t value)
{
    const LimitedCV* row = limitedRow(cv.Number);
    if (!row)
        return -1;
    const int r = limited(value, row->lo, row->hi);
    if (!Form_PTV)
        return int16_t(r);
    const int output = OutputIndex(this, cv.Number);
    if (output < 0)
        Form_PTV->ShowEdit(Form_PTV->*row->edit, r, r >= 0);
    else
        Form_PTV->ShowParam(output, cv.Number - EffectCV(output), r, Stored(EffectCV(output)));
    return int16_t(r);
}

int PTV_RecodeCV17(int value)
{
    if ((value & 0xC0) != 0xC0)
        return 0xC0;
    return (value & 63) > 39 ? 0xC0 | 39 : value;
}

int PTV_Address(int cv1, int cv17, int cv18, int cv29)
{
    if (cv29 < 0)
        return -1;
    if (!(cv29 & T_PTV_CVs::kLongAddressBit))
        return cv1;
    if (cv17 < 0 || cv18 < 0)
        return -1;
    return ((cv17 & 63) << 8) + cv18;
}
