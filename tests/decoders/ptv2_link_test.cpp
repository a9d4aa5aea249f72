// The PTV2 window's decoder side against the simulated programmer and PTV2, in virtual time: the
// handshake with its progress in the window's own line, the identity, the block read of the CV
// image, the write of what differs in service mode and the link set up again afterwards.
#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "session/session.h"
#include "app/ui/main_form.h"
#include "decoders/ui/ptv2_form.h"
#include "devsim/decoder_presets.h"
#include "devsim/service_decoder.h"
#include "link/prog.h"
#include "platform/ui/widgets/string_grid.h"
#include "sound/project_cv_set.h"
#include "sound/sound_project.h"
#include "support/link_fixture.h"
#include "support/sim_window_fixture.h"

using devsim::FaultRule;
using devsim::ResidentDecoder;
using devsim::ResidentDecoderConfig;
namespace dlg = platform::dialogs;

namespace {

constexpr int kNone = -1;
constexpr uint16_t kTimeOut = 976;
constexpr uint8_t kLinkStartFrame = 0x80;
constexpr uint16_t kHeaderPage = 0x1000;   // where the presets keep the firmware's header
constexpr uint16_t kCVImage = 0xE000;      // and a PTV2's CV image
constexpr const char* kPTV2Line = "PTV2   Ver 2.2.0   Date: 01/09/24";

// A PTV2 whose every CV passes the window's hooks unchanged (1, a valid configuration, the
// long-address high part with its two fixed bits) but those a test sets itself.
ResidentDecoderConfig ptv2(std::vector<std::pair<int, uint8_t>> cvs = {}, uint16_t count = 167)
{
    ResidentDecoderConfig c = devsim::ptv2Config();
    c.header.cvCount = count;
    c.cvs.assign(std::min<size_t>(count, 1000), 1);
    cvs.insert(cvs.begin(), {{29, 6}, {17, 0xC0}});
    for (const auto& [cv, value] : cvs) {
        if (size_t(cv) > c.cvs.size())
            c.cvs.resize(size_t(cv), 1);
        c.cvs[size_t(cv - 1)] = value;
    }
    return c;
}

// ---------------------------------------------------------------- the handshake for the window

class PTV2HandshakeTest : public testsupport::LinkTest {
protected:
    ResidentDecoder& onTrack(ResidentDecoderConfig config = ptv2())
    {
        ResidentDecoder& d = sim().putOnTrack<ResidentDecoder>(std::move(config));
        open();
        view.calls.clear();
        view.texts.clear();
        return d;
    }
    int handshake()
    {
        return prog().LinkDecoder(QStringLiteral("57600"), 253, kTimeOut, LinkField::Ptv2UpInfo, LinkEnd::Handshake);
    }
};

TEST_F(PTV2HandshakeTest, ProgressGoesToTheWindowsLineAndTheLinkStopsAfterTheHandshake)
{
    ResidentDecoder& d = onTrack();
    d.clearLog();
    ASSERT_EQ(handshake(), 0);
    EXPECT_TRUE(d.linked());
    EXPECT_EQ(view.texts[LinkField::Ptv2UpInfo], "....|A3 Ok");
    // Each step painted as it came.
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "repaint Ptv2UpInfo"), 7);
    // The main window's progress line is left alone; its other link texts are emptied as always.
    EXPECT_TRUE(view.callsFor(LinkField::UpInfo).empty());
    EXPECT_EQ(view.callsFor(LinkField::Status), std::vector<std::string>{"text Status "});
    EXPECT_EQ(view.callsFor(LinkField::LoadMCRez), std::vector<std::string>{"text LoadMCRez "});
    // The window reads the decoder itself: nothing is read here and no window is opened.
    EXPECT_TRUE(d.commands(devsim::command::ReadInfoBlock).empty());
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "PTV2 form"), 0);
    EXPECT_EQ(prog().DecoderLinked, 0);
}

