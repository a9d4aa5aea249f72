#pragma once
// The first-generation PTV locomotive decoder's CV list: the base list with hooks that limit
// each value the PTV form's "Настройка" page shows and say what the page shows of it.
//
//   CV1            short address 1..127 (in use while CV29 bit 5 is clear)
//   CV17, CV18     long address: CV17 = 0xC0 | high byte, CV18 = low byte (CV29 bit 5 set)
//   CV3, CV4, CV5  acceleration, deceleration, maximum speed; CV19 consist address
//   CV29           bits 0 reverse, 1 speed steps 28/128, 2 analogue mode, 5 long address
//   CV50           bit 0 back EMF
//   CV60 + 10 x n  effect of output n: 0 front light, 1 rear light, 2 FL1, 3 FL2;
//                  its parameters follow it (six for the lights, five for FL1 and FL2)
//
// The hooks follow the contract of decoders/basic_cvs.h. A limit replaces a value outside it
// by the limit; a hook without an upper limit refuses a value above 255 (CV17 recodes it
// first). A hook called with -1 (the CV is undefined) has what it shows blanked and returns
// -1, so it never defines a CV.
// The hooks tell through the signals below (nothing is shown while nobody listens); an
// output's signals name the output, and the page shows them only while that output is on
// display.
#include "decoders/basic_cvs.h"

class T_PTV_CVs : public T_BASIC_CVs {
    Q_OBJECT
public:
    static constexpr int kShortAddressCV = 1;
    static constexpr int kLongAddressHighCV = 17;
    static constexpr int kLongAddressLowCV = 18;
    static constexpr int kConfigCV = 29;
    static constexpr int kConfig2CV = 50;
    static constexpr int kLongAddressBit = 0x20;
    static constexpr int kFirstEffectCV = 60;   // CV60, CV70, CV80, CV90
    static constexpr int kLightOutputs = 2;     // outputs 0 and 1; FL1 and FL2 are 2 and 3
    static constexpr int kLightParams = 6;
    static constexpr int kFLParams = 5;
    static constexpr int kLightEffects = 6;
    static constexpr int kFLEffects = 4;

    T_PTV_CVs();

    // 0 for CV60..69, 1 for CV70..79, 2 for CV80..89, 3 for CV90..99, -1 for any other CV.
    static int OutputIndex(const T_BASIC_CVs* list, int number);
    // The effect CV of output n and its parameter k (1..6 or 1..5).
    static int EffectCV(int output) { return kFirstEffectCV + 10 * output; }
    static int ParamCV(int output, int k) { return EffectCV(output) + k; }
    static int ParamCount(int output) { return output < kLightOutputs ? kLightParams : kFLParams; }

    int16_t OnCV1Change(T_BASIC_CV& cv, int16_t value);
    int16_t OnCV17Change(T_BASIC_CV& cv, int16_t value);
    int16_t OnCV18Change(T_BASIC_CV& cv, int16_t value);
    int16_t OnCV29Change(T_BASIC_CV& cv, int16_t value);
    int16_t OnCV50Change(T_BASIC_CV& cv, int16_t value);
    int16_t OnLightEffectChange(T_BASIC_CV& cv, int16_t value);
    int16_t OnFLEffectChange(T_BASIC_CV& cv, int16_t value);
    // The hooks that only limit their CV and show it in one edit: CV3, CV4, CV5, CV19 and the
    // output parameters (the rows of the table in ptv_cvs.cpp).
    int16_t OnLimitedChange(T_BASIC_CV& cv, int16_t value);

    // The stored value of CV number, -1 when it is undefined.
    int Stored(int number);

signals:
    // The address the page shows (-1: none).
    void addressChanged(int address);
    // The CV29 check boxes, the CV50 check box (-1: undefined).
    void configChanged(int cv29);
    void config2Changed(int cv50);
    // Output 0..3 has effect (-1: undefined): its radio buttons and parameter captions.
    void effectChanged(int output, int effect);
    // CV3, CV4, CV5 or CV19 holds value (-1: undefined), for its edit.
    void limitedChanged(int cv, int value);
    // Parameter k (1..6 or 1..5) of output 0..3 holds value (-1: undefined); effect is the
    // output's effect (-1: undefined), which says whether the parameter is used.
    void paramChanged(int output, int k, int value, int effect);

private:
    int16_t onEffectChange(T_BASIC_CV& cv, int16_t value, int effects);
    void showAddress(int cv1, int cv17, int cv18, int cv29);
};

// CV17 as the decoder takes it: a value whose bits 6 and 7 are not both set becomes 192; one
// whose low six bits exceed 39 becomes 231 (the highest long address is 9999). Any other value
// stays as it is, so one above 255 is still refused by the list.
int PTV_RecodeCV17(int value);

// The address as the page shows it from CV1, CV17, CV18 and CV29 (-1 = undefined); -1 when
// CV29 or the CVs its bit 5 names are undefined.
int PTV_Address(int cv1, int cv17, int cv18, int cv29);
