// The main window's decoder-settings pages ("Настройка декодера", "Доп. настройки") and the
// sound-parameter controls: each control hands its value to the project CV it edits. The CV's
// change handler then clamps the value and shows what was stored, so a control never keeps a
// value the set does not hold; an edit whose value the CV refused shows the CV's own again.
#include "app/ui/main_form.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include "platform/convert.h"
#include "platform/ui/guard.h"
#include "platform/ui/widgets/check_list_box.h"
#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/vcl.h"
#include "session/session.h"
#include "sound/project_cv_set.h"
#include "sound/sound_project.h"
#include "sound/ui/cv_mirrors.h"

namespace {

// Edits that hold one CV each: the text as a number (def when it is none) goes to the CV, at
// most 255. A default of -1 is refused by the CV, so an empty edit of those rows changes
// nothing.
struct CVEdit {
    QLineEdit* TForm1::*edit;
    int cv;
    int def;
};

constexpr CVEdit kCVEdits[] = {
    {&TForm1::Acceleration_Edit, 3, 0},
    {&TForm1::Decceleration_Edit, 4, 0},
    {&TForm1::MaxSpeed_Edit, 5, 0},
    {&TForm1::CV_ConsistAddr_Edit, 19, 0},
    {&TForm1::CV_Volume_Edit, 31, 0},
    {&TForm1::CV_RND_MinTime_Edit, 32, 0},
    {&TForm1::CV_RND_MaxTime_Edit, 33, 0},
    {&TForm1::Kp_Slow_Edit, 38, -1},
    {&TForm1::Kd_Slow_Edit, 39, -1},
    {&TForm1::Ki_Slow_Edit, 40, -1},
    {&TForm1::Kp_Hi_Edit, 41, -1},
    {&TForm1::Kd_Hi_Edit, 42, -1},
    {&TForm1::Ki_Hi_Edit, 43, -1},
    {&TForm1::Meashure_EMF_Time_Edit, 44, -1},
    {&TForm1::Meashure_EMF_Time_Hi_Edit, 45, -1},
    {&TForm1::Inter_Meashure_Tite_Edit, 46, -1},
};
constexpr int kByteCap = 255;

// The combo boxes of key numbers, with their CV by decoder type (none, 1, 2); -1: no CV.
struct CVCombo {
    ComboBox* TForm1::*combo;
    int cv[3];
};

constexpr CVCombo kCVCombos[] = {
    {&TForm1::Shunting_ComboBox, {12, 12, 12}},
    {&TForm1::HalfSpeed_ComboBox, {13, 13, 13}},
    {&TForm1::STOP_ST_DisableKey_ComboBox, {-1, 14, 25}},
    {&TForm1::DRIVE_ST_DisableKey_ComboBox, {-1, 15, 26}},
    {&TForm1::HL_ST_DisableKey_ComboBox, {-1, 16, 27}},
};

// The two power-loss times: each a 16-bit value in a pair of CVs, high byte first.
struct TimeEdit {
    QLineEdit* TForm1::*edit;
    int highCV;
};

constexpr TimeEdit kTimeEdits[] = {
    {&TForm1::TIME_DCC_NO_VOLTAGE_TO_LIGHT_OFF_Edit, 54},
    {&TForm1::TIME_ANALOG_NO_VOLTAGE_TO_LIGHT_OFF_Edit, 56},
};
constexpr int kMaxTime = 65000;

constexpr int kMaxAddress = 9999;
constexpr int kMaxShortAddress = 127;
constexpr int kLongAddressBit = 0x20;   // CV29 bit 5

// The value stored, -1 when the CV refused it (or there is no such CV).
int setCV(T_CVs& cvs, int n, int value)
{
    return n >= 1 && n <= 1024 ? cvs.Cv[n - 1].SetValue(value) : -1;
}

// A value the CV refused leaves the edit showing the CV's own again, as its mirror shows it.
void showAgain(TForm1& form, Session& session, int n)
{
    if (n < 1 || n > 1024)
        return;
    const T_CV& cv = session.CVs().Cv[n - 1];
    ShowProjectCV(form, session, n, cv.Known ? cv.Value : -1);
}

// Hands an edit's value to CV n; a refused one is not left on show.
void storeEdit(TForm1& form, Session& session, int n, int value)
{
    if (setCV(session.CVs(), n, value) < 0)
        showAgain(form, session, n);
}

// The value of an edit: its number, def for text that is none, at most cap. A number too long
// for an int is still a large number, so it becomes the cap, never the default.
int editValue(const QLineEdit* e, int def, int cap)
{
    const int v = platform::StrToIntClampedDef(e->text(), def);
    return v > cap ? cap : v;
}

// The check-box groups are those of the CV mirrors, which already say which box shows which
// bit of which CV (CV29, CV30, CV50 and CV53). fn(mirror, box) for each box of each group.
template <class Fn>
void forEachCVCheckBox(const TForm1* form, Fn fn)
{
    for (const CVMirror* mirror : CheckBoxMirrors())
        for (const CVBitBox& b : mirror->boxes)
            fn(*mirror, form->*b.box);
}

} // namespace

