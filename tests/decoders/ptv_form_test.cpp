// The PTV form: its hooks (value -> stored / refused / what the page shows), the address rules
// and the CV17 recode, the configuration bits, the effect captions and output tabs, the page on
// a fresh form, the template, file commands and the window's layout.
#include <gtest/gtest.h>

#include <functional>

#include <QCheckBox>
#include <QRadioButton>

#include "decoder_form_fixture.h"
#include "decoders/ptv_cvs.h"
#include "decoders/ui/ptv_form.h"
#include "support/accessible_toggles.h"
#include "support/layout_check.h"
#include "widgets/widget_test_util.h"

namespace {

using namespace formtest;

// Fixture for the PTV form tests: each test works on `form`, and the helpers below reach its CVs,
// named widgets and radio groups.
class PTVForm : public FormTest<TForm_PTV, &Form_PTV> {
protected:
    // A fresh form has an empty list, so tests that need defined CVs pick "PTV.cvs" from the
    // decoder combo first.
    void loadTemplate() { chooseTemplate(*form, form->Decoders_ComboBox, QStringLiteral("PTV.cvs")); }
    // The pointer from CV() is dereferenced directly, so number must name a CV that the PTV list
    // holds.
    T_BASIC_CV& cv(int number) { return *form->PTV_CVs->CV(number); }
    // findChild looks the widget up by object name and returns nullptr when there is none, so
    // callers that build names check for that before use.
    QLineEdit* edit(const char* name) const { return form->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QLabel* label(const char* name) const { return form->findChild<QLabel*>(QString::fromLatin1(name)); }
    // The name of the checked radio button among those of a group, "" for none.
    static QString checked(const QList<QRadioButton*>& radios)
    {
        // Goes through the list in order and returns the first checked button's name; an empty
        // string means none is checked.
        for (QRadioButton* r : radios)
            if (r->isChecked())
                return r->objectName();
        return QString();
    }
    QList<QRadioButton*> lightRadios() const
    {
        // The order is the CV60 effect code: value 0 is the first button and value 4 is "mars".
        // The effect test indexes this list by the stored value.
        return {form->CV60_Contineus_RadioButton, form->CV60_brightness_RadioButton, form->CV60_gyra_RadioButton,
                form->CV60_flashing_RadioButton, form->CV60_mars_RadioButton, form->CV60_soft_RadioButton};
    }
    QList<QRadioButton*> flRadios() const
    {
        // Same rule for CV80: codes 0 to 3 index these four buttons in this order.
        return {form->CV80_Contineus_RadioButton, form->CV80_brightness_RadioButton, form->CV80_steam_RadioButton,
                form->CV80_coupler_RadioButton};
    }
    QList<QCheckBox*> cv29Boxes() const
    {
        // The four boxes cover CV29 bits 0, 1, 2 and 5, the only bits the page shows.
        return {form->CV29_Bit0_CheckBox, form->CV29_Bit1_CheckBox, form->CV29_Bit2_CheckBox, form->CV29_Bit5_CheckBox};
    }
    void typeAddress(const QString& text)
    {
        form->LocAddr_Edit->setText(text);
        // Setting the text alone stores nothing; the exit handler is what reads the edit and
        // writes the address CVs.
        form->LocAddr_EditExit();
    }
};

// Each row sets a CV through its hook, then checks the stored value, the grid's decimal cell and
// the edit on display.
TEST_F(PTVForm, LimitingHooksStoreWithinTheirLimitsAndShowTheValue)
{
    loadTemplate();
    struct Case {
        int cv, asked;
        int stored;          // after the template's value; a refusal keeps the template's
        const char* edit;
        const char* text;    // what the edit shows afterwards
    };
    // All rows run on one form, so a refused row expects the value left by the row before it or by
    // the template. CV3 asked 0 is raised to 1, and 300 then keeps the 200 from the previous row.
    // CV5 asked 10 is raised to its lower limit of 16, and CV63 asked 200 is lowered to 64.
    const Case cases[] = {
        {3, 0, 1, "Acceleration_Edit", "1"},
        {3, 200, 200, "Acceleration_Edit", "200"},
        {3, 300, 200, "Acceleration_Edit", "200"},        // no upper limit: above 255 refused
        {4, 0, 1, "Decceleration_Edit", "1"},
        {5, 10, 16, "MaxSpeed_Edit", "16"},
        {19, 200, 127, "CV_ConsistAddr_Edit", "127"},
        {1, 0, 1, "LocAddr_Edit", "1"},                   // short address in use (CV29 bit 5 clear)
        {1, 200, 127, "LocAddr_Edit", "127"},
        {18, 300, 128, "LocAddr_Edit", "127"},            // refused; the long address is not in use
        {61, 200, 127, "CV61_Edit", "127"},
        {62, 128, 127, "CV62_Edit", "127"},
        {63, 200, 64, "CV63_Edit", "64"},
        {63, 0, 1, "CV63_Edit", "1"},
        {64, 0, 1, "CV64_Edit", "1"},
        {65, 300, 10, "CV65_Edit", "10"},
        {66, 130, 120, "CV66_Edit", "120"},
        {72, 50, 50, "CV62_Edit", "127"},                 // the rear light is not on display
        {81, 128, 127, "CV81_Edit", "127"},
        {83, 255, 127, "CV83_Edit", "127"},
        {84, 300, 255, "CV84_Edit", "255"},
        {85, 256, 255, "CV85_Edit", "255"},
        {94, 7, 7, "CV84_Edit", "255"},                   // FL2 is not on display
    };
    // SetValue goes through the form's hook, not around it; the grid and the edit are refreshed
    // from what the hook kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "CV" << c.cv << " = " << c.asked);
        cv(c.cv).SetValue(c.asked);
        EXPECT_EQ(stored(*form, c.cv), c.stored);
        EXPECT_EQ(gridDec(*form, c.cv), QString::number(c.stored));
        ASSERT_NE(edit(c.edit), nullptr);
        EXPECT_EQ(edit(c.edit)->text(), QString::fromUtf8(c.text));
    }
}

// The shown long address is (CV17 & 0x3F) × 256 + CV18. With CV18 = 100: 231 (0xE7, low bits 39)
// gives 39 × 256 + 100 = 10084, and 203 (0xCB, low bits 11) gives 2916.
TEST_F(PTVForm, CV17IsRecodedAndTheLongAddressShown)
{
    loadTemplate();
    // 0x22 sets bit 5, so the edit shows the long address, and bit 1.
    cv(29).SetValue(0x22);
    cv(18).SetValue(100);
    // A value whose bits 6 and 7 are not both set becomes 192. Low six bits above 39 become 231.
    // Any other byte is stored as given.
    const struct {
        int asked, stored;
        const char* address;
    } cases[] = {
        {100, 192, "100"},     // top bits not both set
        {63, 192, "100"},
        {250, 231, "10084"},   // low six bits above 39
        {232, 231, "10084"},
        {231, 231, "10084"},
        {203, 203, "2916"},
        {192, 192, "100"},
        // Beyond a byte, recoded by bits 6 and 7 and the low six bits all the same.
        {300, 192, "100"},     // 0x12C: bits 6 and 7 not both set
        {0x1E8, 231, "10084"}, // low six bits 40
        {0x1C5, 231, "10084"}, // kept as it is: no byte, refused
    };
    // Rows share one form; the 0x1C5 row expects the 231 left by the row before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        cv(17).SetValue(c.asked);
        EXPECT_EQ(stored(*form, 17), c.stored);
        EXPECT_EQ(form->LocAddr_Edit->text(), QString::fromUtf8(c.address));
    }
}