TEST_F(PTV2HandshakeTest, FailuresAreToldInTheWindowsLine)
{
    struct Case {
        const char* what;
        void (*fault)(ResidentDecoderConfig&, devsim::Programmer&);
        const char* text;
    };
    const Case cases[] = {
        {"no programmer", [](ResidentDecoderConfig&, devsim::Programmer& p) { p.addFault(FaultRule::silence(0x99)); },
         "программер не опознан"},
        {"another maker", [](ResidentDecoderConfig& c, devsim::Programmer&) { c.makerId = 151; },
         "Декодер не Veltrona"},
        {"no poll answer", [](ResidentDecoderConfig&, devsim::Programmer& p) { p.addFault(FaultRule::silence(0x8A)); },
         "Нет связи"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programmer().clearFaults();
        ResidentDecoderConfig config = ptv2();
        c.fault(config, programmer());
        onTrack(config);
        EXPECT_EQ(handshake(), -1);
        EXPECT_EQ(view.texts[LinkField::Ptv2UpInfo], QString::fromUtf8(c.text));
        EXPECT_TRUE(view.callsFor(LinkField::UpInfo).empty());
    }
}

// ---------------------------------------------------------------- the window on the simulated PTV2

// Paints of a label, as the user sees them while the link waits on the line.
class PaintLog : public QObject {
public:
    explicit PaintLog(QLabel* label) : label_(label) { label->installEventFilter(this); }
    std::vector<QString> texts;   // consecutive repeats merged

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == label_ && e->type() == QEvent::Paint && (texts.empty() || texts.back() != label_->text()))
            texts.push_back(label_->text());
        return false;
    }

private:
    QLabel* label_;
};

class PTV2LinkFormTest : public testsupport::SimWindowTest {
protected:
    void SetUp() override
    {
        SimWindowTest::SetUp();
        form = new TForm_PTV2(*env.session);
        Form_PTV2 = form;
    }

    ResidentDecoder& onTrack(ResidentDecoderConfig config = ptv2())
    {
        ResidentDecoder& d = sim().putOnTrack<ResidentDecoder>(std::move(config));
        programmer().clearLogs();
        return d;
    }
    void connect()
    {
        form->Connect_ButtonClick(form->Connect_Button);
        ASSERT_TRUE(form->ReadCVs_Button->isEnabled());
        ASSERT_TRUE(form->WriteCVs_Button->isEnabled());
    }
    void read()
    {
        form->ReadCVs_ButtonClick(form->ReadCVs_Button);
        ASSERT_TRUE(form->ReadStatus_Label->text().startsWith(QStringLiteral("Ok")));
    }
    int stored(int n) const
    {
        const T_BASIC_CV& cv = *form->CVList->CV(n);
        return cv.Defined ? cv.Value : kNone;
    }
    size_t linkStarts()
    {
        const auto frames = programmer().frames();
        return size_t(std::count_if(frames.begin(), frames.end(),
                                    [](const testsupport::Bytes& f) { return f[0] == kLinkStartFrame; }));
    }
    // The block reads of the CV image (address, length; 256 travels as 0), the header's left out.
    static std::vector<std::pair<int, int>> imageReads(const ResidentDecoder& d)
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& e : d.commands(devsim::command::ReadMemory)) {
            const int address = e.bytes[2] << 8 | e.bytes[3];
            if (address != kHeaderPage)
                out.emplace_back(address, e.bytes[1]);
        }
        return out;
    }
    // The service-mode byte writes the decoder acknowledged: (CV, value).
    static std::vector<std::pair<int, int>> serviceWrites(const ResidentDecoder& d)
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& e : d.log())
            if (e.kind == devsim::DecoderLogEntry::Kind::Service && (e.bytes[0] & 0xFC) == devsim::service::WriteByte
                && e.acked)
                out.emplace_back(e.cv, e.bytes[2]);
        return out;
    }
    void exitEdit(QLineEdit* edit, const char* text)
    {
        edit->setText(QString::fromLatin1(text));
        form->CVEdit_Exit(edit);
    }

    TForm_PTV2* form = nullptr;
};

