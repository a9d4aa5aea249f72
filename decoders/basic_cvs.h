#pragma once
// A decoder's CV list as the decoder forms and the service-mode list operations see it:
// T_BASIC_CV (one CV) and T_BASIC_CVs (CV1..CV3000). The list knows which run of CVs a view
// shows row by row; it shows nothing itself but says what changed through its signals, and
// a form's grid adapter (decoders/ui/cvs_grid.h) puts that into the grid. The .cvs file
// operations are in decoders/cvs_list_io.h. The list is read from and written to a decoder in
// service mode through a Programmer (ReadCVList, WriteCVList).
//
// The rows a view shows: row 0 is the header; rows 1..Count show the records First ..
// First + Count - 1 (undefined ones inside the run keep a row with their number and empty
// value columns); each row shows a CV's number, its value in decimal, hex and binary, and the
// first line of its description.
//
// Change hooks
//   A record may carry a hook, a method of the owning list bound to that list. SetValue hands
//   it the value asked for (16-bit, signed) before anything is stored, and it returns:
//     0..255      the value to store (it may clamp or recode the one asked for);
//     below 0     a refusal: nothing is stored;
//     above 255   also a refusal.
//   After a refusal the hook is called once more, with the stored value (or -1 when the record
//   is undefined), so that what it shows is put back; that result is not used. SetUndef calls
//   the hook with -1: what it shows then goes blank. A hook holds its CV to the decoder's
//   rules, says through the derived list's signals what a form's controls should show, and
//   may call SetValue on other records of the same list.
//   Controls write back only through SetValue, so a control always ends up showing the stored
//   value, wherever it came from: a control, the grid, a .cvs file or the decoder.
//
// A derived list's constructor installs its hooks with SetHook, the list itself being the
// hook's object; the list adds the signals its hooks emit:
//
//   class T_QRM_CVs : public T_BASIC_CVs {
//       Q_OBJECT
//   public:
//       T_QRM_CVs()
//       {
//           SetHook(513, &T_QRM_CVs::OnCV513Change);
//           for (int n = 515; n <= 518; ++n)
//               SetHook(n, &T_QRM_CVs::OnOutputChange);
//       }
//       int16_t OnCV513Change(T_BASIC_CV& cv, int16_t value);   // returns the value to store
//       int16_t OnOutputChange(T_BASIC_CV& cv, int16_t value);
//   signals:
//       void outputChanged(int output, int value);
//   };
//
// The session owns one list per decoder form, for the program's whole run; a form shows it
// and starts it over (Reset) for a new, empty list. A list is never copied: its hooks are
// bound to its address.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

#include "link/programmer.h"

class T_BASIC_CVs;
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
    int Row = -1;               // its row in the list's view, -1 for none
    T_CVChangeHook OnChange;    // empty when none
    T_BASIC_CVs* List = nullptr;   // the list that holds the record, which tells its view

    // Stores value through the hook (see above); without a hook a value outside 0..255 is
    // refused. A value stored marks the record defined. The row is shown afterwards in every
    // case, so a refused value disappears from the grid. Returns the stored value, or a
    // negative number when the value was refused.
    int16_t SetValue(int value);
    uint8_t GetValue() const { return Value; }

    // Has the record's row, when it has one, show it again (T_BASIC_CVs::cvChanged): its value
    // (empty when undefined) and its description's first line.
    void ShowInGrid();

    // Forgets the value and both marks, lets the hook blank what it shows, has the row's value
    // columns emptied (T_BASIC_CVs::cvUndefined). The description stays.
    void SetUndef();
};

class T_BASIC_CVs : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxCVs = 3000;

    // The 3000 records numbered 1..3000, none defined.
    T_BASIC_CVs();
    T_BASIC_CVs(const T_BASIC_CVs&) = delete;
    T_BASIC_CVs& operator=(const T_BASIC_CVs&) = delete;

    T_BASIC_CV Cv[kMaxCVs];     // record i is CV i + 1
    int16_t First = -1;         // index of the first defined record, -1 when none
    uint16_t Count = 0;         // records from the first to the last defined one, both included
    QString DecoderName;
    QString Manufacturer;
    QString Author;

    // A new, empty list in place of this one: every record without value, marks, description
    // and row (its hook stays), First -1, Count 0, the three texts empty. Then listReset, so
    // that the view starts over; nothing is asked of the hooks.
    void Reset();

    // First and Count are brought up to date only here (and cleared by SetUndefAll): call it
    // after defining or undefining records whenever the run may have changed. Says
    // aboutToLayOut first (the view selects row 1, taking a value typed there), then numbers
    // the rows of the run and says laidOut. Returns 0.
    int ShowInGrid();

    // First -1, Count 0, the three texts empty, then SetUndef on every record in index order.
    void SetUndefAll();

    // Undefines the CVs a PTV2 decoder does not use: CV15-16, 22-28, 30-35, 47-49, 53-59,
    // 96-103, 130-149, 168-171 and everything from CV172 on. Returns 0.
    int SetUndefNonPTV2();

    // The record of CV number, or nullptr outside 1..3000.
    T_BASIC_CV* CV(int number);

    // ---- the list and a decoder on the programming track, in service mode through programmer
    // (decoders/basic_cvs_service_mode.cpp). Both leave the station off and the programmer at
    // 57600 baud, tell their progress in status (may be unset) and hold the port for the whole
    // list. A list with a defined CV above 1024, which service mode cannot address, is refused
    // before any traffic, status naming that CV.
    //
    // Reads every defined CV, in order and without a reset packet between them, each stored
    // through SetValue ("читаем CV#n"): the number read, or -1; values read before a failure
    // stay.
    int ReadCVList(Programmer& programmer, const Programmer::ListStatus& status);
    // Writes every defined CV but the read-only ones ("пишем CV#n=v"), each stored again once
    // written, so that its hook and its row show what the decoder now holds. A CV the decoder
    // does not acknowledge ends the list, its "Ошибка записи CV#n=v" painted and held for a
    // second. The number written, or -1.
    int WriteCVList(Programmer& programmer, const Programmer::ListStatus& status);
    // The first defined CV that service mode cannot address, or 0.
    int FirstBeyondServiceMode() const;

signals:
    // A record with a row is to be shown again: its value columns (empty while it is
    // undefined) and its description's first line.
    void cvChanged(const T_BASIC_CV& cv);
    // A record with a row was undefined: its value columns go empty, the description stays.
    void cvUndefined(const T_BASIC_CV& cv);
    // The rows are about to be laid out again. The view selects row 1 now, asking the form
    // first as a user's move does: a value typed into the row selected last is taken then and
    // may define a CV, so this comes before the run is worked out.
    void aboutToLayOut();
    // The rows were laid out: Count rows from First, each record of the run with its Row set
    // (the others -1), or one empty row while Count is 0. The view shows every row again.
    void laidOut();
    // Reset made this a new, empty list: the view starts over with one empty row 1, selected
    // without asking the form anything (the form's handlers must not take what the grid held
    // into the new list).
    void listReset();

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