// The edit stores an address up to 127 into CV1 and a larger one into CV17/CV18 with CV29 bit 5
// set. The other CVs are left as they were.
TEST_F(PTVForm, AddressEditChoosesShortOrLongAddress)
{
    loadTemplate();
    struct Case {
        const char* typed;
        int cv1, cv17, cv18, cv29;
        const char* shown;
    };
    // CV29 starts as 0x12: only bit 5 is the address edit's. CV17 and CV18 start as 192, 128.
    const Case cases[] = {
        {"100", 100, 192, 128, 0x12, "100"},
        {"3000", 3, 203, 184, 0x32, "3000"},
        {"12000", 3, 231, 15, 0x32, "9999"},
        {"128", 3, 192, 128, 0x32, "128"},
        {"127", 127, 192, 128, 0x12, "127"},
        {"0", 1, 192, 128, 0x12, "1"},
        {"99999999999", 3, 231, 15, 0x32, "9999"},   // too large for an int: still a large number
        // No address: nothing stored, the address in use shown again.
        {"", 3, 192, 128, 0x12, "3"},
        {"abc", 3, 192, 128, 0x12, "3"},
        {"-7", 3, 192, 128, 0x12, "3"},
    };
    // The edit's own limit (5 characters) cuts eleven digits long before they overflow; lifted,
    // so that the overlong row tests the reading, which must not lean on the layout's limit.
    form->LocAddr_Edit->setMaxLength(32767);
    // Every row resets the four CVs first, so rows do not depend on each other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        cv(1).SetValue(3);
        cv(17).SetValue(192);
        cv(18).SetValue(128);
        cv(29).SetValue(0x12);
        typeAddress(QString::fromUtf8(c.typed));
        EXPECT_EQ(stored(*form, 1), c.cv1);
        EXPECT_EQ(stored(*form, 17), c.cv17);
        EXPECT_EQ(stored(*form, 18), c.cv18);
        EXPECT_EQ(stored(*form, 29), c.cv29);
        EXPECT_EQ(form->LocAddr_Edit->text(), QString::fromUtf8(c.shown));
        // The long-address box follows CV29 bit 5 in every row.
        EXPECT_EQ(form->CV29_Bit5_CheckBox->isChecked(), (c.cv29 & 0x20) != 0);
    }

    // A long address in use stays in use.
    typeAddress(QStringLiteral("3000"));
    // Leaves the long address in use before the shared check of an emptied address.
    ASSERT_EQ(stored(*form, 29), 0x32);
    expectNoAddressStoresNothing(*form);
}

