// The PTV2 / WZN Micro window offscreen on the session, without the main window: its new list,
// the settings page (address rules, edits, outputs, function map), the grid's Delete key, the
// files, its layout, and its decoder side against an in-memory PTV2 in place of the link; then
// the main window's button that opens it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <utility>
#include <vector>

#include "app/config.h"
#include "app/ui/main_form.h"
#include "cvs_fixture.h"
#include "decoders/ptv2_decoder.h"
#include "decoders/ui/ptv2_form.h"
#include "link/prog.h"
#include "session/session.h"
#include "platform/ui/widgets/check_list_box.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/tag.h"
#include "support/accessible_toggles.h"
#include "support/layout_check.h"
#include "support/main_window_fixture.h"
#include "support/memory_programmer.h"

namespace dlg = platform::dialogs;

namespace {

constexpr int kNone = -1;

// Each test gets a fresh main-window fixture and its own PTV2 window, wired to an in-memory
// programmer in place of the link. The tests call the window's hooks directly, as Qt would when
// focus leaves an edit or a key is released.
class PTV2FormTest : public testsupport::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The save test writes into MyCVsDir and TemplatesCVsDir and then checks whether files
        // appear there, so both folders must exist before the window is built.
        QDir().mkpath(session().AppConfig().MyCVsDir);
        QDir().mkpath(session().AppConfig().TemplatesCVsDir);
        form = new TForm_PTV2(session());
        // The window keeps the address of the fixture's decoder member. TearDown deletes the
        // window before the fixture itself goes away.
        form->setProgrammer(&decoder);
        // The main window's PTV2 button looks up this global. Pointing it at the fixture's window
        // lets MainWindowButtonShowsTheWindow show this window instead of building another.
        Form_PTV2 = form;
    }
    void TearDown() override
    {
        // The window is deleted and the global cleared before the base fixture tears down the
        // session, so no pointer to the deleted window is left behind.
        delete form;
        Form_PTV2 = nullptr;
        MainWindowTest::TearDown();
    }

    // Gives the value of CV n, or kNone while its Defined flag is clear. Because -1 is never a CV
    // byte, "undefined" cannot be mistaken for a stored value.
    int stored(int n) const
    {
        const T_BASIC_CV& cv = *form->CVList->CV(n);
        return cv.Defined ? cv.Value : kNone;
    }
    int definedCount() const
    {
        // Adds up each Defined flag as 0 or 1. The result is the number of CVs the list really
        // holds, not the number of rows it has.
        int n = 0;
        for (const T_BASIC_CV& cv : form->CVList->Cv)
            n += cv.Defined;
        return n;
    }
    // Imitates focus leaving an edit: the text is set first, then the exit hook runs. The address
    // edit has a hook of its own because one address spans CV1, CV17, CV18 and CV29.
    void exitEdit(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        if (edit == form->LocAddr_Edit)
            form->LocAddr_EditExit(edit);
        else
            form->CVEdit_Exit(edit);
    }
    // The tab index is the output number, 0 to 5. Each per-output edit and the effect CV add this
    // index to their base CV.
    void switchOutput(int output) { form->Fn_TabControl->setCurrentIndex(output); }

    // A .cvs file of the set holding CV2..CV4.
    QString writeFileFromCV2(const QString& name, const QByteArray& decoder = "WZN & PTV2")
    {
        const QString p = path(name);
        // The image holds CV2, CV3 and CV4 with the values 10, 20 and 30. The decoder string is
        // what OpenClick checks before it accepts the file.
        cvstest::Image img(1, 3);
        img.text(100, decoder)
            .record(2, 1, 0, 10, 1, 0, "Минимальная скорость")
            .record(3, 1, 0, 20, 2, 0)
            .record(4, 1, 0, 30, 3, 0);
        QFile f(p);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. A failed open is still reported, and the path is returned anyway.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(img.bytes());
        return p;
    }

    // In the decoder tests this object stands in memory for the PTV2 itself. Its links, reads and
    // writes vectors record every call the window makes, so the tests can compare them.
    testsupport::MemoryProgrammer decoder;
    TForm_PTV2* form = nullptr;
};

// ------------------------------------------------------------------------ the new list

TEST_F(PTV2FormTest, ANewListIsEmptyWithRowsDescriptionsAndMarks)
{
    // A CV is defined first so that NewClick has something to clear. Afterwards nothing is
    // defined, and every settings edit and box is blank.
    form->MinSpeed_Edit->setText(QStringLiteral("5"));
    form->CVEdit_Exit(form->MinSpeed_Edit);
    form->NewClick();

    EXPECT_EQ(definedCount(), 0);
    EXPECT_EQ(form->CVList->DecoderName, "WZN & PTV2");
    EXPECT_EQ(form->CVList->Manufacturer, "Veltrona");
    EXPECT_EQ(form->windowTitle(), "Файл : не открыт");
    EXPECT_EQ(form->PageControl->currentWidget(), form->CV_TabSheet);
    EXPECT_EQ(form->MinSpeed_Edit->text(), "");
    EXPECT_EQ(form->LocAddr_Edit->text(), "");
    EXPECT_FALSE(form->CV29_Speed_step_CheckBox->isChecked());

    StringGrid* g = form->StringGrid;
    // 168 rows are the header row plus one row for each of CV1 to CV167. Column 0 holds the CV
    // number and column 1 the value, which is empty on a new list.
    ASSERT_EQ(g->RowCount(), 168);
    for (int r = 1; r <= 167; ++r) {
        EXPECT_EQ(g->Cell(0, r), QString::number(r));
        EXPECT_EQ(g->Cell(1, r), "");
        // Only CV6, CV7, CV8, CV9 and CV14 carry the read-only mark on a new list.
        EXPECT_EQ(form->CVList->CV(r)->ReadOnly, r == 6 || r == 7 || r == 8 || r == 9 || r == 14) << r;
    }
    // Column 4 holds each CV's description; row 3 is CV3.
    EXPECT_EQ(g->Cell(4, 3), "Задержка ускорения.");
    EXPECT_EQ(g->Cell(0, 0), "CV #");
}

// ---------------------------------------------------------------------- settings page

