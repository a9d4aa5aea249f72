// The QRM form: its hooks (value -> stored / refused / what the page shows), the address and
// time rules, the page on a fresh form, the template, file commands and the window's layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>

#include "decoder_form_fixture.h"
#include "decoders/ui/cvs_list_dialogs.h"
#include "decoders/qrm_cvs.h"
#include "decoders/ui/qrm_form.h"
#include "support/accessible_toggles.h"
#include "support/layout_check.h"
#include "widgets/widget_test_util.h"

namespace {

using namespace formtest;

class QRMForm : public FormTest<TForm_QRM, &Form_QRM> {
protected:
    void loadTemplate() { chooseTemplate(*form, form->Decoders_ComboBox, QStringLiteral("QRM.cvs")); }
    T_BASIC_CV& cv(int number) { return *form->QRM_CVs->CV(number); }
    // The radio button checked, "" for none.
    QString checkedMode() const
    {
        for (QRadioButton* r : {form->CV515_Coil_RadioButton, form->CV515_Flashing_RadioButton,
                                form->CV515_Contineus_RadioButton})
            if (r->isChecked())
                return r->objectName();
        return QString();
    }
    void typeAddress(const QString& text)
    {
        form->LocAddr_Edit->setText(text);
        form->LocAddr_EditExit();
    }
};

TEST_F(QRMForm, OutputHookStoresTheValueAndShowsModeAndTime)
{
    loadTemplate();
    struct Case {
        int cv, asked;
        int stored;            // what the CV holds afterwards
        const char* mode;      // radio button checked for output 1
        const char* time;
        const char* edit;
        bool editEnabled;
        const char* help;
    };
    const Case cases[] = {
        {515, 0, 0, "CV515_Contineus_RadioButton", "не исп.", "", false, ""},
        {515, 1, 1, "CV515_Coil_RadioButton", "Время переключения", "1", true, " x 0.1сек = 0.1сек"},
        {515, 100, 100, "CV515_Coil_RadioButton", "Время переключения", "100", true, " x 0.1сек = 10сек"},
        {515, 101, 101, "CV515_Flashing_RadioButton", "Время мигания", "1", true, " x 0.1сек = 0.1сек"},
        {515, 255, 255, "CV515_Flashing_RadioButton", "Время мигания", "155", true, " x 0.1сек = 15.5сек"},
        // Refused: the controls go back to the stored value (the previous case's 255).
        {515, 300, 255, "CV515_Flashing_RadioButton", "Время мигания", "155", true, " x 0.1сек = 15.5сек"},
        // Another output changes its CV only; the page keeps showing output 1.
        {516, 120, 120, "CV515_Flashing_RadioButton", "Время мигания", "155", true, " x 0.1сек = 15.5сек"},
        {516, 256, 120, "CV515_Flashing_RadioButton", "Время мигания", "155", true, " x 0.1сек = 15.5сек"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "CV" << c.cv << " = " << c.asked);
        cv(c.cv).SetValue(c.asked);
        EXPECT_EQ(stored(*form, c.cv), c.stored);
        EXPECT_EQ(gridDec(*form, c.cv), QString::number(c.stored));
        EXPECT_EQ(checkedMode(), QString::fromUtf8(c.mode));
        EXPECT_EQ(form->Time_Label->text(), QString::fromUtf8(c.time));
        EXPECT_EQ(form->CV515_Edit->text(), QString::fromUtf8(c.edit));
        EXPECT_EQ(form->CV515_Edit->isEnabled(), c.editEnabled);
        EXPECT_EQ(form->Help_Label->text(), QString::fromUtf8(c.help));
    }
}

TEST_F(QRMForm, ValueTypedIntoTheGridGoesThroughTheHooks)
{
    loadTemplate();
    StringGrid* g = form->CVs_StringGrid;
    const struct {
        int cv;
        const char* typed;
        int stored;
        const char* address;   // the address edit afterwards
    } cases[] = {
        {515, "300", 5, "1"},    // no output setting above 255
        {513, "200", 63, "63"},  // the low address bits stop at 63
        {521, "3", 3, "63"},     // CV521 has no hook: the edit shows it once CV541 is stored again
        {541, "32", 32, "255"},  // long address: (3 << 6) | 63
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cv);
        const int row = cv(c.cv).Row;
        ASSERT_GE(row, 1);
        g->setCell(kCVColDec, row, QString::fromUtf8(c.typed));
        CVs_ApplyGridCell(row, g, form->QRM_CVs);
        EXPECT_EQ(stored(*form, c.cv), c.stored);
        EXPECT_EQ(g->Cell(kCVColDec, row), QString::number(c.stored));
        EXPECT_EQ(form->LocAddr_Edit->text(), QString::fromUtf8(c.address));
    }
    EXPECT_TRUE(form->LongAddr_CheckBox->isChecked());
}

