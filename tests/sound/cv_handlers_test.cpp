// The CV change handlers: what each handler form stores (the set's rules, without a window) and
// what the main window then shows.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <vector>

#include "app/ui/main_form.h"
#include "platform/ui/widgets/check_list_box.h"
#include "platform/ui/widgets/combo_box.h"
#include "sound/cv_handlers.h"
#include "sound/project_cv_set.h"
#include "sound/sound_project.h"
#include "sound/sound_table.h"
#include "support/main_window_fixture.h"
#include "project_fixture.h"

namespace {

// ------------------------------------------------------------------------------- the rules

// The session's CV set with the handler set of a decoder type, and what it tells its mirrors.
class CVRulesTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        QObject::connect(&cvs(), &T_CVs::cvChanged, [this](int number, int value) {
            told.push_back({number, value, cv(number).Known != 0});
        });
    }
    void useType(uint8_t type)
    {
        project().DecoderVersion = type;
        cvs().SetHandlersForType(type);
    }
    struct Told {
        int number;
        int value;
        bool knownBefore;   // what the record said of itself when the value was told
        bool operator==(const Told&) const = default;
    };
    std::vector<Told> told;
};

struct RuleCase {
    int type;
    int cv;
    int asked;
    int stored;
};

TEST_F(CVRulesTest, EachFormStoresWhatItsRulesMakeOfTheValue)
{
    const RuleCase cases[] = {
        // Edits: clamped to their bounds.
        {1, 3, 0, 1}, {1, 4, 0, 1}, {1, 5, 10, 16}, {1, 5, 200, 200}, {1, 19, 200, 127}, {1, 31, 0, 30},
        {2, 32, 0, 1}, {2, 33, 255, 255}, {2, 38, 0, 0}, {2, 46, 255, 255},
        // Key combos: above 20 is no key.
        {1, 12, 20, 20}, {1, 12, 21, 0}, {1, 16, 32, 0}, {2, 27, 255, 0},
        // Check boxes, time pairs, mappings and table numbers: as they are.
        {2, 30, 0x85, 0x85}, {2, 53, 0x7E, 0x7E}, {2, 54, 253, 253}, {2, 106, 0xF0, 0xF0}, {1, 140, 200, 200},
        // Light outputs: their parameters clamped, the effect number above 9 is none.
        {1, 63, 200, 64}, {1, 63, 0, 1}, {1, 61, 200, 128}, {1, 66, 121, 120}, {2, 161, 0, 1}, {2, 71, 255, 128},
        {1, 60, 12, 0}, {1, 70, 9, 9}, {2, 65, 10, 0},
        // The address: the short one within 1..127, the long one's high byte 0b11xxxxxx and at
        // most 10239.
        {1, 1, 200, 127}, {1, 1, 0, 1}, {2, 17, 100, 192}, {2, 17, 0, 192}, {2, 17, 195, 195},
        {2, 17, 231, 231}, {2, 17, 232, 231}, {2, 17, 255, 231}, {2, 18, 232, 232}, {2, 29, 0xFF, 0xFF},
        // Without a handler: as asked (type 2 has none on CV14 and CV89).
        {2, 14, 40, 40}, {2, 89, 200, 200},
    };
    for (uint8_t type : {1, 2}) {
        useType(type);
        for (const RuleCase& c : cases) {
            if (c.type != type)
                continue;
            EXPECT_EQ(cv(c.cv).SetValue(c.asked), c.stored) << "type " << int(type) << " CV" << c.cv << " = " << c.asked;
            EXPECT_EQ(cv(c.cv).Value, c.stored);
            EXPECT_EQ(cv(c.cv).Known, 1);
        }
    }
}