// With CV29 missing, the address edit builds CV29 from 0, so only bit 5 can end up set.
TEST_F(PTVForm, AddressTypedIntoAListWithoutCV29StartsFromAConfigurationOf0)
{
    struct Case {
        bool fromTemplate;   // the template without CV29, else a fresh list
        const char* typed;
        int cv1, cv17, cv18, cv29;
        const char* shown;
    };
    // Fresh "300" (0x012C) gives CV17 = 0xC1 and CV18 = 44, while CV1 stays undefined (-1). Fresh
    // "100" defines only CV1 and CV29. The template rows keep the template's unchanged CVs.
    const Case cases[] = {
        {false, "300", -1, 0xC1, 44, 0x20, "300"},
        {false, "100", 100, -1, -1, 0x00, "100"},
        {true, "3000", 3, 203, 184, 0x20, "3000"},
        {true, "7", 7, 192, 128, 0x00, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.fromTemplate ? "template: " : "fresh: ") << c.typed);
        // Closing empties the list and gives each row a fresh one; the template rows then reload
        // it and drop CV29.
        form->CloseFileClick();
        if (c.fromTemplate) {
            loadTemplate();
            cv(29).SetUndef();
        }
        // The address edit stays enabled even on an empty list.
        ASSERT_TRUE(form->LocAddr_Edit->isEnabled());
        typeAddress(QString::fromUtf8(c.typed));
        EXPECT_EQ(stored(*form, 1), c.cv1);
        EXPECT_EQ(stored(*form, 17), c.cv17);
        EXPECT_EQ(stored(*form, 18), c.cv18);
        EXPECT_EQ(stored(*form, 29), c.cv29);
        EXPECT_EQ(gridDec(*form, 29), QString::number(c.cv29));   // in the grid, hence in files
        EXPECT_EQ(form->LocAddr_Edit->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(form->CV29_Bit5_CheckBox->isChecked(), c.cv29 == 0x20);
    }
}