TEST_F(QRMForm, AddressEditSplitsTheAddressOverThreeCVs)
{
    loadTemplate();
    struct Case {
        const char* typed;
        int cv513, cv521, cv541;
        const char* shown;
    };
    // CV513 and CV521 start as 1 and 5, CV541 as 0x81 (address 1): only bit 5 is the address
    // edit's.
    const Case cases[] = {
        {"100", 63, 0, 0x81, "63"},       // 64..127 are not used
        {"300", 44, 4, 0xA1, "300"},
        {"1000", 63, 7, 0xA1, "511"},
        {"128", 0, 2, 0xA1, "128"},
        {"63", 63, 0, 0x81, "63"},
        {"0", 0, 0, 0x81, "0"},
        // No address: nothing stored, the address in use shown again.
        {"", 1, 5, 0x81, "1"},
        {"abc", 1, 5, 0x81, "1"},
        {"-5", 1, 5, 0x81, "1"},
        {"99999999999", 63, 7, 0xA1, "511"},   // too large for an int: still a large number
    };
    // The edit's own limit (4 characters) cuts eleven digits long before they overflow; lifted,
    // so that the overlong row tests the reading, which must not lean on the layout's limit.
    form->LocAddr_Edit->setMaxLength(32767);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        cv(513).SetValue(1);
        cv(521).SetValue(5);
        cv(541).SetValue(0x81);
        typeAddress(QString::fromUtf8(c.typed));
        EXPECT_EQ(stored(*form, 513), c.cv513);
        EXPECT_EQ(stored(*form, 521), c.cv521);
        EXPECT_EQ(stored(*form, 541), c.cv541);
        EXPECT_EQ(form->LocAddr_Edit->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(form->LongAddr_CheckBox->isChecked(), (c.cv541 & 0x20) != 0);
    }

    // A long address in use stays in use.
    typeAddress(QStringLiteral("300"));
    ASSERT_EQ(stored(*form, 541), 0xA1);
    expectNoAddressStoresNothing(*form);
}

TEST_F(QRMForm, AddressTypedIntoAListWithoutCV541StartsFromAConfigurationOf0)
{
    struct Case {
        bool fromTemplate;   // the template without CV541, else a fresh list
        const char* typed;
        int cv513, cv521, cv541;
        const char* shown;
    };
    const Case cases[] = {
        {false, "300", 44, 4, 0x20, "300"},
        {false, "5", 5, 0, 0x00, "5"},
        {true, "300", 44, 4, 0x20, "300"},
        {true, "63", 63, 0, 0x00, "63"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.fromTemplate ? "template: " : "fresh: ") << c.typed);
        form->CloseFileClick();
        if (c.fromTemplate) {
            loadTemplate();
            cv(541).SetUndef();
        }
        ASSERT_TRUE(form->LocAddr_Edit->isEnabled());
        typeAddress(QString::fromUtf8(c.typed));
        EXPECT_EQ(stored(*form, 513), c.cv513);
        EXPECT_EQ(stored(*form, 521), c.cv521);
        EXPECT_EQ(stored(*form, 541), c.cv541);
        EXPECT_EQ(gridDec(*form, 541), QString::number(c.cv541));   // in the grid, hence in files
        EXPECT_EQ(form->LocAddr_Edit->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(form->LongAddr_CheckBox->isChecked(), c.cv541 == 0x20);
    }
}

