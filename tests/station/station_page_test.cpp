// The station page on the main window against the simulated programmer: what it shows of the
// station's state however the station got there, and the locomotive and accessory controls.
// The station itself (its wire traffic and its tick) is station_test's.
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
#include <QToolButton>
#include <functional>

#include "app/ui/main_form.h"
#include "link/prog.h"
#include "platform/ui/widgets/mask_edit.h"
#include "platform/ui/widgets/tag.h"
#include "platform/ui/widgets/track_bar.h"
#include "station/acc_decoders.h"
#include "station/locs.h"
#include "station/station.h"
#include "support/dcc_bytes.h"
#include "support/sim_fixture.h"

using devsim::FaultRule;
using testsupport::Bytes;

namespace {

// Colours of the four bitmaps SetUp writes into Imgs; a test tells which picture a widget shows by
// matching its centre pixel against these.
const QRgb kOnColour = qRgb(255, 255, 0);
const QRgb kOffColour = qRgb(0, 0, 255);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kRed = qRgb(255, 0, 0);

// Reads WA_ForceDisabled, which Qt sets only by setEnabled(false) on the widget itself, so a
// widget counts as enabled here even while hidden or under a disabled parent.
bool enabled(const QWidget* w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

// A null pixmap gives 0, which matches none of the colours above because qRgb always sets alpha to
// 0xFF; a missing picture therefore fails every colour check.
QRgb centre(const QPixmap& p)
{
    return p.isNull() ? 0 : p.toImage().pixel(p.width() / 2, p.height() / 2);
}

class StationPageTest : public testsupport::SimTest {
protected:
    // The bitmaps must be on disk before the form is created, since the page shows them from its
    // first state (StartsOff expects the off picture). Logs are cleared last so that each test
    // sees only its own traffic.
    void SetUp() override
    {
        QDir(env.programDir()).mkpath(QStringLiteral("Imgs"));
        const struct {
            const char* name;
            QRgb colour;
        } bitmaps[] = {{"On.bmp", kOnColour}, {"Off.bmp", kOffColour}, {"Green_20x20.bmp", kGreen}, {"Red_20x20.bmp", kRed}};
        for (const auto& b : bitmaps) {
            QImage img(20, 20, QImage::Format_RGB32);
            img.fill(b.colour);
            // BMP format and the Latin-1 names match what the form loads; a failed save aborts the
            // test before the form exists.
            ASSERT_TRUE(img.save(env.programDir() + QStringLiteral("/Imgs/") + QString::fromLatin1(b.name), "BMP"));
        }
        // Form1 is the global form pointer; lambdas in the tests use it without capture, and
        // TearDown deletes it and sets it back to null.
        Form1 = new TForm1(*env.session);
        Form1->FormCreate(Form1);
        // FormCreate opens the link on the simulated programmer; every later step assumes it is
        // connected.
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
        // Goes through the button as a user would, then clears logs so that the switch-on traffic
        // is not counted as the test's packets.
        Form1->OpModeGo_ButtonClick(Form1->OpModeGo_Button);
        ASSERT_EQ(station().StationOn(), 1);
        programmer().clearLogs();
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            station().Tick();
    }
    // programmer() is not const, hence the const_cast; only each packet's bytes are kept, in send
    // order.
    std::vector<Bytes> packets() const
    {
        std::vector<Bytes> out;
        for (const auto& p : const_cast<StationPageTest*>(this)->programmer().packets())
            out.push_back(p.bytes);
        return out;
    }
    void setLocAddress(const char* text) { Form1->LocAddress_MaskEdit->setText(QString::fromLatin1(text)); }
    T_Locs& locs() { return env.session->Locs(); }
    T_AccDecoders& accessories() { return env.session->AccDecoders(); }
    const T_Loc* loc(int address)
    {
        // Find gives a negative slot for an address not in the table, which becomes nullptr; tests
        // use that to see that a locomotive was removed.
        const int s = locs().Find(T_Locs::LocKind, address);
        return s < 0 ? nullptr : &locs().Loc[s];
    }
    // The window shown and active, so that the speed bar can hold the focus as under a user.
    void activateWindow()
    {
        Form1->show();
        Form1->activateWindow();
        QApplication::processEvents();
    }
    QRgb powerPicture() const { return centre(Form1->PowerState_Image->pixmap()); }
    // k must be 0 to 3. The icon is rendered at 20x20, the size of the bitmaps, so its centre
    // pixel is the bitmap's colour.
    QRgb glyph(int k) const
    {
        QToolButton* const b[4] = {Form1->AccDecoder_Switch_Out0_SpeedButton, Form1->AccDecoder_Switch_Out1_SpeedButton,
                                   Form1->AccDecoder_Switch_Out2_SpeedButton, Form1->AccDecoder_Switch_Out3_SpeedButton};
        return centre(b[k]->icon().pixmap(20, 20));
    }
    // The widgets that are enabled only while the station runs: the four output buttons and the
    // two add buttons.
    std::vector<QWidget*> stationButtons() const
    {
        return {Form1->AccDecoder_Switch_Out0_SpeedButton, Form1->AccDecoder_Switch_Out1_SpeedButton,
                Form1->AccDecoder_Switch_Out2_SpeedButton, Form1->AccDecoder_Switch_Out3_SpeedButton,
                Form1->AddLoc_SpeedButton, Form1->AddAcc_SpeedButton};
    }
    void expectStationOff()
    {
        EXPECT_EQ(station().StationOn(), 0);
        EXPECT_FALSE(station().DCC_Timer().isActive());
        EXPECT_TRUE(enabled(Form1->OpModeGo_Button));
        EXPECT_FALSE(enabled(Form1->StationOFF_Button));
        EXPECT_EQ(powerPicture(), kOffColour);
    }
};

} // namespace

TEST_F(StationPageTest, StartsOff)
{
    expectStationOff();
    for (QWidget* w : stationButtons())
        EXPECT_FALSE(enabled(w)) << w->objectName().toStdString();
    // The mask edit pads the default address to four characters.
    EXPECT_EQ(Form1->LocAddress_MaskEdit->Text(), QStringLiteral("   3"));
    EXPECT_TRUE(Form1->SpeedStep28_RadioButton->isChecked());
    EXPECT_EQ(Form1->SpeedStep128_RadioButton->text(), QStringLiteral("Speed Step 128"));
    // With 28 steps the bar runs 0..28 and speed is Max minus Position, so Position 28 means
    // standing.
    EXPECT_EQ(Form1->Speed_Loc_TrackBar->Max(), 28);
    EXPECT_EQ(Form1->Speed_Loc_TrackBar->Position(), 28);
}

TEST_F(StationPageTest, SwitchingOnShowsTheStationOnAndTakesTheAddress)
{
    Form1->OpModeGo_ButtonClick(Form1->OpModeGo_Button);

    EXPECT_EQ(station().StationOn(), 1);
    EXPECT_FALSE(enabled(Form1->OpModeGo_Button));
    EXPECT_TRUE(enabled(Form1->StationOFF_Button));
    EXPECT_EQ(powerPicture(), kOnColour);
    for (QWidget* w : stationButtons())
        EXPECT_TRUE(enabled(w)) << w->objectName().toStdString();
    // The address in the edit was taken.
    ASSERT_NE(loc(3), nullptr);
    EXPECT_TRUE(dialogs().shown.empty());
}

// However the station went off, the page shows it off; only a failed send leaves the
// locomotive and accessory buttons as they were.
TEST_F(StationPageTest, ThePageShowsTheStationOffHoweverItWentOff)
{
    // buttonsStay is whether the station buttons keep their enabled state; only the failed send
    // keeps them.
    struct Case {
        const char* what;
        std::function<void()> goOff;
        bool buttonsStay;
    };
    // The cases run in order on one form, each starting from the state the previous one left. The
    // silenced 0x99 makes the identify at switch-on fail, and the silenced 0x60 makes the tick's
    // packet send fail.
    const Case cases[] = {
        {"switched off while off", [] { Form1->StationOff(); }, false},
        {"switch-on failed",
         [&] {
             programmer().addFault(FaultRule::silence(0x99));
             Form1->OpModeGo_ButtonClick(Form1->OpModeGo_Button);
         },
         false},
        {"switch-off button",
         [&] {
             switchOn();
             Form1->StationOFF_ButtonClick(Form1->StationOFF_Button);
         },
         false},
        {"switched off by another subsystem",
         [&] {
             switchOn();
             station().StationOff();
         },
         false},
        {"failed send",
         [&] {
             switchOn();
             programmer().addFault(FaultRule::silence(0x60));
             tick();
         },
         true},
        // Last: the port stays closed.
        {"port lost",
         [&] {
             switchOn();
             Form1->session().Prog().ClosePort();
             Form1->session().Prog().ShowConnected(false);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Faults from the previous case are dropped first, or a switch-on inside this case would
        // fail on them.
        programmer().clearFaults();
        c.goOff();
        expectStationOff();
        for (QWidget* w : stationButtons())
            EXPECT_EQ(enabled(w), c.buttonsStay) << w->objectName().toStdString();
        EXPECT_TRUE(dialogs().shown.empty());
    }
}

TEST_F(StationPageTest, SwitchingOffShowsTheLocomotiveStopped)
{
    switchOn();  // locomotive 3 from the edit
    locs().SetSpeed(3, 10);
    Form1->ShowLocState();
    ASSERT_EQ(Form1->Speed_Dvig1_Label->text(), QStringLiteral("10"));

    Form1->StationOFF_ButtonClick(Form1->StationOFF_Button);
    // -1 is the emergency stop the locomotive holds after switching off; the page still shows 0
    // and the bar at Max.
    EXPECT_EQ(loc(3)->Speed, -1);
    EXPECT_EQ(Form1->Speed_Dvig1_Label->text(), QStringLiteral("0"));
    EXPECT_EQ(Form1->Speed_Loc_TrackBar->Position(), Form1->Speed_Loc_TrackBar->Max());
}

TEST_F(StationPageTest, PowerPictureTogglesTheStation)
{
    Form1->PowerState_ImageClick(Form1->PowerState_Image);
    EXPECT_EQ(station().StationOn(), 1);
    EXPECT_EQ(powerPicture(), kOnColour);
    Form1->PowerState_ImageClick(Form1->PowerState_Image);
    expectStationOff();
}

TEST_F(StationPageTest, SpeedBarCountsOnlyTheUsersMoveWhileOn)
{
    activateWindow();
    TrackBar* bar = Form1->Speed_Loc_TrackBar;

    // Off: the bar snaps back and nothing changes.
    locs().Add(3);
    bar->setFocus();
    bar->setPosition(20);
    // With the station off, the position snaps back to Max (28), and the speed stays 0.
    EXPECT_EQ(bar->Position(), 28);
    EXPECT_EQ(loc(3)->Speed, 0);

    switchOn();
    bar->setFocus();
    ASSERT_TRUE(bar->hasFocus());
    bar->setPosition(25);
    // 28 - 25 = 3: speed is Max minus Position.
    EXPECT_EQ(loc(3)->Speed, 3);
    EXPECT_EQ(Form1->Speed_Dvig1_Label->text(), QStringLiteral("3"));

    // A position the program sets (no focus) is no speed command.
    Form1->DirRev_Loc1_Button->setFocus();
    bar->setPosition(10);
    EXPECT_EQ(loc(3)->Speed, 3);

    // A locomotive with address 0 leaves the table at any speed change, its stop queued.
    locs().Add(0);
    ASSERT_NE(loc(0), nullptr);
    bar->setFocus();
    bar->setPosition(20);
    // 28 - 20 = 8; the same change removed locomotive 0 from the table.
    EXPECT_EQ(loc(3)->Speed, 8);
    EXPECT_EQ(loc(0), nullptr);
    // Logs are cleared so that only the next tick counts; its one packet is the queued stop for
    // address 0, ahead of the refresh of 3.
    programmer().clearLogs();
    tick(1);
    EXPECT_EQ(packets(), (std::vector<Bytes>{{0x00, 0x61}}));
}

TEST_F(StationPageTest, EmergencyStopHoldsEvenWithTheBarFocused)
{
    activateWindow();
    switchOn();
    locs().Add(9);
    TrackBar* bar = Form1->Speed_Loc_TrackBar;
    bar->setFocus();
    bar->setPosition(18);
    // 28 - 18 = 10.
    ASSERT_EQ(loc(3)->Speed, 10);
    locs().SetSpeed(9, 4);

    Form1->ImmediateStop_ButtonClick(Form1->ImmediateStop_Button);
    EXPECT_EQ(loc(3)->Speed, -1);  // not overwritten by the bar's move back to 0
    EXPECT_EQ(loc(9)->Speed, -1);
    // The bar goes back to Max, that is speed 0, while the locomotive keeps -1.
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
    // 128 steps give a bar of 0..126. The 28 case comes last and leaves the default mode for later
    // tests. The expected packets are stored bytes, not recomputed here.
    const Case cases[] = {
        {Form1->SpeedStep14_RadioButton, 14, 14, {0x03, 0x70}, {0x03, 0x80}},
        {Form1->SpeedStep128_RadioButton, 128, 126, {0x03, 0x3F, 0x80}, {0x03, 0x90}},
        {Form1->SpeedStep28_RadioButton, 28, 28, {0x03, 0x60}, {0x03, 0x90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        TrackBar* bar = Form1->Speed_Loc_TrackBar;
        bar->setFocus();
        // Max - 9 gives speed 9 in any mode: for 14 steps the position is 5, for 128 it is 117.
        bar->setPosition(bar->Max() - 9);
        ASSERT_EQ(loc(3)->Speed, 9);

        // Checking the radio alone sets the mode, rescales the bar and stops the locomotive, so
        // the speed falls from 9 to 0.
        c.radio->setChecked(true);
        EXPECT_EQ(locs().StepMode(), c.steps);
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
    // Direction 0 is reverse, shown as "Назад"; only the button for the other direction stays
    // enabled.
    EXPECT_EQ(loc(3)->Direction, 0);
    EXPECT_EQ(Form1->DCCDir_Label->text(), QStringLiteral("Назад"));
    EXPECT_FALSE(enabled(Form1->DirRev_Loc1_Button));
    EXPECT_TRUE(enabled(Form1->DirForw_Loc1_Button));
    Form1->Light_CheckBox->setChecked(true);
    Form1->F5_CheckBox->setChecked(true);
    Form1->F20_CheckBox->setChecked(true);
    EXPECT_EQ(loc(3)->Light, 1);
    // Function Fn sits at bit n-1: F5 is bit 4 and F20 is bit 19.
    EXPECT_EQ(loc(3)->Functions, (1u << 4) | (1u << 19));
    EXPECT_EQ(loc(3)->Packets[LocPacket_Group2].Bytes[1], 0xB1);

    // Another locomotive: its own (blank) state is shown and nothing of 3's changes.
    setLocAddress("1000");
    // Character 13 is carriage return, the Enter key, which makes the edit take its address.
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
    // Leaving the edit takes the address too; "3" without padding finds the same locomotive.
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
    // A single handler serves all four buttons; the button passed as sender selects the output.
    Form1->AccDecoder_Switch_OutTag_SpeedButtonClick(Form1->AccDecoder_Switch_Out2_SpeedButton);
    const int index = accessories().Find(T_AccDecoders::AccKind, 200);
    ASSERT_GE(index, 0);
    EXPECT_EQ(accessories().Decoder[index].State[2], 1);
    // Green is an output that is on, red one that is off; output 0 was never switched.
    EXPECT_EQ(glyph(2), kGreen);
    EXPECT_EQ(glyph(0), kRed);
    // The press put one command into the accessory ring.
    EXPECT_EQ(accessories().Count, 1);

    // A refused address empties the edit.
    Form1->AccAddress_Edit->setText(QStringLiteral("100"));
    Form1->AccDecoder_Switch_OutTag_SpeedButtonClick(Form1->AccDecoder_Switch_Out0_SpeedButton);
    EXPECT_TRUE(Form1->AccAddress_Edit->text().isEmpty());
    EXPECT_EQ(accessories().Find(T_AccDecoders::AccKind, 100), -1);

    // Another decoder through ">" shows its outputs off; back to 200 shows its stored state.
    Form1->AccAddress_Edit->setText(QStringLiteral("5"));
    // ">" adds decoder 5 and shows its outputs, all off.
    Form1->AddAcc_SpeedButtonClick(Form1->AddAcc_SpeedButton);
    EXPECT_GE(accessories().Find(T_AccDecoders::AccKind, 5), 0);
    EXPECT_EQ(glyph(2), kRed);
    Form1->AccAddress_Edit->setText(QStringLiteral("200"));
    QChar enter(13);
    Form1->AccAddress_EditKeyPress(Form1->AccAddress_Edit, enter);
    EXPECT_EQ(glyph(2), kGreen);

    // A full ring refuses the press: state, packet and glyph stay.
    while (accessories().Count < T_AccDecoders::RingSize)
        ASSERT_GE(accessories().PutCommand(index, 2), 0);
    Form1->AccDecoder_Switch_OutTag_SpeedButtonClick(Form1->AccDecoder_Switch_Out2_SpeedButton);
    EXPECT_EQ(accessories().Decoder[index].State[2], 1);
    // The second byte of output 2's stored packet must still equal its value from before the
    // refused press.
    EXPECT_EQ(accessories().Decoder[index].Packets[2].Bytes[1], 0xCD);
    EXPECT_EQ(glyph(2), kGreen);

    // A button tagged beyond the four outputs shows "E".
    SetTag(Form1->AccDecoder_Switch_Out3_SpeedButton, 5);
    Form1->AccDecoder_Switch_OutTag_SpeedButtonClick(Form1->AccDecoder_Switch_Out3_SpeedButton);
    EXPECT_EQ(Form1->AccDecoder_Switch_Out3_SpeedButton->text(), QStringLiteral("E"));
}