// A click stores only the bits the boxes show. Template CV29 = 2 becomes 1 + 32 = 33 after ticking
// bit 0, unticking bit 1 and ticking bit 5.
TEST_F(PTVForm, ConfigurationBoxesSetTheBitsTheyShowAndClearTheOthers)
{
    loadTemplate();
    ASSERT_EQ(stored(*form, 29), 2);
    EXPECT_TRUE(form->CV29_Bit1_CheckBox->isChecked());
    form->CV29_Bit0_CheckBox->click();
    form->CV29_Bit1_CheckBox->click();
    form->CV29_Bit5_CheckBox->click();
    EXPECT_EQ(stored(*form, 29), 33);   // only "Реверс" and "Использовать Long Address"
    // With bit 5 set, the edit shows the template's long address: CV17 = 192 (low bits 0) and CV18
    // = 128 give 128.
    EXPECT_EQ(form->LocAddr_Edit->text(), QStringLiteral("128"));   // the template's long address

    struct Case {
        int cv, before;
        QCheckBox* box;
        int after;
    };
    // 0x0E holds bits 1, 2 and 3; ticking bit 0 keeps 1 and 2 and drops 3, giving 0x07. 0xD4's
    // only shown bit is 2, so unticking it leaves 0. CV50 keeps only bit 0, so 0x06 becomes 0x01
    // and 0x81 becomes 0.
    const Case cases[] = {
        {29, 0x0E, form->CV29_Bit0_CheckBox, 0x07},   // bit 3 has no box: it goes
        {29, 0xD4, form->CV29_Bit2_CheckBox, 0x00},
        {29, 0xFF, form->CV29_Bit5_CheckBox, 0x07},
        {50, 0x06, form->CV50_Bit0_CheckBox, 0x01},
        {50, 0x81, form->CV50_Bit0_CheckBox, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box->text().toStdString() << " on " << c.before);
        // The box must first show the value's bits; the click then toggles one box, and the
        // handler writes all shown boxes back.
        cv(c.cv).SetValue(c.before);
        c.box->click();
        EXPECT_EQ(stored(*form, c.cv), c.after);
    }
}

// A screen reader's "toggle" on the configuration boxes and the effect radio buttons stores
// what they show, as a click does.
TEST_F(PTVForm, ScreenReaderTogglesStoreWhatThePageShows)
{
    loadTemplate();
    // 15 toggles: four CV29 boxes, one CV50 box, six CV60 buttons and four CV80 buttons.
    EXPECT_EQ(testsupport::expectTogglesStore({form->Settings_TabSheet}, *form->PTV_CVs), 4 + 1 + 6 + 4);
}

// Parameter k of an effect lives in CV60 + k for the light (61..66) and CV80 + k for the output
// (81..85).
TEST_F(PTVForm, EffectShowsItsParametersCaptionsAndEnablesTheUsedOnes)
{
    loadTemplate();
    const QString U = QStringLiteral("Не исп.");
    struct Case {
        int cv, value, stored;
        QStringList captions;   // "Не исп." marks a parameter whose edit is disabled
    };
    // Effect values outside the known codes (6 for CV60, 200 for CV80) are stored as 0, "no
    // effect".
    const Case cases[] = {
        {60, 0, 0, {U, U, U, U, U, U}},
        {60, 1, 1, {"Яркость", U, U, U, U, U}},
        {60, 2, 2, {"Максимальная яркость", "Минимальная яркость", "Скорость эффекта", U, U, U}},
        {60, 3, 3, {"Яркость при вкл.", "Яркость при выкл.", U, "Продолжительность вкл.", "Продолжительность выкл.", U}},
        {60, 4, 4, {"Максимальная яркость", "Минимальная яркость", "Скорость эффекта", U, U, "время мига"}},
        {60, 5, 5, {"Яркость", U, "Скорость эффекта", U, U, U}},
        {60, 6, 0, {U, U, U, U, U, U}},   // an unknown effect is none
        {80, 0, 0, {U, U, U, U, U}},
        {80, 1, 1, {"Яркость", U, U, U, U}},
        {80, 2, 2, {"Максимальное напряжение", "Напряжение при торможении и ХХ", "Добавка напряжения при движении",
                    "Зависимоть напряжения от скорости", U}},
        {80, 3, 3, {"Напряжение включения", "Напряжение удержания", U, U, "Продолжительность вкл."}},
        {80, 200, 0, {U, U, U, U, U}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "CV" << c.cv << " = " << c.value);
        cv(c.cv).SetValue(c.value);
        EXPECT_EQ(stored(*form, c.cv), c.stored);
        const QList<QRadioButton*> radios = c.cv == 60 ? lightRadios() : flRadios();
        // Relies on the radio lists being ordered by effect code.
        EXPECT_EQ(checked(radios), radios[c.stored]->objectName());
        // Label and edit names are built from the CV number, e.g. "CV63_Label" and "CV63_Edit".
        for (int k = 1; k <= int(c.captions.size()); ++k) {
            const QByteArray n = QByteArray::number(c.cv + k);
            EXPECT_EQ(label("CV" + n + "_Label")->text(), c.captions[k - 1]) << k;
            EXPECT_EQ(edit("CV" + n + "_Edit")->isEnabled(), c.captions[k - 1] != U) << k;
        }
    }
}

