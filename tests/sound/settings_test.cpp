// The decoder-settings pages and the CV grid: what each control hands to the project CV set,
// checked against the whole set (exactly the listed CVs change), and what the page then shows.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/ui/main_form.h"
#include "platform/ui/widgets/check_list_box.h"
#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/tag.h"
#include "platform/ui/widgets/vcl.h"
#include "sound/cv_handlers.h"
#include "sound/project_cv_set.h"
#include "sound/sound_project.h"
#include "sound/ui/cv_mirrors.h"
#include "support/accessible_toggles.h"
#include "support/main_window_fixture.h"
#include "widgets/widget_test_util.h"

namespace {

struct CVState {
    uint8_t known;
    uint8_t value;
    bool operator==(const CVState&) const = default;
};

std::vector<CVState> snapshot(const T_CVs& cvs)
{
    std::vector<CVState> s;
    for (const T_CV& cv : cvs.Cv)
        s.push_back({cv.Known, cv.Value});
    return s;
}

class SettingsTest : public testsupport::ProjectWindowTest {
protected:

    // A fresh CV set as the program has it for a decoder type (0: no project, basic handlers).
    void freshSet(uint8_t type)
    {
        T_CVs& cvs = session().CVs();
        cvs.Count = 200;
        session().Project().DecoderVersion = type;
        cvs.SetHandlersForType(type);
        // Blank the grid rows and the controls the set before left filled.
        for (T_CV& c : cvs.Cv) {
            c.Description.clear();
            c.Reset();
        }
    }
    T_CV& cv(int n) { return session().CVs().Cv[n - 1]; }

    // act changes exactly these CVs of the set (CV -> value), and nothing else.
    void expectOnly(const std::function<void()>& act, const std::vector<std::pair<int, int>>& changed)
    {
        std::vector<CVState> expected = snapshot(session().CVs());
        for (const auto& [n, v] : changed)
            expected[size_t(n - 1)] = {1, uint8_t(v)};
        act();
        const std::vector<CVState> after = snapshot(session().CVs());
        for (int n = 1; n <= 1024; ++n)
            EXPECT_EQ(after[size_t(n - 1)], expected[size_t(n - 1)]) << "CV" << n;
    }

