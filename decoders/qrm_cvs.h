#pragma once
// The QRM accessory decoder's CV list: the base list with hooks that hold the decoder's
// address and its four outputs to their rules and say what the QRM form's "Настройка" page
// shows of them.
//
// Address
//   0..63      CV513 = address, CV521 = 0, CV541 bit 5 clear (short address)
//   128..511   CV513 = bits 0..5, CV521 = bits 6..8, CV541 bit 5 set (long address)
//   64..127 are not used.
// Outputs (CV515 for output 1 .. CV518 for output 4)
//   0          on/off
//   1..100     turnout switching for value x 0.1 s
//   101..255   flashing with (value - 100) x 0.1 s
//
// The hooks follow the contract of decoders/basic_cvs.h and tell through the signals below
// (nothing is shown while nobody listens); a hook called with -1 (the CV is undefined) has
// what it shows blanked and returns -1, so it never defines a CV.
#include "decoders/basic_cvs.h"

class T_QRM_CVs : public T_BASIC_CVs {
    Q_OBJECT
public:
    static constexpr int kAddressLowCV = 513;   // bits 0..5 of the address
    static constexpr int kFirstOutputCV = 515;  // CV515..CV518
    static constexpr int kOutputs = 4;
    static constexpr int kAddressHighCV = 521;  // bits 6..8 of a long address
    static constexpr int kConfigCV = 541;
    static constexpr int kLongAddressBit = 0x20;

    T_QRM_CVs();

    // 0..3 for CV515..CV518, -1 for any other CV number.
    static int OutputIndex(const T_BASIC_CVs* list, int number);

    // Stored: the value up to 63 (a larger one becomes 63).
    int16_t OnCV513Change(T_BASIC_CV& cv, int16_t value);
    // Stored as asked for 0..255; above 255 refused. Tells the output's mode and time.
    int16_t OnOutputChange(T_BASIC_CV& cv, int16_t value);
    // Stored as asked for 0..255; above 255 refused. Tells the long-address mark and the address.
    int16_t OnCV541Change(T_BASIC_CV& cv, int16_t value);

signals:
    // The address as CV513, CV521 and CV541 give it (-1: undefined), for the address edit and
    // the long-address mark.
    void addressChanged(int cv513, int cv521, int cv541);
    // Output 0..3 holds value (-1: undefined); the page shows it while that output's tab is
    // the one chosen.
    void outputChanged(int output, int value);

private:
    // The stored value of CV number, -1 when it is undefined.
    int stored(int number);
};

// The address as the page shows it from the three CVs (-1 = undefined); -1 when CV513 or
// CV541 is undefined. An undefined CV521 counts as 0.
int QRM_Address(int cv513, int cv521, int cv541);