TEST_F(PTVForm, RadioButtonsAndParameterEditsStoreIntoTheOutputOnDisplay)
{
    loadTemplate();
    // Clicking "mars" stores 4 and enables parameters 1, 2, 3 and 6 but not 4.
    form->CV60_mars_RadioButton->click();
    EXPECT_EQ(stored(*form, 60), 4);
    EXPECT_EQ(form->CV66_Label->text(), QStringLiteral("время мига"));
    for (QLineEdit* e : {form->CV61_Edit, form->CV62_Edit, form->CV63_Edit, form->CV66_Edit})
        EXPECT_TRUE(e->isEnabled()) << e->objectName().toStdString();
    EXPECT_FALSE(form->CV64_Edit->isEnabled());

    form->CV60_gyra_RadioButton->click();
    form->CV63_Edit->setText(QStringLiteral("200"));
    // The argument is the parameter number. With the front light on display it goes to CV63, whose
    // limit of 64 lowers the typed 200.
    form->LightParam_EditExit(3);
    EXPECT_EQ(stored(*form, 63), 64);
    EXPECT_EQ(form->CV63_Edit->text(), QStringLiteral("64"));

    // Tab 1 puts FL2 on display, whose effect is CV90 and whose parameters are CV91..95, ten above
    // FL1's.
    form->Fn_TabControl->setCurrentIndex(1);
    form->CV80_coupler_RadioButton->click();
    form->CV85_Edit->setText(QStringLiteral("999"));
    form->FLParam_EditExit(5);
    // Coupler is code 3. The typed 999 lands in CV95 as 255, while FL1's CV80 and CV85 stay as
    // they were.
    EXPECT_EQ(stored(*form, 90), 3);
    EXPECT_EQ(stored(*form, 95), 255);
    EXPECT_EQ(stored(*form, 80), 0);
    EXPECT_EQ(stored(*form, 85), 0);
}

// A negative number typed into a parameter is refused where the CV has no lower limit above 0
// (its value shows again), and raised to that limit where it has one.
TEST_F(PTVForm, NegativeValuesAreRefusedOrRaisedByTheCVsLowerLimit)
{
    loadTemplate();
    struct Case {
        QLineEdit* edit;
        std::function<void()> leave;
        int cv;
        int stored;   // -1: refused, the value before stays and shows
    };
    // The lambdas capture the form pointer so each row can call its own exit handler.
    TForm_PTV* f = form;
    const Case cases[] = {
        {f->CV_ConsistAddr_Edit, [f] { f->CV_ConsistAddr_EditExit(); }, 19, -1},
        {f->CV61_Edit, [f] { f->LightParam_EditExit(1); }, 61, -1},
        {f->CV62_Edit, [f] { f->LightParam_EditExit(2); }, 62, -1},
        {f->CV66_Edit, [f] { f->LightParam_EditExit(6); }, 66, -1},
        {f->CV81_Edit, [f] { f->FLParam_EditExit(1); }, 81, -1},
        {f->CV82_Edit, [f] { f->FLParam_EditExit(2); }, 82, -1},
        {f->CV83_Edit, [f] { f->FLParam_EditExit(3); }, 83, -1},
        {f->CV84_Edit, [f] { f->FLParam_EditExit(4); }, 84, -1},
        {f->CV85_Edit, [f] { f->FLParam_EditExit(5); }, 85, -1},
        {f->Acceleration_Edit, [f] { f->Acceleration_EditExit(); }, 3, 1},
        {f->Decceleration_Edit, [f] { f->Decceleration_EditExit(); }, 4, 1},
        {f->MaxSpeed_Edit, [f] { f->MaxSpeed_EditExit(); }, 5, 16},
        {f->CV63_Edit, [f] { f->LightParam_EditExit(3); }, 63, 1},
        {f->CV64_Edit, [f] { f->LightParam_EditExit(4); }, 64, 1},
        {f->CV65_Edit, [f] { f->LightParam_EditExit(5); }, 65, 1},
    };
    // 20 lies within every listed CV's limits, so a refusal shows as an unchanged 20.
    constexpr int kBefore = 20;
    for (const Case& c : cases) {
        // The edit's own limit (3 characters) would cut "-99999999999" to "-99"; lifted, so that
        // the row reaches the reading of a number below the int's range.
        c.edit->setMaxLength(32767);
        // A small negative and one below the int's range must give the same result.
        for (const char* typed : {"-5", "-99999999999"}) {
            SCOPED_TRACE(c.edit->objectName().toStdString() + " \"" + typed + "\"");
            cv(c.cv).SetValue(kBefore);
            c.edit->setText(QString::fromLatin1(typed));
            c.leave();
            // A row with -1 expects the value it started with; the others expect the lower limit
            // they are raised to.
            const int expected = c.stored < 0 ? kBefore : c.stored;
            EXPECT_EQ(stored(*form, c.cv), expected);
            EXPECT_EQ(gridDec(*form, c.cv), QString::number(expected));
            EXPECT_EQ(c.edit->text(), QString::number(expected));
        }
    }
    // Undefining such a CV still blanks its edit rather than showing the limit.
    cv(3).SetUndef();
    EXPECT_EQ(form->Acceleration_Edit->text(), QString());
}

