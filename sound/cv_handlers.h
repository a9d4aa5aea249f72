#pragma once
// The change handlers of the project CV set, as tables of rules: one row per group of CVs that
// share a handler form, per decoder type. A row names the CVs it serves, its form, the bounds of
// the stored value and the text an edit shows on reset. Which controls show a row's CVs is the
// main window's business (sound/ui/cv_mirrors.h): the set only tells which CV took which value.
#include <cstdint>
#include <vector>

enum class CVForm : uint8_t {
    Edit,         // the value clamped to the row's bounds; the reset text on reset
    Combo,        // key combo: a value above 20 is 0 (no key)
    Checks,       // a bit field, stored as it is
    Output,       // light-output parameter, clamped: shown only while its output's tab is selected
    TimePair,     // one byte of a 16-bit time in two CVs (high, low)
    Effect,       // light-effect number: above 9 is 0; it decides the parameter layout shown
    Mapping,      // function mapping, stored as it is
    TableName,    // sound-table number; function-key rows also pick the start key
    ShortAddress, // CV1: 1..127
    LongHigh,     // CV17: 0b11xxxxxx, the address at most 10239
    LongLow,      // CV18, stored as it is
    Config,       // CV29, stored as it is; it decides which address is shown
};

struct CVHandlerRow {
    int first = 0;      // first CV of the row
    int last = 0;       // last CV of the row
    int step = 1;       // distance between the row's CVs
    CVForm form = CVForm::Edit;
    int lo = 0;         // bounds of the stored value
    int hi = 255;
    const char* resetText = "";
    bool keyRows = false; // TableName: the CVs of function keys F1..F12 (forward, reverse)

    bool serves(int cv) const { return cv >= first && cv <= last && (cv - first) % step == 0; }
    // The position of CV cv among the row's CVs (0 for the first).
    int indexOf(int cv) const { return (cv - first) / step; }
    // The value the CV stores when it is asked to take value (0..255). A reset's -1 passes the
    // same rules; what they make of it is never stored.
    int16_t StoredValue(int16_t value) const;
};

// The rows installed on the same CVs in every handler set (construction installs only these).
const std::vector<CVHandlerRow>& BasicHandlerRows();
// The further rows of handler set 1 or 2 (empty for any other).
const std::vector<CVHandlerRow>& HandlerRows(uint8_t set);

// The light-output tab that shows a CV under the project's decoder type (0: none), -1 for none.
int OutputTabOfCV(int cv, uint8_t decoderType);

// The CV of light-output parameter p (0..7, the rows of the page in order; -1 the effect
// number) of output tab t under the project's decoder type; -1 where that type has no such
// output (type 1 has four, type 2 six, no type none).
int OutputCV(int p, int t, uint8_t decoderType);

// The effect captions: per effect and parameter row, the label of the row (nullptr where the
// row is not used by the effect).
constexpr int EffectCount = 10;
constexpr int EffectParamCount = 8;
extern const char* const EffectParamLabels[EffectCount][EffectParamCount];