TEST_F(PTV2FormTest, AddressRules)
{
    // One step: the text typed into the address edit, the four CVs expected after leaving it, and
    // the text the edit shows afterwards.
    struct Step {
        const char* typed;
        int cv1, cv17, cv18, cv29;   // kNone: undefined
        const char* shown;
    };
    // One locomotive's history, each step on the list the previous one left.
    const Step steps[] = {
        {"", kNone, kNone, kNone, kNone, ""},          // nothing typed into a fresh list
        {"300", kNone, 0xC1, 44, 0x20, "300"},
        {"5000", kNone, 0xD3, 0x88, 0x20, "5000"},
        {"9999", kNone, 0xE7, 0x0F, 0x20, "9999"},
        {"0", kNone, 0xE7, 0x0F, 0x20, "9999"},        // refused: still the long address
        {"3", 3, 0xE7, 0x0F, 0x00, "3"},
        {"300", 3, 0xC1, 44, 0x20, "300"},
        // No address: nothing stored, the long address still in use.
        {"", 3, 0xC1, 44, 0x20, "300"},
        {"x", 3, 0xC1, 44, 0x20, "300"},
        {"-5", 3, 0xC1, 44, 0x20, "300"},
        {"99999999999", 3, 0xE7, 0x0F, 0x20, "9999"},  // too large for an int: still a large number
        {"3", 3, 0xE7, 0x0F, 0x00, "3"},
        {"", 3, 0xE7, 0x0F, 0x00, "3"},                // and the short one
    };
    // The edit's own limit (4 characters) cuts eleven digits long before they overflow; lifted,
    // so that the overlong step tests the reading, which must not lean on the layout's limit.
    form->LocAddr_Edit->setMaxLength(32767);
    // The steps run in order on one list, so each expectation builds on the state the previous
    // step left. CV17 gets 0xC0 plus the high byte and CV18 the low byte: 300 = 0x012C gives 0xC1
    // and 44, 5000 = 0x1388 gives 0xD3 and 0x88, and 9999 = 0x270F gives 0xE7 and 0x0F. A short
    // address goes to CV1 and clears bit 0x20 of CV29, leaving CV17 and CV18 as they were.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        exitEdit(form->LocAddr_Edit, QString::fromUtf8(s.typed));
        EXPECT_EQ(stored(1), s.cv1);
        EXPECT_EQ(stored(17), s.cv17);
        EXPECT_EQ(stored(18), s.cv18);
        EXPECT_EQ(stored(29), s.cv29);
        EXPECT_EQ(form->LocAddr_Edit->text(), QString::fromUtf8(s.shown));
        // The long-address box follows bit 0x20 of CV29 after every step.
        EXPECT_EQ(form->CV29_Long_Addr_CheckBox->isChecked(), s.cv29 == 0x20);
    }
    // A long address typed over a configuration keeps its other bits; the rows show it.
    form->CVList->CV(29)->SetValue(0x0E);
    // 0x0E with the long-address bit 0x20 added gives 0x2E = 46. The grid's value column for row
    // 29 shows this new value at once.
    exitEdit(form->LocAddr_Edit, QStringLiteral("1000"));
    EXPECT_EQ(stored(29), 0x2E);
    EXPECT_EQ(form->StringGrid->Cell(1, 29), "46");
}

TEST_F(PTV2FormTest, WithoutCV29TheAddressEditShowsCV1)
{
    // A long address in use, CV29 deleted in the grid: nothing says the long address is in
    // use any more, so the edit shows CV1, and leaving it keeps the short address.
    exitEdit(form->LocAddr_Edit, QStringLiteral("5"));
    exitEdit(form->LocAddr_Edit, QStringLiteral("300"));
    ASSERT_EQ(stored(29), 0x20);
    form->StringGrid->setCurrent(1, 29);
    // 46 is the key code StringGridKeyUp treats as Delete. It undefines the CV of the current row,
    // here CV29.
    form->StringGridKeyUp(46);
    EXPECT_EQ(stored(29), kNone);
    EXPECT_EQ(form->LocAddr_Edit->text(), "5");
    EXPECT_FALSE(form->CV29_Long_Addr_CheckBox->isChecked());
    // Leaving the edit unchanged stores the short address again. That defines CV29 as 0x00, with
    // no long-address bit set.
    form->LocAddr_EditExit(form->LocAddr_Edit);
    EXPECT_EQ(stored(29), 0x00);
    EXPECT_EQ(stored(1), 5);

    // Without CV1 either, the edit is emptied and leaving it stores nothing.
    form->NewClick();
    exitEdit(form->LocAddr_Edit, QStringLiteral("300"));
    form->StringGrid->setCurrent(1, 29);
    form->StringGridKeyUp(46);
    EXPECT_EQ(form->LocAddr_Edit->text(), "");
    // With CV1 and CV29 both undefined and the edit empty, leaving it must define neither of them.
    form->LocAddr_EditExit(form->LocAddr_Edit);
    EXPECT_EQ(stored(29), kNone);
    EXPECT_EQ(stored(1), kNone);
}

TEST_F(PTV2FormTest, AValueOutsideTheGridRowsGetsARow)
{
    // A file of CV2..CV4 only: an address typed afterwards must still reach the grid and files.
    dialogs().files.push_back(writeFileFromCV2(QStringLiteral("short.cvs")));
    // The grid has rows only for CVs in the list. This file therefore gives a header row plus CV2,
    // CV3 and CV4.
    form->OpenClick();
    ASSERT_EQ(form->StringGrid->RowCount(), 4);
    exitEdit(form->LocAddr_Edit, QStringLiteral("300"));
    // Address 300 defines CV17, CV18 and CV29, and the list is extended to run without gaps from
    // CV2 to CV29, which is 28 entries. Since the first row is CV2, row 17 shows CV18 = 44.
    EXPECT_EQ(form->CVList->Count, 28);   // CV2..CV29
    EXPECT_EQ(form->StringGrid->Cell(0, 17), "18");
    EXPECT_EQ(form->StringGrid->Cell(1, 17), "44");
}

