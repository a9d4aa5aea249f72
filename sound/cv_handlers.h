#pragma once
// The change handlers of the project CV set, as tables: one row per group of CVs that share a
// handler form, per decoder type. A row names the CVs it serves, the form of its handler, the
// controls of the main window that show the value, the bounds and the text shown on reset.
// Only the locomotive address, CV29 and the light-effect layout have code of their own.
#include <cstdint>
#include <vector>

class CheckListBox;
class ComboBox;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class TForm1;

enum class CVForm : uint8_t {
    Edit,         // edit shows the clamped value; reset text on reset
    Combo,        // key combo: above 20 is 0; item 0 on reset
    Checks,       // each check box shows its bit; all unchecked on reset
    Output,       // light-output parameter: shown only while its output's tab is selected
    TimePair,     // 16-bit time in two CVs (high, low)
    Effect,       // light-effect number and the parameter layout it implies
    Mapping,      // function-mapping check list named after the CV
    TableName,    // sound-table name; function-key rows also pick the start key
    ShortAddress, // CV1
    LongHigh,     // CV17
    LongLow,      // CV18
    Config,       // CV29
};

struct CVBitBox {
    QCheckBox* TForm1::*box;
    int bit;
};

struct CVHandlerRow {
    int first = 0;      // first CV of the row
    int last = 0;       // last CV of the row
    int step = 1;       // distance between the row's CVs
    CVForm form = CVForm::Edit;
    int lo = 0;         // bounds of the stored value
    int hi = 255;
    const char* resetText = "";
    // One edit for all the row's CVs, or one per CV in order.
    std::vector<QLineEdit* TForm1::*> edits = {};
    ComboBox* TForm1::*combo = nullptr;
    std::vector<CVBitBox> boxes = {};
    bool keyRows = false; // TableName: the CVs of function keys F1..F12 (forward, reverse)

    bool serves(int cv) const { return cv >= first && cv <= last && (cv - first) % step == 0; }
    QLineEdit* TForm1::*editFor(int cv) const;
};

// The rows installed on the same CVs in every handler set (construction installs only these).
const std::vector<CVHandlerRow>& BasicHandlerRows();
// The further rows of handler set 1 or 2 (empty for any other).
const std::vector<CVHandlerRow>& HandlerRows(uint8_t set);

// The light-output tab that shows a CV under the project's decoder type, -1 for none.
int OutputTabOfCV(int cv);

// The CV of light-output parameter p (0..7, the rows of the page in order; -1 the effect
// number) of output tab t under the project's decoder type; -1 where that type has no such
// output (type 1 has four, type 2 six, no type none).
int OutputCV(int p, int t);
// The window's edit of parameter row p (0..7) and radio button of effect 0..9.
QLineEdit* OutputParamEdit(const TForm1* form, int p);
QRadioButton* EffectRadio(const TForm1* form, int effect);

// The effect captions: the radio buttons' and, per parameter row, the label of each effect
// (nullptr where the row is not used by the effect).
constexpr int EffectCount = 10;
constexpr int EffectParamCount = 8;
extern const char* const EffectParamLabels[EffectCount][EffectParamCount];
