// The station page on the main window against the simulated programmer: switching on and off,
// the station tick (driven by calling it, never by waiting), and the locomotive and accessory
// controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "app/config.h"
#include "session/globals.h"
#include "app/ui/main_form.h"
#include "link/prog.h"
#include "platform/pump.h"
#include "platform/ui/widgets/mask_edit.h"
#include "platform/ui/widgets/tag.h"
#include "platform/ui/widgets/track_bar.h"
#include "station/acc_decoders.h"
#include "station/locs.h"
#include "support/dcc_bytes.h"
#include "support/sim_fixture.h"

using devsim::FaultRule;
using devsim::LogEntry;
using testsupport::Bytes;

namespace {

const QRgb kOnColour = qRgb(255, 255, 0);
const QRgb kOffColour = qRgb(0, 0, 255);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kRed = qRgb(255, 0, 0);

bool enabled(const QWidget* w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

QRgb centre(const QPixmap& p)
{
    return p.isNull() ? 0 : p.toImage().pixel(p.width() / 2, p.height() / 2);
}

class StationPageTest : public testsupport::SimTest {
protected:
    void SetUp() override
    {
        StationOn = 0;  // (fresh in a process of its own; also when the tests share one)
        QDir(env.programDir()).mkpath(QStringLiteral("Imgs"));
        const struct {
            const char* name;
            QRgb colour;
        } bitmaps[] = {{"On.bmp", kOnColour}, {"Off.bmp", kOffColour}, {"Green_20x20.bmp", kGreen}, {"Red_20x20.bmp", kRed}};
        for (const auto& b : bitmaps) {
            QImage img(20, 20, QImage::Format_RGB32);
            img.fill(b.colour);
            ASSERT_TRUE(img.save(env.programDir() + QStringLiteral("/Imgs/") + QString::fromLatin1(b.name), "BMP"));
        }
        Form1 = new TForm1(*env.session);
        Form1->FormCreate(Form1);
        ASSERT_EQ(Form1->session().Prog().Connected, 1);
        programmer().clearLogs();
    }
    void TearDown() override
    {
        delete Form1;
        Form1 = nullptr;
    }

    void switchOn()
    {
        Form1->OpModeGo_ButtonClick(Form1->OpModeGo_Button);
        ASSERT_EQ(StationOn, 1);
        programmer().clearLogs();
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            Form1->DCC_TimerTimer(Form1->DCC_Timer);
    }
    std::vector<Bytes> packets() const
    {
        std::vector<Bytes> out;
        for (const auto& p : const_cast<StationPageTest*>(this)->programmer().packets())
            out.push_back(p.bytes);
        return out;
    }
    void setLocAddress(const char* text) { Form1->LocAddress_MaskEdit->setText(QString::fromLatin1(text)); }
    const T_Loc* loc(int address) const
    {
        const int s = Locs->Find(T_Locs::LocKind, address);
        return s < 0 ? nullptr : &Locs->Loc[s];
    }
    // The window shown and active, so that the speed bar can hold the focus as under a user.
    void activateWindow()
    {
        Form1->show();
        Form1->activateWindow();
        QApplication::processEvents();
    }
    QRgb powerPicture() const { return centre(Form1->PowerState_Image->pixmap()); }
    QRgb glyph(int k) const
    {
        QToolButton* const b[4] = {Form1->AccDecoder_Switch_Out0_SpeedButton, Form1->AccDecoder_Switch_Out1_SpeedButton,
                                   Form1->AccDecoder_Switch_Out2_SpeedButton, Form1->AccDecoder_Switch_Out3_SpeedButton};
        return centre(b[k]->icon().pixmap(20, 20));
    }
    std::vector<QWidget*> stationButtons() const
    {
        return {Form1->AccDecoder_Switch_Out0_SpeedButton, Form1->AccDecoder_Switch_Out1_SpeedButton,
                Form1->AccDecoder_Switch_Out2_SpeedButton, Form1->AccDecoder_Switch_Out3_SpeedButton,
                Form1->AddLoc_SpeedButton, Form1->AddAcc_SpeedButton};
    }
    void expectStationOff()
    {
        EXPECT_EQ(StationOn, 0);
        EXPECT_FALSE(Form1->DCC_Timer->isActive());
        EXPECT_TRUE(enabled(Form1->OpModeGo_Button));
        EXPECT_FALSE(enabled(Form1->StationOFF_Button));
        EXPECT_EQ(powerPicture(), kOffColour);
    }
};

Bytes timeOutFrame()
{
    const uint16_t v = AppConfig->DccTimeOut;
    return {0x61, 0x04, uint8_t(v >> 8), uint8_t(v & 0xFF)};
}

} // namespace

TEST_F(StationPageTest, StartsOff)
{
    expectStationOff();
    for (QWidget* w : stationButtons())
        EXPECT_FALSE(enabled(w)) << w->objectName().toStdString();
    EXPECT_EQ(Form1->LocAddress_MaskEdit->Text(), QStringLiteral("   3"));
    EXPECT_TRUE(Form1->SpeedStep28_RadioButton->isChecked());
    EXPECT_EQ(Form1->SpeedStep128_RadioButton->text(), QStringLiteral("Speed Step 128"));
    EXPECT_EQ(Form1->Speed_Loc_TrackBar->Max(), 28);
    EXPECT_EQ(Form1->Speed_Loc_TrackBar->Position(), 28);
}

TEST_F(StationPageTest, SwitchingOnSendsTimeOutIdentifiesAndStartsTheTimer)
{
    AppConfig->DccTimeOut = 2441;   // the configured word, not the default, reaches the programmer
    Form1->OpModeGo_ButtonClick(Form1->OpModeGo_Button);

    const std::vector<Bytes> expected = {
        {0x7A, 0x02}, {0x60, 0x04, 0x00, 0x00},  // DCC reset packet
        {0x7A, 0x02}, timeOutFrame(),
        {0x7A, 0x02}, {0x99, 0x02},              // identify
        {0x7A, 0x02}, {0x91, 0x03, 0x0E},        // 57600
        {0x7A, 0x02},
    };
    EXPECT_EQ(programmer().frames(), expected);
    EXPECT_EQ(programmer().timeoutWord(), AppConfig->DccTimeOut);
    EXPECT_EQ(programmer().deviceLine().baud, 57600);
    // The link reset of the time-out word came first: a break before any frame.
    const auto log = programmer().log();
    ASSERT_FALSE(log.empty());
    auto firstFrame = std::find_if(log.begin(), log.end(), [](const LogEntry& e) { return e.kind == LogEntry::Kind::Frame; });
    EXPECT_TRUE(std::any_of(log.begin(), firstFrame, [](const LogEntry& e) { return e.kind == LogEntry::Kind::Break && e.on; }));

    EXPECT_EQ(StationOn, 1);
    EXPECT_TRUE(Form1->DCC_Timer->isActive());
    EXPECT_EQ(Form1->DCC_Timer->interval(), 50);
    EXPECT_FALSE(enabled(Form1->OpModeGo_Button));
    EXPECT_TRUE(enabled(Form1->StationOFF_Button));
    EXPECT_EQ(powerPicture(), kOnColour);
    for (QWidget* w : stationButtons())
        EXPECT_TRUE(enabled(w)) << w->objectName().toStdString();
    // The address in the edit was taken.
    ASSERT_NE(loc(3), nullptr);
    EXPECT_TRUE(dialogs().shown.empty());

    // The first ticks refresh locomotive 3: speed (28 steps, stop, forward), then group one.
    programmer().clearLogs();
    tick(3);
    EXPECT_EQ(packets(), (std::vector<Bytes>{{0x03, 0x60}, {0x03, 0x80}, {0x03, 0x60}}));
}

TEST_F(StationPageTest, AFailedStepAtSwitchOnLeavesTheStationOffSilently)
{
    struct Case {
        const char* what;
        FaultRule fault;
        bool identifySent;
    };
    const Case cases[] = {
        {"reset packet", FaultRule::silence(0x60, 1), false},
        {"time-out word", FaultRule::silence(0x61), false},
        {"time-out word refused", FaultRule::replace(0x61, {'x'}), false},
        {"identify", FaultRule::silence(0x99), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programmer().clearFaults();
        programmer().clearLogs();
        programmer().addFault(c.fault);
        Form1->OpModeGo_ButtonClick(Form1->OpModeGo_Button);

        expectStationOff();
        for (QWidget* w : stationButtons())
            EXPECT_FALSE(enabled(w)) << w->objectName().toStdString();
        EXPECT_TRUE(dialogs().shown.empty());
        const auto frames = programmer().frames();
        EXPECT_EQ(std::any_of(frames.begin(), frames.end(), [](const Bytes& f) { return f[0] == 0x99; }),
                  c.identifySent);
        EXPECT_TRUE(programmer().packets().size() <= 1u);  // at most the reset packet
    }
}

TEST_F(StationPageTest, SwitchingOffSendsNothingAndResetsTheLink)
{
    setLocAddress("   3");
    switchOn();
    Locs->Add(7);
    Locs->SetSpeed(3, 10);
    tick(4);
    programmer().clearLogs();

    Form1->StationOFF_ButtonClick(Form1->StationOFF_Button);

    expectStationOff();
    for (QWidget* w : stationButtons())
        EXPECT_FALSE(enabled(w)) << w->objectName().toStdString();
    EXPECT_TRUE(programmer().frames().empty());
    // Link reset: break on, break off, back to 19200 with one stop bit.
    std::vector<std::string> events;
    for (const LogEntry& e : programmer().log()) {
        if (e.kind == LogEntry::Kind::Break)
            events.push_back(e.on ? "break on" : "break off");
        else if (e.kind == LogEntry::Kind::Line)
            events.push_back("line " + std::to_string(e.line.baud) + "/" + std::to_string(e.line.stopBits));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"break on", "break off", "line 19200/1"}));
    EXPECT_EQ(programmer().deviceLine().baud, 19200);
    // Every locomotive holds its emergency stop; it goes out with the refresh after switching on.
    EXPECT_EQ(loc(3)->Speed, -1);
    EXPECT_EQ(loc(7)->Speed, -1);
    EXPECT_EQ(Form1->Speed_Dvig1_Label->text(), QStringLiteral("0"));

