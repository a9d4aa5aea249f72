// The main window's station page: the switch and the power picture over the session's command
// station (station/station.h, which owns the 50 ms timer and the tick), the controls of the
// current locomotive and the accessory decoders' output buttons, and the single-CV panel that
// reads and writes one CV of any decoder on the programming track in service mode.
#include "app/ui/main_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>

#include "link/prog.h"
#include "session/session.h"
#include "platform/convert.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/widgets/mask_edit.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/tag.h"
#include "platform/ui/widgets/track_bar.h"
#include "platform/ui/widgets/vcl.h"
#include "sound/project_cv_set.h"
#include "station/acc_decoders.h"
#include "station/locs.h"
#include "station/single_cv.h"
#include "station/station.h"

namespace {

// Set while the program itself moves the speed bar: such a move is never a speed command.
bool SpeedBarSetByProgram = false;

class SpeedBarScope {
public:
    SpeedBarScope() : saved_(SpeedBarSetByProgram) { SpeedBarSetByProgram = true; }
    ~SpeedBarScope() { SpeedBarSetByProgram = saved_; }
    SpeedBarScope(const SpeedBarScope&) = delete;
    SpeedBarScope& operator=(const SpeedBarScope&) = delete;

private:
    bool saved_;
};

constexpr char kEnter = 13;

// The single-CV panel's edits and their handlers.
void connectSingleCVPanel(TForm1* form);

} // namespace

// ============================================================================ helpers

namespace {

// The locomotive address in LocAddress_MaskEdit: trimmed, non-empty, a number in 0..9999.
bool currentLocAddress(const TForm1* form, int& address)
{
    const QString text = form->LocAddress_MaskEdit->Text().trimmed();
    if (text.isEmpty())
        return false;
    address = platform::StrToIntDef(text, -1);
    return address >= 0 && address <= T_Locs::MaxAddress;
}

// The accessory address in AccAddress_Edit: trimmed, non-empty, a number in 0..9999. Letters
// raise the conversion error, whose box the handler guard shows.
bool currentAccAddress(const TForm1* form, int& address)
{
    const QString text = form->AccAddress_Edit->text().trimmed();
    if (text.isEmpty())
        return false;
    address = platform::StrToInt(text);
    return address >= 0 && address <= 9999;
}

QToolButton* accOutputButton(const TForm1* form, int k)
{
    switch (k) {
    case 0: return form->AccDecoder_Switch_Out0_SpeedButton;
    case 1: return form->AccDecoder_Switch_Out1_SpeedButton;
    case 2: return form->AccDecoder_Switch_Out2_SpeedButton;
    case 3: return form->AccDecoder_Switch_Out3_SpeedButton;
    default: return nullptr;
    }
}

void showPicture(QLabel* label, const QImage* image)
{
    if (label && image && !image->isNull())
        label->setPixmap(QPixmap::fromImage(*image));
}

// The switch-on and switch-off buttons and the power picture.
void showStationSwitch(TForm1* form, bool on)
{
    form->OpModeGo_Button->setEnabled(!on);
    form->StationOFF_Button->setEnabled(on);
    showPicture(form->PowerState_Image, on ? form->OnBitmap : form->OffBitmap);
}

// The buttons that only work while the station is on.
void enableStationButtons(TForm1* form, bool on)
{
    for (int k = 0; k < T_AccDecoder::SwitchableOutputs; ++k)
        if (QToolButton* b = accOutputButton(form, k))
            b->setEnabled(on);
    form->AddLoc_SpeedButton->setEnabled(on);
    form->AddAcc_SpeedButton->setEnabled(on);
}

// An accessory output's glyph: green for on, red for off.
void showAccOutput(TForm1* form, int output, int state)
{
    QToolButton* b = accOutputButton(form, output);
    const QImage* glyph = state ? form->GreenBitmap : form->RedBitmap;
    if (!b || !glyph || glyph->isNull())
        return;
    b->setIcon(QIcon(QPixmap::fromImage(*glyph)));
}

// The function check boxes F1..F20 in order.
QCheckBox* functionBox(TForm1* form, int n)
{
    if (!form || n < 1 || n > 20)
        return nullptr;
    QCheckBox* const boxes[20] = {
        form->F1_CheckBox,  form->F2_CheckBox,  form->F3_CheckBox,  form->F4_CheckBox,
        form->F5_CheckBox,  form->F6_CheckBox,  form->F7_CheckBox,  form->F8_CheckBox,
        form->F9_CheckBox,  form->F10_CheckBox, form->F11_CheckBox, form->F12_CheckBox,
        form->F13_CheckBox, form->F14_CheckBox, form->F15_CheckBox, form->F16_CheckBox,
        form->F17_CheckBox, form->F18_CheckBox, form->F19_CheckBox, form->F20_CheckBox,
    };
    return boxes[n - 1];
}

void showDirection(TForm1* form, int direction)
{
    const bool forward = direction == 1;
    form->DirRev_Loc1_Button->setEnabled(forward);
    form->DirForw_Loc1_Button->setEnabled(!forward);
    form->DCCDir_Label->setText(forward ? QStringLiteral("Вперед") : QStringLiteral("Назад"));
}

} // namespace

