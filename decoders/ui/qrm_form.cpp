/*
 * Drives the QRM decoder's settings page on top of the shared CV page. The address edit and the
 * per-output controls store into the session's QRM list only through SetValue, and the list's
 * addressChanged and outputChanged signals repaint them. kModes maps an output CV's value to one
 * of three modes. The same table serves both to show a value (ShowOutput) and to store one (radio
 * click, time edit). OutputOnDisplay picks which output CV the controls stand for.
 */
#include "decoders/ui/qrm_form.h"

#include <QLocale>
#include <algorithm>

#include "decoders/ui/cvs_form_parts.h"
#include "decoders/qrm_cvs.h"
#include "platform/ui/guard.h"
#include "platform/ui/widgets/vcl.h"
#include "session/session.h"

TForm_QRM* Form_QRM = nullptr;

namespace {

// The three modes of an output CV: the values each covers, its radio button, the caption of
// the time, what the time edit shows (value - offset) and the value a click on the radio
// button stores.
struct OutputMode {
    int lo, hi;
    QRadioButton* Ui::TForm_QRM::*radio;
    const char* timeCaption;
    int offset;     // -1: the mode has no time
    int chosen;
};

constexpr OutputMode kModes[] = {
    {0, 0, &Ui::TForm_QRM::CV515_Contineus_RadioButton, "не исп.", -1, 0},
    {1, 100, &Ui::TForm_QRM::CV515_Coil_RadioButton, "Время переключения", 0, 5},             // 0.5 s
    {101, 255, &Ui::TForm_QRM::CV515_Flashing_RadioButton, "Время мигания", 100, 101},       // 0.1 s
};

// Returns the mode whose range holds value. Anything outside 0..255, including -1 for an undefined
// CV, falls back to the first mode.
const OutputMode& modeOf(int value)
{
    for (const OutputMode& m : kModes)
        if (value >= m.lo && value <= m.hi)
            return m;
    return kModes[0];
}

} // namespace

TForm_QRM::TForm_QRM(Session& session, QWidget* parent)
    : TTemplateCVsForm(session, parent), QRM_CVs(&session.QRM_CVs())
{
    setupUi(this);
    setFixedSize(size());

    for (int k = 1; k <= T_QRM_CVs::kOutputs; ++k)
        Out_TabControl->addTab(QStringLiteral("Выход ") + QString::number(k));
    // It only shows bit 5 of CV541; the address edit sets it.
    LongAddr_CheckBox->setAttribute(Qt::WA_TransparentForMouseEvents);

    using platform::connectGuarded;
    vcl::onExit(LocAddr_Edit, [this] { LocAddr_EditExit(); });
    connectGuarded(Out_TabControl, &QTabBar::currentChanged, this, [this] { Out_TabControlChange(); });
    for (const OutputMode& m : kModes)
        connectGuarded(this->*m.radio, &QRadioButton::clicked, this, [this] { CV515_RadioButtonMouseUp(); });
    vcl::onExit(CV515_Edit, [this] { CV515_EditExit(); });
    vcl::onKeyPress(CV515_Edit, [this](char& key) { CV515_EditKeyPress(key); });

    OutputOnDisplay = 0;
    Output_GroupBox->setTitle(QStringLiteral("Выход 1"));
    // The page follows the list from the form's own new-list step on.
    connect(QRM_CVs, &T_QRM_CVs::addressChanged, this, &TForm_QRM::ShowAddress);
    connect(QRM_CVs, &T_QRM_CVs::outputChanged, this, &TForm_QRM::OutputChanged);
    // This call comes last because its new-list step blanks the list, and the signals wired above
    // carry that into the page's controls.
    SetUpCVPage(CVPageOf<Ui::TForm_QRM>(*this), QStringLiteral("QGB"));
}

TForm_QRM::~TForm_QRM()
{
    // The page's controls go with the form: the list stops showing into it first.
    disconnect(QRM_CVs, nullptr, this, nullptr);
    QRM_CVs = nullptr;
    if (Form_QRM == this)
        Form_QRM = nullptr;
}

T_BASIC_CVs* TForm_QRM::List() const
{
    return QRM_CVs;
}

T_BASIC_CV* TForm_QRM::outputCV() const
{
    return QRM_CVs ? QRM_CVs->CV(T_QRM_CVs::kFirstOutputCV + OutputOnDisplay) : nullptr;
}

// ------------------------------------------------------------------------------ the hooks' view

void TForm_QRM::ShowAddress(int cv513, int cv521, int cv541)
{
    const int address = QRM_Address(cv513, cv521, cv541);
    LocAddr_Edit->setText(address < 0 ? QString() : QString::number(address));
    // The >= 0 test matters: -1 for an undefined CV541 would otherwise test as having the bit set.
    LongAddr_CheckBox->setChecked(cv541 >= 0 && (cv541 & T_QRM_CVs::kLongAddressBit));
}

void TForm_QRM::OutputChanged(int output, int value)
{
    // Changes to an output not on display are dropped; choosing its tab later shows it through
    // CVs_ShowAgain.
    if (output == OutputOnDisplay)
        ShowOutput(value);
}