TEST_F(PTVForm, LightTabShowsTheRearLightAfterTakingTheParameterBeingTyped)
{
    loadTemplate();
    // The front light on flashing (3), with the rear light also set to flashing through CV70 = 3
    // and its parameters CV71..76 = 11..16.
    form->CV60_flashing_RadioButton->click();
    cv(70).SetValue(3);
    for (int k = 1; k <= 6; ++k)
        cv(70 + k).SetValue(10 + k);
    form->PageControl1->setCurrentIndex(1);
    // The window must be active for setFocus to give the edit focus.
    wt::activate(form);
    form->CV61_Edit->setFocus();
    ASSERT_TRUE(form->CV61_Edit->hasFocus());
    // The text is typed but not yet taken; no exit handler runs before the tab switch.
    form->CV61_Edit->setText(QStringLiteral("99"));

    // Switching to the rear light first stores the pending "99" into CV61, then shows CV71..76.
    form->Ln_TabControl->setCurrentIndex(1);

    EXPECT_EQ(stored(*form, 61), 99);   // taken for the front light, still on display then
    EXPECT_EQ(stored(*form, 71), 11);
    EXPECT_EQ(form->LightOutputOnDisplay(), 1);
    EXPECT_EQ(form->Light_GroupBox->title(), QStringLiteral("Выход \"Свет назад\""));
    EXPECT_EQ(checked(lightRadios()), QStringLiteral("CV60_flashing_RadioButton"));
    const QStringList shown = {form->CV61_Edit->text(), form->CV62_Edit->text(), form->CV63_Edit->text(),
                               form->CV64_Edit->text(), form->CV65_Edit->text(), form->CV66_Edit->text()};
    EXPECT_EQ(shown, (QStringList{"11", "12", "13", "14", "15", "16"}));

    form->Fn_TabControl->setCurrentIndex(1);
    // FL2 on display reports 3; FL1 reports 2, as the layout test also expects.
    EXPECT_EQ(form->FLOutputOnDisplay(), 3);
    EXPECT_EQ(form->FL_GroupBox->title(), QStringLiteral("Выход \"F2\""));
    form->Fn_TabControl->setCurrentIndex(0);
    EXPECT_EQ(form->FL_GroupBox->title(), QStringLiteral("Выход \"F1\""));
}

TEST_F(PTVForm, PageStoresNothingIntoAFreshListNorFromEmptiedEdits)
{
    // Five general edits plus six light and five output parameter edits.
    const QList<QLineEdit*> edits = form->Settings_TabSheet->findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 5 + 6 + 5);
    // Calls every exit and mouse-up handler on the page, as if each control had been left or
    // clicked.
    auto leaveEveryEdit = [&] {
        form->LocAddr_EditExit();
        form->Acceleration_EditExit();
        form->Decceleration_EditExit();
        form->MaxSpeed_EditExit();
        form->CV_ConsistAddr_EditExit();
        for (int k = 1; k <= 6; ++k)
            form->LightParam_EditExit(k);
        for (int k = 1; k <= 5; ++k)
            form->FLParam_EditExit(k);
        form->CV29_CheckBoxMouseUp();
        form->CV50_Bit0_CheckBoxMouseUp();
        form->CV60_RadioButtonMouseUp();
        form->CV80_RadioButtonMouseUp();
    };

    // A fresh form: every page control blank and disabled but the address edit, which takes
    // an address into any list; nothing gets defined.
    for (QLineEdit* e : edits) {
        EXPECT_EQ(e->isEnabled(), e == form->LocAddr_Edit) << e->objectName().toStdString();
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    }
    // Both outputs of each tab control are tried, ending on the first.
    for (int tab : {1, 0}) {
        form->Ln_TabControl->setCurrentIndex(tab);
        form->Fn_TabControl->setCurrentIndex(tab);
        leaveEveryEdit();
    }
    EXPECT_TRUE(definedCVs(*form->PTV_CVs).empty());
    EXPECT_TRUE(gridValuesEmpty(form->CVs_StringGrid));

    // A template loaded: emptied edits store nothing and show the stored values again.
    loadTemplate();
    // A snapshot of the defined CVs, so any store from an emptied edit would show as a difference.
    const auto before = definedCVs(*form->PTV_CVs);
    for (int tab : {1, 0}) {
        form->Ln_TabControl->setCurrentIndex(tab);
        form->Fn_TabControl->setCurrentIndex(tab);
        for (QLineEdit* e : edits)
            e->clear();
        leaveEveryEdit();
    }
    EXPECT_EQ(definedCVs(*form->PTV_CVs), before);
    // The template's values come back into the emptied edits: address 3, maximum speed 255, CV61
    // 127.
    EXPECT_EQ(form->LocAddr_Edit->text(), QStringLiteral("3"));
    EXPECT_EQ(form->MaxSpeed_Edit->text(), QStringLiteral("255"));
    EXPECT_EQ(form->CV61_Edit->text(), QStringLiteral("127"));
}

