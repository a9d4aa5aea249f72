#include "decoders/qrm_cvs.h"

#include <algorithm>

T_QRM_CVs::T_QRM_CVs()
{
    SetHook(kAddressLowCV, &T_QRM_CVs::OnCV513Change);
    for (int k = 0; k < kOutputs; ++k)
        SetHook(kFirstOutputCV + k, &T_QRM_CVs::OnOutputChange);
    SetHook(kConfigCV, &T_QRM_CVs::OnCV541Change);
}

int T_QRM_CVs::OutputIndex(const T_BASIC_CVs*, int number)
{
    const int k = number - kFirstOutputCV;
    return k >= 0 && k < kOutputs ? k : -1;
}

int T_QRM_CVs::stored(int number)
{
    const T_BASIC_CV* cv = CV(number);
    return cv && cv->Defined ? cv->Value : -1;
}

int16_t T_QRM_CVs::OnCV513Change(T_BASIC_CV&, int16_t value)
{
    const int r = value < 0 ? -1 : std::min<int>(value, 63);
    emit addressChanged(r, stored(kAddressHighCV), stored(kConfigCV));
    return int16_t(r);
}

int16_t T_QRM_CVs::OnOutputChange(T_BASIC_CV& cv, int16_t value)
{
    // A value above 255 would otherwise reach the mode table as some other output setting.
    if (value > 255)
        return -1;
    const int r = value < 0 ? -1 : value;
    emit outputChanged(OutputIndex(this, cv.Number), r);
    return int16_t(r);
}

int16_t T_QRM_CVs::OnCV541Change(T_BASIC_CV&, int16_t value)
{
    if (value > 255)
        return -1;
    const int r = value < 0 ? -1 : value;
    emit addressChanged(stored(kAddressLowCV), stored(kAddressHighCV), r);
    return int16_t(r);
}

int QRM_Address(int cv513, int cv521, int cv541)
{
    if (cv513 < 0 || cv541 < 0)
        return -1;
    if (!(cv541 & T_QRM_CVs::kLongAddressBit))
        return cv513;
    return (std::max(cv521, 0) << 6) | (cv513 & 63);
}