TEST_F(QRMForm, TimeEditIsClampedByTheOutputsMode)
{
    loadTemplate();
    struct Case {
        int before;
        const char* typed;
        int stored;
        const char* shown;
    };
    const Case cases[] = {
        {120, "200", 255, "155"},   // flashing: 1..155 tenths
        {120, "0", 101, "1"},
        {120, "abc", 101, "1"},
        {5, "0", 1, "1"},           // switching: 1..100 tenths
        {5, "150", 100, "100"},
        {5, "37", 37, "37"},
        {0, "7", 0, ""},            // on/off has no time
        {5, "", 5, "5"},            // an emptied edit stores nothing and shows the time again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " <- '" << c.typed << "'");
        cv(515).SetValue(c.before);
        form->CV515_Edit->setText(QString::fromUtf8(c.typed));
        form->CV515_EditExit();
        EXPECT_EQ(stored(*form, 515), c.stored);
        EXPECT_EQ(form->CV515_Edit->text(), QString::fromUtf8(c.shown));
    }

    // Enter takes the time too.
    form->CV515_Edit->setText(QStringLiteral("12"));
    char enter = '\r';
    form->CV515_EditKeyPress(enter);
    EXPECT_EQ(enter, 0);
    EXPECT_EQ(stored(*form, 515), 12);
}

TEST_F(QRMForm, RadioButtonsChooseTheMode)
{
    loadTemplate();
    form->Out_TabControl->setCurrentIndex(3);   // output 4, CV518
    form->CV515_Flashing_RadioButton->click();
    EXPECT_EQ(stored(*form, 518), 101);
    EXPECT_EQ(form->Time_Label->text(), QStringLiteral("Время мигания"));
    form->CV515_Contineus_RadioButton->click();
    EXPECT_EQ(stored(*form, 518), 0);
    EXPECT_FALSE(form->CV515_Edit->isEnabled());
    form->CV515_Coil_RadioButton->click();
    EXPECT_EQ(stored(*form, 518), 5);
    EXPECT_EQ(form->CV515_Edit->text(), QStringLiteral("5"));
    EXPECT_EQ(stored(*form, 515), 5);   // output 1 untouched
}

// A screen reader's "toggle" chooses a mode as a click does; the long-address box, which only
// shows CV541, is not changed by it either.
TEST_F(QRMForm, ScreenReaderTogglesStoreWhatThePageShows)
{
    loadTemplate();
    EXPECT_EQ(testsupport::expectTogglesStore({form->Settings_TabSheet}, *form->QRM_CVs), 3);
}

TEST_F(QRMForm, OutputTabShowsItsCVAfterTakingTheTimeBeingTyped)
{
    loadTemplate();
    cv(517).SetValue(120);
    form->PageControl1->setCurrentIndex(1);
    wt::activate(form);
    form->CV515_Edit->setFocus();
    ASSERT_TRUE(form->CV515_Edit->hasFocus());
    form->CV515_Edit->setText(QStringLiteral("7"));

    form->Out_TabControl->setCurrentIndex(2);

    EXPECT_EQ(stored(*form, 515), 7);   // taken for output 1, still on display then
    EXPECT_EQ(stored(*form, 517), 120);
    EXPECT_EQ(form->OutputOnDisplay, 2);
    EXPECT_EQ(form->Output_GroupBox->title(), QStringLiteral("Выход 3"));
    EXPECT_EQ(checkedMode(), QStringLiteral("CV515_Flashing_RadioButton"));
    EXPECT_EQ(form->CV515_Edit->text(), QStringLiteral("20"));
    EXPECT_EQ(form->Help_Label->text(), QStringLiteral(" x 0.1сек = 2сек"));
}