    switchOn();
    tick(1);
    ASSERT_EQ(packets().size(), 1u);
    EXPECT_EQ(packets()[0], (Bytes{0x03, 0x61}));
}

TEST_F(StationPageTest, LosingThePortShowsTheWholeStationOff)
{
    switchOn();
    programmer().clearLogs();
    Form1->session().Prog().ClosePort();
    Form1->session().Prog().ShowConnected(false);

    expectStationOff();
    for (QWidget* w : stationButtons())
        EXPECT_FALSE(enabled(w)) << w->objectName().toStdString();
    EXPECT_TRUE(programmer().frames().empty());
    tick();
    EXPECT_TRUE(programmer().frames().empty());
}

TEST_F(StationPageTest, StationOffWhileOffStopsNobody)
{
    Locs->Add(3);
    Locs->SetSpeed(3, 5);
    Form1->StationOff();
    EXPECT_EQ(loc(3)->Speed, 5);
    Form1->ImmediateStop_ButtonClick(Form1->ImmediateStop_Button);
    EXPECT_EQ(loc(3)->Speed, 5);
    expectStationOff();
}

TEST_F(StationPageTest, TickTakesQueueThenAccessoryRingThenRefresh)
{
    switchOn();  // locomotive 3 is in the table: speed and group-one packets
    const uint8_t stop5[] = {0x05, 0x61};
    const uint8_t stop6[] = {0x06, 0x61};
    DCC_Queue->Push(stop5, 2);
    DCC_Queue->Push(stop6, 2);
    Form1->AccAddress_Edit->setText(QStringLiteral("3"));
    Form1->AccDecoder_Switch_OutTag_SpeedButtonClick(Form1->AccDecoder_Switch_Out0_SpeedButton);  // on
    Form1->AccDecoder_Switch_OutTag_SpeedButtonClick(Form1->AccDecoder_Switch_Out1_SpeedButton);  // on
    Form1->AccDecoder_Switch_OutTag_SpeedButtonClick(Form1->AccDecoder_Switch_Out1_SpeedButton);  // off again

    tick(7);
    // Two presses of one output both carry its latest packet.
    const std::vector<Bytes> expected = {
        {0x05, 0x61}, {0x06, 0x61},               // one-shot queue
        {0x83, 0xF9}, {0x83, 0xFA}, {0x83, 0xFA}, // accessory ring
        {0x03, 0x60}, {0x03, 0x80},               // refresh
    };
    EXPECT_EQ(packets(), expected);

    // Something new in the queue or the ring goes ahead of the refresh at the next tick.
    programmer().clearLogs();
    Form1->AccDecoder_Switch_OutTag_SpeedButtonClick(Form1->AccDecoder_Switch_Out0_SpeedButton);  // off
    DCC_Queue->Push(stop5, 2);
    tick(3);
    EXPECT_EQ(packets(), (std::vector<Bytes>{{0x05, 0x61}, {0x83, 0xF8}, {0x03, 0x60}}));
    // One packet per tick, each in its own frame after a ping.
    const auto frames = programmer().frames();
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[0], (Bytes{0x7A, 0x02}));
    EXPECT_EQ(frames[1], (Bytes{0x60, 0x04, 0x05, 0x61}));
}