TEST_F(PTV2FormTest, SettingsEditsStoreTheirCVAndShowWhatIsStored)
{
    // Tabbing through an empty page, on every output, defines nothing.
    for (int output : {1, 2, 3, 4, 5, 0}) {
        switchOutput(output);
        for (QLineEdit* e : form->Setup_TabSheet->findChildren<QLineEdit*>())
            exitEdit(e, QString());
    }
    EXPECT_EQ(definedCount(), 0);

    struct Case {
        QLineEdit* edit;
        const char* typed;
        int cv, stored;
        const char* shown;
    };
    // Cases for the same edit run in order on the same list. A refused value restores the stored
    // one; refused on an undefined CV, the edit is left blank. Typed 200, 100 and 121 are stored
    // as 128, 64 and 120, and each edit then shows what was stored, not what was typed.
    const Case cases[] = {
        {form->Acceleration_Edit, "50", 3, 50, "50"},
        {form->Acceleration_Edit, "200", 3, 50, "50"},   // refused: the old value comes back
        {form->Acceleration_Edit, "", 3, 50, "50"},
        {form->MinSpeed_Edit, "0", 2, 0, "0"},
        {form->MaxSpeed_Edit, "15", 5, kNone, ""},     // refused on an undefined CV
        {form->MaxSpeed_Edit, "255", 5, 255, "255"},
        {form->CV_ConsistAddr_Edit, "128", 19, kNone, ""},
        {form->Inter_Meashure_Time_Edit, "80", 46, 80, "80"},
        {form->MAX_FREQ_Edit, "200", 66, 128, "128"},
        {form->Speed_Edit, "100", 78, 64, "64"},
        {form->ON_Edit, "0", 84, 0, "0"},
        {form->MARS_Edit, "121", 150, 120, "120"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.edit->objectName().toStdString() << " " << c.typed);
        exitEdit(c.edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(stored(c.cv), c.stored);
        EXPECT_EQ(c.edit->text(), QString::fromUtf8(c.shown));
    }
}

TEST_F(PTV2FormTest, EveryEditStoresIntoItsOwnCV)
{
    // Each edit gets a number of its own that every hook takes as it is: a swapped pair of
    // edits stores into the other's CV, and no other CV gets defined.
    struct Row {
        QLineEdit* edit;
        int cv;   // for an output's edit: the CV of the front light
    };
    const Row single[] = {
        {form->MinSpeed_Edit, 2},           {form->Acceleration_Edit, 3},   {form->Decceleration_Edit, 4},
        {form->MaxSpeed_Edit, 5},           {form->CV_ConsistAddr_Edit, 19}, {form->Kp_Slow_Edit, 38},
        {form->Kd_Slow_Edit, 39},           {form->Ki_Slow_Edit, 40},       {form->Kp_Hi_Edit, 41},
        {form->Kd_Hi_Edit, 42},             {form->Ki_Hi_Edit, 43},         {form->Meashure_EMF_Time_Edit, 44},
        {form->Meashure_EMF_Time_Hi_Edit, 45}, {form->Inter_Meashure_Time_Edit, 46},
    };
    const Row perOutput[] = {
        {form->MAX_FREQ_Edit, 66}, {form->MIN_FREQ_Edit, 72},  {form->Speed_Edit, 78},
        {form->ON_Edit, 84},       {form->OFF_Edit, 90},       {form->MARS_Edit, 150},
        {form->MIN_FREQ_GO_Edit, 156}, {form->STEAM_FROM_SPEED_Edit, 162},
    };
    // The values start at 21 and go up by one. Every CV therefore gets a different number, so an
    // edit wired to the wrong CV shows up as a wrong value rather than a matching one.
    int value = 20;
    for (const Row& r : single) {
        SCOPED_TRACE(r.edit->objectName().toStdString());
        const int before = definedCount();
        exitEdit(r.edit, QString::number(++value));
        EXPECT_EQ(stored(r.cv), value);
        EXPECT_EQ(definedCount(), before + 1);
    }
    // The count restarts for the per-output pass. Values are still distinct across all six
    // outputs, because the loop over outputs keeps counting up.
    value = 0;
    for (int output = 0; output < kPTV2Outputs; ++output) {
        switchOutput(output);
        for (const Row& r : perOutput) {
            SCOPED_TRACE(testing::Message() << r.edit->objectName().toStdString() << " of output " << output);
            const int before = definedCount();
            exitEdit(r.edit, QString::number(++value));
            // A per-output CV is the front-light CV plus the output index. For example, OFF_Edit
            // on output 3 stores into 90 + 3 = 93.
            EXPECT_EQ(stored(r.cv + output), value);
            EXPECT_EQ(definedCount(), before + 1);
            EXPECT_EQ(r.edit->text(), QString::number(value));
        }
    }
}

TEST_F(PTV2FormTest, EveryEffectCodeCaptionsItsParameters)
{
    // U marks a parameter the effect does not use: its label reads "Не исп." and its edit is
    // disabled.
    const char* const U = nullptr;   // "Не исп.", the edit disabled
    const struct {
        const char* radio;
        const char* captions[kPTV2ParamEdits];   // MAX_FREQ .. STEAM_FROM_SPEED
    } codes[kPTV2EffectCodes] = {
        {"EFFECT_Contineus_RadioButton", {U, U, U, U, U, U, U, U}},
        {"EFFECT_brightness_RadioButton", {"Яркость", U, U, U, U, U, U, U}},
        {"EFFECT_gyra_RadioButton", {"Максимальная яркость", "Минимальная яркость", "Скорость эффекта", U, U, U, U, U}},
        {"EFFECT_flashing_RadioButton",
         {"Яркость при вкл.", "Яркость при выкл.", U, "Продолжительность вкл.", "Продолжительность выкл.", U, U, U}},
        {"EFFECT_mars_RadioButton",
         {"Максимальная яркость", "Минимальная яркость", "Скорость эффекта", U, U, "время мига", U, U}},
        {"EFFECT_soft_RadioButton",
         {"Яркость", "Яркость с диммером", "Скорость эффекта", U, U, U, "Номер F кнопки - диммера (3-F3)", U}},
        {"EFFECT_steam_RadioButton",
         {"Максимальное напряжение", "Напряжение при торможении и ХХ", U, U, U, U, "Добавка напряжения при движении",
          "Зависимость напряжения от скорости"}},
        {"EFFECT_coupler_RadioButton",
         {"Напряжение включения", "Напряжение удержания", U, "Продолжительность вкл. (ед.52мс)", U, U, U, U}},
        {"EFFECT_coupler1_RadioButton",
         {"Напряжение включения", "Напряжение удержания", "Скорость отъезда (1 - мин)",
          "Продолжительность вкл. (ед.52мс)", "Время отъезжания (ед.52мс)", U, U, U}},
        {"EFFECT_coupler2_RadioButton",
         {"Напряжение включения", "Напряжение удержания", "Скорость отъезда (1 - мин)",
          "Продолжительность вкл. (ед.52мс)", "Время отъезжания (ед.52мс)", U, "Время обратного хода (ед.52мс)", U}},
    };
    const std::pair<QLabel*, QLineEdit*> params[kPTV2ParamEdits] = {
        {form->MAX_FREQ_Label, form->MAX_FREQ_Edit}, {form->MIN_FREQ_Label, form->MIN_FREQ_Edit},
        {form->Speed_Label, form->Speed_Edit},       {form->ON_Label, form->ON_Edit},
        {form->OFF_Label, form->OFF_Edit},           {form->MARS_Label, form->MARS_Edit},
        {form->MIN_FREQ_GO_Label, form->MIN_FREQ_GO_Edit},
        {form->STEAM_FROM_SPEED_Label, form->STEAM_FROM_SPEED_Edit},
    };
    // On output 5 the effect code lives in CV65, which is 60 plus the output index. Setting it
    // straight in the list must refresh the radio buttons and captions without any click.
    switchOutput(5);   // FL4: every output shows its effect alike
    for (int code = 0; code < kPTV2EffectCodes; ++code) {
        SCOPED_TRACE(code);
        form->CVList->CV(65)->SetValue(code);
        // Exactly one radio button is checked: the one named for the code. All the others stay
        // unchecked.
        for (QRadioButton* r : form->CV_FL1_GroupBox->findChildren<QRadioButton*>())
            EXPECT_EQ(r->isChecked(), r->objectName() == codes[code].radio) << r->objectName().toStdString();
        for (int p = 0; p < kPTV2ParamEdits; ++p) {
            const char* caption = codes[code].captions[p];
            EXPECT_EQ(params[p].first->text(), QString::fromUtf8(caption ? caption : "Не исп.")) << p;
            EXPECT_EQ(params[p].second->isEnabled(), caption != nullptr) << p;
        }
    }
}

TEST_F(PTV2FormTest, OutputTabsShowTheirOwnCVs)
{
    T_BASIC_CVs& list = *form->CVList;
    // CV63 is the effect CV of output 3, and code 3 is flashing in the table of
    // EveryEffectCodeCaptionsItsParameters. CV87 is ON for output 3, since 84 + 3 = 87.
    list.CV(63)->SetValue(3);    // FL2: flashing
    list.CV(87)->SetValue(10);   // its on time
    list.CV(60)->SetValue(1);
    // CV66 is MAX_FREQ of output 0, which is on display, so its edit updates. ON_Edit stays empty,
    // because CV87 belongs to output 3, which is not shown.
    list.CV(66)->SetValue(77);
    EXPECT_EQ(form->MAX_FREQ_Edit->text(), "77");
    EXPECT_EQ(form->ON_Edit->text(), "");   // output 3 is not on display

    switchOutput(3);
    EXPECT_EQ(form->FnOutput, 3);
    EXPECT_EQ(form->CV_FL1_GroupBox->title(), "Выход FL2");
    EXPECT_TRUE(form->EFFECT_flashing_RadioButton->isChecked());
    EXPECT_EQ(form->ON_Label->text(), "Продолжительность вкл.");
    EXPECT_TRUE(form->ON_Edit->isEnabled());
    EXPECT_EQ(form->ON_Edit->text(), "10");
    EXPECT_EQ(form->MAX_FREQ_Edit->text(), "");
    EXPECT_FALSE(form->Speed_Edit->isEnabled());
    EXPECT_EQ(form->Speed_Label->text(), "Не исп.");

    // An edit's number goes to the output on display.
    exitEdit(form->OFF_Edit, QStringLiteral("33"));
    EXPECT_EQ(stored(93), 33);
    // The OFF value goes to 90 + 3 = 93 for output 3. Output 0's CV90 is left undefined.
    EXPECT_EQ(stored(90), kNone);

    // An output whose effect is undefined: nothing checked, every parameter unused.
    switchOutput(1);
    EXPECT_EQ(form->CV_FL1_GroupBox->title(), "Выход \"Свет назад\"");
    for (QRadioButton* r : form->CV_FL1_GroupBox->findChildren<QRadioButton*>())
        EXPECT_FALSE(r->isChecked()) << r->objectName().toStdString();
    for (QLineEdit* e : form->CV_FL1_GroupBox->findChildren<QLineEdit*>())
        EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
    for (QLabel* l : form->CV_FL1_GroupBox->findChildren<QLabel*>())
        EXPECT_EQ(l->text(), "Не исп.");

    // A radio button clicked stores its code for the output on display.
    switchOutput(2);
    form->EFFECT_mars_RadioButton->click();
    // The mars code, 4, is stored in CV62, which is 60 plus output 2.
    EXPECT_EQ(stored(62), 4);
    EXPECT_EQ(form->MARS_Label->text(), "время мига");
    EXPECT_TRUE(form->MARS_Edit->isEnabled());
    form->EFFECT_soft_RadioButton->click();
    EXPECT_EQ(form->MIN_FREQ_GO_Label->text(), "Номер F кнопки - диммера (3-F3)");

    switchOutput(0);
    // Back on output 0, CV60 = 1 selects brightness. Its MAX_FREQ edit shows the 77 stored in CV66
    // earlier.
    EXPECT_TRUE(form->EFFECT_brightness_RadioButton->isChecked());
    EXPECT_EQ(form->MAX_FREQ_Label->text(), "Яркость");
    EXPECT_EQ(form->MAX_FREQ_Edit->text(), "77");
}

TEST_F(PTV2FormTest, ConfigurationBoxesAndFunctionMapStoreTheirCVs)
{
    form->CV29_Dir_CheckBox->click();
    // Each click rebuilds CV29 from the boxes. Dir alone gives 0x01.
    EXPECT_EQ(stored(29), 0x01);
    form->CV29_Railcom_CheckBox->click();
    form->CV29_Long_Addr_CheckBox->click();
    // Adding Railcom and the long address gives 0x29 = 0x01 + 0x08 + 0x20. Bit 0x20 is the
    // long-address bit already seen in AddressRules.
    EXPECT_EQ(stored(29), 0x29);
    form->CVList->CV(29)->SetValue(0xD6);   // bits without a box go when a box is clicked
    form->CV29_Speed_step_CheckBox->click();
    // After 0xD6 the boxes show what it holds. The click stores only the bits that a box shows,
    // which leaves 0x04 here.
    EXPECT_EQ(stored(29), 0x04);
    form->CV50_Bit2_CheckBox->click();
    EXPECT_EQ(stored(50), 0x04);

    // Row "Вых. F1" of key F3 backward (CV111) clicked as the user does.
    auto* f3Back = form->findChild<CheckListBox*>(QStringLiteral("CV111_CheckListBox"));
    ASSERT_NE(f3Back, nullptr);
    // Each row of a mapping list is one bit of its CV: checking row 2 stores 4, and then checking
    // row 0 adds 1, giving 5.
    f3Back->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(stored(111), 4);
    f3Back->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(stored(111), 5);

    form->CVList->CV(106)->SetValue(0x45);
    auto* f1Fwd = form->findChild<CheckListBox*>(QStringLiteral("CV106_CheckListBox"));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f1Fwd->Checked(i), i == 0 || i == 2) << i;

    // Bit 5 is FL4, the last row; bits 6 and 7 are shown nowhere.
    form->CVList->CV(129)->SetValue(0xE0);
    auto* f12Back = form->findChild<CheckListBox*>(QStringLiteral("CV129_CheckListBox"));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f12Back->Checked(i), i == 5) << i;
    f12Back->item(5)->setCheckState(Qt::Unchecked);
    // Unchecking row 5 stores 0x00, so bits 6 and 7 of 0xE0 are dropped, not kept.
    EXPECT_EQ(stored(129), 0x00);
    f12Back->item(5)->setCheckState(Qt::Checked);
    EXPECT_EQ(stored(129), 0x20);
}

