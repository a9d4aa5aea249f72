// The main window's function-key map: the 46 key edits (drops of extra-sound panels, Delete),
// the start-sound key, and the light-output tabs of the decoder-settings page.
//
// A binding lives in the project's key map for second-generation projects and in a project CV
// for first-generation ones; without a project generation every change is refused with a box.
#include "app/ui/main_form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <iterator>

#include "platform/ui/accessibility.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/drag_manager.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/tag.h"
#include "platform/ui/widgets/vcl.h"
#include "session/session.h"
#include "sound/project_cv_set.h"
#include "sound/sound_project.h"
#include "sound/sound_table.h"
#include "sound/ui/cv_mirrors.h"

namespace {

constexpr int kVkDelete = 46;

// The extra-sound panels (tables 2..18) are the only tables a key may carry.
bool isExtraSoundPanel(const QObject* source)
{
    if (!source || vclClassName(source) != QLatin1String("TPanel"))
        return false;
    const int t = Tag(source);
    return t >= 2 && t <= 18;
}

// The key edits stand in a grid: a row per key ("F1".."F20", then "Стоим", "Едем", "Свет"), a
// column per direction. A label names one edit only, so each is named by its row and column.
void nameKeyEdits(TForm1& f)
{
    QLabel* const rows[] = {f.Key_F1_Label,  f.Key_F2_Label,  f.Key_F3_Label,  f.Key_F4_Label,  f.Key_F5_Label,
                            f.Key_F6_Label,  f.Key_F7_Label,  f.Key_F8_Label,  f.Key_F9_Label,  f.Key_F10_Label,
                            f.Key_F11_Label, f.Key_F12_Label, f.Key_F13_Label, f.Key_F14_Label, f.Key_F15_Label,
                            f.Key_F16_Label, f.Key_F17_Label, f.Key_F18_Label, f.Key_F19_Label, f.Key_F20_Label,
                            f.STOP_Key_Label, f.DRIVE_Key_Label, f.HL_Key_Label};
    constexpr int kKeys = 20;       // then the three states, under captions of their own
    constexpr int kLeftKeys = 10;   // F1..F10 stand in the group's left half, F11..F20 in its right
    for (int r = 0; r < int(std::size(rows)) && 2 * r + 1 < f.NumKeyEdits; ++r) {
        QLabel* const forward = r >= kKeys ? f.StateFwd_Label : r < kLeftKeys ? f.KeyFwd1_Label : f.KeyFwd11_Label;
        QLabel* const backward = r >= kKeys ? f.StateRev_Label : r < kLeftKeys ? f.KeyRev1_Label : f.KeyRev11_Label;
        platform::nameByRowAndColumn(f.KeyEdits[2 * r], rows[r], forward);
        platform::nameByRowAndColumn(f.KeyEdits[2 * r + 1], rows[r], backward);
    }
}

T_CV* projectCV(T_CVs& cvs, int n)
{
    if (n < 1 || n > 1024)
        return nullptr;
    return &cvs.Cv[n - 1];
}

bool cvHolds(T_CVs& cvs, int n, int value)
{
    const T_CV* cv = projectCV(cvs, n);
    return cv && cv->GetValue() == value;
}

void setCV(T_CVs& cvs, int n, int value)
{
    if (T_CV* cv = projectCV(cvs, n))
        cv->SetValue(value);
}

// Refreshes a CV's controls from the set: a known value is stored again (the set tells it),
// an unknown one has its controls blanked.
void refreshCV(TForm1& form, Session& session, int n)
{
    T_CV* cv = projectCV(session.CVs(), n);
    if (!cv)
        return;
    if (cv->Known)
        cv->SetValue(cv->GetValue());
    else if (cv->OnChange)
        ShowProjectCV(form, session, n, -1);
}

// The key index of a function-key edit, -1 for another control.
int keyIndexOf(const TForm1& form, const QObject* edit)
{
    for (int i = 0; i < form.NumKeyEdits && i < SoundProject::NumKeys; ++i)
        if (form.KeyEdits[i] == edit)
            return i;
    return -1;
}

// The light-output group of the decoder-settings page. The page's layout splits it into the
// effect group and the parameter group; the effect group carries the output's caption.
QGroupBox* outputGroup(TForm1* form)
{
    if (auto* g = form->findChild<QGroupBox*>(QStringLiteral("CV_FL1_GroupBox")))
        return g;
    return form->Effect_GroupBox;
}

void refuseGeneration(uint8_t decoderVersion)
{
    platform::dialogs::messageBox(
        QStringLiteral("Эта программа не может создавать проекты для декодеров\nверсии ") +
            QString::number(decoderVersion) + QStringLiteral(".xx.xx\""),
        QStringLiteral("Ошибка"));
}

} // namespace