TEST_F(QRMForm, PageStoresNothingIntoAFreshListNorFromEmptiedEdits)
{
    // A fresh form: every page control blank and disabled but the address edit, which takes
    // an address into any list; leaving each edit and switching every tab defines nothing.
    EXPECT_TRUE(form->LocAddr_Edit->isEnabled());
    EXPECT_TRUE(form->LocAddr_Edit->text().isEmpty());
    EXPECT_FALSE(form->CV515_Edit->isEnabled());
    EXPECT_FALSE(form->CV515_Coil_RadioButton->isEnabled());
    EXPECT_EQ(checkedMode(), QString());
    for (int tab : {1, 2, 3, 0}) {
        form->Out_TabControl->setCurrentIndex(tab);
        form->LocAddr_EditExit();
        form->CV515_EditExit();
        form->CV515_RadioButtonMouseUp();
    }
    EXPECT_TRUE(definedCVs(*form->QRM_CVs).empty());
    EXPECT_TRUE(gridValuesEmpty(form->CVs_StringGrid));

    // A template loaded: emptied edits store nothing and show the stored values again.
    loadTemplate();
    const auto before = definedCVs(*form->QRM_CVs);
    for (int tab : {1, 2, 3, 0}) {
        form->Out_TabControl->setCurrentIndex(tab);
        form->LocAddr_Edit->clear();
        form->LocAddr_EditExit();
        form->CV515_Edit->clear();
        form->CV515_EditExit();
        EXPECT_EQ(form->CV515_Edit->text(), QStringLiteral("5"));
    }
    EXPECT_EQ(definedCVs(*form->QRM_CVs), before);
    EXPECT_EQ(form->LocAddr_Edit->text(), QStringLiteral("1"));
}

TEST_F(QRMForm, TemplateChangedSavedInTheUsersFolderAndReopened)
{
    loadTemplate();
    // Every value of the template lies within its hook's limits: loading changes none.
    EXPECT_EQ(definedCVs(*form->QRM_CVs), definedCVs(QRM_TemplateContent()));
    const QString proposal = inMyDir(QStringLiteral("QRM.cvs"));
    EXPECT_EQ(form->FileName, proposal);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Файл :\"") + proposal + '"');
    EXPECT_EQ(form->DecoderName_Edit->text(), QStringLiteral("QRM"));
    EXPECT_EQ(form->Manufacturer_Edit->text(), QStringLiteral("Veltrona"));
    EXPECT_EQ(form->Author_Edit->text(), QStringLiteral("Fonarix2"));
    EXPECT_EQ(form->LocAddr_Edit->text(), QStringLiteral("1"));
    EXPECT_EQ(checkedMode(), QStringLiteral("CV515_Coil_RadioButton"));

    typeAddress(QStringLiteral("300"));
    form->Out_TabControl->setCurrentIndex(1);
    form->CV515_Flashing_RadioButton->click();
    const auto changed = definedCVs(*form->QRM_CVs);

    const QString path = inMyDir(QStringLiteral("mine"));   // ".cvs" is added
    saveAs(*form, path);
    ASSERT_EQ(dialogs().last(dlg::Shown::SaveFile)->text, myDir());
    EXPECT_EQ(form->FileName, path + ".cvs");
    EXPECT_EQ(dialogs().last(dlg::Shown::MessageDlg)->text, QStringLiteral("CV-файл сохранен в \n\n") + path + ".cvs");

    form->CloseFileClick();
    EXPECT_TRUE(definedCVs(*form->QRM_CVs).empty());
    EXPECT_EQ(form->LocAddr_Edit->text(), QString());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Файл : не открыт"));

    open(*form, path + ".cvs");
    EXPECT_EQ(definedCVs(*form->QRM_CVs), changed);
    EXPECT_EQ(stored(*form, 513), 44);
    EXPECT_EQ(stored(*form, 521), 4);
    EXPECT_EQ(stored(*form, 516), 101);
    EXPECT_EQ(form->LocAddr_Edit->text(), QStringLiteral("300"));
    EXPECT_EQ(checkedMode(), QStringLiteral("CV515_Flashing_RadioButton"));   // output 2 on display
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Файл  \"") + path + ".cvs\"");
    EXPECT_EQ(form->Decoders_ComboBox->ItemIndex(), 0);
}