// A screen reader's "toggle" on the configuration boxes and the effect radio buttons stores
// what they show, as a click does, from a fresh list on.
TEST_F(PTV2FormTest, ScreenReaderTogglesStoreWhatThePageShows)
{
    // The count to match is the five CV29 boxes, the three CV50 boxes and the ten effect radio
    // buttons on the settings page.
    EXPECT_EQ(testsupport::expectTogglesStore({form->Setup_TabSheet}, *form->CVList), 5 + 3 + 10);
}

// ------------------------------------------------------------------------------ grid

TEST_F(PTV2FormTest, DeleteUndefinesTheCVTheRowShows)
{
    // This file starts at CV2, so row 1 is CV2 and not CV1. Delete must act on the CV the row
    // shows, not on the row number.
    dialogs().files.push_back(writeFileFromCV2(QStringLiteral("from2.cvs")));
    form->OpenClick();
    ASSERT_EQ(form->StringGrid->Cell(0, 1), "2");
    ASSERT_EQ(stored(2), 10);

    form->StringGrid->setCurrent(1, 1);
    form->StringGridKeyUp(46);
    EXPECT_EQ(stored(2), kNone);
    EXPECT_EQ(stored(3), 20);
    EXPECT_EQ(form->StringGrid->Cell(1, 1), "");
    // The settings edit bound to CV2 is emptied together with the grid cell.
    EXPECT_EQ(form->MinSpeed_Edit->text(), "");

    // Read-only CVs too, and their mark with them.
    form->NewClick();
    // CV6 is marked read-only on a new list. Delete clears both its value and its mark.
    form->CVList->CV(6)->SetValue(1);
    form->StringGrid->setCurrent(1, 6);
    form->StringGridKeyUp(46);
    EXPECT_EQ(stored(6), kNone);
    EXPECT_EQ(form->CVList->CV(6)->ReadOnly, 0);
}

// ----------------------------------------------------------------------------- files