TEST_F(CVRulesTest, MirrorsAreToldTheStoredValueBeforeItIsStoredAndMinusOneOnReset)
{
    useType(2);
    cv(5).SetValue(10);
    cv(5).SetValue(200);
    cv(5).Reset();
    cv(89).SetValue(7);   // no handler: nothing to mirror
    cv(89).Reset();
    EXPECT_EQ(told, (std::vector<Told>{{5, 16, false}, {5, 200, true}, {5, -1, false}}));
    EXPECT_EQ(cv(5).Value, 255);
    EXPECT_EQ(cv(5).Known, 0);
}

TEST_F(CVRulesTest, LongAddressBytesHaveNoResetCase)
{
    useType(2);
    // A reset's -1 passes the same rules: CV17's turn it into 231, CV18's pass it.
    EXPECT_EQ(cvs().HandlerRow(17)->StoredValue(-1), 231);
    EXPECT_EQ(cvs().HandlerRow(18)->StoredValue(-1), -1);
    T_CV& high = cv(17);
    high.SetValue(195);
    high.Reset();
    EXPECT_EQ(high.Value, 255);
    EXPECT_EQ(high.Known, 0);
}

TEST(CVRules, OutputTabs)
{
    const struct {
        int type;
        int cv;
        int tab;
    } cases[] = {
        {0, 60, -1}, {0, 73, -1},
        {1, 59, -1}, {1, 60, 0}, {1, 69, 0}, {1, 70, 1}, {1, 89, 2}, {1, 90, 3}, {1, 99, 3},
        {1, 100, -1}, {1, 150, -1}, {1, 165, -1},
        {2, 59, -1}, {2, 60, 0}, {2, 73, 3}, {2, 89, 9}, {2, 99, 9}, {2, 100, -1},
        {2, 149, -1}, {2, 150, 0}, {2, 161, 1}, {2, 199, 9}, {2, 200, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputTabOfCV(c.cv, uint8_t(c.type)), c.tab) << "type " << c.type << " CV" << c.cv;
}

// ------------------------------------------------------------------------------- the mirrors

class CVHandlerTest : public testsupport::MainWindowTest {
protected:
    // A main window whose CV set carries the handlers of the given type (no defaults yet).
    void withType(uint8_t type)
    {
        makeForm();
        useType(type);
    }
    void useType(uint8_t type)
    {
        session().Project().DecoderVersion = type;
        session().CVs().SetHandlersForType(type);
    }
    T_CV& cv(int n) { return session().CVs().Cv[n - 1]; }
    void selectOutput(int tab) { Form1->FnTabIndex = tab; }
};

struct EditCase {
    int type;
    int cv;
    int asked;
    int stored;
    QLineEdit* TForm1::*edit;
    const char* resetText;
};

TEST_F(CVHandlerTest, EditMirrorsClampShowAndBlank)
{
    const EditCase cases[] = {
        {1, 3, 0, 1, &TForm1::Acceleration_Edit, ""},
        {1, 4, 0, 1, &TForm1::Decceleration_Edit, ""},
        {1, 5, 10, 16, &TForm1::MaxSpeed_Edit, ""},
        {1, 5, 200, 200, &TForm1::MaxSpeed_Edit, ""},
        {1, 19, 200, 127, &TForm1::CV_ConsistAddr_Edit, ""},
        {1, 31, 0, 30, &TForm1::CV_Volume_Edit, ""},
        {2, 32, 0, 1, &TForm1::CV_RND_MinTime_Edit, ""},
        {2, 33, 255, 255, &TForm1::CV_RND_MaxTime_Edit, ""},
        {2, 38, 0, 0, &TForm1::Kp_Slow_Edit, "?"},
        {2, 41, 250, 250, &TForm1::Kp_Hi_Edit, "?"},
        {2, 46, 7, 7, &TForm1::Inter_Meashure_Tite_Edit, "?"},
    };
    makeForm();
    for (uint8_t type : {1, 2}) {
        useType(type);
        for (const EditCase& c : cases) {
            if (c.type != type)
                continue;
            QLineEdit* edit = Form1->*(c.edit);
            EXPECT_EQ(cv(c.cv).SetValue(c.asked), c.stored) << "CV" << c.cv;
            EXPECT_EQ(edit->text(), QString::number(c.stored)) << "CV" << c.cv;
            cv(c.cv).Reset();
            EXPECT_EQ(edit->text(), QString::fromUtf8(c.resetText)) << "CV" << c.cv;
        }
    }
}

TEST_F(CVHandlerTest, KeyCombosStoreAboveTwentyAsNoKey)
{
    const struct {
        int type;
        int cv;
        ComboBox* TForm1::*combo;
    } rows[] = {
        {1, 12, &TForm1::Shunting_ComboBox},
        {1, 13, &TForm1::HalfSpeed_ComboBox},
        {1, 14, &TForm1::STOP_ST_DisableKey_ComboBox},
        {1, 16, &TForm1::HL_ST_DisableKey_ComboBox},
        {2, 25, &TForm1::STOP_ST_DisableKey_ComboBox},
        {2, 26, &TForm1::DRIVE_ST_DisableKey_ComboBox},
        {2, 27, &TForm1::HL_ST_DisableKey_ComboBox},
    };
    makeForm();
    for (uint8_t type : {1, 2}) {
        useType(type);
        for (const auto& r : rows) {
            if (r.type != type)
                continue;
            ComboBox* combo = Form1->*(r.combo);
            // The keys run to F20; the first number past them and any other mean no key.
            const struct { int value, stored; const char* shown; } values[] = {
                {20, 20, "F20"}, {21, 0, "Нет"}, {20, 20, "F20"}, {32, 0, "Нет"},
            };
            for (const auto& v : values) {
                EXPECT_EQ(cv(r.cv).SetValue(v.value), v.stored) << "CV" << r.cv << " = " << v.value;
                EXPECT_EQ(combo->currentText(), v.shown) << "CV" << r.cv << " = " << v.value;
            }
            cv(r.cv).SetValue(5);
            cv(r.cv).Reset();
            EXPECT_EQ(combo->ItemIndex(), 0);
        }
    }
    // Type 2 carries no disable key on CV14.
    useType(2);
    Form1->STOP_ST_DisableKey_ComboBox->setItemIndex(3);
    EXPECT_EQ(cv(14).SetValue(40), 40);
    EXPECT_EQ(Form1->STOP_ST_DisableKey_ComboBox->ItemIndex(), 3);
}

TEST_F(CVHandlerTest, CheckBoxesShowTheirBits)
{
    withType(2);
    EXPECT_EQ(cv(30).SetValue(0x85), 0x85);
    EXPECT_TRUE(Form1->CV30_Bit0_CheckBox->isChecked());
    EXPECT_FALSE(Form1->CV30_Bit1_CheckBox->isChecked());
    EXPECT_TRUE(Form1->CV30_Bit2_CheckBox->isChecked());
    EXPECT_TRUE(Form1->CV30_Bit7_CheckBox->isChecked());

    cv(50).SetValue(7);
    ASSERT_TRUE(Form1->CV50_Bit2_CheckBox->isChecked());
    cv(50).Reset();
    EXPECT_FALSE(Form1->CV50_Bit0_CheckBox->isChecked());
    EXPECT_FALSE(Form1->CV50_Bit1_CheckBox->isChecked());
    EXPECT_FALSE(Form1->CV50_Bit2_CheckBox->isChecked());

    cv(53).SetValue(0x81);
    EXPECT_TRUE(Form1->CV53_bit0_CheckBox->isChecked());
    EXPECT_TRUE(Form1->CV53_bit7_CheckBox->isChecked());
    cv(53).SetValue(0x7E);
    EXPECT_FALSE(Form1->CV53_bit0_CheckBox->isChecked());
    EXPECT_FALSE(Form1->CV53_bit7_CheckBox->isChecked());
    EXPECT_EQ(cv(53).Value, 0x7E);
}

TEST_F(CVHandlerTest, ShortAddressAndLongAddressBytes)
{
    withType(1);  // FormCreate left CV29 = 6 and CV1 = 3
    QLineEdit* addr = Form1->LocAddr_Edit;
    EXPECT_EQ(cv(1).SetValue(200), 127);
    EXPECT_EQ(addr->text(), "127");
    EXPECT_EQ(cv(1).SetValue(0), 1);

    // CV17: the two top bits must be set, and the address stays within 10239.
    const struct {
        int asked;
        int stored;
    } high[] = {{100, 192}, {0, 192}, {192, 192}, {195, 195}, {231, 231}, {232, 231}, {250, 231}, {255, 231}};
    for (const auto& h : high)
        EXPECT_EQ(cv(17).SetValue(h.asked), h.stored) << h.asked;
    EXPECT_EQ(addr->text(), "1");  // short address mode: the bytes are not shown

    cv(17).SetValue(195);
    cv(18).SetValue(232);
    EXPECT_EQ(cv(29).SetValue(34), 34);
    EXPECT_TRUE(Form1->CV29_Long_Addr_CheckBox->isChecked());
    EXPECT_TRUE(Form1->CV29_Speed_step_CheckBox->isChecked());
    EXPECT_FALSE(Form1->CV29_Dir_CheckBox->isChecked());
    EXPECT_FALSE(Form1->CV29_Analog_CheckBox->isChecked());
    EXPECT_FALSE(Form1->CV29_Railcom_CheckBox->isChecked());
    EXPECT_EQ(addr->text(), "1000");

    // In long mode a short address is stored but not shown; the bytes are.
    EXPECT_EQ(cv(1).SetValue(200), 127);
    EXPECT_EQ(addr->text(), "1000");
    cv(18).SetValue(0);
    EXPECT_EQ(addr->text(), "768");
    cv(17).SetValue(196);
    EXPECT_EQ(addr->text(), "1024");

    // Back to short mode: the edit shows CV1 again.
    cv(29).SetValue(0x0F);
    EXPECT_EQ(addr->text(), "127");
    EXPECT_TRUE(Form1->CV29_Railcom_CheckBox->isChecked());
    EXPECT_FALSE(Form1->CV29_Long_Addr_CheckBox->isChecked());

    // A reset of CV1 always empties the edit; CV29's reset unchecks its boxes.
    cv(1).Reset();
    EXPECT_EQ(addr->text(), "");
    cv(29).SetValue(0x2F);
    cv(29).Reset();
    EXPECT_FALSE(Form1->CV29_Dir_CheckBox->isChecked());
    EXPECT_FALSE(Form1->CV29_Long_Addr_CheckBox->isChecked());
    EXPECT_EQ(addr->text(), "");
}

TEST_F(CVHandlerTest, OutputParametersAreShownOnlyForTheSelectedOutput)
{
    withType(1);
    QLineEdit* speed = Form1->Speed_Edit;
    selectOutput(0);
    EXPECT_EQ(cv(63).SetValue(200), 64);
    EXPECT_EQ(speed->text(), "64");
    EXPECT_EQ(cv(63).SetValue(0), 1);
    EXPECT_EQ(speed->text(), "1");

    // Output 1's speed is clamped the same way but not shown while output 0 is selected.
    EXPECT_EQ(cv(73).SetValue(200), 64);
    EXPECT_EQ(speed->text(), "1");
    selectOutput(1);
    EXPECT_EQ(cv(73).SetValue(30), 30);
    EXPECT_EQ(speed->text(), "30");
    cv(63).Reset();  // not shown: the edit keeps output 1's value
    EXPECT_EQ(speed->text(), "30");
    selectOutput(0);
    cv(63).SetValue(9);
    cv(63).Reset();
    EXPECT_EQ(speed->text(), "");

    const struct {
        int cv;
        int asked;
        int stored;
        QLineEdit* TForm1::*edit;
    } bounds[] = {
        {61, 200, 128, &TForm1::MAX_FREQ_Edit}, {62, 129, 128, &TForm1::MIN_FREQ_Edit},
        {64, 0, 1, &TForm1::ON_Edit},           {65, 0, 1, &TForm1::OFF_Edit},
        {66, 121, 120, &TForm1::MARS_Edit},     {67, 255, 255, &TForm1::MIN_FREQ_GO_Edit},
        {68, 0, 0, &TForm1::STEAM_FROM_SPEED_Edit},
    };
    for (const auto& b : bounds) {
        EXPECT_EQ(cv(b.cv).SetValue(b.asked), b.stored) << "CV" << b.cv;
        EXPECT_EQ((Form1->*(b.edit))->text(), QString::number(b.stored)) << "CV" << b.cv;
    }
}

TEST_F(CVHandlerTest, Type2OutputsFollowTheLastDigit)
{
    withType(2);
    selectOutput(0);
    Form1->OFF_Edit->setText(QStringLiteral("x"));
    EXPECT_EQ(cv(161).SetValue(0), 1);
    EXPECT_EQ(Form1->OFF_Edit->text(), "x");
    selectOutput(1);
    EXPECT_EQ(cv(161).SetValue(0), 1);
    EXPECT_EQ(Form1->OFF_Edit->text(), "1");
    EXPECT_EQ(cv(71).SetValue(255), 128);
    EXPECT_EQ(Form1->MAX_FREQ_Edit->text(), "128");
    EXPECT_EQ(cv(191).SetValue(255), 255);
    EXPECT_EQ(Form1->STEAM_FROM_SPEED_Edit->text(), "255");
    // CV89 has no handler: 200 stays 200 and nothing is shown.
    selectOutput(9);
    Form1->MIN_FREQ_Edit->setText(QStringLiteral("y"));
    EXPECT_EQ(cv(89).SetValue(200), 200);
    EXPECT_EQ(Form1->MIN_FREQ_Edit->text(), "y");
}

TEST_F(CVHandlerTest, PowerLossTimesJoinTheirTwoBytes)
{
    withType(2);
    QLineEdit* dcc = Form1->TIME_DCC_NO_VOLTAGE_TO_LIGHT_OFF_Edit;
    QLineEdit* analog = Form1->TIME_ANALOG_NO_VOLTAGE_TO_LIGHT_OFF_Edit;
    EXPECT_EQ(cv(54).SetValue(1), 1);
    EXPECT_EQ(dcc->text(), "511");  // CV55 still 255 (unknown)
    EXPECT_EQ(cv(55).SetValue(44), 44);
    EXPECT_EQ(dcc->text(), "300");
    cv(55).Reset();
    EXPECT_EQ(dcc->text(), "?");
    cv(57).SetValue(232);
    cv(56).SetValue(253);
    EXPECT_EQ(analog->text(), "65000");
    EXPECT_EQ(dcc->text(), "?");
    cv(56).Reset();
    EXPECT_EQ(analog->text(), "?");
}

QLabel* paramLabel(int p)
{
    QLabel* const labels[] = {
        Form1->MAX_FREQ_Label, Form1->MIN_FREQ_Label, Form1->Speed_Label, Form1->ON_Label,
        Form1->OFF_Label, Form1->MARS_Label, Form1->MIN_FREQ_GO_Label, Form1->STEAM_FROM_SPEED_Label,
    };
    return labels[p];
}

QLineEdit* paramEdit(int p)
{
    QLineEdit* const edits[] = {
        Form1->MAX_FREQ_Edit, Form1->MIN_FREQ_Edit, Form1->Speed_Edit, Form1->ON_Edit,
        Form1->OFF_Edit, Form1->MARS_Edit, Form1->MIN_FREQ_GO_Edit, Form1->STEAM_FROM_SPEED_Edit,
    };
    return edits[p];
}

QRadioButton* effectRadio(int e)
{
    QRadioButton* const radios[] = {
        Form1->EFFECT_Contineus_RadioButton, Form1->EFFECT_brightness_RadioButton,
        Form1->EFFECT_gyra_RadioButton,      Form1->EFFECT_flashing_RadioButton,
        Form1->EFFECT_mars_RadioButton,      Form1->EFFECT_soft_RadioButton,
        Form1->EFFECT_steam_RadioButton,     Form1->EFFECT_coupler_RadioButton,
        Form1->EFFECT_coupler1_RadioButton,  Form1->EFFECT_coupler2_RadioButton,
    };
    return radios[e];
}

int checkedEffect()
{
    int found = -1;
    for (int e = 0; e < 10; ++e)
        if (effectRadio(e)->isChecked()) {
            EXPECT_EQ(found, -1) << "two effects checked";
            found = e;
        }
    return found;
}

TEST_F(CVHandlerTest, EffectLayoutShowsTheRowsOfTheEffect)
{
    withType(1);
    selectOutput(0);
    // Effect 6 (steam): rows 0, 1, 6, 7 in use.
    EXPECT_EQ(cv(60).SetValue(6), 6);
    EXPECT_EQ(checkedEffect(), 6);
    const char* const steam[] = {"Максимальное напряжение", "Напряжение при торможении и ХХ",
                                 nullptr, nullptr, nullptr, nullptr,
                                 "Добавка напряжения при движении",
                                 "Зависимость напряжения от скорости"};
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(paramLabel(p)->text(), steam[p] ? QString::fromUtf8(steam[p]) : QStringLiteral("Не исп."))
            << p;
        EXPECT_EQ(paramEdit(p)->isEnabled(), steam[p] != nullptr) << p;
    }
    // Effect 9 uses everything but MARS and the speed dependence.
    cv(60).SetValue(9);
    EXPECT_EQ(checkedEffect(), 9);
    EXPECT_EQ(paramLabel(6)->text(), "Время обратного хода (ед.52мс)");
    EXPECT_EQ(paramLabel(2)->text(), "Скорость отъезда (1 - мин)");
    EXPECT_EQ(paramLabel(5)->text(), "Не исп.");
    EXPECT_FALSE(paramEdit(7)->isEnabled());
    EXPECT_TRUE(paramEdit(4)->isEnabled());

    // Above 9 is no effect: 0, every row off.
    EXPECT_EQ(cv(60).SetValue(12), 0);
    EXPECT_EQ(checkedEffect(), 0);
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(paramLabel(p)->text(), "Не исп.");
        EXPECT_FALSE(paramEdit(p)->isEnabled());
    }

    // Another output's effect is stored but not shown.
    EXPECT_EQ(cv(70).SetValue(15), 0);
    cv(70).SetValue(3);
    EXPECT_EQ(checkedEffect(), 0);

    // A reset clears every button and row.
    cv(60).SetValue(1);
    ASSERT_EQ(checkedEffect(), 1);
    EXPECT_EQ(paramLabel(0)->text(), "Яркость");
    cv(60).Reset();
    EXPECT_EQ(checkedEffect(), -1);
    EXPECT_EQ(paramLabel(0)->text(), "Не исп.");
    EXPECT_FALSE(paramEdit(0)->isEnabled());
}