// ============================================================================ wiring

void TForm1::connectStationHandlers()
{
    using platform::connectGuarded;

    connectButtons({
        {OpModeGo_Button, &TForm1::OpModeGo_ButtonClick},
        {StationOFF_Button, &TForm1::StationOFF_ButtonClick},
        {AddLoc_SpeedButton, &TForm1::AddLoc_SpeedButtonClick},
        {ImmediateStop_Button, &TForm1::ImmediateStop_ButtonClick},
        {DirRev_Loc1_Button, &TForm1::DirRev_Loc1_ButtonClick},
        {DirForw_Loc1_Button, &TForm1::DirForw_Loc1_ButtonClick},
        {AddAcc_SpeedButton, &TForm1::AddAcc_SpeedButtonClick},
        {AccDecoder_Switch_Out0_SpeedButton, &TForm1::AccDecoder_Switch_OutTag_SpeedButtonClick},
        {AccDecoder_Switch_Out1_SpeedButton, &TForm1::AccDecoder_Switch_OutTag_SpeedButtonClick},
        {AccDecoder_Switch_Out2_SpeedButton, &TForm1::AccDecoder_Switch_OutTag_SpeedButtonClick},
        {AccDecoder_Switch_Out3_SpeedButton, &TForm1::AccDecoder_Switch_OutTag_SpeedButtonClick},
        {CV_Read_Button, &TForm1::CV_Read_ButtonClick},
        {CV_Write_Button, &TForm1::CV_Write_ButtonClick},
    });
    connectSingleCVPanel(this);
    vcl::onMouseUp(PowerState_Image, [this](Qt::MouseButton button, int, int) {
        if (button == Qt::LeftButton)
            PowerState_ImageClick(PowerState_Image);
    });

    vcl::onExit(LocAddress_MaskEdit, [this] { LocAddress_MaskEditExit(LocAddress_MaskEdit); });
    vcl::onKeyPress(LocAddress_MaskEdit, [this](char& key) {
        QChar k = QChar::fromLatin1(key);
        LocAddress_MaskEditKeyPress(LocAddress_MaskEdit, k);
        key = k.toLatin1();
    });
    vcl::onKeyPress(AccAddress_Edit, [this](char& key) {
        QChar k = QChar::fromLatin1(key);
        AccAddress_EditKeyPress(AccAddress_Edit, k);
        key = k.toLatin1();
    });

    connectGuarded(Speed_Loc_TrackBar, &TrackBar::OnChange, this,
                   [this] { Speed_Loc_TrackBarChange(Speed_Loc_TrackBar); });

    // Check boxes fire whenever Checked really changes, by the user or by the program.
    connectGuarded(Light_CheckBox, &QAbstractButton::toggled, this,
                   [this] { Light_CheckBoxClick(Light_CheckBox); });
    for (int n = 1; n <= 20; ++n) {
        QCheckBox* box = functionBox(this, n);
        connectGuarded(box, &QAbstractButton::toggled, this, [this, box] { F1_CheckBoxClick(box); });
    }

    // Radio buttons fire when they become checked.
    connectGuarded(SpeedStep14_RadioButton, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            SpeedStep14_RadioButtonClick(SpeedStep14_RadioButton);
    });
    connectGuarded(SpeedStep28_RadioButton, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            SpeedStep28_RadioButtonClick(SpeedStep28_RadioButton);
    });
    connectGuarded(SpeedStep128_RadioButton, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            SpeedStep128_RadioButtonClick(SpeedStep128_RadioButton);
    });

    // The page follows the station, whoever switched it: this window, another subsystem before
    // it takes the programming track, the link losing its port, or a failed send.
    CommandStation& station = session_.Station();
    connectGuarded(&station, &CommandStation::switchedOn, this, [this] {
        showStationSwitch(this, true);
        enableStationButtons(this, true);
        LocAddress_MaskEditExit(LocAddress_MaskEdit);
    });
    connectGuarded(&station, &CommandStation::switchedOff, this, [this] {
        showStationSwitch(this, false);
        enableStationButtons(this, false);
    });
    connectGuarded(&station, &CommandStation::sendFailed, this, [this] { showStationSwitch(this, false); });
    connectGuarded(&station, &CommandStation::emergencyStopped, this, [this] {
        // The focus leaves the speed bar first, so that its move back to 0 is no user's move.
        int address = 0;
        if (currentLocAddress(this, address) && session_.Locs().Find(T_Locs::LocKind, address) >= 0) {
            if (Station_Panel->isEnabled() && Station_Panel->isVisible())
                Station_Panel->setFocus();
            ShowLocState();
        }
    });
    connectGuarded(&session_.AccDecoders(), &T_AccDecoders::outputShown, this,
                   [this](int output, int state) { showAccOutput(this, output, state); });
}