void TForm_QRM::ShowOutput(int value)
{
    QList<QRadioButton*> radios;
    int chosen = -1;
    for (const OutputMode& m : kModes) {
        // Uses the same ranges as modeOf, but -1 matches none of them, so CVs_ShowChoice clears
        // and disables all three buttons.
        if (value >= m.lo && value <= m.hi)
            chosen = int(radios.size());
        radios << this->*m.radio;
    }
    CVs_ShowChoice(radios, chosen);

    if (value < 0) {
        Time_Label->setText(QStringLiteral("не исп."));
        CV515_Edit->clear();
        CV515_Edit->setEnabled(false);
        Help_Label->setText(QStringLiteral("время"));
        return;
    }
    const OutputMode& m = modeOf(value);
    Time_Label->setText(QString::fromUtf8(m.timeCaption));
    CV515_Edit->setEnabled(m.offset >= 0);
    if (m.offset < 0) {
        CV515_Edit->clear();
        Help_Label->clear();
        return;
    }
    // Example: value 150 is flashing, so the edit shows 50 and the help shows 5 сек. Value 37 is
    // coil, so it shows 37 and 3.7 сек, in the locale's form.
    const int tenths = value - m.offset;
    CV515_Edit->setText(QString::number(tenths));
    Help_Label->setText(QStringLiteral(" x 0.1сек = ") + QLocale().toString(tenths / 10.0)
                        + QStringLiteral("сек"));
}

// ------------------------------------------------------------------------------ page handlers

void TForm_QRM::LocAddr_EditExit()
{
    if (!QRM_CVs)
        return;
    T_BASIC_CV& config = *QRM_CVs->CV(T_QRM_CVs::kConfigCV);
    const std::optional<int> typed = CVs_PageAddress(LocAddr_Edit);
    if (!typed) {
        CVs_ShowAgain(config);
        return;
    }
    // Addresses 64..127 are cut to 63, so only 128..511 are long. Example: 300 stores low 44 and
    // high 4 (300 & 0x1C0 = 256, shifted by 6) and sets the bit. 100 becomes 63, with high 0 and
    // the bit cleared.
    int a = std::min(*typed, 511);
    if (a >= 64 && a <= 127)
        a = 63;
    const bool isLong = a >= 64;
    const int bit = T_QRM_CVs::kLongAddressBit;
    // A list without CV541 gets one: the address bit on a configuration of 0.
    const int base = config.Defined ? config.Value : 0;
    CVs_StoreFromPage(*QRM_CVs, T_QRM_CVs::kAddressLowCV, isLong ? a & 63 : a);
    CVs_StoreFromPage(*QRM_CVs, T_QRM_CVs::kAddressHighCV, isLong ? (a & 0x1C0) >> 6 : 0);
    CVs_StoreFromPage(*QRM_CVs, T_QRM_CVs::kConfigCV, isLong ? base | bit : base & ~bit);
}

void TForm_QRM::Out_TabControlChange()
{
    // A time being typed belongs to the output still on display: the focus takes it first.
    Output_GroupBox->setFocus();
    OutputOnDisplay = std::clamp(Out_TabControl->currentIndex(), 0, T_QRM_CVs::kOutputs - 1);
    Output_GroupBox->setTitle(QStringLiteral("Выход ") + QString::number(OutputOnDisplay + 1));
    // The hook's show reaches ShowOutput through OutputChanged, because OutputOnDisplay already
    // holds the new tab.
    if (T_BASIC_CV* cv = outputCV())
        CVs_ShowAgain(*cv);
}

void TForm_QRM::CV515_RadioButtonMouseUp()
{
    T_BASIC_CV* cv = outputCV();
    // A click never defines an output CV.
    if (!cv || !cv->Defined)
        return;
    for (const OutputMode& m : kModes)
        if ((this->*m.radio)->isChecked()) {
            cv->SetValue(m.chosen);
            return;
        }
}

void TForm_QRM::CV515_EditExit()
{
    T_BASIC_CV* cv = outputCV();
    if (!cv || !cv->Defined)
        return;
    const T_PageNumber typed = CVs_PageNumber(CV515_Edit, 0);
    const OutputMode& m = modeOf(cv->Value);
    if (typed.empty || m.offset < 0) {
        CVs_ShowAgain(*cv);
        return;
    }
    // The time stays inside the current mode: coil 1..100, flashing 1..155. Typing 200 while
    // flashing gives 155 and stores 255. Typing 0 in coil gives 1, not continuous. Text with no
    // number falls back to 0, and so to 1.
    const int tenths = std::clamp(typed.value, 1, m.hi - m.offset);
    CV515_Edit->setText(QString::number(tenths));
    cv->SetValue(tenths + m.offset);
}

void TForm_QRM::CV515_EditKeyPress(char& key)
{
    // Enter is consumed and stores the time the same way leaving the edit would.
    if (key == '\r') {
        key = 0;
        CV515_EditExit();
    }
}
