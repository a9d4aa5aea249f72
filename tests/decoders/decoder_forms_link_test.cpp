// The decoder forms over the real service-mode link to a simulated decoder on the programming
// track, in virtual time: the generic, QRM and PTV forms read the decoder into their list (grid
// and page), write back what was changed (read-only CVs neither sent nor touched), and report a
// CV the decoder does not answer or refuses, or a CV service mode cannot address; what was read
// and changed is saved as and opened again; the description editor's scan finds what the
// decoder answers, stops on a click, and switches a running station off before it starts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "app/config.h"
#include "session/session.h"
#include "app/ui/main_form.h"
#include "cvs_fixture.h"
#include "decoders/ui/all_decoders_form.h"
#include "decoders/basic_cvs.h"
#include "decoders/ui/create_decoder_form.h"
#include "decoders/ui/cvs_grid.h"
#include "decoders/cvs_templates.h"
#include "decoders/ptv_cvs.h"
#include "decoders/ui/ptv_form.h"
#include "decoders/qrm_cvs.h"
#include "decoders/ui/qrm_form.h"
#include "decoders/ui/template_cvs_form.h"
#include "decoder_form_fixture.h"
#include "devsim/programmer.h"
#include "devsim/service_decoder.h"
#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/string_grid.h"
#include "station/locs.h"
#include "support/input_events.h"
#include "support/sim_window_fixture.h"

namespace {

using devsim::CvAccess;
using devsim::FaultRule;
using devsim::PlainDecoder;
namespace service = devsim::service;

class DecoderFormsLinkTest : public testsupport::SimWindowTest {
protected:
    T_Config& config() { return env.session->AppConfig(); }
    void SetUp() override
    {
        SimWindowTest::SetUp();
        ASSERT_EQ(WriteCVsTemplates(config().TemplatesCVsDir), QString());
        ASSERT_TRUE(QDir().mkpath(config().MyCVsDir));
        decoder = &sim().putOnTrack<PlainDecoder>();
        dialogs().shown.clear();
    }
    // The CVs the decoder was told to write, in order.
    std::vector<int> writtenCVs()
    {
        std::vector<int> out;
        for (const auto& f : programmer().frames())
            if (testsupport::serviceFrameCV(f) && (f[2] & 0xFC) == service::WriteByte)
                out.push_back(testsupport::serviceFrameCV(f));
        return out;
    }
    void setDecoder(const std::map<int, int>& values)
    {
        for (const auto& [n, v] : values)
            ASSERT_TRUE(decoder->setCv(n, uint8_t(v)));
    }
    void expectDecoder(const std::map<int, int>& values)
    {
        for (const auto& [n, v] : values)
            EXPECT_EQ(decoder->cv(n), v) << "CV" << n;
    }
    static void expectList(const T_BASIC_CVs& list, const StringGrid* grid, const std::map<int, int>& values)
    {
        for (const auto& [n, v] : values) {
            const T_BASIC_CV& cv = list.Cv[n - 1];
            EXPECT_EQ(cv.Defined ? cv.Value : -1, v) << "CV" << n;
            // The grid shows what the list holds.
            EXPECT_EQ(cv.Row >= 1 ? grid->Cell(kCVColDec, cv.Row) : QStringLiteral("<no row>"), QString::number(v))
                << "CV" << n;
        }
    }
    // Marks CV number of a form's list read-only as the user does: its row, then the box.
    static void markReadOnly(T_BASIC_CVs& list, StringGrid* grid, QCheckBox* box, int number)
    {
        grid->setRow(list.Cv[number - 1].Row);
        ASSERT_FALSE(box->isChecked());
        box->click();
        ASSERT_EQ(list.Cv[number - 1].ReadOnly, 1);
    }
    // Saved as into the user's folder, closed and opened again: the same values and read-only
    // mark come back.
    void expectSavedAndReopened(TTemplateCVsForm& form, int readOnlyCV)
    {
        const std::map<int, int> before = formtest::definedCVs(*form.List());
        const QString path = config().MyCVsDir + QStringLiteral("/mine.cvs");
        dialogs().files.push_back(path);
        form.SaveAsClick();
        EXPECT_EQ(form.FileName, path);
        form.CloseFileClick();
        ASSERT_TRUE(formtest::definedCVs(*form.List()).empty());
        dialogs().files.push_back(path);
        form.OpenClick();
        EXPECT_EQ(formtest::definedCVs(*form.List()), before);
        EXPECT_EQ(form.List()->Cv[readOnlyCV - 1].ReadOnly, 1);
    }
    static void chooseTemplate(ComboBox* combo, const QString& name, const std::function<void()>& change)
    {
        combo->setText(name);
        ASSERT_EQ(combo->Text(), name);
        change();
    }

