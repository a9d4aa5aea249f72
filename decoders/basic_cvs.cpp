#include "decoders/basic_cvs.h"

#include <algorithm>
#include <limits>

// ------------------------------------------------------------------------------- T_BASIC_CV

int16_t T_BASIC_CV::SetValue(int value)
{
    // A value beyond 16 bits must not wrap into a byte a hook would accept.
    const auto asked = int16_t(std::clamp(value, int(std::numeric_limits<int16_t>::min()),
                                          int(std::numeric_limits<int16_t>::max())));
    int16_t result;
    if (OnChange) {
        result = OnChange(*this, asked);
        if (result < 0 || result > 255) {
            // A result above 255 is a refusal too: storing nothing while the hook's controls
            // show that number would leave them showing a value that is not stored.
            if (result > 255)
                result = -1;
            OnChange(*this, Defined ? int16_t(Value) : int16_t(-1));
        }
    } else {
        result = asked >= 0 && asked <= 255 ? asked : int16_t(-1);
    }
    if (result >= 0) {
        Value = uint8_t(result);
        Defined = 1;
    }
    ShowInGrid();
    return result;
}

void T_BASIC_CV::ShowInGrid()
{
    if (List && Row >= 1)
        emit List->cvChanged(*this);
}

void T_BASIC_CV::SetUndef()
{
    Defined = 0;
    Value = 255;
    Flag2 = 0;
    ReadOnly = 0;
    if (OnChange)
        OnChange(*this, -1);
    if (List && Row >= 1)
        emit List->cvUndefined(*this);
}

// ------------------------------------------------------------------------------- T_BASIC_CVs

T_BASIC_CVs::T_BASIC_CVs()
{
    // The CV number is what the view, the file and the link use.
    for (int i = 0; i < kMaxCVs; ++i) {
        Cv[i].Number = i + 1;
        Cv[i].List = this;
    }
}

T_BASIC_CV* T_BASIC_CVs::CV(int number)
{
    return number >= 1 && number <= kMaxCVs ? &Cv[number - 1] : nullptr;
}

void T_BASIC_CVs::Reset()
{
    for (T_BASIC_CV& cv : Cv) {
        cv.Value = 255;
        cv.Defined = 0;
        cv.Flag2 = 0;
        cv.ReadOnly = 0;
        cv.Description.clear();
        cv.Row = -1;
    }
    First = -1;
    Count = 0;
    DecoderName.clear();
    Manufacturer.clear();
    Author.clear();
    emit listReset();
}

int T_BASIC_CVs::ShowInGrid()
{
    emit aboutToLayOut();

    int first = -1;
    for (int i = 0; i < kMaxCVs && first < 0; ++i)
        if (Cv[i].Defined)
            first = i;
    int last = first;
    if (first >= 0)
        for (int i = kMaxCVs - 1; i > first && last == first; --i)
            if (Cv[i].Defined)
                last = i;
    First = int16_t(first);
    Count = uint16_t(first < 0 ? 0 : last - first + 1);

    int row = 1;
    for (int i = 0; i < kMaxCVs; ++i)
        Cv[i].Row = Count > 0 && i >= First && i < First + Count ? row++ : -1;
    emit laidOut();
    return 0;
}

void T_BASIC_CVs::SetUndefAll()
{
    First = -1;
    Count = 0;
    DecoderName.clear();
    Manufacturer.clear();
    Author.clear();
    for (T_BASIC_CV& cv : Cv)
        cv.SetUndef();
}

int T_BASIC_CVs::SetUndefNonPTV2()
{
    static constexpr struct { int from, to; } kUnused[] = {
        {15, 16}, {22, 28}, {30, 35}, {47, 49}, {53, 59}, {96, 103}, {130, 149}, {168, 171},
    };
    for (const auto& range : kUnused)
        for (int n = range.from; n <= range.to; ++n)
            Cv[n - 1].SetUndef();
    // Everything from CV172 on, not just up to the last run shown: the decoder's CV image may
    // have defined records past it before the list was shown again.
    for (int n = 172; n <= kMaxCVs; ++n)
        Cv[n - 1].SetUndef();
    return 0;
}
