#pragma once
// A decoder's CV list as the decoder forms and the service-mode list operations see it:
// T_BASIC_CV (one CV) and T_BASIC_CVs (CV1..CV3000), shown row by row in a form's string grid.
// The grid helpers are in decoders/ui/cvs_grid.h, the .cvs file operations in decoders/cvs_list_io.h.
//
// Grid layout shared by every CV form: column 0 "CV #", 1 "Dec", 2 "Hex", 3 "Bin",
// 4 "Описание"; row 0 is the header; rows 1..Count show the records First .. First + Count - 1
// (undefined ones inside the run keep a row with their number and empty value columns).
//
// Change hooks
//   A record may carry a hook, a method of the owning list bound to that list. SetValue hands
//   it the value asked for (16-bit, signed) before anything is stored, and it returns:
//     0..255      the value to store (it may clamp or recode the one asked for);
//     below 0     a refusal: nothing is stored;
//     above 255   also a refusal.
//   After a refusal the hook is called once more, with the stored value (or -1 when the record
//   is undefined), so that it puts its controls back; that result is not used. SetUndef calls
//   the hook with -1: it then blanks its controls. A hook keeps a form's controls in step with
//   its CV and may call SetValue on other records of the same list.
//   Controls write back only through SetValue, so a control always ends up showing the stored
//   value, wherever it came from: a control, the grid, a .cvs file or the decoder.
//
// Derived lists add no data and no virtual functions: their constructor builds the base list
// on the form's grid and installs hooks with SetHook, the list itself being the hook's object:
//
//   class T_QRM_CVs : public T_BASIC_CVs {
//   public:
//       explicit T_QRM_CVs(StringGrid* grid) : T_BASIC_CVs(grid)
//       {
//           SetHook(513, &T_QRM_CVs::OnCV513Change);
//           for (int n = 515; n <= 518; ++n)
//               SetHook(n, &T_QRM_CVs::OnOutputChange);
//       }
//       int16_t OnCV513Change(T_BASIC_CV& cv, int16_t value);   // returns the value to store
//       int16_t OnOutputChange(T_BASIC_CV& cv, int16_t value);
//   };
//
// A form owns its list through a pointer of the list's own type, creates it with new on its
// grid and, for an empty list, deletes it and creates a new one. A list is never copied: its
// hooks are bound to its address.
#include <QString>
#include <cstdint>
#include <functional>

class StringGrid;
struct T_BASIC_CV;

// A hook with its object bound: (record, value asked for; -1 on undefining) -> result.
using T_CVChangeHook = std::function<int16_t(T_BASIC_CV& cv, int16_t value)>;

struct T_BASIC_CV {
    uint8_t Value = 255;        // 255 when the CV has none
    int Number = -1;            // 1..3000 once a list holds the record
    uint8_t Defined = 0;        // 1 when the CV belongs to the decoder's list (it has a value)
    uint8_t Flag2 = 0;          // a second mark the file carries; only undefining clears it
    uint8_t ReadOnly = 0;       // the grid drops typed values; the list write skips it
    QString Description;        // free text, lines separated by CR LF
    StringGrid* Grid = nullptr; // the grid the record shows itself in (not owned)
    int Row = -1;               // its grid row, -1 for none
    T_CVChangeHook OnChange;    // empty when none

    // Stores value through the hook (see above); without a hook a value outside 0..255 is
    // refused. A value stored marks the record defined. The row is shown afterwards in every
    // case, so a refused value disappears from the grid. Returns the stored value, or a
    // negative number when the value was refused.
    int16_t SetValue(int value);
    uint8_t GetValue() const { return Value; }

    // Writes columns 1..3 (decimal, two hex digits, eight binary digits; empty when undefined)
    // and column 4 (the description's first line) of the record's row, when it has one.
    void ShowInGrid();

    // Forgets the value and both marks, lets the hook blank its controls, empties columns 1..3
    // of the row. The description stays.
    void SetUndef();
};

class T_BASIC_CVs {
public:
    static constexpr int kMaxCVs = 3000;

    // Builds the 3000 records numbered 1..3000 on the form's grid: grid Tag 1, RowCount 2, row 1
    // emptied and selected (without asking the form's OnSelectCell, whose list pointer is being
    // replaced). Without a grid it shows the programming error "T_BASIC_CVs::T_BASIC_CVs->
    // ERROR pSG==NULL".
    explicit T_BASIC_CVs(StringGrid* pSG);
    T_BASIC_CVs(const T_BASIC_CVs&) = delete;
    T_BASIC_CVs& operator=(const T_BASIC_CVs&) = delete;

    T_BASIC_CV Cv[kMaxCVs];     // record i is CV i + 1
    int16_t First = -1;         // index of the first defined record, -1 when none
    uint16_t Count = 0;         // records from the first to the last defined one, both included
    QString DecoderName;
    QString Manufacturer;
    QString Author;
    StringGrid* pSG = nullptr;  // the form's grid (not owned)

    // First and Count are brought up to date only here (and cleared by SetUndefAll): call it
    // after defining or undefining records whenever the run may have changed. Selects row 1
    // (asking the form's OnSelectCell, which takes a typed value first), numbers the rows of the
    // run and shows every record of it. An empty list shows one empty row. Returns 0.
    int ShowInGrid();

    // First -1, Count 0, the three texts empty, then SetUndef on every record in index order.
    void SetUndefAll();

    // Undefines the CVs a PTV2 decoder does not use: CV15-16, 22-28, 30-35, 47-49, 53-59,
    // 96-103, 130-149, 168-171 and everything from CV172 on. Returns 0.
    int SetUndefNonPTV2();

    // The record of CV number, or nullptr outside 1..3000.
    T_BASIC_CV* CV(int number);

protected:
    // Installs method of the derived list as the hook of CV number (1..3000).
    template <class List>
    void SetHook(int number, int16_t (List::*method)(T_BASIC_CV&, int16_t))
    {
        List* self = static_cast<List*>(this);
        if (T_BASIC_CV* cv = CV(number))
            cv->OnChange = [self, method](T_BASIC_CV& c, int16_t v) { return (self->*method)(c, v); };
    }
};