    // CV1 = 3, CV2 undefined, CV3 = 8 read-only, CV4 = 200, CV29 = 6.
    QString genericFile()
    {
        const QString path = config().MyCVsDir + QStringLiteral("/any.cvs");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cvstest::Image image(0, 29);
        image.text(100, "Any decoder")
            .record(1, 1, 0, 3, 1, 0, "Address")
            .record(2, 0, 0, 255, 2, 0)
            .record(3, 1, 0, 8, 3, 1, "Maker")
            .record(4, 1, 0, 200, 4, 0);
        for (int n = 5; n <= 28; ++n)
            image.record(n, 0, 0, 255, uint16_t(n), 0);
        image.record(29, 1, 0, 6, 29, 0);
        f.write(image.bytes());
        return path;
    }
    TForm_AllDecoders* openGeneric()
    {
        Form_AllDecoders = new TForm_AllDecoders(*env.session);
        dialogs().files.push_back(genericFile());
        Form_AllDecoders->OpenClick();
        EXPECT_EQ(Form_AllDecoders->CVs->Cv[3].Value, 200);
        return Form_AllDecoders;
    }
    TForm_QRM* openQRM()
    {
        Form_QRM = new TForm_QRM(*env.session);
        chooseTemplate(Form_QRM->Decoders_ComboBox, QStringLiteral("QRM.cvs"), [] { Form_QRM->Decoders_ComboBoxChange(); });
        return Form_QRM;
    }
    TForm_PTV* openPTV()
    {
        Form_PTV = new TForm_PTV(*env.session);
        chooseTemplate(Form_PTV->Decoders_ComboBox, QStringLiteral("PTV.cvs"), [] { Form_PTV->Decoders_ComboBoxChange(); });
        return Form_PTV;
    }