// ============================================================================ switching

void TForm1::OpModeGo_ButtonClick(QObject*)
{
    platform::WaitCursor hourglass;
    OpModeGo_Button->setEnabled(false);
    if (session_.Station().SwitchOn() != 0)
        OpModeGo_Button->setEnabled(true);
}

void TForm1::StationOff()
{
    session_.Station().StationOff();
}

void TForm1::StationOFF_ButtonClick(QObject*)
{
    platform::WaitCursor hourglass;
    StationOff();
}

void TForm1::PowerState_ImageClick(QObject*)
{
    if (session_.Station().StationOn() != 1)
        OpModeGo_ButtonClick(OpModeGo_Button);
    else
        StationOFF_ButtonClick(StationOFF_Button);
}

// ============================================================================ locomotive

void TForm1::LocAddress_MaskEditExit(QObject*)
{
    T_Locs& locs = session_.Locs();
    int address = 0;
    if (!currentLocAddress(this, address))
        return;
    if (locs.Find(T_Locs::LocKind, address) < 0 && locs.Add(address) < 0)
        return;
    ShowLocState();
}

void TForm1::LocAddress_MaskEditKeyPress(QObject* Sender, QChar& Key)
{
    if (Key.unicode() == kEnter)
        LocAddress_MaskEditExit(Sender);
}

void TForm1::AddLoc_SpeedButtonClick(QObject* Sender)
{
    LocAddress_MaskEditExit(Sender);
}

void TForm1::ShowLocState()
{
    const T_Locs& locs = session_.Locs();
    int address = 0;
    if (!currentLocAddress(this, address))
        return;
    const int slot = locs.Find(T_Locs::LocKind, address);
    if (slot < 0)
        return;
    const T_Loc& loc = locs.Loc[slot];
    const int maxSpeed = locs.MaxSpeed();
    const int speed = loc.Speed < 0 ? 0 : loc.Speed;
    const int direction = loc.Direction;
    const int light = loc.Light;
    const uint32_t functions = loc.Functions;

    Speed_Dvig1_Label->setText(QString::number(speed));
    {
        SpeedBarScope byProgram;
        if (Speed_Loc_TrackBar->Max() != maxSpeed)
            Speed_Loc_TrackBar->setMax(maxSpeed);
        Speed_Loc_TrackBar->setPosition(maxSpeed - speed);
    }
    // Setting the boxes runs their handlers, which store the same state again.
    vcl::setChecked(Light_CheckBox, light == 1);
    for (int n = 1; n <= 20; ++n)
        vcl::setChecked(functionBox(this, n), (functions >> (n - 1)) & 1u);
    showDirection(this, direction);
}