TEST_F(CVHandlerTest, Type2EffectsPerOutputTab)
{
    withType(2);
    selectOutput(3);
    cv(63).SetValue(4);
    EXPECT_EQ(checkedEffect(), 4);
    EXPECT_EQ(paramLabel(5)->text(), "время мига");
    EXPECT_EQ(paramLabel(3)->text(), "Не исп.");
    cv(64).SetValue(2);
    EXPECT_EQ(checkedEffect(), 4);
    // Every effect row lands on its labels without a stale one left over.
    for (int e = 0; e < 10; ++e) {
        cv(63).SetValue(e);
        ASSERT_EQ(checkedEffect(), e);
        for (int p = 0; p < 8; ++p) {
            const char* text = EffectParamLabels[e][p];
            EXPECT_EQ(paramLabel(p)->text(), text ? QString::fromUtf8(text) : QStringLiteral("Не исп."));
        }
    }
}

TEST_F(CVHandlerTest, MappingListsShowTheirBits)
{
    withType(2);
    CheckListBox* list = Form1->CV106_CheckListBox;
    ASSERT_EQ(list->count(), 8);
    EXPECT_EQ(cv(106).SetValue(9), 9);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(list->Checked(k), k == 0 || k == 3) << k;
    cv(106).SetValue(0xF0);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(list->Checked(k), k >= 4) << k;
    cv(106).Reset();
    for (int k = 0; k < 8; ++k)
        EXPECT_FALSE(list->Checked(k)) << k;

    cv(100).SetValue(0x80);
    EXPECT_TRUE(Form1->CV100_CheckListBox->Checked(7));
    // F20's lists follow the table too.
    cv(145).SetValue(2);
    EXPECT_TRUE(Form1->CV145_CheckListBox->Checked(1));
    EXPECT_FALSE(Form1->CV106_CheckListBox->Checked(1));
}