TEST_F(PTV2FormTest, OpeningTakesOnlyFilesOfTheSet)
{
    dialogs().files.push_back(writeFileFromCV2(QStringLiteral("qrm.cvs"), "QRM 2.0"));
    form->OpenClick();
    // A file whose decoder name is outside the set brings up the error box. The list, the edits
    // and FileName all stay as they were.
    const dlg::Shown* box = dialogs().last(dlg::Shown::MessageBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->caption, "ОШИБКА");
    EXPECT_EQ(box->text, "Файл\n'" + path(QStringLiteral("qrm.cvs")) + "'\nСодержит настройки не для PTV2 и не для WZN Micro");
    EXPECT_EQ(definedCount(), 0);
    EXPECT_EQ(form->MinSpeed_Edit->text(), "");
    EXPECT_TRUE(form->FileName.isEmpty());

    // This name contains "WZN & PTV2" among other text and is still accepted, so the check does
    // not need an exact match of the whole name.
    const QString p = writeFileFromCV2(QStringLiteral("mine.cvs"), "Мой WZN & PTV2 (копия)");
    dialogs().files.push_back(p);
    form->OpenClick();
    EXPECT_EQ(form->FileName, p);
    EXPECT_EQ(form->windowTitle(), "Файл  \"" + p + "\"");
    EXPECT_EQ(form->MinSpeed_Edit->text(), "10");
    EXPECT_EQ(form->Acceleration_Edit->text(), "20");
}

TEST_F(PTV2FormTest, SavingKeepsTemplatesAndAsksAfterARefusal)
{
    // This is the name the window proposes in MyCVsDir once a save into the templates folder is
    // refused.
    const QString mine = session().AppConfig().MyCVsDir + QStringLiteral("/loco.cvs");
    exitEdit(form->MinSpeed_Edit, QStringLiteral("10"));

    // An empty name cancels the dialog. For a list without a file name, the dialog is offered
    // New.cvs in MyCVsDir.
    dialogs().files.push_back(QString());   // cancelled
    form->SaveClick();
    EXPECT_EQ(form->SaveDialog1.FileName, session().AppConfig().MyCVsDir + QStringLiteral("/New.cvs"));

    // The name has no extension and lies in the templates folder. The save is refused with a
    // warning, no .cvs file is written there, and FileName moves to the same base name under
    // MyCVsDir.
    dialogs().files.push_back(session().AppConfig().TemplatesCVsDir + QStringLiteral("/loco"));
    form->SaveClick();
    EXPECT_EQ(dialogs().last(dlg::Shown::MessageBox)->caption, "Предупреждение. Файл не сохранен");
    EXPECT_FALSE(QFileInfo::exists(session().AppConfig().TemplatesCVsDir + QStringLiteral("/loco.cvs")));
    EXPECT_EQ(form->FileName, mine);

    // The proposal is offered, never written unasked.
    const int asked = dialogs().count(dlg::Shown::SaveFile);
    dialogs().files.push_back(QString());
    form->SaveClick();
    EXPECT_EQ(dialogs().count(dlg::Shown::SaveFile), asked + 1);
    EXPECT_EQ(form->SaveDialog1.FileName, mine);
    EXPECT_FALSE(QFileInfo::exists(mine));

    // Confirming the proposed name writes the file, and the window title changes to show it.
    dialogs().files.push_back(mine);
    form->SaveClick();
    ASSERT_TRUE(QFileInfo::exists(mine));
    EXPECT_EQ(form->windowTitle(), "Файл :\"" + mine + "\"");
    exitEdit(form->MinSpeed_Edit, QStringLiteral("11"));
    form->SaveClick();   // the file's own name: written without asking
    // Only the save that confirmed the name raised the count. The later save to the file's own
    // name asked nothing.
    EXPECT_EQ(dialogs().count(dlg::Shown::SaveFile), asked + 2);

    dialogs().files.push_back(mine);
    // Reopening the file shows that the value 11 reached it.
    form->OpenClick();
    EXPECT_EQ(stored(2), 11);
    EXPECT_EQ(form->MinSpeed_Edit->text(), "11");

    // A template opened and saved under its own name is refused the same way.
    const QString tpl = session().AppConfig().TemplatesCVsDir + QStringLiteral("/ptv2.cvs");
    // A template is made by copying the saved file. After it is opened and saved, its time and
    // size must not change.
    QFile::copy(mine, tpl);
    dialogs().files.push_back(tpl);
    form->OpenClick();
    const QDateTime before = QFileInfo(tpl).lastModified();
    const qint64 size = QFileInfo(tpl).size();
    exitEdit(form->MinSpeed_Edit, QStringLiteral("12"));
    form->SaveClick();
    EXPECT_EQ(QFileInfo(tpl).lastModified(), before);
    EXPECT_EQ(QFileInfo(tpl).size(), size);
    EXPECT_EQ(dialogs().last(dlg::Shown::MessageBox)->caption, "Предупреждение. Файл не сохранен");
    // FileName is moved to MyCVsDir under the template's file name, as it was for the typed name.
    EXPECT_EQ(form->FileName, session().AppConfig().MyCVsDir + QStringLiteral("/ptv2.cvs"));
}

// ------------------------------------------------------------------- main window button

TEST_F(PTV2FormTest, MainWindowButtonShowsTheWindow)
{
    // Builds the main window, Form1. Its PTV2 button shows the window found in Form_PTV2.
    makeForm();
    form->ReadStatus_Label->setText(QStringLiteral("Ok, считали 167 CVs"));
    form->WriteStatus_Label->setText(QStringLiteral("Ok"));
    // Called with the button as sender, the window is shown and its statuses are left as they
    // were.
    Form1->PTV2_ButtonClick(Form1->PTV2_Button);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->ReadStatus_Label->text(), "Ok, считали 167 CVs");

    // The decoder link's call after connecting a PTV2 starts with empty statuses.
    Form1->PTV2_ButtonClick(nullptr);
    EXPECT_EQ(form->ReadStatus_Label->text(), "");
    EXPECT_EQ(form->WriteStatus_Label->text(), "");

    // A window that is gone is made again.
    delete form;
    form = nullptr;
    Form_PTV2 = nullptr;
    Form1->PTV2_ButtonClick(nullptr);
    ASSERT_NE(Form_PTV2, nullptr);
    EXPECT_TRUE(Form_PTV2->isVisible());
    delete Form_PTV2;
    Form_PTV2 = nullptr;
}

// ---------------------------------------------------------------------------- layout

QString captionOf(const QWidget* w)
{
    // A label's text, a button's text (check boxes, radio buttons and the tool button are all
    // buttons) or a group's title. Anything else gives an empty string, and such items set no
    // caption to check.
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return QString();
}