TEST_F(PTVForm, TemplateChangedSavedInTheUsersFolderAndReopened)
{
    loadTemplate();
    // Every value of the template lies within its hook's limits: loading changes none.
    EXPECT_EQ(definedCVs(*form->PTV_CVs), definedCVs(PTV_TemplateContent()));
    // The proposed file name lies in the user's folder under the template's name, not in the
    // template folder.
    const QString proposal = inMyDir(QStringLiteral("PTV.cvs"));
    EXPECT_EQ(form->FileName, proposal);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Файл :\"") + proposal + '"');
    EXPECT_EQ(form->DecoderName_Edit->text(), QStringLiteral("PTV"));
    EXPECT_EQ(form->Manufacturer_Edit->text(), QStringLiteral("Veltrona"));

    // "3000" switches to a long address; the steam button on FL2 changes CV90.
    typeAddress(QStringLiteral("3000"));
    form->Acceleration_Edit->setText(QStringLiteral("9"));
    form->Acceleration_EditExit();
    form->Fn_TabControl->setCurrentIndex(1);
    form->CV80_steam_RadioButton->click();
    const auto changed = definedCVs(*form->PTV_CVs);

    const QString path = inMyDir(QStringLiteral("loco.cvs"));
    saveAs(*form, path);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Файл :\"") + path + '"');
    // Closing empties the list and disables the page controls.
    form->CloseFileClick();
    EXPECT_TRUE(definedCVs(*form->PTV_CVs).empty());
    EXPECT_EQ(form->LocAddr_Edit->text(), QString());
    EXPECT_FALSE(form->CV29_Bit1_CheckBox->isEnabled());

    // Reopening restores every changed CV and shows FL2, which was on display when saved.
    open(*form, path);
    EXPECT_EQ(definedCVs(*form->PTV_CVs), changed);
    EXPECT_EQ(form->LocAddr_Edit->text(), QStringLiteral("3000"));
    EXPECT_EQ(form->Acceleration_Edit->text(), QStringLiteral("9"));
    EXPECT_EQ(checked(flRadios()), QStringLiteral("CV80_steam_RadioButton"));   // FL2 on display
    EXPECT_EQ(form->CV84_Label->text(), QStringLiteral("Зависимоть напряжения от скорости"));
}

TEST_F(PTVForm, SaveAsIntoTheTemplateFolderIsRefusedThenTheProposalWorks)
{
    loadTemplate();
    const QString templ = form->TemplatesDir + "/PTV.cvs";
    // The template's bytes are kept to prove the refused save left it untouched.
    const QByteArray original = bytes(templ);
    cv(5).SetValue(100);

    // A name in the template folder is refused, with a warning and no file. The name gets ".cvs"
    // added and is moved to the user's folder.
    saveAs(*form, form->TemplatesDir + "/other");
    EXPECT_EQ(dialogs().last(dlg::Shown::MessageBox)->caption, QStringLiteral("Предупреждение. Файл не сохранен"));
    EXPECT_FALSE(QFile::exists(form->TemplatesDir + "/other.cvs"));
    EXPECT_EQ(bytes(templ), original);
    EXPECT_EQ(form->FileName, inMyDir(QStringLiteral("other.cvs")));

    // Saving under the proposed name then works, and reopening shows CV5 = 100.
    saveAs(*form, form->FileName);
    ASSERT_TRUE(QFile::exists(inMyDir(QStringLiteral("other.cvs"))));
    form->CloseFileClick();
    open(*form, inMyDir(QStringLiteral("other.cvs")));
    EXPECT_EQ(stored(*form, 5), 100);
    EXPECT_EQ(form->MaxSpeed_Edit->text(), QStringLiteral("100"));
}