TEST_F(StationPageTest, AnEmptyPacketIsNeverSent)
{
    // A released locomotive: its stop goes out once, then the refresh has nothing.
    Locs->Add(3);
    tick(1);  // the refresh points at slot 0
    Locs->Release(3, T_Locs::LocKind);
    programmer().clearLogs();
    tick(3);
    EXPECT_EQ(packets(), (std::vector<Bytes>{{0x03, 0x61}}));

    // A command for an output that was never switched has no packet.
    const int index = AccDecoders->Add(5, 4);
    ASSERT_GE(index, 0);
    ASSERT_GE(AccDecoders->PutCommand(index, 2), 0);
    programmer().clearLogs();
    tick(2);
    EXPECT_TRUE(programmer().frames().empty());
    EXPECT_EQ(AccDecoders->Count, 0);
}

TEST_F(StationPageTest, AFailedSendSwitchesTheStationOffWithoutLinkReset)
{
    struct Case {
        const char* what;
        FaultRule fault;
    };
    const Case cases[] = {
        {"no answer", FaultRule::silence(0x60)},
        {"wrong answer", FaultRule::replace(0x60, {'y'})},
        {"no ping answer", FaultRule::silence(0x7A)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programmer().clearFaults();
        switchOn();
        programmer().addFault(c.fault);
        tick(1);

        expectStationOff();
        // The locomotive and accessory buttons stay as they were; the link is not reset.
        for (QWidget* w : stationButtons())
            EXPECT_TRUE(enabled(w)) << w->objectName().toStdString();
        for (const LogEntry& e : programmer().log())
            EXPECT_NE(e.kind, LogEntry::Kind::Break);
        EXPECT_TRUE(dialogs().shown.empty());

        // The guard was cleared: the next tick sends again.
        programmer().clearFaults();
        programmer().clearLogs();
        tick(1);
        EXPECT_EQ(packets().size(), 1u);
    }
}

TEST_F(StationPageTest, TickWaitsWhileAnotherPortOperationRuns)
{
    switchOn();
    const uint8_t stop5[] = {0x05, 0x61};
    DCC_Queue->Push(stop5, 2);
    {
        platform::PortOperation other;
        ASSERT_TRUE(other);
        tick(1);
    }
    EXPECT_TRUE(programmer().frames().empty());
    EXPECT_EQ(DCC_Queue->Count, 1);
    EXPECT_EQ(StationOn, 1);
    tick(1);
    EXPECT_EQ(packets(), (std::vector<Bytes>{{0x05, 0x61}}));
}

TEST_F(StationPageTest, PowerPictureTogglesTheStation)
{
    Form1->PowerState_ImageClick(Form1->PowerState_Image);
    EXPECT_EQ(StationOn, 1);
    EXPECT_EQ(powerPicture(), kOnColour);
    Form1->PowerState_ImageClick(Form1->PowerState_Image);
    expectStationOff();
}

TEST_F(StationPageTest, SpeedBarCountsOnlyTheUsersMoveWhileOn)
{
    activateWindow();
    TrackBar* bar = Form1->Speed_Loc_TrackBar;

    // Off: the bar snaps back and nothing changes.
    Locs->Add(3);
    bar->setFocus();
    bar->setPosition(20);
    EXPECT_EQ(bar->Position(), 28);
    EXPECT_EQ(loc(3)->Speed, 0);

    switchOn();
    bar->setFocus();
    ASSERT_TRUE(bar->hasFocus());
    bar->setPosition(25);
    EXPECT_EQ(loc(3)->Speed, 3);
    EXPECT_EQ(Form1->Speed_Dvig1_Label->text(), QStringLiteral("3"));

    // A position the program sets (no focus) is no speed command.
    Form1->DirRev_Loc1_Button->setFocus();
    bar->setPosition(10);
    EXPECT_EQ(loc(3)->Speed, 3);

    // A locomotive with address 0 leaves the table at any speed change, its stop queued.
    Locs->Add(0);
    ASSERT_NE(loc(0), nullptr);
    bar->setFocus();
    bar->setPosition(20);
    EXPECT_EQ(loc(3)->Speed, 8);
    EXPECT_EQ(loc(0), nullptr);
    programmer().clearLogs();
    tick(1);
    EXPECT_EQ(packets(), (std::vector<Bytes>{{0x00, 0x61}}));
}

TEST_F(StationPageTest, EmergencyStopHoldsEvenWithTheBarFocused)
{
    activateWindow();
    switchOn();
    Locs->Add(9);
    TrackBar* bar = Form1->Speed_Loc_TrackBar;
    bar->setFocus();
    bar->setPosition(18);
    ASSERT_EQ(loc(3)->Speed, 10);
    Locs->SetSpeed(9, 4);

    Form1->ImmediateStop_ButtonClick(Form1->ImmediateStop_Button);
    EXPECT_EQ(loc(3)->Speed, -1);  // not overwritten by the bar's move back to 0
    EXPECT_EQ(loc(9)->Speed, -1);
    EXPECT_EQ(bar->Position(), 28);
    EXPECT_EQ(Form1->Speed_Dvig1_Label->text(), QStringLiteral("0"));
}

TEST_F(StationPageTest, SpeedStepRadiosSetModeBarAndStopTheLocomotive)
{
    struct Case {
        QRadioButton* radio;
        int steps;
        int max;
        Bytes speedPacket;  // address 3, stop, forward, light on
        Bytes group1;
    };
    activateWindow();
    switchOn();
    Form1->Light_CheckBox->setChecked(true);
    const Case cases[] = {
        {Form1->SpeedStep14_RadioButton, 14, 14, {0x03, 0x70}, {0x03, 0x80}},
        {Form1->SpeedStep128_RadioButton, 128, 126, {0x03, 0x3F, 0x80}, {0x03, 0x90}},
        {Form1->SpeedStep28_RadioButton, 28, 28, {0x03, 0x60}, {0x03, 0x90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        TrackBar* bar = Form1->Speed_Loc_TrackBar;
        bar->setFocus();
        bar->setPosition(bar->Max() - 9);
        ASSERT_EQ(loc(3)->Speed, 9);

        c.radio->setChecked(true);
        EXPECT_EQ(Locs->StepMode(), c.steps);
        EXPECT_EQ(bar->Max(), c.max);
        EXPECT_EQ(bar->Position(), c.max);
        EXPECT_EQ(loc(3)->Speed, 0);
        EXPECT_EQ(Form1->Speed_Dvig1_Label->text(), QStringLiteral("0"));
        EXPECT_EQ(testsupport::packetOf(loc(3)->Packets[LocPacket_Speed]), c.speedPacket);
        EXPECT_EQ(testsupport::packetOf(loc(3)->Packets[LocPacket_Group1]), c.group1);
    }
}

TEST_F(StationPageTest, DirectionLightAndFunctionsFollowTheAddressInTheEdit)
{
    // These work with the station off too.
    setLocAddress("   3");
    Form1->AddLoc_SpeedButtonClick(Form1->AddLoc_SpeedButton);
    ASSERT_NE(loc(3), nullptr);

    Form1->DirRev_Loc1_ButtonClick(Form1->DirRev_Loc1_Button);
    EXPECT_EQ(loc(3)->Direction, 0);
    EXPECT_EQ(Form1->DCCDir_Label->text(), QStringLiteral("Назад"));
    EXPECT_FALSE(enabled(Form1->DirRev_Loc1_Button));
    EXPECT_TRUE(enabled(Form1->DirForw_Loc1_Button));
    Form1->Light_CheckBox->setChecked(true);
    Form1->F5_CheckBox->setChecked(true);
    Form1->F20_CheckBox->setChecked(true);
    EXPECT_EQ(loc(3)->Light, 1);
    EXPECT_EQ(loc(3)->Functions, (1u << 4) | (1u << 19));
    EXPECT_EQ(loc(3)->Packets[LocPacket_Group2].Bytes[1], 0xB1);

    // Another locomotive: its own (blank) state is shown and nothing of 3's changes.
    setLocAddress("1000");
    QChar enter(13);
    Form1->LocAddress_MaskEditKeyPress(Form1->LocAddress_MaskEdit, enter);
    ASSERT_NE(loc(1000), nullptr);
    EXPECT_FALSE(Form1->Light_CheckBox->isChecked());
    EXPECT_FALSE(Form1->F5_CheckBox->isChecked());
    EXPECT_EQ(Form1->DCCDir_Label->text(), QStringLiteral("Вперед"));
    EXPECT_EQ(loc(1000)->Functions, 0u);
    EXPECT_EQ(loc(3)->Functions, (1u << 4) | (1u << 19));

    // Back to 3: its state comes back on the page.
    setLocAddress("3");
    Form1->LocAddress_MaskEditExit(Form1->LocAddress_MaskEdit);
    EXPECT_TRUE(Form1->Light_CheckBox->isChecked());
    EXPECT_TRUE(Form1->F5_CheckBox->isChecked());
    EXPECT_TRUE(Form1->F20_CheckBox->isChecked());
    EXPECT_FALSE(Form1->F6_CheckBox->isChecked());
    EXPECT_EQ(Form1->DCCDir_Label->text(), QStringLiteral("Назад"));

    // An empty address does nothing.
    setLocAddress("    ");
    Form1->F6_CheckBox->setChecked(true);
    Form1->DirRev_Loc1_ButtonClick(Form1->DirRev_Loc1_Button);
    EXPECT_EQ(loc(3)->Functions, (1u << 4) | (1u << 19));
    EXPECT_EQ(loc(3)->Direction, 0);
}

TEST_F(StationPageTest, AccessoryButtonsSwitchOutputsAndShowGlyphs)
{
    switchOn();
    Form1->AccAddress_Edit->setText(QStringLiteral("200"));
    Form1->AccDecoder_Switch_OutTag_SpeedButtonClick(Form1->AccDecoder_Switch_Out2_SpeedButton);
    const int index = AccDecoders->Find(T_AccDecoders::AccKind, 200);
    ASSERT_GE(index, 0);
    EXPECT_EQ(AccDecoders->Decoder[index].State[2], 1);
    EXPECT_EQ(glyph(2), kGreen);
    EXPECT_EQ(glyph(0), kRed);
    EXPECT_EQ(AccDecoders->Count, 1);

    // A refused address empties the edit.
    Form1->AccAddress_Edit->setText(QStringLiteral("100"));
    Form1->AccDecoder_Switch_OutTag_SpeedButtonClick(Form1->AccDecoder_Switch_Out0_SpeedButton);
    EXPECT_TRUE(Form1->AccAddress_Edit->text().isEmpty());
    EXPECT_EQ(AccDecoders->Find(T_AccDecoders::AccKind, 100), -1);

    // Another decoder through ">" shows its outputs off; back to 200 shows its stored state.
    Form1->AccAddress_Edit->setText(QStringLiteral("5"));
    Form1->AddAcc_SpeedButtonClick(Form1->AddAcc_SpeedButton);
    EXPECT_GE(AccDecoders->Find(T_AccDecoders::AccKind, 5), 0);
    EXPECT_EQ(glyph(2), kRed);
    Form1->AccAddress_Edit->setText(QStringLiteral("200"));
    QChar enter(13);
    Form1->AccAddress_EditKeyPress(Form1->AccAddress_Edit, enter);
    EXPECT_EQ(glyph(2), kGreen);

    // A full ring refuses the press: state, packet and glyph stay.
    while (AccDecoders->Count < T_AccDecoders::RingSize)
        ASSERT_GE(AccDecoders->PutCommand(index, 2), 0);
    Form1->AccDecoder_Switch_OutTag_SpeedButtonClick(Form1->AccDecoder_Switch_Out2_SpeedButton);
    EXPECT_EQ(AccDecoders->Decoder[index].State[2], 1);
    EXPECT_EQ(AccDecoders->Decoder[index].Packets[2].Bytes[1], 0xCD);
    EXPECT_EQ(glyph(2), kGreen);

    // A button tagged beyond the four outputs shows "E".
    SetTag(Form1->AccDecoder_Switch_Out3_SpeedButton, 5);
    Form1->AccDecoder_Switch_OutTag_SpeedButtonClick(Form1->AccDecoder_Switch_Out3_SpeedButton);
    EXPECT_EQ(Form1->AccDecoder_Switch_Out3_SpeedButton->text(), QStringLiteral("E"));
}
