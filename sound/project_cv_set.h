#pragma once
// The project's CV set: T_CV (one CV) and T_CVs (CV1..CV1024, the global CVs of
// app/globals.h), shown in the main window's CVs_StringGrid.
//
// Every CV may carry a change handler (a T_CVs method): it is handed the value asked for
// before it is stored, returns the value to store (clamped or recoded) and shows that value in
// the main window's controls; on a reset it is handed -1 and blanks its controls. The handler
// sets and their table live in sound/cv_handlers.h; the handlers, which show values on the
// main window, in sound/main_form_cv_handlers.cpp.
//
// The set moves to and from the linked sound decoder as one block (ReadAll, WriteAll in
// sound/project_cv_transfer.cpp) over the link object the caller gives it; the two transfer
// statuses are shown through ShowStatusView, which the main window installs.
#include <QString>
#include <cstdint>
#include <functional>

class PROG;
class StringGrid;
class T_CVs;
struct T_CV;
struct CVHandlerRow;
struct LinkSettings;

// The two transfer statuses: CV_Read_Status_Label and CV_Write_Status_Label.
enum class CVTransferStatus { Read, Write };

// The decoder generation of the open project: 0 none, 1 or 2.
extern uint8_t DecoderVersion;

// A change handler: (owning set, the CV, the value asked for; -1 on reset) -> value to store.
using T_CVHandler = int16_t (T_CVs::*)(T_CV& cv, int16_t value);

struct T_CV {
    uint8_t Value = 255;       // 255 also while unknown; Known tells
    int Number = 0;            // 1..1024, fixed
    uint8_t Known = 0;
    uint8_t InProject = 0;     // carried by the sound project
    QString Description;
    T_CVHandler OnChange = nullptr;
    T_CVs* Owner = nullptr;    // the set that holds this record (the handler's object)

    // Forgets the value: blanks the grid row's value cells and lets the handler blank its
    // controls.
    void Reset();
    // Stores v (negative: refused with -1; above 255: 255) through the handler; returns the
    // stored value.
    int SetValue(int v);
    uint8_t GetValue() const { return Value; }
};

class T_CVs {
public:
    T_CVs();
    T_CVs(const T_CVs&) = delete;
    T_CVs& operator=(const T_CVs&) = delete;

    T_CV Cv[1024];
    uint16_t Count = 1024;
    StringGrid* Grid = nullptr;

    // Installs the handler set of a decoder type (0: keeps the present set).
    void SetHandlersForType(uint8_t type);
    void SetBasicDescriptions();
    void SetDescriptions(uint8_t type);
    void SetDefaultValues(uint8_t type);
    void MarkProjectCVs(uint8_t type);
    // Applies (in-use byte, value byte) pairs to record indexes first..last (0-based).
    int LoadPairs(int first, int last, const uint8_t* pairs);
    // The transfer to and from the sound decoder over link. A decoder not linked yet is linked
    // with settings first.
    //
    // ReadAll: the decoder's CVs first.. (count of them, -1: up to Count) into the set; only CVs
    // the decoder's image holds are taken. The number of CVs taken, or -1.
    int ReadAll(PROG* link, const LinkSettings& settings, int first, int count);
    // WriteAll: the set into the decoder's CV image, once the decoder has accepted the values.
    // mode 1: every known CV; 2: the known CVs the project carries; 3: as 1, but the decoder
    // keeps its address (CV1, CV17, CV18, CV29 bit 5). CV6..CV8 are the decoder's own in every
    // mode and the set takes them. 0 written (and read back); -2 a value refused (its index,
    // CV number - 1, in *refusedIndex; nothing written); kBlankImage mode 3 found the decoder's
    // image erased, so there is no address to keep (nothing written); -1 any other failure (a
    // write that did not read back has given the decoder back the image it had).
    static constexpr int kBlankImage = -3;
    int WriteAll(PROG* link, const LinkSettings& settings, int* refusedIndex, int mode);
    // What the user is told of a value the decoder refused: the CV (index + 1) and the set's
    // value of it.
    QString RefusalText(int refusedIndex) const;

    // Shows a transfer's status text, added to the present one when append is set, and paints
    // it at once (the link holds the GUI thread). Unset: nothing is shown.
    static inline std::function<void(CVTransferStatus status, const QString& text, bool append)> ShowStatusView;

    // Writes the value cells (and the description) of CV number into the grid.
    void ShowRow(int number);
    // The handler-table row that serves CV number in the installed set, or null.
    const CVHandlerRow* HandlerRow(int number) const;

    // The handlers, one per form of the handler table (sound/main_form_cv_handlers.cpp).
    int16_t EditMirror(T_CV& cv, int16_t value);
    int16_t ComboMirror(T_CV& cv, int16_t value);
    int16_t CheckMirror(T_CV& cv, int16_t value);
    int16_t OutputMirror(T_CV& cv, int16_t value);
    int16_t TimePair(T_CV& cv, int16_t value);
    int16_t EffectLayout(T_CV& cv, int16_t value);
    int16_t Mapping(T_CV& cv, int16_t value);
    int16_t TableName(T_CV& cv, int16_t value);
    // The locomotive address and the configuration byte.
    int16_t ShortAddress(T_CV& cv, int16_t value);
    int16_t LongAddressHigh(T_CV& cv, int16_t value);
    int16_t LongAddressLow(T_CV& cv, int16_t value);
    int16_t Configuration(T_CV& cv, int16_t value);

private:
    void installRows(uint8_t set);

    const CVHandlerRow* rows_[1024] = {};
};