    // Typing into an edit and leaving it.
    static void leave(QLineEdit* e, const char* text)
    {
        e->setText(QString::fromUtf8(text));
        if (e == Form1->LocAddr_Edit)
            Form1->LocAddr_EditExit(e);
        else if (e == Form1->TIME_DCC_NO_VOLTAGE_TO_LIGHT_OFF_Edit || e == Form1->TIME_ANALOG_NO_VOLTAGE_TO_LIGHT_OFF_Edit)
            Form1->TimeEdit_Exit(e);
        else
            Form1->CVEdit_Exit(e);
    }
    // The user leaves exactly these boxes of the clicked one's group checked.
    static void clickBoxes(std::vector<QCheckBox*> checked, QCheckBox* clicked)
    {
        for (QCheckBox* b : {Form1->CV29_Dir_CheckBox, Form1->CV29_Speed_step_CheckBox, Form1->CV29_Analog_CheckBox,
                             Form1->CV29_Railcom_CheckBox, Form1->CV29_Long_Addr_CheckBox, Form1->CV30_Bit0_CheckBox,
                             Form1->CV30_Bit1_CheckBox, Form1->CV30_Bit2_CheckBox, Form1->CV30_Bit7_CheckBox,
                             Form1->CV50_Bit0_CheckBox, Form1->CV50_Bit1_CheckBox, Form1->CV50_Bit2_CheckBox,
                             Form1->CV53_bit0_CheckBox, Form1->CV53_bit7_CheckBox})
            vcl::setChecked(b, std::find(checked.begin(), checked.end(), b) != checked.end());
        Form1->CVCheckBox_MouseUp(clicked);
    }
    static void chooseEffect(QRadioButton* r)
    {
        vcl::setChecked(r, true);
        Form1->EffectRadio_MouseUp(r);
    }
    static void checkItems(CheckListBox* list, std::vector<int> items)
    {
        for (int k = 0; k < 8; ++k)
            list->setChecked(k, std::find(items.begin(), items.end(), k) != items.end());
        Form1->CV100_CheckListBoxClickCheck(list);
    }
    static void choose(ComboBox* combo, int item)
    {
        combo->setItemIndex(item);
        Form1->CVComboBox_Change(combo);
    }
};

struct HandlerCase {
    const char* what;
    uint8_t type;
    int tab;
    std::vector<std::pair<int, int>> before;   // CVs set first
    std::function<void()> act;
    std::vector<std::pair<int, int>> changed;  // the only CVs that change, and their values
    QLineEdit* shownIn = nullptr;              // an edit that then shows...
    const char* shows = nullptr;               // ...this text
};

TEST_F(SettingsTest, EachControlSetsExactlyItsCVs)
{
    TForm1* f = Form1;
    const HandlerCase cases[] = {
        // The locomotive address: short, long, capped, default, invalid; CV29 keeps its other bits.
        {"short address", 2, 0, {{29, 0x26}}, [f] { leave(f->LocAddr_Edit, "3"); }, {{1, 3}, {29, 0x06}},
         f->LocAddr_Edit, "3"},
        {"long address", 2, 0, {{29, 0x06}}, [f] { leave(f->LocAddr_Edit, "1000"); },
         {{17, 195}, {18, 232}, {29, 0x26}}, f->LocAddr_Edit, "1000"},
        {"address above 9999", 2, 0, {{29, 0x06}}, [f] { leave(f->LocAddr_Edit, "12000"); },
         {{17, 231}, {18, 15}, {29, 0x26}}, f->LocAddr_Edit, "9999"},
        {"empty address is 3", 2, 0, {{29, 0x06}}, [f] { leave(f->LocAddr_Edit, ""); }, {{1, 3}}, f->LocAddr_Edit, "3"},
        {"negative address", 2, 0, {{29, 0x06}, {1, 5}}, [f] { leave(f->LocAddr_Edit, "-5"); }, {}, f->LocAddr_Edit, "5"},
        {"negative long address", 2, 0, {{17, 195}, {18, 232}, {29, 0x26}}, [f] { leave(f->LocAddr_Edit, "-1"); }, {},
         f->LocAddr_Edit, "1000"},
        // A number too long for an int is a large address, never the default 3.
        {"address of eleven digits after a long one", 2, 0, {{17, 195}, {18, 232}, {29, 0x26}},
         [f] { leave(f->LocAddr_Edit, "99999999999"); }, {{17, 231}, {18, 15}}, f->LocAddr_Edit, "9999"},
        {"address of eleven digits after a short one", 2, 0, {{1, 3}, {29, 0x06}},
         [f] { leave(f->LocAddr_Edit, "99999999999"); }, {{17, 231}, {18, 15}, {29, 0x26}}, f->LocAddr_Edit, "9999"},
        {"negative address of eleven digits", 2, 0, {{17, 195}, {18, 232}, {29, 0x26}},
         [f] { leave(f->LocAddr_Edit, "-99999999999"); }, {}, f->LocAddr_Edit, "1000"},
        {"long address, CV29 unknown", 2, 0, {}, [f] { leave(f->LocAddr_Edit, "1000"); },
         {{17, 195}, {18, 232}, {29, 0x20}}},
        {"short address, CV29 unknown", 2, 0, {}, [f] { leave(f->LocAddr_Edit, "5"); }, {{1, 5}, {29, 0x00}}},
        // Plain edits: default, cap, handler bounds.
        {"empty acceleration is 0, stored as 1", 2, 0, {}, [f] { leave(f->Acceleration_Edit, ""); }, {{3, 1}},
         f->Acceleration_Edit, "1"},
        {"acceleration capped", 1, 0, {}, [f] { leave(f->Acceleration_Edit, "300"); }, {{3, 255}}},
        {"maximum speed bound", 1, 0, {}, [f] { leave(f->MaxSpeed_Edit, "10"); }, {{5, 16}}, f->MaxSpeed_Edit, "16"},
        {"consist address", 1, 0, {}, [f] { leave(f->CV_ConsistAddr_Edit, "200"); }, {{19, 127}}},
        {"volume", 2, 0, {}, [f] { leave(f->CV_Volume_Edit, "abc"); }, {{31, 30}}},
        {"empty Kp changes nothing", 2, 0, {{38, 4}}, [f] { leave(f->Kp_Slow_Edit, ""); }, {}, f->Kp_Slow_Edit, "4"},
        {"Kp of no number, CV38 unknown", 2, 0, {}, [f] { leave(f->Kp_Slow_Edit, "x"); }, {}, f->Kp_Slow_Edit, "?"},
        {"Ki high", 2, 0, {}, [f] { leave(f->Ki_Hi_Edit, "17"); }, {{43, 17}}},
        // Power-loss times.
        {"DCC time capped", 2, 0, {}, [f] { leave(f->TIME_DCC_NO_VOLTAGE_TO_LIGHT_OFF_Edit, "70000"); },
         {{54, 253}, {55, 232}}, f->TIME_DCC_NO_VOLTAGE_TO_LIGHT_OFF_Edit, "65000"},
        {"analog time", 2, 0, {}, [f] { leave(f->TIME_ANALOG_NO_VOLTAGE_TO_LIGHT_OFF_Edit, "300"); },
         {{56, 1}, {57, 44}}, f->TIME_ANALOG_NO_VOLTAGE_TO_LIGHT_OFF_Edit, "300"},
        {"time of eleven digits is the largest", 2, 0, {{54, 1}, {55, 44}},
         [f] { leave(f->TIME_DCC_NO_VOLTAGE_TO_LIGHT_OFF_Edit, "99999999999"); }, {{54, 253}, {55, 232}},
         f->TIME_DCC_NO_VOLTAGE_TO_LIGHT_OFF_Edit, "65000"},
        {"empty time", 2, 0, {}, [f] { leave(f->TIME_DCC_NO_VOLTAGE_TO_LIGHT_OFF_Edit, ""); }, {},
         f->TIME_DCC_NO_VOLTAGE_TO_LIGHT_OFF_Edit, "?"},
        {"negative time", 2, 0, {{56, 1}, {57, 44}}, [f] { leave(f->TIME_ANALOG_NO_VOLTAGE_TO_LIGHT_OFF_Edit, "-3"); }, {},
         f->TIME_ANALOG_NO_VOLTAGE_TO_LIGHT_OFF_Edit, "300"},
        // Check boxes rebuild the whole CV.
        {"only the long-address box", 2, 0, {{29, 0x80}},
         [f] { clickBoxes({f->CV29_Long_Addr_CheckBox}, f->CV29_Long_Addr_CheckBox); }, {{29, 32}}},
        {"CV30 bits 0 and 7", 1, 0, {}, [f] { clickBoxes({f->CV30_Bit0_CheckBox, f->CV30_Bit7_CheckBox}, f->CV30_Bit0_CheckBox); },
         {{30, 129}}},
        {"CV50 bit 1", 2, 0, {{50, 7}}, [f] { clickBoxes({f->CV50_Bit1_CheckBox}, f->CV50_Bit2_CheckBox); }, {{50, 2}}},
        {"CV53 bit 7", 2, 0, {}, [f] { clickBoxes({f->CV53_bit7_CheckBox}, f->CV53_bit7_CheckBox); }, {{53, 128}}},
        // Function mapping.
        {"CV106 items 0 and 3", 2, 0, {}, [f] { checkItems(f->CV106_CheckListBox, {0, 3}); }, {{106, 9}}},
        {"CV100 item 7", 2, 0, {}, [f] { checkItems(f->CV100_CheckListBox, {7}); }, {{100, 128}}},
        // Combo boxes.
        {"shunting key", 1, 0, {}, [f] { choose(f->Shunting_ComboBox, 3); }, {{12, 3}}},
        {"half-speed key without a project", 0, 0, {}, [f] { choose(f->HalfSpeed_ComboBox, 20); }, {{13, 20}}},
        {"Stop disable key, type 1", 1, 0, {}, [f] { choose(f->STOP_ST_DisableKey_ComboBox, 2); }, {{14, 2}}},
        {"Light disable key, type 2", 2, 0, {}, [f] { choose(f->HL_ST_DisableKey_ComboBox, 5); }, {{27, 5}}},
        {"disable key without a project", 0, 0, {}, [f] { choose(f->DRIVE_ST_DisableKey_ComboBox, 2); }, {}},
        {"no item chosen", 1, 0, {{12, 4}}, [f] { choose(f->Shunting_ComboBox, -1); }, {}},
        // Light outputs: the tab's output, and only outputs the type has.
        {"type 1 effect speed, tab 0", 1, 0, {}, [f] { leave(f->Speed_Edit, "200"); }, {{63, 64}}, f->Speed_Edit, "64"},
        {"type 1 effect speed of eleven digits", 1, 0, {{63, 5}}, [f] { leave(f->Speed_Edit, "99999999999"); }, {{63, 64}},
         f->Speed_Edit, "64"},
        {"type 1 speed dependence, tab 3", 1, 3, {}, [f] { leave(f->STEAM_FROM_SPEED_Edit, "77"); }, {{98, 77}}},
        {"type 2 OFF, tab 1", 2, 1, {}, [f] { leave(f->OFF_Edit, "0"); }, {{161, 1}}, f->OFF_Edit, "1"},
        {"type 2 maximum brightness, tab 5", 2, 5, {}, [f] { leave(f->MAX_FREQ_Edit, "50"); }, {{75, 50}}},
        {"type 1 tab 4", 1, 4, {}, [f] { leave(f->MAX_FREQ_Edit, "50"); }, {}},
        {"type 1 tab 6", 1, 6, {}, [f] { leave(f->MARS_Edit, "50"); }, {}},
        {"type 2 tab 6", 2, 6, {}, [f] { leave(f->ON_Edit, "50"); }, {}},
        {"output without a project", 0, 0, {}, [f] { leave(f->Speed_Edit, "5"); }, {}},
        {"type 1 effect, tab 2", 1, 2, {}, [f] { chooseEffect(f->EFFECT_mars_RadioButton); }, {{80, 4}}},
        {"type 2 effect, tab 5", 2, 5, {}, [f] { chooseEffect(f->EFFECT_steam_RadioButton); }, {{65, 6}}},
        {"type 1 effect, tab 4", 1, 4, {}, [f] { chooseEffect(f->EFFECT_gyra_RadioButton); }, {}},
        {"no effect checked", 2, 0, {},
         [f] {
             for (int e = 0; e < EffectCount; ++e) {
                 QRadioButton* r = EffectRadio(f, e);
                 r->setAutoExclusive(false);
                 r->setChecked(false);
                 r->setAutoExclusive(true);
             }
             f->EffectRadio_MouseUp(f->EFFECT_Contineus_RadioButton);
         },
         {}},
    };
    for (const HandlerCase& c : cases) {
        SCOPED_TRACE(c.what);
        freshSet(c.type);
        Form1->FnTabIndex = c.tab;
        for (const auto& [n, v] : c.before)
            cv(n).SetValue(v);
        expectOnly(c.act, c.changed);
        if (c.shownIn) {
            EXPECT_EQ(c.shownIn->text(), QString::fromUtf8(c.shows));
        }
    }
}

// A screen reader's "toggle" on every configuration box and effect radio button stores what it
// shows, as a click does: the pages drawn again from the set show the same marks.
TEST_F(SettingsTest, ScreenReaderTogglesStoreWhatThePagesShow)
{
    freshSet(2);
    T_CVs& cvs = session().CVs();
    const int clicked = testsupport::expectTogglesStore({Form1->Decoder_Page, Form1->Decoder2_Page, Form1->CV30_GroupBox}, [&cvs] {
        for (T_CV& c : cvs.Cv)
            if (c.Known)
                c.SetValue(c.Value);
    });
    EXPECT_EQ(clicked, 5 + 3 + 10 + 2 + 4);   // CV29, CV50, the effects, CV53, CV30
}

// The whole tables: every control of the pages against the CV it must reach, each with a value
// of its own, so that two swapped controls or a wrong CV number show.

// Each one-CV edit: a typed value, the default of an empty edit, a negative value (refused:
// the edit shows the CV's value again) and the cap.
TEST_F(SettingsTest, EveryEditReachesItsOwnCV)
{
    struct Row {
        QLineEdit* TForm1::*edit;
        int cv;
        int empty;    // what an empty edit stores; -1: refused
        int capped;   // what "300" stores, and a number too long for an int
    };
    const Row rows[] = {
        {&TForm1::Acceleration_Edit, 3, 1, 255},          {&TForm1::Decceleration_Edit, 4, 1, 255},
        {&TForm1::MaxSpeed_Edit, 5, 16, 255},             {&TForm1::CV_ConsistAddr_Edit, 19, 0, 127},
        {&TForm1::CV_Volume_Edit, 31, 30, 255},           {&TForm1::CV_RND_MinTime_Edit, 32, 1, 255},
        {&TForm1::CV_RND_MaxTime_Edit, 33, 1, 255},       {&TForm1::Kp_Slow_Edit, 38, -1, 255},
        {&TForm1::Kd_Slow_Edit, 39, -1, 255},             {&TForm1::Ki_Slow_Edit, 40, -1, 255},
        {&TForm1::Kp_Hi_Edit, 41, -1, 255},               {&TForm1::Kd_Hi_Edit, 42, -1, 255},
        {&TForm1::Ki_Hi_Edit, 43, -1, 255},               {&TForm1::Meashure_EMF_Time_Edit, 44, -1, 255},
        {&TForm1::Meashure_EMF_Time_Hi_Edit, 45, -1, 255}, {&TForm1::Inter_Meashure_Tite_Edit, 46, -1, 255},
    };
    constexpr int kBefore = 77;
    for (const Row& r : rows) {
        QLineEdit* e = Form1->*r.edit;
        const QByteArray own = QByteArray::number(r.cv + 20);
        const std::pair<const char*, int> inputs[] = {{own.constData(), r.cv + 20}, {"", r.empty}, {"-5", -1}, {"300", r.capped},
                                                      {"99999999999", r.capped}};
        for (const auto& [text, stored] : inputs) {
            SCOPED_TRACE(e->objectName().toStdString() + " \"" + text + "\"");
            freshSet(2);
            cv(r.cv).SetValue(kBefore);
            expectOnly([&] { leave(e, text); }, stored < 0 ? std::vector<std::pair<int, int>>{}
                                                           : std::vector<std::pair<int, int>>{{r.cv, stored}});
            EXPECT_EQ(e->text(), QString::number(stored < 0 ? kBefore : stored));
        }
    }
}

// The eight light-output edits reach the selected output's CV of the project's type; a refused
// value leaves the output's value on show.
TEST_F(SettingsTest, EveryLightOutputEditReachesTheSelectedOutputsCV)
{
    struct Output {
        uint8_t type;
        int tab;
        int cvs[EffectParamCount];   // the CV of each parameter row, in the page's order
    };
    const Output outputs[] = {
        {1, 2, {81, 82, 83, 84, 85, 86, 87, 88}},
        {2, 3, {73, 83, 93, 153, 163, 173, 183, 193}},
    };
    constexpr int kBefore = 50;
    for (const Output& o : outputs) {
        for (int p = 0; p < EffectParamCount; ++p) {
            QLineEdit* e = OutputParamEdit(Form1, p);
            SCOPED_TRACE(e->objectName().toStdString() + " type " + std::to_string(o.type));
            freshSet(o.type);
            Form1->FnTabIndex = o.tab;
            cv(o.cvs[p]).SetValue(kBefore);
            expectOnly([&] { leave(e, std::to_string(40 + p).c_str()); }, {{o.cvs[p], 40 + p}});
            EXPECT_EQ(e->text(), QString::number(40 + p));
            expectOnly([&] { leave(e, "-5"); }, {});
            EXPECT_EQ(e->text(), QString::number(40 + p));
        }
    }
}

TEST_F(SettingsTest, EveryComboReachesItsCVInEachType)
{
    struct Row {
        ComboBox* TForm1::*combo;
        int cv[3];   // without a project, type 1, type 2; 0: none
    };
    const Row rows[] = {
        {&TForm1::Shunting_ComboBox, {12, 12, 12}},
        {&TForm1::HalfSpeed_ComboBox, {13, 13, 13}},
        {&TForm1::STOP_ST_DisableKey_ComboBox, {0, 14, 25}},
        {&TForm1::DRIVE_ST_DisableKey_ComboBox, {0, 15, 26}},
        {&TForm1::HL_ST_DisableKey_ComboBox, {0, 16, 27}},
    };
    for (const Row& r : rows) {
        for (uint8_t type : {0, 1, 2}) {
            ComboBox* combo = Form1->*r.combo;
            SCOPED_TRACE(combo->objectName().toStdString() + " type " + std::to_string(type));
            freshSet(type);
            const int n = r.cv[type];
            expectOnly([&] { choose(combo, 7); }, n ? std::vector<std::pair<int, int>>{{n, 7}} : std::vector<std::pair<int, int>>{});
        }
    }
}

// Each box alone: its bit, and no bit it does not show (bit 6 has a box in no group).
TEST_F(SettingsTest, EveryBoxSetsItsBitOfItsCV)
{
    struct Row {
        QCheckBox* TForm1::*box;
        int cv;
        int bit;
    };
    const Row rows[] = {
        {&TForm1::CV29_Dir_CheckBox, 29, 0},    {&TForm1::CV29_Speed_step_CheckBox, 29, 1},
        {&TForm1::CV29_Analog_CheckBox, 29, 2}, {&TForm1::CV29_Railcom_CheckBox, 29, 3},
        {&TForm1::CV29_Long_Addr_CheckBox, 29, 5}, {&TForm1::CV30_Bit0_CheckBox, 30, 0},
        {&TForm1::CV30_Bit1_CheckBox, 30, 1},   {&TForm1::CV30_Bit2_CheckBox, 30, 2},
        {&TForm1::CV30_Bit7_CheckBox, 30, 7},   {&TForm1::CV50_Bit0_CheckBox, 50, 0},
        {&TForm1::CV50_Bit1_CheckBox, 50, 1},   {&TForm1::CV50_Bit2_CheckBox, 50, 2},
        {&TForm1::CV53_bit0_CheckBox, 53, 0},   {&TForm1::CV53_bit7_CheckBox, 53, 7},
    };
    for (const Row& r : rows) {
        QCheckBox* box = Form1->*r.box;
        SCOPED_TRACE(box->objectName().toStdString());
        freshSet(2);
        cv(r.cv).SetValue(0x40);
        expectOnly([&] { clickBoxes({box}, box); }, {{r.cv, 1 << r.bit}});
        EXPECT_TRUE(box->isChecked());
    }
}

TEST_F(SettingsTest, EveryEffectIsItsNumberOnTheSelectedOutput)
{
    QRadioButton* TForm1::*const radios[EffectCount] = {
        &TForm1::EFFECT_Contineus_RadioButton, &TForm1::EFFECT_brightness_RadioButton,
        &TForm1::EFFECT_gyra_RadioButton,      &TForm1::EFFECT_flashing_RadioButton,
        &TForm1::EFFECT_mars_RadioButton,      &TForm1::EFFECT_soft_RadioButton,
        &TForm1::EFFECT_steam_RadioButton,     &TForm1::EFFECT_coupler_RadioButton,
        &TForm1::EFFECT_coupler1_RadioButton,  &TForm1::EFFECT_coupler2_RadioButton,
    };
    const struct {
        uint8_t type;
        int tab;
        int cv;
    } outputs[] = {{1, 1, 70}, {2, 4, 64}};
    for (const auto& o : outputs) {
        for (int effect = 0; effect < EffectCount; ++effect) {
            QRadioButton* r = Form1->*radios[effect];
            SCOPED_TRACE(r->objectName().toStdString() + " type " + std::to_string(o.type));
            freshSet(o.type);
            Form1->FnTabIndex = o.tab;
            cv(o.cv).SetValue(effect == 0 ? 1 : 0);
            expectOnly([&] { chooseEffect(r); }, {{o.cv, effect}});
        }
    }
}

// Every function-mapping list by its name: CVn_CheckListBox maps CV n.
TEST_F(SettingsTest, EveryMappingListReachesTheCVItIsNamedAfter)
{
    const QList<CheckListBox*> lists = Form1->Decoder2_Page->findChildren<CheckListBox*>();
    ASSERT_EQ(lists.size(), 46);
    std::set<int> seen;
    for (CheckListBox* list : lists) {
        SCOPED_TRACE(list->objectName().toStdString());
        const QString name = list->objectName();
        ASSERT_TRUE(name.startsWith(QLatin1String("CV")) && name.endsWith(QLatin1String("_CheckListBox")));
        const int n = name.mid(2, 3).toInt();
        ASSERT_TRUE(n >= 100 && n <= 145);
        seen.insert(n);
        freshSet(2);
        const int a = n % 8;
        const int b = (n + 3) % 8;
        expectOnly([&] { checkItems(list, {a, b}); }, {{n, (1 << a) | (1 << b)}});
    }
    EXPECT_EQ(seen.size(), 46u);
}

// ------------------------------------------------------------------------------ the CV grid

class CVGridTest : public SettingsTest {
protected:
    StringGrid* grid() const { return Form1->CVs_StringGrid; }
    // The user is in cell (col, row) with this text typed.
    void at(int col, int row, const QString& text = QString())
    {
        grid()->setCurrent(col, row);
        if (col == 1)
            grid()->setCell(1, row, text);
    }
    char press(char key)
    {
        QChar k = QChar::fromLatin1(key);
        Form1->CVs_StringGridKeyPress(grid(), k);
        return k.isNull() ? 0 : key;
    }
    void release(int key) { Form1->CVs_StringGridKeyUp(grid(), key); }
    void select(int row)
    {
        bool can = true;
        Form1->CVs_StringGridSelectCell(grid(), 1, row, can);
    }
    QStringList row(int r) const { return {grid()->Cell(1, r), grid()->Cell(2, r), grid()->Cell(3, r)}; }
    // The grid on its page in the shown window, with the focus.
    StringGrid* focusedGrid()
    {
        Form1->Main_TabbedNotebook->setCurrentIndex(3);
        wt::activate(Form1);
        grid()->setFocus();
        return grid();
    }
};

TEST_F(CVGridTest, OnlyDigitsUpToFourEnterTheDecColumnOfACVInUse)
{
    freshSet(2);
    struct Case {
        int col, row;
        const char* text;
        char key;
        bool passes;
    } const cases[] = {
        {1, 5, "", '7', true},     {1, 5, "123", '4', true},   {1, 5, "1234", '5', false},
        {1, 5, "1234", 8, true},   {1, 5, "", 'a', false},     {1, 5, "", '-', false},
        {0, 5, "", '7', false},    {2, 5, "", '7', false},     {4, 5, "", 8, false},
        {1, 200, "", '1', true},   {1, 201, "", '1', false},   // the spare row below Count
    };
    for (const Case& c : cases) {
        at(c.col, c.row, QString::fromLatin1(c.text));
        EXPECT_EQ(press(c.key), c.passes ? c.key : 0) << c.col << "," << c.row << " '" << c.text << "' " << int(c.key);
    }
}

TEST_F(CVGridTest, TypingPreviewsAndCommitsOnSelectionAndExit)
{
    freshSet(2);
    // Typing shows Hex and Bin at once; the set is not changed until the row is committed.
    at(1, 7, QStringLiteral("200"));
    release('0');
    EXPECT_EQ(row(7), QStringList({"200", "C8", "11001000"}));
    EXPECT_EQ(cv(7).Known, 0);

    // Selecting another cell commits the row held in Tag.
    at(1, 9);
    EXPECT_EQ(cv(7).Known, 1);
    EXPECT_EQ(cv(7).Value, 200);
    EXPECT_EQ(Tag(grid()), 9);

    // Too large: the preview shows what will be stored; leaving the grid stores it.
    grid()->setCell(1, 9, QStringLiteral("1234"));
    release('4');
    EXPECT_EQ(row(9), QStringList({"1234", "FF", "11111111"}));
    Form1->CVs_StringGridExit(grid());
    EXPECT_EQ(cv(9).Value, 255);
    EXPECT_EQ(row(9), QStringList({"255", "FF", "11111111"}));

    // A value the CV's handler corrects is shown corrected.
    at(1, 5, QStringLiteral("3"));
    Form1->CVs_StringGridExit(grid());
    EXPECT_EQ(cv(5).Value, 16);
    EXPECT_EQ(row(5), QStringList({"16", "10", "00010000"}));
    EXPECT_EQ(Form1->MaxSpeed_Edit->text(), "16");

    // Text that is no number, or a value the CV refuses, commits nothing: the row shows the
    // CV as it is again.
    const struct {
        const char* text;
        int before;   // -1: unknown
        QStringList shown;
    } kept[] = {
        {"", -1, {"", "", ""}},
        {"", 42, {"42", "2A", "00101010"}},
        {"-5", 7, {"7", "07", "00000111"}},
        {"$", 200, {"200", "C8", "11001000"}},
    };
    for (const auto& k : kept) {
        SCOPED_TRACE(k.text);
        cv(11).Reset();
        if (k.before >= 0)
            cv(11).SetValue(k.before);
        at(1, 11, QString::fromLatin1(k.text));
        release('5');
        Form1->CVs_StringGridExit(grid());
        EXPECT_EQ(cv(11).Known != 0, k.before >= 0);
        EXPECT_EQ(cv(11).Value, k.before >= 0 ? k.before : 255);
        EXPECT_EQ(row(11), k.shown);
    }
}

// Pasted text goes through the typed-key rule: digits only, at most four, and only in "Dec".
TEST_F(CVGridTest, PastedTextIsTypedThroughTheKeyRule)
{
    freshSet(2);
    StringGrid* g = focusedGrid();
    QGuiApplication::clipboard()->setText(QStringLiteral("-7x12345"));
    // Every other column keeps its text.
    for (int col : {1, 0, 2, 3, 4}) {
        SCOPED_TRACE(col);
        g->setCurrent(col, 9);
        const QString before = g->Cell(col, 9);
        wt::key(g, Qt::Key_F2);
        ASSERT_NE(g->editor(), nullptr);
        wt::key(g->editor(), Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
        EXPECT_EQ(g->Cell(col, 9), col == 1 ? QStringLiteral("7123") : before);
    }
    EXPECT_EQ(cv(9).Value, 255) << "the pasted 7123, committed when the cell was left";
    EXPECT_EQ(row(9), QStringList({"255", "FF", "11111111"}));
}

TEST_F(CVGridTest, DeleteResetsTheRowsCV)
{
    freshSet(2);
    cv(29).SetValue(0x26);
    ASSERT_TRUE(Form1->CV29_Long_Addr_CheckBox->isChecked());
    at(1, 29);
    release(46);
    EXPECT_EQ(cv(29).Known, 0);
    EXPECT_EQ(row(29), QStringList({"", "", ""}));
    EXPECT_FALSE(Form1->CV29_Long_Addr_CheckBox->isChecked());
    EXPECT_FALSE(Form1->CV29_Speed_step_CheckBox->isChecked());
}

// With all 1024 CVs in use the grid has a spare row 1025: nothing there reaches the set.
TEST_F(CVGridTest, RowsBeyondTheCountAreIgnored)
{
    freshSet(2);
    session().CVs().Count = 1024;
    grid()->setRowCount(1026);
    const std::vector<CVState> before = snapshot(session().CVs());
    SetTag(grid(), 1025);
    grid()->setCell(1, 1025, QStringLiteral("7"));
    Form1->SetCVGridRow(1025);
    Form1->CVs_StringGridExit(grid());
    select(3);
    at(1, 1025);
    release(46);
    release('7');
    Form1->SetCVGridRow(1030);
    Form1->SetCVGridRow(-1);
    EXPECT_EQ(snapshot(session().CVs()), before);

    // Row 1024 is the last CV.
    grid()->setCell(1, 1024, QStringLiteral("9"));
    Form1->SetCVGridRow(1024);
    EXPECT_EQ(cv(1024).Value, 9);
}

// The road a user takes: the grid's and the page's own events, in a shown window.
TEST_F(CVGridTest, ControlsAreWiredToTheirHandlers)
{
    freshSet(2);
    StringGrid* g = focusedGrid();
    g->setCurrent(1, 4);
    for (char c : {'4', 'x', '2'})
        wt::type(g, QChar::fromLatin1(c));
    EXPECT_EQ(g->Cell(1, 4), "42");
    EXPECT_EQ(g->Cell(2, 4), "2A") << "previewed on key up";
    ASSERT_TRUE(Form1->NewValCV_MaskEdit->isEnabled());
    Form1->NewValCV_MaskEdit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(cv(4).Value, 42) << "committed when the grid was left";

    Form1->Main_TabbedNotebook->setCurrentIndex(1);
    QApplication::processEvents();
    Form1->Acceleration_Edit->setFocus();
    Form1->Acceleration_Edit->setText(QStringLiteral("33"));
    Form1->Decceleration_Edit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(cv(3).Value, 33);

    Form1->CV29_Dir_CheckBox->click();
    EXPECT_EQ(cv(29).Value, 1);
    Form1->EFFECT_flashing_RadioButton->click();
    EXPECT_EQ(cv(60).Value, 3);
    // Programmatic changes are not the user's: they send nothing.
    vcl::setChecked(Form1->CV29_Railcom_CheckBox, true);
    EXPECT_EQ(cv(29).Value, 1);
}

// ------------------------------------------------------------------------------ persistence

TEST_F(SettingsTest, ATypedValueSurvivesSaveCloseAndReopen)
{
    createProject();
    ASSERT_EQ(session().Project().DecoderVersion, 2);

    leave(Form1->Acceleration_Edit, "77");
    leave(Form1->TIME_DCC_NO_VOLTAGE_TO_LIGHT_OFF_Edit, "1234");
    checkItems(Form1->CV120_CheckListBox, {1, 6});
    const QString file = path(QStringLiteral("settings.kt2"));
    ASSERT_EQ(Form1->SaveProjectToFile(file), 0);
    Form1->CloseProjectClick(Form1->CloseProject);
    ASSERT_EQ(Form1->Acceleration_Edit->text(), "");

    session().Project().DecoderVersion = 0;
    Form1->ResetProject();
    ASSERT_EQ(Form1->LoadProject(file), 0);
    EXPECT_EQ(Form1->Acceleration_Edit->text(), "77");
    EXPECT_EQ(cv(3).Value, 77);
    EXPECT_EQ(Form1->TIME_DCC_NO_VOLTAGE_TO_LIGHT_OFF_Edit->text(), "1234");
    EXPECT_TRUE(Form1->CV120_CheckListBox->Checked(1));
    EXPECT_TRUE(Form1->CV120_CheckListBox->Checked(6));
    EXPECT_EQ(cv(120).Value, 66);
}

} // namespace