    PlainDecoder* decoder = nullptr;
};

// ------------------------------------------------------------------------------ generic form

TEST_F(DecoderFormsLinkTest, GenericFormReadsChangesAndWritesTheDecoder)
{
    TForm_AllDecoders* form = openGeneric();
    setDecoder({{1, 17}, {3, 145}, {4, 9}, {29, 34}});
    switchStationOn();
    watchStationAtFirstServiceFrame();

    form->ReadListCV_ButtonClick();
    EXPECT_TRUE(stationWasOffAtFirstServiceFrame());
    EXPECT_EQ(form->ReadStatus_Label->text(), QStringLiteral("OK. считано 4 CVs"));
    expectList(*form->CVs, form->StringGrid, {{1, 17}, {3, 145}, {4, 9}, {29, 34}});
    EXPECT_FALSE(form->CVs->Cv[1].Defined);

    // Changed in the grid; the read-only CV changes in the decoder meanwhile.
    StringGrid* grid = form->StringGrid;
    grid->setRow(4);
    grid->setCell(kCVColDec, 4, QStringLiteral("77"));
    decoder->setCv(3, 1);
    programmer().clearLogs();

    form->WriteListCV_ButtonClick();
    EXPECT_EQ(form->WriteStatus_Label->text(), QStringLiteral("OK. записано 3 CVs"));
    EXPECT_EQ(writtenCVs(), (std::vector<int>{1, 4, 29})) << "the read-only CV3 is not sent";
    expectDecoder({{1, 17}, {2, 0}, {3, 1}, {4, 77}, {29, 34}});
    expectList(*form->CVs, form->StringGrid, {{4, 77}});
}

TEST_F(DecoderFormsLinkTest, AnEmptyListOrOneBeyondServiceModeTouchesNoCV)
{
    struct Case {
        const char* what;
        std::function<void(TForm_AllDecoders&)> list;
        const char* readStatus;
        const char* writeStatus;
    };
    const Case cases[] = {
        // No file open: the link's steps run over nothing.
        {"empty", [](TForm_AllDecoders& f) { f.NewCVs(); }, "OK. считано 0 CVs", "OK. записано 0 CVs"},
        // A description may go up to CV3000; the status names the CV the decoder cannot be asked
        // for instead of a bare failure.
        {"CV1100", [](TForm_AllDecoders& f) {
             f.CVs->Cv[1099].SetValue(5);
             f.CVs->ShowInGrid();
         },
         "CV#1100 вне диапазона 1..1024", "CV#1100 вне диапазона 1..1024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        delete Form_AllDecoders;
        TForm_AllDecoders* form = openGeneric();
        c.list(*form);
        const std::map<int, int> listBefore = formtest::definedCVs(*form->CVs);
        setDecoder({{1, 17}});
        programmer().clearLogs();
        form->ReadListCV_ButtonClick();
        form->WriteListCV_ButtonClick();
        EXPECT_EQ(form->ReadStatus_Label->text(), QString::fromUtf8(c.readStatus));
        EXPECT_EQ(form->WriteStatus_Label->text(), QString::fromUtf8(c.writeStatus));
        for (const auto& f : programmer().frames())
            EXPECT_EQ(testsupport::serviceFrameCV(f), 0);
        EXPECT_EQ(formtest::definedCVs(*form->CVs), listBefore);
        EXPECT_EQ(decoder->cv(1), 17);
    }
}

// ------------------------------------------------------------------------------ QRM form

TEST_F(DecoderFormsLinkTest, QRMFormReadsChangesOnThePageAndWritesTheDecoder)
{
    TForm_QRM* form = openQRM();
    // Long address 300, outputs on/off, switching 0.5 s, flashing 2 s, flashing 0.1 s.
    setDecoder({{513, 44}, {521, 4}, {541, 32}, {515, 0}, {516, 5}, {517, 120}, {518, 101}});

    form->ReadListCV_ButtonClick();
    EXPECT_EQ(form->ReadStatus_Label->text(), QStringLiteral("OK. считано 7 CVs"));
    expectList(*form->QRM_CVs, form->CVs_StringGrid, {{513, 44}, {521, 4}, {541, 32}, {515, 0}, {516, 5}, {517, 120}, {518, 101}});
    EXPECT_EQ(form->LocAddr_Edit->text(), QStringLiteral("300"));
    EXPECT_TRUE(form->LongAddr_CheckBox->isChecked());
    EXPECT_TRUE(form->CV515_Contineus_RadioButton->isChecked()) << "output 1 on display";

    // On the page: short address 7; output 2 flashes. CV518 is made read-only in the grid and
    // changes in the decoder meanwhile.
    form->LocAddr_Edit->setText(QStringLiteral("7"));
    form->LocAddr_EditExit();
    form->Out_TabControl->setCurrentIndex(1);
    EXPECT_TRUE(form->CV515_Coil_RadioButton->isChecked());
    form->CV515_Flashing_RadioButton->click();
    markReadOnly(*form->QRM_CVs, form->CVs_StringGrid, form->ReadOnly_CheckBox, 518);
    decoder->setCv(518, 200);
    programmer().clearLogs();

    form->WriteListCV_ButtonClick();
    EXPECT_EQ(form->WriteStatus_Label->text(), QStringLiteral("OK. записано 6 CVs"));
    EXPECT_EQ(writtenCVs(), (std::vector<int>{513, 515, 516, 517, 521, 541}));
    expectDecoder({{513, 7}, {521, 0}, {541, 0}, {515, 0}, {516, 101}, {517, 120}, {518, 200}});
    expectSavedAndReopened(*form, 518);
    EXPECT_EQ(form->LocAddr_Edit->text(), QStringLiteral("7"));
}

// ------------------------------------------------------------------------------ PTV form

TEST_F(DecoderFormsLinkTest, PTVFormReadsChangesOnThePageAndWritesTheDecoder)
{
    TForm_PTV* form = openPTV();
    // Long address 3000, 28 steps; the front light "mars".
    setDecoder({{29, 0x22}, {17, 203}, {18, 184}, {3, 10}, {60, 4}, {61, 100}, {66, 50}, {50, 1}});

    form->ReadListCV_ButtonClick();
    size_t defined = 0;
    for (const T_BASIC_CV& cv : form->PTV_CVs->Cv)
        defined += cv.Defined;
    ASSERT_GT(defined, 30u);
    EXPECT_EQ(form->ReadStatus_Label->text(), QStringLiteral("OK. считано %1 CVs").arg(defined));
    expectList(*form->PTV_CVs, form->CVs_StringGrid, {{29, 0x22}, {17, 203}, {18, 184}, {3, 10}, {60, 4}, {61, 100}, {66, 50}, {1, 3}});
    EXPECT_EQ(form->LocAddr_Edit->text(), QStringLiteral("3000"));
    EXPECT_TRUE(form->CV29_Bit5_CheckBox->isChecked());
    EXPECT_EQ(form->Acceleration_Edit->text(), QStringLiteral("10"));
    EXPECT_TRUE(form->CV60_mars_RadioButton->isChecked());
    EXPECT_EQ(form->CV66_Edit->text(), QStringLiteral("50"));
    EXPECT_TRUE(form->CV50_Bit0_CheckBox->isChecked());

    // On the page: short address 100, acceleration 20, the front light "плавное включение".
    // CV50 is made read-only and changes in the decoder meanwhile.
    form->LocAddr_Edit->setText(QStringLiteral("100"));
    form->LocAddr_EditExit();
    form->Acceleration_Edit->setText(QStringLiteral("20"));
    form->Acceleration_EditExit();
    form->CV60_soft_RadioButton->click();
    markReadOnly(*form->PTV_CVs, form->CVs_StringGrid, form->ReadOnly_CheckBox, 50);
    decoder->setCv(50, 0);
    programmer().clearLogs();

    form->WriteListCV_ButtonClick();
    EXPECT_EQ(form->WriteStatus_Label->text(), QStringLiteral("OK. записано %1 CVs").arg(defined - 1));
    const std::vector<int> written = writtenCVs();
    EXPECT_EQ(written.size(), defined - 1);
    EXPECT_EQ(std::set<int>(written.begin(), written.end()).count(50), 0u) << "the read-only CV50 is not sent";
    expectDecoder({{1, 100}, {29, 0x02}, {3, 20}, {60, 5}, {61, 100}, {66, 50}, {17, 203}, {18, 184}, {50, 0}});
    expectSavedAndReopened(*form, 50);
    EXPECT_EQ(form->Acceleration_Edit->text(), QStringLiteral("20"));
}

// ------------------------------------------------------------------------------ failures, every form

TEST_F(DecoderFormsLinkTest, ACVThatDoesNotAnswerOrRefusesStopsTheListWithTheFormsError)
{
    struct FormCase {
        const char* name;
        std::function<T_BASIC_CVs*()> open;   // the form made, its list loaded
        std::function<void()> read, write;
        std::function<QLabel*()> readStatus, writeStatus;
        int before, failing, after;           // three defined CVs of the list, in order
    };
    const FormCase forms[] = {
        {"generic", [&] { return openGeneric()->CVs; }, [] { Form_AllDecoders->ReadListCV_ButtonClick(); },
         [] { Form_AllDecoders->WriteListCV_ButtonClick(); }, [] { return Form_AllDecoders->ReadStatus_Label; },
         [] { return Form_AllDecoders->WriteStatus_Label; }, 1, 4, 29},
        {"QRM", [&] { return openQRM()->List(); }, [] { Form_QRM->ReadListCV_ButtonClick(); },
         [] { Form_QRM->WriteListCV_ButtonClick(); }, [] { return Form_QRM->ReadStatus_Label; },
         [] { return Form_QRM->WriteStatus_Label; }, 513, 516, 517},
        {"PTV", [&] { return openPTV()->List(); }, [] { Form_PTV->ReadListCV_ButtonClick(); },
         [] { Form_PTV->WriteListCV_ButtonClick(); }, [] { return Form_PTV->ReadStatus_Label; },
         [] { return Form_PTV->WriteStatus_Label; }, 3, 5, 17},
    };
    for (const FormCase& f : forms) {
        SCOPED_TRACE(f.name);
        decoder = &sim().putOnTrack<PlainDecoder>();
        T_BASIC_CVs* list = f.open();
        const int listAfter = list->Cv[f.after - 1].Value;
        ASSERT_NE(list->Cv[f.before - 1].Value, 6);
        ASSERT_NE(listAfter, 0);

        // Read: the decoder does not answer for the failing CV. What came before it is taken,
        // what comes after it keeps its former value.
        decoder->setCvAccess(f.failing, CvAccess::Silent);
        decoder->setCv(f.before, 6);
        decoder->setCv(f.after, 0);
        f.read();
        EXPECT_EQ(f.readStatus()->text(), QStringLiteral("ошибка чтения"));
        EXPECT_EQ(list->Cv[f.before - 1].Value, 6);
        EXPECT_EQ(list->Cv[f.after - 1].Value, listAfter);

        // Write: the decoder refuses the failing CV. What came before it is written, what comes
        // after it is not, and the error stays in sight for a second first.
        decoder->setCvAccess(f.failing, CvAccess::Normal);
        decoder->addFault(FaultRule::nack(service::WriteByte).forCv(f.failing));
        decoder->setCv(f.before, 0);
        const int64_t start = sim().now();
        f.write();
        EXPECT_EQ(f.writeStatus()->text(), QStringLiteral("ошибка записи"));
        EXPECT_GE(sim().now() - start, 1000);
        EXPECT_EQ(decoder->cv(f.before), 6) << "written before the failure";
        EXPECT_EQ(decoder->cv(f.after), 0) << "never reached";
    }
}

// ------------------------------------------------------------------------------ the editor's scan

TEST_F(DecoderFormsLinkTest, ScanReadsWhatTheDecoderAnswersAndStopsOnAClick)
{
    Form_CreateDecoder = new TForm_CreateDecoder(*env.session);
    TForm_CreateDecoder* editor = Form_CreateDecoder;
    editor->show();
    T_BASIC_CVs& list = *editor->CVs;
    editor->AddCV(QStringLiteral("2"));
    list.Cv[1].SetValue(7);
    editor->AddCV(QStringLiteral("6"));
    setDecoder({{1, 3}, {3, 0x81}, {4, 44}, {5, 55}});
    decoder->setCvAccess(2, CvAccess::Silent);
    switchStationOn();

    // The user clicks the scan button while CV4 is being read: the scan stops after it.
    bool clicked = false;
    watchFrames([&](const std::vector<uint8_t>& frame) {
        if (!clicked && testsupport::serviceFrameCV(frame) == 4) {
            clicked = true;
            testsupport::postClick(editor->FindReadedCVs_Button);
        }
    });
    programmer().clearLogs();
    editor->From_Edit->setText(QStringLiteral("1"));
    editor->To_Edit->setText(QStringLiteral("6"));
    editor->FindReadedCVs_ButtonClick();

    EXPECT_EQ(station().StationOn(), 0);
    std::set<int> asked;
    for (const auto& f : programmer().frames())
        if (testsupport::serviceFrameCV(f))
            asked.insert(testsupport::serviceFrameCV(f));
    EXPECT_EQ(asked, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(editor->FindReadedCVs_Button->text(), QStringLiteral("Отменено"));
    EXPECT_FALSE(TForm_CreateDecoder::ScanRunning);
    std::map<int, int> defined;
    for (const T_BASIC_CV& cv : list.Cv)
        if (cv.Defined)
            defined[cv.Number] = cv.Value;
    EXPECT_EQ(defined, (std::map<int, int>{{1, 3}, {3, 0x81}, {4, 44}, {6, 0}}))
        << "CV2 does not answer and leaves the list; CV6 was never reached";
}

TEST_F(DecoderFormsLinkTest, ScanSwitchesARunningStationOffBeforeTheFirstServiceModeFrame)
{
    Form_CreateDecoder = new TForm_CreateDecoder(*env.session);
    setDecoder({{1, 9}});
    switchStationOn();
    watchStationAtFirstServiceFrame();
    Form_CreateDecoder->From_Edit->setText(QStringLiteral("1"));
    Form_CreateDecoder->To_Edit->setText(QStringLiteral("1"));
    Form_CreateDecoder->FindReadedCVs_ButtonClick();
    EXPECT_TRUE(stationWasOffAtFirstServiceFrame());
    EXPECT_EQ(Form_CreateDecoder->CVs->Cv[0].Value, 9);
    EXPECT_EQ(Form_CreateDecoder->FindReadedCVs_Button->text(), QStringLiteral("Найти читаемые CVs в диапазоне"));

    // A programmer that does not come up reads nothing and drops nothing from the list.
    programmer().addFault(FaultRule::silence(0x99));
    programmer().clearLogs();
    Form_CreateDecoder->FindReadedCVs_ButtonClick();
    for (const auto& f : programmer().frames())
        EXPECT_EQ(testsupport::serviceFrameCV(f), 0);
    EXPECT_EQ(Form_CreateDecoder->CVs->Cv[0].Value, 9);
    EXPECT_FALSE(TForm_CreateDecoder::ScanRunning);
}

} // namespace