void TForm1::Speed_Loc_TrackBarChange(QObject*)
{
    if (session_.Station().StationOn() == 0) {
        SpeedBarScope byProgram;
        Speed_Loc_TrackBar->setPosition(Speed_Loc_TrackBar->Max());
        return;
    }
    // Only the user's move is a speed command.
    if (SpeedBarSetByProgram || !Speed_Loc_TrackBar->hasFocus())
        return;
    T_Locs& locs = session_.Locs();
    int address = 0;
    if (!currentLocAddress(this, address))
        return;
    const int speed = locs.MaxSpeed() - Speed_Loc_TrackBar->Position();
    const int slot = locs.Find(T_Locs::LocKind, address);
    if (slot >= 0 && locs.Loc[slot].Speed == speed)
        return;
    Speed_Dvig1_Label->setText(QString::number(speed));
    // A locomotive entered with address 0 (the broadcast address) leaves the table before any
    // speed change, with its emergency stop queued.
    locs.Release(0, T_Locs::LocKind);
    locs.SetSpeed(address, speed);
}

// The page shows the stop through the station's emergencyStopped.
void TForm1::ImmediateStop_ButtonClick(QObject*)
{
    session_.Station().EmergencyStop();
}

void TForm1::DirRev_Loc1_ButtonClick(QObject*)
{
    int address = 0;
    if (!currentLocAddress(this, address))
        return;
    T_Locs& locs = session_.Locs();
    const int slot = locs.ToggleDirection(address);
    if (slot < 0)
        return;
    showDirection(this, locs.Loc[slot].Direction);
}

void TForm1::DirForw_Loc1_ButtonClick(QObject* Sender)
{
    DirRev_Loc1_ButtonClick(Sender);
}

void TForm1::Light_CheckBoxClick(QObject*)
{
    int address = 0;
    if (!currentLocAddress(this, address))
        return;
    if (Light_CheckBox->isChecked())
        session_.Locs().LightOn(address);
    else
        session_.Locs().LightOff(address);
}

void TForm1::F1_CheckBoxClick(QObject* Sender)
{
    int n = 0;
    for (int i = 1; i <= 20 && n == 0; ++i)
        if (Sender && Sender == functionBox(this, i))
            n = i;
    int address = 0;
    if (n == 0 || !currentLocAddress(this, address))
        return;
    session_.Locs().SetFunction(address, n, functionBox(this, n)->isChecked() ? 1 : 0);
}

namespace {

// One of the three speed-step radio buttons was chosen.
void chooseSpeedSteps(TForm1* form, T_Locs& locs, int steps)
{
    if (locs.SetSpeedStepMode(steps) != 0)
        return;
    const int maxSpeed = locs.MaxSpeed();
    {
        SpeedBarScope byProgram;
        form->Speed_Loc_TrackBar->setMax(maxSpeed);
        form->Speed_Loc_TrackBar->setPosition(maxSpeed);
    }
    int address = 0;
    if (currentLocAddress(form, address) && locs.SetSpeed(address, 0) == 0)
        form->ShowLocState();
}

} // namespace

void TForm1::SpeedStep14_RadioButtonClick(QObject*) { chooseSpeedSteps(this, session_.Locs(), 14); }
void TForm1::SpeedStep28_RadioButtonClick(QObject*) { chooseSpeedSteps(this, session_.Locs(), 28); }
void TForm1::SpeedStep128_RadioButtonClick(QObject*) { chooseSpeedSteps(this, session_.Locs(), 128); }