TEST_F(PTV2LinkFormTest, ConnectingShowsItsProgressInTheWindowAndLeavesTheProjectAlone)
{
    ResidentDecoder& d = onTrack();
    // A project of another generation is open: that concerns sound decoders only.
    env.session->Project().DecoderVersion = 1;
    const int count = env.session->CVs().Count;
    const int rows = Form1->CVs_StringGrid->rowCount();
    std::vector<QString> mainLine;
    QObject::connect(Form1->Up_Info_Edit, &QLineEdit::textChanged, [&](const QString& t) { mainLine.push_back(t); });
    form->show();
    const PaintLog painted(form->Up_Info_Label);

    connect();
    const std::vector<QString> progress = {
        "Коннектимся.",       "Коннектимся..",       "Коннектимся...",        "Коннектимся....",
        "Коннектимся.....",   "Коннектимся.....|",   "Коннектимся.....|A3",   "Коннектимся.....|A3 Ok",
    };
    std::vector<QString> shown;
    std::copy_if(painted.texts.begin(), painted.texts.end(), std::back_inserter(shown),
                 [](const QString& t) { return t.startsWith(QStringLiteral("Коннектимся")); });
    EXPECT_EQ(shown, progress);
    EXPECT_EQ(form->Up_Info_Label->text(), kPTV2Line);
    EXPECT_EQ(mainLine, std::vector<QString>{kPTV2Line});
    EXPECT_EQ(Form1->session().Prog().DecoderLinked, 1);
    EXPECT_TRUE(d.linked());
    EXPECT_EQ(dialogs().count(dlg::Shown::MessageBox), 0);
    EXPECT_EQ(env.session->CVs().Count, count);
    EXPECT_EQ(Form1->CVs_StringGrid->rowCount(), rows);

    // Linked already: the identity is read again, without a new handshake.
    const size_t infoReads = d.commands(devsim::command::ReadInfoBlock).size();
    connect();
    EXPECT_EQ(linkStarts(), 1u);
    EXPECT_EQ(d.commands(devsim::command::ReadInfoBlock).size(), infoReads + 1);
}

TEST_F(PTV2LinkFormTest, TheWindowLinksAtTheRateItIsGiven)
{
    ResidentDecoder& d = onTrack();
    form->LinkChoice = [] { return LinkSettings{SciBaud::B38400, kTimeOut}; };
    connect();
    EXPECT_EQ(d.linkCode(), 252);
    EXPECT_EQ(form->Up_Info_Label->text(), kPTV2Line);
}

TEST_F(PTV2LinkFormTest, ReadingTakesTheImageInOneBlockThroughTheHooks)
{
    // A long address 1234, a value the maximum-speed hook refuses and a brightness it clamps.
    ResidentDecoder& d = onTrack(ptv2({{29, 0x26}, {17, 0xC4}, {18, 0xD2}, {3, 7}, {5, 10}, {66, 200}, {167, 9}}));
    connect();
    form->CVList->CV(5)->SetValue(100);
    d.clearLog();
    read();

    EXPECT_EQ(imageReads(d), (std::vector<std::pair<int, int>>{{kCVImage, 167}}));
    EXPECT_EQ(form->ReadStatus_Label->text(), "Ok, считали 167 CVs");
    EXPECT_EQ(form->LocAddr_Edit->text(), "1234");
    EXPECT_TRUE(form->CV29_Long_Addr_CheckBox->isChecked());
    const std::pair<int, int> values[] = {{3, 7}, {5, 100}, {66, 128}, {167, 9}, {29, 0x26}, {18, 0xD2}};
    for (const auto& [cv, value] : values)
        EXPECT_EQ(stored(cv), value) << "CV" << cv;
    for (int n : {15, 16, 22, 28, 30, 35, 47, 49, 53, 59, 96, 103, 130, 149})
        EXPECT_EQ(stored(n), kNone) << "CV" << n;
    EXPECT_EQ(Form1->session().Prog().DecoderLinked, 1);
}