TEST_F(CVHandlerTest, Type1MappingStartsAtCV104)
{
    withType(1);
    cv(100).SetValue(0xFF);
    EXPECT_FALSE(Form1->CV100_CheckListBox->Checked(0));
    cv(139).SetValue(0x01);
    EXPECT_TRUE(Form1->CV139_CheckListBox->Checked(0));
}

TEST_F(CVHandlerTest, SoundTableNamesAndTheStartKey)
{
    withType(1);
    SOUNDTABLE* SoundTable = session().SoundTable();
    SoundTable[5].Name = QStringLiteral("Гудок");
    SoundTable[127].Name = QStringLiteral("Последняя");
    SoundTable[0].Name = QStringLiteral("не таблица");
    EXPECT_EQ(cv(140).SetValue(5), 5);
    EXPECT_EQ(Form1->STOP_F_Edit->text(), "Гудок");
    cv(145).SetValue(127);
    EXPECT_EQ(Form1->HL_R_Edit->text(), "Последняя");
    // Numbers that name no table show nothing and are stored as they are.
    EXPECT_EQ(cv(141).SetValue(200), 200);
    EXPECT_EQ(Form1->STOP_R_Edit->text(), "");
    cv(142).SetValue(0);
    EXPECT_EQ(Form1->DRIVE_F_Edit->text(), "");
    cv(144).SetValue(5);
    EXPECT_EQ(cv(144).SetValue(128), 128) << "one past the last of the 128 records";
    EXPECT_EQ(Form1->HL_F_Edit->text(), "");
    cv(140).Reset();
    EXPECT_EQ(Form1->STOP_F_Edit->text(), "");

    // Function keys: table 1 on F3 forward (CV160) or F12 reverse (CV179) picks the start key.
    Form1->Start_Sound_ComboBox->setItemIndex(0);
    EXPECT_EQ(cv(160).SetValue(1), 1);
    EXPECT_EQ(Form1->Start_Sound_ComboBox->currentText(), "F3");
    EXPECT_EQ(Form1->F3_F_Edit->text(), SoundTable[1].GetName());
    cv(179).SetValue(1);
    EXPECT_EQ(Form1->Start_Sound_ComboBox->currentText(), "F12");
    cv(158).SetValue(5);
    EXPECT_EQ(Form1->F2_F_Edit->text(), "Гудок");
    EXPECT_EQ(Form1->Start_Sound_ComboBox->currentText(), "F12");
    // Table 1 on a fixed state's CV is only a name.
    cv(143).SetValue(1);
    EXPECT_EQ(Form1->Start_Sound_ComboBox->currentText(), "F12");
}

} // namespace