// First-generation CV of a key edit: the six running-state edits hold CV 140..145, keys
// F1..F12 hold 154 + 2k forward and 155 + 2k reverse (F12: 178 / 179); F13..F20 have none.
int TForm1::KeyEditCV(const QString& componentName)
{
    if (session_.Project().DecoderVersion != 1)
        return -1;
    static const char* const kStates[6] = {"STOP_F_Edit", "STOP_R_Edit", "DRIVE_F_Edit",
                                           "DRIVE_R_Edit", "HL_F_Edit", "HL_R_Edit"};
    for (int i = 0; i < 6; ++i)
        if (componentName == QLatin1String(kStates[i]))
            return 140 + i;
    for (int k = 1; k <= 12; ++k) {
        const QString key = QStringLiteral("F") + QString::number(k);
        if (componentName == key + QStringLiteral("_F_Edit"))
            return 154 + 2 * k;
        if (componentName == key + QStringLiteral("_R_Edit"))
            return 155 + 2 * k;
    }
    return -1;
}

// Every function-key edit bound to table t shows the table's current name. Numbers outside
// 1..127 bind no table.
int TForm1::UpdateKeyEditsForTable(int t)
{
    if (t < 1 || t > 127)
        return -1;
    const SoundProject& project = session_.Project();
    for (int i = 0; i < NumKeyEdits && i < SoundProject::NumKeys; ++i)
        if (KeyEdits[i] && project.KeyTable(i) == t)
            KeyEdits[i]->setText(project.SoundTable[t].GetName());
    return 0;
}

int TForm1::StartKeyLocked(int t, int n)
{
    (void)t;
    return session_.Project().DecoderVersion == 1 && cvHolds(session_.CVs(), n, 1) ? -1 : 0;
}

void TForm1::F1_F_EditDragOver(QObject*, QObject* Source, int, int, bool& Accept)
{
    Accept = isExtraSoundPanel(Source);
}

void TForm1::F1_F_EditDragDrop(QObject* Sender, QObject* Source, int, int)
{
    auto* edit = qobject_cast<QLineEdit*>(Sender);
    if (!edit || vclClassName(edit) != QLatin1String("TEdit") || !isExtraSoundPanel(Source))
        return;
    SoundProject& project = session_.Project();
    const int table = Tag(Source);
    if (project.DecoderVersion == 1) {
        const int n = KeyEditCV(edit->objectName());
        if (n < 1 || StartKeyLocked(table, n) != 0)
            return;
        setCV(session_.CVs(), n, table);
    } else if (project.DecoderVersion == 2) {
        project.SetKeyTable(keyIndexOf(*this, edit), table);
        // The edit names the table as the dropped panel does.
        const auto* panel = qobject_cast<const Panel*>(Source);
        edit->setText(panel ? panel->Caption() : project.SoundTable[table].GetName());
    } else {
        refuseGeneration(project.DecoderVersion);
    }
}