TEST_F(PTVForm, WindowShowsEveryComponentWithItsCaptionAndNothingOverlaps)
{
    expectCVPageCaptions(form);
    expectCaptions(form, {
        {"SaveAs", "Сохранить как"},
        {"LocAddr_Label", "Адрес декодера"},
        {"Acceleration_Label", "Задержка ускорения"},
        {"Decceleration_Label", "Задержка торможения"},
        {"MaxSpeed_Label", "Максимальная скорость"},
        {"ConsistAddr_Label", "Адрес состава  (0 - не исп.)"},
        {"ConsistNote_Label", "(если установлен - основной адрес игнорируется)"},
        {"CV29_GroupBox", "Конфигурация (CV29)"},
        {"CV29_Bit0_CheckBox", "Реверс"},
        {"CV29_Bit1_CheckBox", "Speed step 28/128 (14 - если не выбрано)"},
        {"CV29_Bit2_CheckBox", "Разрешить аналоговый режим"},
        {"CV29_Bit5_CheckBox", "Использовать Long Address"},
        {"CV50_GroupBox", "Конфигурация 2 (CV50)"},
        {"CV50_Bit0_CheckBox", "Back EMF "},
        {"Light_GroupBox", "Выход \"Свет вперед\""},
        {"CV60_Contineus_RadioButton", "без эффектов"},
        {"CV60_brightness_RadioButton", "регулируемая яркость"},
        {"CV60_gyra_RadioButton", "gyralite"},
        {"CV60_flashing_RadioButton", "мигание"},
        {"CV60_mars_RadioButton", "mars"},
        {"CV60_soft_RadioButton", "плавное включение"},
        {"FL_GroupBox", "Выход \"F1\""},
        {"CV80_Contineus_RadioButton", "без эффектов"},
        {"CV80_brightness_RadioButton", "регулируемая яркость"},
        {"CV80_steam_RadioButton", "парогенератор"},
        {"CV80_coupler_RadioButton", "управление сцепкой"},
    });
    // On a fresh form every parameter label reads "Не исп.", and each edit takes at most three
    // characters.
    for (int k : {61, 62, 63, 64, 65, 66, 81, 82, 83, 84, 85}) {
        const QByteArray n = QByteArray::number(k);
        ASSERT_NE(label("CV" + n + "_Label"), nullptr) << k;
        EXPECT_EQ(label("CV" + n + "_Label")->text(), QStringLiteral("Не исп."));
        ASSERT_NE(edit("CV" + n + "_Edit"), nullptr) << k;
        EXPECT_EQ(edit("CV" + n + "_Edit")->maxLength(), 3);
    }
    // Five characters hold addresses up to 99999; the address tests lift this limit.
    EXPECT_EQ(form->LocAddr_Edit->maxLength(), 5);
    EXPECT_EQ(form->MaxSpeed_Edit->maxLength(), 3);
    EXPECT_EQ((QStringList{form->Ln_TabControl->tabText(0), form->Ln_TabControl->tabText(1)}),
              (QStringList{"Свет вперед", "Свет назад"}));
    EXPECT_EQ((QStringList{form->Fn_TabControl->tabText(0), form->Fn_TabControl->tabText(1)}),
              (QStringList{"Выход FL1", "Выход FL2"}));
    // Defaults: front light (0) and FL1 (2) on display.
    EXPECT_EQ(form->LightOutputOnDisplay(), 0);
    EXPECT_EQ(form->FLOutputOnDisplay(), 2);
    EXPECT_EQ(form->TemplateDir_Edit->text(), templatesDir() + "/PTV");
    EXPECT_EQ(form->pos(), QPoint(200, 100));

    // Shown first, so the layouts have placed every widget before the overlap check.
    form->show();
    EXPECT_TRUE(testsupport::layoutFits(form));
}

} // namespace