TEST_F(QRMForm, SaveAsIntoTheTemplateFolderIsRefusedThenTheProposalWorks)
{
    loadTemplate();
    const QString templ = form->TemplatesDir + "/QRM.cvs";
    const QByteArray original = bytes(templ);
    typeAddress(QStringLiteral("7"));

    saveAs(*form, templ);
    EXPECT_EQ(dialogs().last(dlg::Shown::MessageBox)->caption, QStringLiteral("Предупреждение. Файл не сохранен"));
    EXPECT_EQ(bytes(templ), original);
    const QString proposal = inMyDir(QStringLiteral("QRM.cvs"));
    EXPECT_EQ(form->FileName, proposal);

    saveAs(*form, proposal);
    ASSERT_TRUE(QFile::exists(proposal));
    T_QRM_CVs reread;
    ASSERT_EQ(Read_File(proposal, &reread), 0);
    EXPECT_EQ(reread.Cv[512].Value, 7);
    EXPECT_EQ(bytes(templ), original);
}

TEST_F(QRMForm, TemplateFolderMissingOrHoldingADamagedFile)
{
    delete Form_QRM;
    ASSERT_TRUE(QDir(templatesDir() + "/QGB").removeRecursively());
    dialogs().shown.clear();
    Form_QRM = form = new TForm_QRM(session());
    ASSERT_EQ(dialogs().count(dlg::Shown::MessageBox), 1);
    EXPECT_EQ(dialogs().last(dlg::Shown::MessageBox)->caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(dialogs().last(dlg::Shown::MessageBox)->text,
              QStringLiteral("Директория не существует\n") + templatesDir() + "/QGB");
    EXPECT_EQ(form->Decoders_ComboBox->count(), 0);

    // The folder made afterwards: the combo follows it each time it opens.
    ASSERT_TRUE(QDir().mkpath(form->TemplatesDir));
    QFile bad(form->TemplatesDir + "/bad.cvs");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("short");
    bad.close();
    form->Decoders_ComboBoxDropDown();
    EXPECT_EQ(form->Decoders_ComboBox->Items(), (QStringList{QStringLiteral("Выберите декодер"), "bad.cvs"}));

    chooseTemplate(*form, form->Decoders_ComboBox, QStringLiteral("bad.cvs"));
    EXPECT_EQ(dialogs().last(dlg::Shown::MessageBox)->caption, QStringLiteral("ERROR"));
    EXPECT_TRUE(definedCVs(*form->QRM_CVs).empty());
    EXPECT_TRUE(form->FileName.isEmpty());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Файл : не открыт"));
}

TEST_F(QRMForm, WindowShowsEveryComponentWithItsCaptionAndNothingOverlaps)
{
    expectCVPageCaptions(form);
    expectCaptions(form, {
        {"SaveAs", "Сохранить Как"},
        {"LocAddr_Label", "Адрес декодера"},
        {"CV541_GroupBox", "Конфигурация (CV541)"},
        {"LongAddr_CheckBox", "Использовать Long Address"},
        {"Output_GroupBox", "Выход 1"},
        {"CV515_Coil_RadioButton", "переключение стрелки"},
        {"CV515_Flashing_RadioButton", "режим мигания"},
        {"CV515_Contineus_RadioButton", "режим \"вкл/выкл\""},
        {"Time_Label", "не исп."},
        {"Help_Label", "время"},
    });
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form->Out_TabControl->tabText(i), QStringLiteral("Выход %1").arg(i + 1));
    EXPECT_EQ(form->PopupMenu1->actions(), (QList<QAction*>{form->Open, form->SaveAs, form->CloseFile, form->Exit}));
    EXPECT_EQ(form->CVs_StringGrid->Cell(4, 0), QStringLiteral("Описание"));
    EXPECT_EQ(form->TemplateDir_Edit->text(), templatesDir() + "/QGB");
    EXPECT_EQ(form->width(), 540);
    EXPECT_EQ(form->pos(), QPoint(200, 100));

    form->show();
    EXPECT_TRUE(testsupport::layoutFits(form));
}

} // namespace