void TForm1::F1_F_EditKeyDown(QObject* Sender, int& Key)
{
    if (Key != kVkDelete)
        return;
    auto* edit = qobject_cast<QLineEdit*>(Sender);
    if (!edit)
        return;
    SoundProject& project = session_.Project();
    if (project.DecoderVersion == 1) {
        const int n = KeyEditCV(edit->objectName());
        if (n >= 1 && !cvHolds(session_.CVs(), n, 1))
            setCV(session_.CVs(), n, 0);
    } else if (project.DecoderVersion == 2) {
        project.SetKeyTable(keyIndexOf(*this, edit), 0);
    } else {
        refuseGeneration(project.DecoderVersion);
    }
}

void TForm1::Start_Sound_ComboBoxChange(QObject*)
{
    const int i = Start_Sound_ComboBox->ItemIndex();
    if (i < 0)
        return;
    SoundProject& project = session_.Project();
    T_CVs& cvs = session_.CVs();
    if (project.DecoderVersion == 1) {
        for (int n = 140; n <= 179; ++n)
            if (cvHolds(cvs, n, 1))
                setCV(cvs, n, 0);
        setCV(cvs, 156 + 2 * i, 1);
        setCV(cvs, 157 + 2 * i, 1);
    } else if (project.DecoderVersion == 2) {
        for (int k = 0; k < SoundProject::NumKeys; ++k)
            if (project.KeyTable(k) == 1)
                project.SetKeyTable(k, 0);
        for (int k : {2 * i, 2 * i + 1})
            if (k < SoundProject::NumKeys)
                project.SetKeyTable(k, 1);
    } else {
        refuseGeneration(project.DecoderVersion);
    }
}

void TForm1::Fn_TabControlChange(QObject*)
{
    // An output edit being typed in commits through its exit handler when the focus moves.
    QGroupBox* group = outputGroup(this);
    group->setFocus(Qt::OtherFocusReason);
    const int t = Fn_TabControl->currentIndex();
    FnTabIndex = t;

    static const char* const kCaptions[6] = {"Выход \"Свет вперед\"", "Выход \"Свет назад\"",
                                             "Выход FL1", "Выход FL2", "Выход FL3", "Выход FL4"};
    const uint8_t decoderVersion = session_.Project().DecoderVersion;
    if (decoderVersion == 1) {
        if (t < 0 || t > 3)
            return;
        group->setTitle(QString::fromUtf8(kCaptions[t]));
        for (int n = 60 + 10 * t; n <= 68 + 10 * t; ++n)
            refreshCV(*this, session_, n);
    } else if (decoderVersion == 2) {
        if (t < 0 || t > 5)
            return;
        group->setTitle(QString::fromUtf8(kCaptions[t]));
        for (int base : {60, 70, 80, 90, 150, 160, 170, 180, 190})
            refreshCV(*this, session_, base + t);
    }
}

void TForm1::connectKeyMapHandlers()
{
    using platform::connectGuarded;
    nameKeyEdits(*this);
    for (int i = 0; i < NumKeyEdits && i < 100; ++i) {
        QLineEdit* e = KeyEdits[i];
        if (!e)
            continue;
        DragManager::setTarget(
            e,
            [this, e](QObject* source, int x, int y, bool& accept) { F1_F_EditDragOver(e, source, x, y, accept); },
            [this, e](QObject* source, int x, int y) { F1_F_EditDragDrop(e, source, x, y); });
        vcl::onKeyDown(e, [this, e](int& key) { F1_F_EditKeyDown(e, key); });
    }
    connectGuarded(Start_Sound_ComboBox, &ComboBox::OnChange, this,
                   [this] { Start_Sound_ComboBoxChange(Start_Sound_ComboBox); });
    // The group takes the focus on a tab change so that the output edits commit on exit.
    outputGroup(this)->setFocusPolicy(Qt::ClickFocus);
    // Only the user changes the tab (the program sets it once, to the tab already shown).
    connectGuarded(Fn_TabControl, &QTabBar::currentChanged, this, [this] { Fn_TabControlChange(Fn_TabControl); });
}