TEST_F(PTV2LinkFormTest, TheImageIsReadInBlocksTheBufferCanTake)
{
    struct Case {
        uint16_t count;
        std::vector<std::pair<int, int>> reads;
        const char* status;
    };
    const Case cases[] = {
        {300, {{kCVImage, 0}, {kCVImage + 256, 44}}, "Ok, считали 300 CVs"},
        {0, {}, "Неудача"},
        {0xFFFF, {}, "Неудача"},
        {1001, {}, "Неудача"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        ResidentDecoder& d = onTrack(ptv2({{167, 17}, {300, 30}}, c.count));
        form->NewClick();
        connect();
        d.clearLog();
        form->ReadCVs_ButtonClick(form->ReadCVs_Button);
        EXPECT_EQ(imageReads(d), c.reads);
        EXPECT_EQ(form->ReadStatus_Label->text(), QString::fromUtf8(c.status));
        EXPECT_EQ(Form1->session().Prog().DecoderLinked, 1);
    }
    // What the 300 CVs brought: the PTV2's own, nothing beyond them.
    form->NewClick();
    onTrack(ptv2({{167, 17}, {300, 30}}, 300));
    connect();
    read();
    EXPECT_EQ(stored(167), 17);
    for (int n : {168, 171, 172, 256, 257, 300})
        EXPECT_EQ(stored(n), kNone) << "CV" << n;
}

TEST_F(PTV2LinkFormTest, WritingSendsWhatDiffersThenLinksAgain)
{
    ResidentDecoder& d = onTrack(ptv2({{5, 10}, {66, 200}}));
    connect();
    form->CVList->CV(5)->SetValue(100);
    read();
    exitEdit(form->Acceleration_Edit, "20");
    form->CVList->CV(7)->SetValue(99);   // read-only: never written
    d.clearLog();
    form->WriteCVs_ButtonClick(form->WriteCVs_Button);

    // CV3 as typed; CV5 and CV66 because the decoder's own values did not pass their hooks; then
    // the link code of the new link.
    EXPECT_EQ(serviceWrites(d), (std::vector<std::pair<int, int>>{{3, 20}, {5, 100}, {66, 128}, {8, 253}}));
    EXPECT_EQ(d.cv(3), 20);
    EXPECT_EQ(d.cv(66), 128);
    EXPECT_EQ(d.cv(7), 1);
    EXPECT_EQ(form->WriteStatus_Label->text(), "Ok, Записано 167 CVs.  Из них изменено 3 CVs");
    // Linked again by itself, the read's status kept.
    EXPECT_EQ(linkStarts(), 2u);
    EXPECT_TRUE(d.linked());
    EXPECT_EQ(Form1->session().Prog().DecoderLinked, 1);
    EXPECT_TRUE(form->ReadCVs_Button->isEnabled());
    EXPECT_TRUE(form->WriteCVs_Button->isEnabled());
    EXPECT_EQ(form->Up_Info_Label->text(), kPTV2Line);
    EXPECT_EQ(form->ReadStatus_Label->text(), "Ok, считали 167 CVs");

    // Nothing changed since: nothing but the next link's code is written.
    d.clearLog();
    form->WriteCVs_ButtonClick(form->WriteCVs_Button);
    EXPECT_EQ(serviceWrites(d), (std::vector<std::pair<int, int>>{{8, 253}}));
    EXPECT_EQ(form->WriteStatus_Label->text(), "Ok, Записано 167 CVs.  Из них изменено 0 CVs");
}

TEST_F(PTV2LinkFormTest, ANackedCVStopsTheWriteThere)
{
    ResidentDecoder& d = onTrack();
    connect();
    read();
    exitEdit(form->MinSpeed_Edit, "9");
    exitEdit(form->Acceleration_Edit, "20");
    exitEdit(form->Decceleration_Edit, "30");
    d.addFault(FaultRule::nack(devsim::service::WriteByte).forCv(3));
    form->WriteCVs_ButtonClick(form->WriteCVs_Button);

    const dlg::Shown* box = dialogs().last(dlg::Shown::MessageBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->caption, "ОШИБКА");
    EXPECT_EQ(box->text, "При записи CV3=20\nпроизошла ошибка, возможно это значение вне допустимого диапазона\n"
                         "для этой версии декодера");
    // The CVs before it are written, the rest not; no new link, the buttons stay disabled.
    EXPECT_EQ(d.cv(2), 9);
    EXPECT_EQ(d.cv(3), 1);
    EXPECT_EQ(d.cv(4), 1);
    EXPECT_EQ(linkStarts(), 1u);
    EXPECT_FALSE(form->ReadCVs_Button->isEnabled());
    EXPECT_FALSE(form->WriteCVs_Button->isEnabled());
}

TEST_F(PTV2LinkFormTest, ASoundDecoderLeavesBothButtonsDisabled)
{
    onTrack(devsim::soundDecoderConfig(16));
    Form1->ConnectToDecoder_ButtonClick(Form1->ConnectToDecoder_Button);
    ASSERT_EQ(Form1->session().Prog().DecoderLinked, 1);

    form->ReadCVs_Button->setEnabled(true);
    form->WriteCVs_Button->setEnabled(true);
    form->FormActivate();
    EXPECT_FALSE(form->ReadCVs_Button->isEnabled());
    EXPECT_FALSE(form->WriteCVs_Button->isEnabled());

    form->Connect_ButtonClick(form->Connect_Button);
    EXPECT_EQ(Form1->session().Prog().DecoderLinked, 1);
    EXPECT_FALSE(form->ReadCVs_Button->isEnabled());
    EXPECT_FALSE(form->WriteCVs_Button->isEnabled());
    EXPECT_EQ(form->Up_Info_Label->text(), "Подключен декодер Quorix 16Mb: это не PTV2 и не WZN Micro");
}

} // namespace