void TForm1::CVEdit_Exit(QObject* Sender)
{
    for (const CVEdit& e : kCVEdits) {
        if (this->*e.edit == Sender) {
            storeEdit(*this, session_, e.cv, editValue(this->*e.edit, e.def, kByteCap));
            return;
        }
    }
    // A light-output parameter goes to the output whose tab is shown, and only to an output the
    // project's decoder type has: the tabs beyond them would reach unrelated CVs.
    for (int p = 0; p < EffectParamCount; ++p) {
        QLineEdit* e = OutputParamEdit(this, p);
        if (e && e == Sender) {
            const int n = OutputCV(p, FnTabIndex, session_.Project().DecoderVersion);
            if (n > 0)
                storeEdit(*this, session_, n, editValue(e, 0, kByteCap));
            return;
        }
    }
}

void TForm1::LocAddr_EditExit(QObject*)
{
    const int address = editValue(LocAddr_Edit, 3, kMaxAddress);
    if (address < 0) {
        // No address at all: no CV is touched, and the edit shows the address CV29 selects.
        showAgain(*this, session_, 29);
        return;
    }
    if (address == kMaxAddress)
        LocAddr_Edit->setText(QString::number(address));
    // The other bits of CV29 are kept; a CV29 not known yet counts as 0, never as its 255.
    T_CVs& cvs = session_.CVs();
    const T_CV& cv29 = cvs.Cv[28];
    const int config = cv29.Known ? cv29.GetValue() : 0;
    if (address > kMaxShortAddress) {
        setCV(cvs, 18, address % 256);
        setCV(cvs, 17, (address / 256) | 0xC0);
        setCV(cvs, 29, config | kLongAddressBit);
    } else {
        setCV(cvs, 1, address);
        setCV(cvs, 29, config & ~kLongAddressBit);
    }
}

void TForm1::TimeEdit_Exit(QObject* Sender)
{
    for (const TimeEdit& t : kTimeEdits) {
        if (this->*t.edit != Sender)
            continue;
        const int time = editValue(this->*t.edit, -1, kMaxTime);
        if (time >= 0) {
            setCV(session_.CVs(), t.highCV, time >> 8);
            setCV(session_.CVs(), t.highCV + 1, time & 0xFF);
        } else {
            showAgain(*this, session_, t.highCV);
        }
        return;
    }
}

void TForm1::CVCheckBox_MouseUp(QObject* Sender)
{
    const CVMirror* group = nullptr;
    forEachCVCheckBox(this, [&](const CVMirror& m, QCheckBox* box) {
        if (box == Sender)
            group = &m;
    });
    if (!group)
        return;
    // The whole CV is rebuilt from the group's boxes; bits without a box become 0.
    int value = 0;
    for (const CVBitBox& b : group->boxes)
        if ((this->*b.box)->isChecked())
            value |= 1 << b.bit;
    setCV(session_.CVs(), group->first, value);
}

