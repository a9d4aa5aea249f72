#include "decoders/ptv_cvs.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kNoLimit = std::numeric_limits<int16_t>::max();

// A hook that limits its CV to lo..hi and has it shown in one edit. An output parameter's row
// stands for the same parameter of both outputs of its kind (CV61 for CV61 and CV71).
struct LimitedCV {
    int cv;
    int lo, hi;
};

constexpr LimitedCV kLimited[] = {
    {3, 1, kNoLimit},     // OnCV3Change
    {4, 1, kNoLimit},     // OnCV4Change
    {5, 16, kNoLimit},    // OnCV5Change
    {19, 0, 127},         // OnCV19Change
    {61, 0, 127},         // OnLightParam1Change .. 6
    {62, 0, 127},
    {63, 1, 64},
    {64, 1, kNoLimit},
    {65, 1, kNoLimit},
    {66, 0, 120},
    {81, 0, 127},         // OnFLParam1Change .. 5
    {82, 0, 127},
    {83, 0, 127},
    {84, 0, 255},
    {85, 0, 255},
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

T_PTV_CVs::T_PTV_CVs()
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
    emit addressChanged(PTV_Address(cv1, cv17, cv18, cv29));
}

int16_t T_PTV_CVs::OnCV1Change(T_BASIC_CV&, int16_t value)
{
    const int r = limited(value, 1, 127);
    showAddress(r, Stored(kLongAddressHighCV), Stored(kLongAddressLowCV), Stored(kConfigCV));
    return int16_t(r);
}

int16_t T_PTV_CVs::OnCV17Change(T_BASIC_CV&, int16_t value)
{
    const int r = value < 0 ? -1 : PTV_RecodeCV17(value);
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
    emit configChanged(r);
    showAddress(Stored(kShortAddressCV), Stored(kLongAddressHighCV), Stored(kLongAddressLowCV), r);
    return int16_t(r);
}

int16_t T_PTV_CVs::OnCV50Change(T_BASIC_CV&, int16_t value)
{
    const int r = limited(value, 0, kNoLimit);
    emit config2Changed(r);
    return int16_t(r);
}

int16_t T_PTV_CVs::onEffectChange(T_BASIC_CV& cv, int16_t value, int effects)
{
    // An effect the decoder does not know is no effect at all.
    const int r = value < 0 ? -1 : value < effects ? value : 0;
    emit effectChanged(OutputIndex(this, cv.Number), r);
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
    // A negative value asked of a CV that has one is raised by a lower limit above 0, as any
    // value below it is; without such a limit it stays negative and is refused. The -1 of an
    // undefined CV only clears what shows it.
    if (value < 0 && cv.Defined && row->lo > 0)
        value = int16_t(row->lo);
    const int r = limited(value, row->lo, row->hi);
    const int output = OutputIndex(this, cv.Number);
    if (output < 0)
        emit limitedChanged(cv.Number, r);
    else
        emit paramChanged(output, cv.Number - EffectCV(output), r, Stored(EffectCV(output)));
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