// ============================================================================ accessories

void TForm1::AccDecoder_Switch_OutTag_SpeedButtonClick(QObject* Sender)
{
    T_AccDecoders& accessories = session_.AccDecoders();
    int address = 0;
    if (!Sender || !currentAccAddress(this, address))
        return;
    int index = accessories.Find(T_AccDecoders::AccKind, address);
    if (index < 0)
        index = accessories.Add(address, T_AccDecoder::SwitchableOutputs);
    if (index < 0) {
        AccAddress_Edit->clear();
        return;
    }
    const int output = Tag(Sender);
    // A full ring refuses the command and leaves the output as it is (state, packet, glyph).
    const int result = accessories.SwitchOutput(index, output);
    if (result == -1 && output > 3) {
        if (auto* b = qobject_cast<QAbstractButton*>(Sender))
            b->setText(QStringLiteral("E"));
    }
}

void TForm1::AddAcc_SpeedButtonClick(QObject*)
{
    AddAccDecoder();
}

void TForm1::AccAddress_EditKeyPress(QObject*, QChar& Key)
{
    if (Key.unicode() == kEnter)
        AddAccDecoder();
}

void TForm1::AddAccDecoder()
{
    T_AccDecoders& accessories = session_.AccDecoders();
    int address = 0;
    if (!currentAccAddress(this, address))
        return;
    const int index = accessories.Find(T_AccDecoders::AccKind, address);
    if (index >= 0)
        ShowAccDecoder(index);
    else
        accessories.Add(address, T_AccDecoder::SwitchableOutputs);  // shows its outputs off
}

void TForm1::ShowAccDecoder(int index)
{
    session_.AccDecoders().ShowOutputs(index);
}

// ============================================================================ single-CV panel

namespace {

// The panel's bit edits, bit 0 first.
QLineEdit* bitEdit(TForm1* form, int bit)
{
    QLineEdit* const edits[8] = {
        form->CVBit_0_Edit, form->CVBit_1_Edit, form->CVBit_2_Edit, form->CVBit_3_Edit,
        form->CVBit_4_Edit, form->CVBit_5_Edit, form->CVBit_6_Edit, form->CVBit_7_Edit,
    };
    return edits[bit];
}

void showPanelStatus(TForm1* form, const QString& text)
{
    form->CV_Read_Rez_Label->setText(text);
    form->CV_Read_Rez_Label->repaint();
}

// The CV number typed into the panel (1-based) in *number. False when there is nothing to do:
// no number typed, or one that service mode cannot address (then the status says so; the
// project's CV set has no record for it either). A number that is no number at all raises the
// conversion error, whose box the handler guard shows.
bool panelCVNumber(TForm1* form, int* number)
{
    const QString text = form->CV_Nom_MaskEdit->Text().trimmed();
    if (text.isEmpty())
        return false;
    *number = platform::StrToInt(text);
    if (*number < 1 || *number > Programmer::kLastServiceCV) {
        showPanelStatus(form, Programmer::ServiceRangeText(*number));
        return false;
    }
    return true;
}

// The project's CV set follows what the decoder holds.
void takeIntoProject(T_CVs& cvs, int number, int value)
{
    if (number >= 1 && number <= Programmer::kLastServiceCV)
        cvs.Cv[number - 1].SetValue(value);
}

// Besides "0" and "1" the bit edits let this control character (Ctrl+S) through, as they always
// have.
constexpr char kBitEditControl = 19;

void connectSingleCVPanel(TForm1* form)
{
    vcl::onExit(form->NewValCV_MaskEdit, [form] { form->NewValCV_MaskEditExit(form->NewValCV_MaskEdit); });
    vcl::onKeyPress(form->NewValCV_MaskEdit, [form](char& key) {
        QChar k = QChar::fromLatin1(key);
        form->NewValCV_MaskEditKeyPress(form->NewValCV_MaskEdit, k);
        key = k.toLatin1();
    });
    for (int bit = 0; bit < 8; ++bit) {
        QLineEdit* edit = bitEdit(form, bit);
        vcl::onKeyPress(edit, [form, edit](char& key) {
            QChar k = QChar::fromLatin1(key);
            form->CVBit_N_EditKeyPress(edit, k);
            key = k.toLatin1();
        });
        vcl::onKeyUp(edit, [form, edit](int key) { form->CVBit_N_EditKeyUp(edit, key); });
    }
}

} // namespace

