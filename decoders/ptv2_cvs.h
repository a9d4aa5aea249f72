#pragma once
// The CV list of the maker's PTV2 and WZN Micro locomotive decoders (one set, "WZN & PTV2"):
// which 114 CVs they have, their descriptions and read-only marks, how the six function
// outputs and the function map lie over the CVs, and the hooks that hold every CV to its
// limits and say what the PTV2 window's controls show of the stored values, whether a value
// comes from a control, the grid, a .cvs file or the decoder.
//
// The hooks tell through the list's signals; an output's signals name the output, and the
// window shows them only while that output's tab is the one chosen. Nobody listening, the
// hooks only hold the limits.
#include <QString>
#include <cstdint>

#include "decoders/basic_cvs.h"

// The set's name, as a .cvs file of it carries it; a file is of this set when its decoder
// name contains it.
inline constexpr char kPTV2SetName[] = "WZN & PTV2";
inline constexpr char kPTV2Maker[] = "Veltrona";

inline constexpr int kPTV2Outputs = 6;        // 0 front light, 1 rear light, 2..5 FL1..FL4
inline constexpr int kPTV2EffectCodes = 10;   // effect codes 0..9 of CV60..CV65
inline constexpr int kPTV2OutputGroups = 9;   // nine parameters per output
inline constexpr int kPTV2ParamEdits = 8;     // the parameters after the effect code
inline constexpr int kPTV2FirstMapCV = 104;   // function map CV104..CV129
inline constexpr int kPTV2MapCVs = 26;        // 13 keys (light, F1..F12) x 2 directions

// The address edit's key in ShowEdit: it is shown by CV1, CV17, CV18 and CV29.
inline constexpr int kPTV2AddressEdit = 1;

// First CV of each output parameter group (CV = first + output), the effect code first.
inline constexpr int kPTV2GroupFirstCV[kPTV2OutputGroups] = {60, 66, 72, 78, 84, 90, 150, 156, 162};

// An edit that mirrors one CV, or one per output (first CV of a group of six): the values it
// stores, and whether a value above max is stored as max or refused.
struct T_PTV2_EditRule {
    int16_t cv;
    bool perOutput;
    int16_t min;
    int16_t max;
    bool clampHigh;
};

inline constexpr T_PTV2_EditRule kPTV2EditRules[] = {
    {2, false, 0, 127, false},   // minimum speed
    {3, false, 1, 127, false},   // acceleration delay
    {4, false, 1, 127, false},   // deceleration delay
    {5, false, 16, 255, false},  // maximum speed
    {19, false, 0, 127, false},  // consist address
    {38, false, 1, 255, false},  // back-EMF regulator: Kp, Kd, Ki for low speeds,
    {39, false, 1, 255, false},
    {40, false, 1, 255, false},
    {41, false, 1, 255, false},  // for high speeds,
    {42, false, 1, 255, false},
    {43, false, 1, 255, false},
    {44, false, 1, 255, false},  // the EMF measuring times and the time between measurements
    {45, false, 1, 255, false},
    {46, false, 1, 255, false},
    {66, true, 0, 128, true},    // maximum brightness
    {72, true, 0, 128, true},    // minimum brightness
    {78, true, 0, 64, true},     // effect speed
    {84, true, 0, 255, false},   // on time in flashing
    {90, true, 0, 255, false},   // off time in flashing
    {150, true, 0, 120, true},   // bright time of the mars light
    {156, true, 0, 255, false},  // steam add-on, reverse time or dimmer key
    {162, true, 0, 255, false},  // steam voltage against speed
};

// The rule of the edit that shows CV number, or nullptr.
const T_PTV2_EditRule* PTV2_EditRule(int number);

// Captions of the eight parameter labels (groups CV66 .. CV162 in order) for each effect code;
// nullptr: the parameter is not used by that effect (label "Не исп.", edit disabled).
extern const char* const kPTV2EffectParamCaptions[kPTV2EffectCodes][kPTV2ParamEdits];
inline constexpr char kPTV2UnusedParam[] = "Не исп.";

// True for the 114 CVs the decoders have.
bool PTV2_HasCV(int number);
// True for the CVs the list marks read-only (versions, maker, decoder id, CV14).
bool PTV2_IsReadOnly(int number);
// The description of a CV of the set; empty for CV14 and for CVs the decoders do not have.
QString PTV2_CVDescription(int number);

class T_PTV2_CVs : public T_BASIC_CVs {
    Q_OBJECT
public:
    T_PTV2_CVs();

    // The output (0..5) of a CV of the nine output parameter groups, -1 for any other CV.
    static int OutputIndex(int number);

    // Hooks: (record, value asked for) -> value to store, negative for a refusal.
    int16_t OnCV1Change(T_BASIC_CV& cv, int16_t value);
    int16_t OnCV17Change(T_BASIC_CV& cv, int16_t value);
    int16_t OnCV18Change(T_BASIC_CV& cv, int16_t value);
    int16_t OnConfigChange(T_BASIC_CV& cv, int16_t value);   // CV29
    int16_t OnCV50Change(T_BASIC_CV& cv, int16_t value);
    int16_t OnEffectChange(T_BASIC_CV& cv, int16_t value);   // CV60..CV65
    int16_t OnEditChange(T_BASIC_CV& cv, int16_t value);     // every CV of kPTV2EditRules
    int16_t OnFunctionMapChange(T_BASIC_CV& cv, int16_t value);

signals:
    // The edit of a CV of kPTV2EditRules (output edits by their group's first CV) or the
    // address edit (kPTV2AddressEdit) is to show text; an empty text blanks it. output: the
    // output (0..5) the value belongs to, -1 for an edit that shows one CV of its own.
    void editChanged(int cv, int output, const QString& text);
    // The check boxes of CV29 or CV50 take the bits of value.
    void configBitsChanged(int cv, uint8_t value);
    // Output 0..5's effect code: its radio button checked and the parameter labels and edits
    // set for it; -1: no radio button checked, every parameter unused.
    void effectChanged(int output, int code);
    // The check list of a function map CV shows the six output bits of mask.
    void functionMapChanged(int cv, uint8_t mask);

private:
    bool LongAddressInUse() const;
    void ShowLongAddress(int cv17, int cv18);
    void ShowAddress(const QString& text);
};