TEST_F(PTV2FormTest, EveryNamedComponentWithItsCaption)
{
    struct Item {
        const char* name;
        const char* cls;
        const char* caption;   // nullptr: none checked
    };
    const Item items[] = {
        {"ToolButton1", "QToolButton", " Файл "},
        {"PageControl", "QTabWidget", nullptr},
        {"Up_Info_Label", "QLabel", "Связь с декодером не установлена"},
        {"Decoder_Label", "QLabel", "Декодер"},
        {"Connect_Button", "QPushButton", "Установить связь"},
        {"ReadCVs_Button", "QPushButton", "Считать настройки (все CVs)"},
        {"WriteCVs_Button", "QPushButton", "Записать настройки в декодер"},
        {"ReadStatus_Label", "QLabel", ""},
        {"WriteStatus_Label", "QLabel", ""},
        {"StringGrid", "StringGrid", nullptr},
        {"Description_GroupBox", "QGroupBox", "Описание"},
        {"CV_Memo", "QPlainTextEdit", nullptr},
        {"ReadOnly_CheckBox", "QCheckBox", "Только для чтения"},
        {"LocAddr_Label", "QLabel", "Адрес декодера"},
        {"MinSpeed_Label", "QLabel", "Минимальная скорость"},
        {"Acceleration_Label", "QLabel", "Задержка ускорения"},
        {"Decceleration_Label", "QLabel", "Задержка торможения"},
        {"MaxSpeed_Label", "QLabel", "Максимальная скорость"},
        {"CV_ConsistAddr_Label", "QLabel", "Адрес состава  (0 - не исп.)"},
        {"CV29_GroupBox", "QGroupBox", "Конфигурация (CV29)"},
        {"CV29_Dir_CheckBox", "QCheckBox", "Реверс"},
        {"CV29_Speed_step_CheckBox", "QCheckBox", "Speed step 28/128 (14 - если не выбрано)"},
        {"CV29_Analog_CheckBox", "QCheckBox", "Разрешить аналоговый режим"},
        {"CV29_Railcom_CheckBox", "QCheckBox", "Railcom"},
        {"CV29_Long_Addr_CheckBox", "QCheckBox", "Использовать Long Address"},
        {"CV50_GroupBox", "QGroupBox", "Конфигурация 2 (CV50)"},
        {"CV50_Bit0_CheckBox", "QCheckBox", "Back EMF "},
        {"CV50_Bit1_CheckBox", "QCheckBox", "ABC (Automatic Break Control)"},
        {"CV50_Bit2_CheckBox", "QCheckBox", "CBD (Constant Breaking Distance)"},
        {"Fn_TabControl", "QTabBar", nullptr},
        {"FnDisable_Panel", "Panel", nullptr},
        {"CV_FL1_GroupBox", "QGroupBox", "Выход \"Свет вперед\""},
        {"EFFECT_Contineus_RadioButton", "QRadioButton", "без эффектов"},
        {"EFFECT_brightness_RadioButton", "QRadioButton", "регулируемая яркость"},
        {"EFFECT_gyra_RadioButton", "QRadioButton", "gyralite"},
        {"EFFECT_flashing_RadioButton", "QRadioButton", "мигание"},
        {"EFFECT_mars_RadioButton", "QRadioButton", "mars"},
        {"EFFECT_soft_RadioButton", "QRadioButton", "плавное включение"},
        {"EFFECT_steam_RadioButton", "QRadioButton", "парогенератор"},
        {"EFFECT_coupler_RadioButton", "QRadioButton", "управление сцепкой"},
        {"EFFECT_coupler1_RadioButton", "QRadioButton", "управление сцепкой с отъездом"},
        {"EFFECT_coupler2_RadioButton", "QRadioButton", "управление сцепкой с обр. ходом и отъездом"},
        {"MAX_FREQ_Label", "QLabel", "Максимальная яркость"},
        {"MIN_FREQ_Label", "QLabel", "Минимальная яркость"},
        {"Speed_Label", "QLabel", "Скорость эффекта"},
        {"ON_Label", "QLabel", "Не исп."},
        {"OFF_Label", "QLabel", "Не исп."},
        {"MARS_Label", "QLabel", "Не исп."},
        {"MIN_FREQ_GO_Label", "QLabel", "Не исп."},
        {"STEAM_FROM_SPEED_Label", "QLabel", "Не исп."},
        {"FnMap_GroupBox", "QGroupBox", "Карта выходов (Function mapping)"},
        {"Key_Label", "QLabel", "Кнопка"},
        {"Direction_Label", "QLabel", "Направл."},
        {"Key0_Label", "QLabel", "свет"},
        {"Key12_Label", "QLabel", "F12"},
        {"Dir0_Label", "QLabel", "в."},
        {"Dir25_Label", "QLabel", "н."},
        {"Output0_Label", "QLabel", "Свет вп."},
        {"Output1_Label", "QLabel", "Свет наз."},
        {"Output2_Label", "QLabel", "Вых. F1"},
        {"Output5_Label", "QLabel", "Вых. F4"},
        {"Forward_Legend_Label", "QLabel", "В - направление движения вперед"},
        {"Backward_Legend_Label", "QLabel", "Н - направление движения назад"},
        {"BackEMF_GroupBox", "QGroupBox", "Параметры Back EMF"},
        {"EMF_Slow_Label", "QLabel", "Для малых скоростей"},
        {"EMF_Hi_Label", "QLabel", "Для больших скоростей"},
        {"EMF_Kp_Label", "QLabel", "Kp"},
        {"EMF_Kd_Label", "QLabel", "Kd"},
        {"EMF_Ki_Label", "QLabel", "Ki"},
        {"EMF_Time_Label", "QLabel", "Время замера EMF"},
        {"EMF_Inter_Label", "QLabel", "Время между замерами"},
    };
    // Widgets are found by object name. inherits() checks the class by name, which covers the
    // project's own StringGrid and Panel as well.
    for (const Item& it : items) {
        auto* w = form->findChild<QWidget*>(QString::fromUtf8(it.name));
        ASSERT_NE(w, nullptr) << it.name;
        EXPECT_TRUE(w->inherits(it.cls)) << it.name;
        if (it.caption) {
            EXPECT_EQ(captionOf(w), QString::fromUtf8(it.caption)) << it.name;
        }
    }

    // Edits and their length limits (0: none).
    const std::pair<const char*, int> edits[] = {
        {"LocAddr_Edit", 4}, {"MinSpeed_Edit", 2}, {"Acceleration_Edit", 3}, {"Decceleration_Edit", 3},
        {"MaxSpeed_Edit", 3}, {"CV_ConsistAddr_Edit", 0}, {"Kp_Slow_Edit", 3}, {"Kd_Slow_Edit", 3},
        {"Ki_Slow_Edit", 3}, {"Kp_Hi_Edit", 3}, {"Kd_Hi_Edit", 3}, {"Ki_Hi_Edit", 3},
        {"Meashure_EMF_Time_Edit", 3}, {"Meashure_EMF_Time_Hi_Edit", 3}, {"Inter_Meashure_Time_Edit", 3},
        {"MAX_FREQ_Edit", 3}, {"MIN_FREQ_Edit", 3}, {"Speed_Edit", 3}, {"ON_Edit", 3}, {"OFF_Edit", 3},
        {"MARS_Edit", 3}, {"MIN_FREQ_GO_Edit", 3}, {"STEAM_FROM_SPEED_Edit", 3},
    };
    for (const auto& [name, limit] : edits) {
        auto* e = form->findChild<QLineEdit*>(QString::fromUtf8(name));
        ASSERT_NE(e, nullptr) << name;
        // 0 in the table means no limit was set, and QLineEdit then reports its default of 32767.
        EXPECT_EQ(e->maxLength(), limit ? limit : 32767) << name;
    }

    // The 26 mapping lists: left to right in CV order, six rows each, Tag = CV - 100.
    int left = -1;
    // CV104 to CV129 each have one list. Each list's Tag is its CV minus 100, each has six rows
    // (one per output), and their x positions strictly increase.
    for (int cv = 104; cv <= 129; ++cv) {
        auto* list = form->findChild<CheckListBox*>(QStringLiteral("CV%1_CheckListBox").arg(cv));
        ASSERT_NE(list, nullptr) << cv;
        EXPECT_EQ(list->Tag(), cv - 100);
        EXPECT_EQ(list->count(), 6);
        EXPECT_GT(list->x(), left);
        left = list->x();
    }

    EXPECT_FALSE(form->ReadCVs_Button->isEnabled());
    EXPECT_FALSE(form->WriteCVs_Button->isEnabled());
    EXPECT_FALSE(form->ReadOnly_CheckBox->isEnabled());
    EXPECT_EQ(form->PageControl->tabText(0), "CV");
    EXPECT_EQ(form->PageControl->tabText(1), "Настройка ");
    const char* tabs[] = {"Свет вперед", "Свет назад", "Выход FL1", "Выход FL2", "Выход FL3", "Выход FL4"};
    ASSERT_EQ(form->Fn_TabControl->count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(form->Fn_TabControl->tabText(i), QString::fromUtf8(tabs[i]));
    EXPECT_EQ(form->FnDisable_Panel->width(), 5);
    // The panel is 5 pixels wide and sits 30 pixels past the right end of the tab bar.
    EXPECT_EQ(form->FnDisable_Panel->x(), form->Fn_TabControl->width() + 30);
    const char* menu[] = {"Новый", "Открыть файл", "Сохранить", "Сохранить Как", "Выход"};
    QStringList items2;
    // Separators are skipped, so only the five commands are compared.
    for (QAction* a : form->FileMenu->actions())
        if (!a->isSeparator())
            items2 << a->text();
    ASSERT_EQ(items2.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(items2[i], QString::fromUtf8(menu[i]));
    // The grid's columns: at least as drawn, wider where this font needs it for what they show.
    const int widths[] = {34, 30, 34, 56, 350};
    // The widest string each of columns 0 to 3 must show. Each column must be wider than that
    // string in the grid's own font, so a larger font widens the column, while the description
    // column stays fixed at 350.
    const char* widest[] = {"3000", "255", "FF", "00000000"};
    const QFontMetrics fm(form->StringGrid->font());
    for (int c = 0; c < 4; ++c) {
        EXPECT_GE(form->StringGrid->columnWidth(c), widths[c]) << c;
        EXPECT_GT(form->StringGrid->columnWidth(c), fm.horizontalAdvance(QString::fromLatin1(widest[c]))) << c;
    }
    EXPECT_EQ(form->StringGrid->columnWidth(4), 350);
}

TEST_F(PTV2FormTest, FitsTheSmallestScreenWithNothingCut)
{
    // Within 1366 x 768, the function map's columns whole, no empty tab after "Выход FL4",
    // nothing overlapping or cut, on both pages.
    form->show();
    // Pending layout events run before any geometry is measured, so the check sees the final
    // sizes.
    QApplication::processEvents();
    EXPECT_TRUE(testsupport::layoutFits(form));
    // Every effect's captions fit their labels.
    switchOutput(5);
    for (int code = 0; code < kPTV2EffectCodes; ++code) {
        // ShowEffect is called for each code in turn, so each code's set of captions is measured
        // inside the group box.
        form->ShowEffect(code);
        EXPECT_TRUE(testsupport::layoutFits(form->CV_FL1_GroupBox)) << code;
    }
    // The mapping rows line up with their captions.
    auto* list = form->findChild<CheckListBox*>(QStringLiteral("CV104_CheckListBox"));
    for (int i = 0; i < 6; ++i) {
        const QRect item = list->visualItemRect(list->item(i));
        EXPECT_TRUE(list->viewport()->rect().contains(item)) << i;
        auto* caption = form->findChild<QLabel*>(QStringLiteral("Output%1_Label").arg(i));
        // In form coordinates, the top of each mapping row must match the top of its OutputN_Label
        // caption.
        EXPECT_EQ(list->viewport()->mapTo(form, item.topLeft()).y(), caption->mapTo(form, QPoint(0, 0)).y()) << i;
    }
}

// ------------------------------------------------------------------------ the decoder

class PTV2DecoderTest : public PTV2FormTest {
protected:
    void SetUp() override
    {
        PTV2FormTest::SetUp();
        // What a PTV2 holds: every CV 1, with a valid configuration and long-address high part,
        // one value a hook refuses (CV5) and one it clamps (CV66).
        decoder.cv(29) = 6;
        decoder.cv(17) = 0xC0;
        decoder.cv(5) = 10;
        decoder.cv(66) = 200;
        // Records each text that the session's PTV2 decoder sends with decoderLinkLost. This is
        // what the main window receives.
        QObject::connect(&session().PTV2_Decoder(), &T_PTV2_Decoder::decoderLinkLost,
                         [this](const QString& text) { linkLost.push_back(text); });
    }
    void connect()
    {
        form->Connect_ButtonClick(form->Connect_Button);
        // An ASSERT inside a void helper returns only from the helper. The calling test goes on,
        // with the failure recorded.
        ASSERT_TRUE(form->ReadCVs_Button->isEnabled());
    }

    std::vector<QString> linkLost;   // what the main window is told when the link is lost
};

TEST_F(PTV2DecoderTest, ConnectingEnablesTheButtonsForAPTV2Only)
{
    connect();
    EXPECT_EQ(form->Up_Info_Label->text(), "PTV2 v2.2.0");
    EXPECT_TRUE(form->WriteCVs_Button->isEnabled());
    ASSERT_EQ(decoder.links.size(), 1u);
    // The first connect links once, at 57600 with 253.
    EXPECT_EQ(decoder.links[0], std::make_pair(QStringLiteral("57600"), 253));

    // Already linked: only the identity is read again.
    form->Connect_ButtonClick(form->Connect_Button);
    // Connecting again while linked adds no entry to links.
    EXPECT_EQ(decoder.links.size(), 1u);

    // A sound decoder leaves both buttons disabled, on connect and on activation.
    decoder.kind = 2;
    form->Connect_ButtonClick(form->Connect_Button);
    EXPECT_FALSE(form->ReadCVs_Button->isEnabled());
    EXPECT_FALSE(form->WriteCVs_Button->isEnabled());
    form->FormActivate();
    EXPECT_FALSE(form->ReadCVs_Button->isEnabled());
}

TEST_F(PTV2DecoderTest, BaudsTriedByTheRateChosenForDecoderLinks)
{
    decoder.linkWorks = false;
    form->Connect_ButtonClick(form->Connect_Button);
    const std::vector<std::pair<QString, int>> automatic = {
        {"57600", 253}, {"57600", 254}, {"115200", 254}};
    // When the link fails, the automatic rate tries these three pairs in this order and leaves the
    // label showing its connecting text.
    EXPECT_EQ(decoder.links, automatic);
    EXPECT_EQ(form->Up_Info_Label->text(), "Коннектимся.");

    decoder.links.clear();
    // A chosen rate replaces the automatic list with the single pair for that rate.
    session().Prog().ChosenBaud = SciBaud::B38400;
    form->Connect_ButtonClick(form->Connect_Button);
    EXPECT_EQ(decoder.links, (std::vector<std::pair<QString, int>>{{"38400", 252}}));
}

TEST_F(PTV2DecoderTest, ReadingStoresTheImageThroughTheHooks)
{
    connect();
    // CV5 holds 100 before the read. Its hook refuses the decoder's 10, so 100 stays. CV200 lies
    // beyond the 167 CVs the decoder reports, and it comes out undefined after the read.
    form->CVList->CV(5)->SetValue(100);
    form->CVList->CV(200)->SetValue(9);   // beyond what the decoder has
    form->ReadCVs_ButtonClick(form->ReadCVs_Button);

    EXPECT_EQ(form->ReadStatus_Label->text(), "Ok, считали 167 CVs");
    // One read of 167 CVs starting at 0x100.
    EXPECT_EQ(decoder.reads, (std::vector<std::pair<int, int>>{{0x100, 167}}));
    EXPECT_EQ(stored(5), 100);     // refused by its hook: as before
    EXPECT_EQ(stored(66), 128);    // clamped
    EXPECT_EQ(stored(29), 6);
    EXPECT_EQ(stored(167), 1);
    EXPECT_EQ(stored(200), kNone);
    // These CVs stay undefined even though the image holds 1 for them.
    for (int n : {15, 16, 22, 28, 30, 35, 47, 49, 53, 59, 96, 103, 130, 149})
        EXPECT_EQ(stored(n), kNone) << n;
    EXPECT_EQ(form->MinSpeed_Edit->text(), "1");
    // The image's CV29 is 6, which has no 0x20 bit, so the address edit shows CV1, which is 1.
    EXPECT_EQ(form->LocAddr_Edit->text(), "1");
    EXPECT_EQ(form->StringGrid->Cell(1, 66), "128");
}

TEST_F(PTV2DecoderTest, AnImageCountIsCheckedAndReadInBlocks)
{
    struct Case {
        int count;
        std::vector<std::pair<int, int>> reads;
        const char* status;
    };
    // A count of 0, 0xFFFF or more than 1000 is refused before any block is read. Other counts are
    // read in blocks of at most 256 CVs from 0x100, moving up 0x100 per block: 300 = 256 + 44, and
    // 1000 = 3 × 256 + 232.
    const Case cases[] = {
        {0, {}, "Неудача"},
        {0xFFFF, {}, "Неудача"},
        {1001, {}, "Неудача"},
        {300, {{0x100, 256}, {0x200, 44}}, "Ok, считали 300 CVs"},
        {1000, {{0x100, 256}, {0x200, 256}, {0x300, 256}, {0x400, 232}}, "Ok, считали 1000 CVs"},
        {5, {{0x100, 5}}, "Ok, считали 5 CVs"},   // last: see below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Each round starts from a new list so that earlier values cannot leak in. linked stays at
        // 1, so a refused count does not drop the link.
        form->NewClick();
        connect();
        decoder.cvCount = c.count;
        decoder.reads.clear();
        form->ReadCVs_ButtonClick(form->ReadCVs_Button);
        EXPECT_EQ(decoder.reads, c.reads);
        EXPECT_EQ(form->ReadStatus_Label->text(), QString::fromUtf8(c.status));
        EXPECT_EQ(decoder.linked, 1);
    }
    // Five CVs: CV29 was not among them and is not taken from beyond them.
    EXPECT_EQ(stored(29), kNone);
}

TEST_F(PTV2DecoderTest, WritingSendsOnlyWhatDiffers)
{
    connect();
    // The write compares against the decoder's values, so the image is read first.
    form->ReadCVs_ButtonClick(form->ReadCVs_Button);
    exitEdit(form->Acceleration_Edit, QStringLiteral("20"));
    form->CVList->CV(7)->SetValue(99);   // read-only: never written
    form->WriteCVs_ButtonClick(form->WriteCVs_Button);

    // CV3 as typed, CV66 because the decoder's 200 was stored as 128.
    EXPECT_EQ(decoder.writes, (std::vector<std::pair<int, int>>{{2, 20}, {65, 128}}));
    // One service-mode reset is made for the whole write pass.
    EXPECT_EQ(decoder.serviceModeResets, 1);
    EXPECT_EQ(form->WriteStatus_Label->text(), "Ok, Записано 167 CVs.  Из них изменено 2 CVs");
    // Linked again by itself, the statuses kept.
    EXPECT_EQ(decoder.links.size(), 2u);
    EXPECT_TRUE(form->ReadCVs_Button->isEnabled());
    EXPECT_EQ(form->ReadStatus_Label->text(), "Ok, считали 167 CVs");
}

TEST_F(PTV2DecoderTest, AFailedWriteStopsWithTheBoxAndDisabledButtons)
{
    connect();
    form->ReadCVs_ButtonClick(form->ReadCVs_Button);
    exitEdit(form->Acceleration_Edit, QStringLiteral("20"));
    // The programmer fails the write of CV3. That write is still recorded, the pass stops there,
    // and CV66 is never sent.
    decoder.refusedCV = 3;
    form->WriteCVs_ButtonClick(form->WriteCVs_Button);

    EXPECT_EQ(decoder.writes, (std::vector<std::pair<int, int>>{{2, 20}}));
    const dlg::Shown* box = dialogs().last(dlg::Shown::MessageBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->caption, "ОШИБКА");
    EXPECT_EQ(box->text, "При записи CV3=20\nпроизошла ошибка, возможно это значение вне допустимого диапазона\n"
                         "для этой версии декодера");
    EXPECT_FALSE(form->ReadCVs_Button->isEnabled());
    EXPECT_FALSE(form->WriteCVs_Button->isEnabled());
    // After the error, both buttons are disabled and no new link is tried.
    EXPECT_EQ(decoder.links.size(), 1u);   // no reconnection
}

TEST_F(PTV2DecoderTest, WritingNeedsTheDecodersCurrentValues)
{
    connect();
    form->ReadCVs_ButtonClick(form->ReadCVs_Button);
    exitEdit(form->Acceleration_Edit, QStringLiteral("20"));

    // The write pass first reads the count again. A count that cannot be right ends the pass with
    // "Неудача" before any reset or write.
    decoder.cvCount = 0xFFFF;   // a header that cannot be right
    form->WriteCVs_ButtonClick(form->WriteCVs_Button);
    EXPECT_EQ(form->WriteStatus_Label->text(), "Неудача");
    EXPECT_EQ(decoder.serviceModeResets, 0);
    EXPECT_TRUE(decoder.writes.empty());

    // A read that fails: the link is gone everywhere.
    decoder.cvCount = 167;
    // Setting the image address past the end of memory makes the read fail. The link is dropped,
    // the label changes, and the main window is told exactly once.
    decoder.imageAddress = int(decoder.memory.size());
    form->WriteCVs_ButtonClick(form->WriteCVs_Button);
    EXPECT_TRUE(decoder.writes.empty());
    EXPECT_EQ(decoder.linked, 0);
    EXPECT_EQ(form->Up_Info_Label->text(), "Нет связи с декодером");
    EXPECT_EQ(linkLost, std::vector<QString>{"Нет связи с декодером"}) << "the main window is told";
    EXPECT_FALSE(form->WriteCVs_Button->isEnabled());

    // Not linked at all.
    form->WriteCVs_ButtonClick(form->WriteCVs_Button);
    EXPECT_EQ(form->Up_Info_Label->text(), "Нет связи с декодером. Необходимо установить связь");
}

} // namespace