void TForm1::CV_Read_ButtonClick(QObject*)
{
    int number = 0;
    if (!panelCVNumber(this, &number))
        return;
    NewValCV_MaskEdit->setText(QStringLiteral("?"));
    CVHex_Edit->setText(QStringLiteral("?"));
    for (int bit = 0; bit < 8; ++bit)
        bitEdit(this, bit)->setText(QStringLiteral("?"));
    showPanelStatus(this, QStringLiteral("Чтение..."));
    platform::WaitCursor hourglass;
    const int value = ReadSingleCV(session_.Prog(), number);
    if (value < 0) {
        showPanelStatus(this, QString::fromUtf8(value == kSingleCVNoServiceMode ? "Ошибка" : "Ошибка чтения"));
        return;
    }
    ShowCVValue(value);
    showPanelStatus(this, QStringLiteral("Готово"));
    takeIntoProject(session_.CVs(), number, value);
}

void TForm1::CV_Write_ButtonClick(QObject*)
{
    int number = 0;
    if (!panelCVNumber(this, &number))
        return;
    const QString text = NewValCV_MaskEdit->Text().trimmed();
    if (text.isEmpty())
        return;
    const int value = platform::StrToIntDef(text, -1);
    if (value < 0 || value > 255) {
        platform::dialogs::messageBox(QStringLiteral("Значение CV не может быть меньше 0 или больше 255"),
                                      QStringLiteral("Ошибка"));
        return;
    }
    showPanelStatus(this, QStringLiteral("Запись..."));
    platform::WaitCursor hourglass;
    const int written = WriteSingleCV(session_.Prog(), number, uint8_t(value));
    if (written < 0) {
        showPanelStatus(this, QString::fromUtf8(written == kSingleCVNoServiceMode ? "Ошибка" : "Ошибка записи"));
        return;
    }
    showPanelStatus(this, QStringLiteral("Готово"));
    takeIntoProject(session_.CVs(), number, value);
}

void TForm1::NewValCV_MaskEditExit(QObject*)
{
    const QString text = NewValCV_MaskEdit->Text().trimmed();
    if (text.isEmpty())
        return;
    ShowCVValue(std::clamp(platform::StrToIntDef(text, -1), 0, 255));
}

void TForm1::NewValCV_MaskEditKeyPress(QObject* Sender, QChar& Key)
{
    if (Key.unicode() == kEnter)
        NewValCV_MaskEditExit(Sender);
}

void TForm1::CVBit_N_EditKeyPress(QObject*, QChar& Key)
{
    const char16_t k = Key.unicode();
    if (k != u'0' && k != u'1' && k != kBitEditControl)
        Key = QChar(0);
}

void TForm1::CVBit_N_EditKeyUp(QObject* Sender, int& Key)
{
    // The digit keys of the main keyboard and of the number pad.
    int digit = -1;
    if (Key == '0' || Key == '1')
        digit = Key - '0';
    else if (Key == 96 || Key == 97)
        digit = Key - 96;
    auto* edit = qobject_cast<QLineEdit*>(Sender);
    if (digit < 0 || !edit)
        return;
    edit->setText(QString::number(digit));
    int value = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (bitEdit(this, bit)->text() == QStringLiteral("1"))
            value |= 1 << bit;
    ShowCVValue(value);
}

void TForm1::ShowCVValue(int value)
{
    NewValCV_MaskEdit->setText(QString::number(value));
    CVHex_Edit->setText(QString::number(value, 16).toUpper());
    for (int bit = 0; bit < 8; ++bit)
        bitEdit(this, bit)->setText((value >> bit) & 1 ? QStringLiteral("1") : QStringLiteral("0"));
}