void TForm1::EffectRadio_MouseUp(QObject*)
{
    const int n = OutputCV(-1, FnTabIndex, session_.Project().DecoderVersion);
    if (n < 0)
        return;
    // With no effect chosen there is nothing to send.
    for (int effect = 0; effect < EffectCount; ++effect) {
        if (QRadioButton* r = EffectRadio(this, effect); r && r->isChecked()) {
            setCV(session_.CVs(), n, effect);
            return;
        }
    }
}

void TForm1::CV100_CheckListBoxClickCheck(QObject* Sender)
{
    auto* list = qobject_cast<CheckListBox*>(Sender);
    if (!list || list->Tag() < 0 || list->Tag() > 45)
        return;
    int value = 0;
    for (int k = 0; k < 8; ++k)
        if (list->Checked(k))
            value |= 1 << k;
    setCV(session_.CVs(), 100 + list->Tag(), value);
}

void TForm1::CVComboBox_Change(QObject* Sender)
{
    const uint8_t decoderVersion = session_.Project().DecoderVersion;
    if (decoderVersion > 2)
        return;
    for (const CVCombo& c : kCVCombos) {
        ComboBox* combo = this->*c.combo;
        if (combo != Sender)
            continue;
        const int i = combo->ItemIndex();
        if (i >= 0 && c.cv[decoderVersion] > 0)
            setCV(session_.CVs(), c.cv[decoderVersion], i);
        return;
    }
}

void TForm1::connectSettingsHandlers()
{
    using platform::connectGuarded;
    for (const CVEdit& e : kCVEdits) {
        QLineEdit* edit = this->*e.edit;
        vcl::onExit(edit, [this, edit] { CVEdit_Exit(edit); });
    }
    for (int p = 0; p < EffectParamCount; ++p) {
        QLineEdit* edit = OutputParamEdit(this, p);
        vcl::onExit(edit, [this, edit] { CVEdit_Exit(edit); });
    }
    vcl::onExit(LocAddr_Edit, [this] { LocAddr_EditExit(LocAddr_Edit); });
    for (const TimeEdit& t : kTimeEdits) {
        QLineEdit* edit = this->*t.edit;
        // Named "DCC" and "Analog" by their labels; the line over them says what the numbers are.
        edit->setAccessibleDescription(PowerLoss_Label->text());
        vcl::onExit(edit, [this, edit] { TimeEdit_Exit(edit); });
    }
    // The boxes and radio buttons act on the user's click only, once it has changed their state
    // (keyboard included); the handlers show stored values through setChecked without a click.
    forEachCVCheckBox(this, [this](const CVMirror&, QCheckBox* box) {
        platform::connectGuarded(box, &QAbstractButton::clicked, this, [this, box] { CVCheckBox_MouseUp(box); });
    });
    for (int effect = 0; effect < EffectCount; ++effect) {
        QRadioButton* r = EffectRadio(this, effect);
        connectGuarded(r, &QAbstractButton::clicked, this, [this, r] { EffectRadio_MouseUp(r); });
    }
    // Every check list of the "Доп. настройки" page is a function mapping, its Tag the CV
    // number less 100.
    for (CheckListBox* list : Decoder2_Page->findChildren<CheckListBox*>())
        connectGuarded(list, &CheckListBox::OnClickCheck, this, [this, list] { CV100_CheckListBoxClickCheck(list); });
    for (const CVCombo& c : kCVCombos) {
        ComboBox* combo = this->*c.combo;
        connectGuarded(combo, &ComboBox::OnChange, this, [this, combo] { CVComboBox_Change(combo); });
    }
}
