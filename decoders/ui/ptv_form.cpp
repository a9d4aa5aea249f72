/*
 * Builds the settings page of the PTV decoder window on top of the shared CV-form template. The
 * session's T_PTV_CVs list drives the address, speed and consist edits, the CV29 and CV50 boxes,
 * and two output groups: the light outputs, and FL1/FL2. Each group has a tab per output, a row of
 * effect radios and parameter edits. Controls write into the list through SetValue or
 * CVs_StoreFromPage, and the list's signals redraw the controls. Each group shows only the output
 * whose tab is current, kept in onDisplay, so a tab change shows that output's effect and
 * parameter CVs again to refill the group.
 */
#include "decoders/ui/ptv_form.h"

#include <algorithm>

#include "decoders/ui/cvs_form_parts.h"
#include "decoders/ptv_cvs.h"
#include "platform/ui/guard.h"
#include "platform/ui/widgets/vcl.h"
#include "session/session.h"

// The window itself, if one exists; the destructor resets it to nullptr only when it still points
// at the window being destroyed.
TForm_PTV* Form_PTV = nullptr;

namespace {

// A null caption marks a parameter the chosen effect does not use. caption() also returns it for
// an effect or parameter out of range.
constexpr const char* kUnused = nullptr;   // shown as "Не исп.", its edit disabled

// The parameters' captions by effect: the light outputs' six and FL1 / FL2's five.
constexpr const char* kLightCaptions[T_PTV_CVs::kLightEffects][T_PTV_CVs::kLightParams] = {
    {kUnused, kUnused, kUnused, kUnused, kUnused, kUnused},                              // без эффектов
    {"Яркость", kUnused, kUnused, kUnused, kUnused, kUnused},                            // регулируемая яркость
    {"Максимальная яркость", "Минимальная яркость", "Скорость эффекта", kUnused, kUnused, kUnused},   // gyralite
    {"Яркость при вкл.", "Яркость при выкл.", kUnused, "Продолжительность вкл.", "Продолжительность выкл.",
     kUnused},                                                                          // мигание
    {"Максимальная яркость", "Минимальная яркость", "Скорость эффекта", kUnused, kUnused, "время мига"},  // mars
    {"Яркость", kUnused, "Скорость эффекта", kUnused, kUnused, kUnused},                 // плавное включение
};

// Rows are indexed by the effect the FL radios store (0..3), columns by parameter k-1. The row
// count must match the number of FL radios, because caption() bounds the effect by radios.size().
constexpr const char* kFLCaptions[T_PTV_CVs::kFLEffects][T_PTV_CVs::kFLParams] = {
    {kUnused, kUnused, kUnused, kUnused, kUnused},                                        // без эффектов
    {"Яркость", kUnused, kUnused, kUnused, kUnused},                                      // регулируемая яркость
    {"Максимальное напряжение", "Напряжение при торможении и ХХ", "Добавка напряжения при движении",
     "Зависимоть напряжения от скорости", kUnused},                                       // парогенератор
    {"Напряжение включения", "Напряжение удержания", kUnused, kUnused, "Продолжительность вкл."},  // управление сцепкой
};

// The CV29 check boxes and the bits they stand for.
struct ConfigBit {
    // Pointer to the Ui member holding the box, so one table serves every form instance.
    QCheckBox* Ui::TForm_PTV::*box;
    // Mask of this box's bit in CV29; the boxes' masks are ORed together when the value is stored.
    int bit;
};
// Both ShowConfig and CV29_CheckBoxMouseUp walk this table, so a box added here is shown and
// stored by both.
constexpr ConfigBit kCV29Bits[] = {
    {&Ui::TForm_PTV::CV29_Bit0_CheckBox, 0x01},   // Реверс
    {&Ui::TForm_PTV::CV29_Bit1_CheckBox, 0x02},   // 28/128 speed steps
    {&Ui::TForm_PTV::CV29_Bit2_CheckBox, 0x04},   // analogue mode
    {&Ui::TForm_PTV::CV29_Bit5_CheckBox, 0x20},   // long address
};

// The edits that store one CV each, with their exit handlers and the CV they show (0: the
// address, which several CVs make).
struct PlainEdit {
    // The edit as a Ui member pointer, resolved against this form with ->*.
    QLineEdit* Ui::TForm_PTV::*edit;
    // Handler run when the edit loses focus, hooked up in the constructor.
    void (TForm_PTV::*exit)();
    // ShowLimited matches this against the CV a signal reports; 0 keeps the address edit out of
    // that path.
    int cv;
};
constexpr PlainEdit kPlainEdits[] = {
    {&Ui::TForm_PTV::LocAddr_Edit, &TForm_PTV::LocAddr_EditExit, 0},
    {&Ui::TForm_PTV::Acceleration_Edit, &TForm_PTV::Acceleration_EditExit, 3},
    {&Ui::TForm_PTV::Decceleration_Edit, &TForm_PTV::Decceleration_EditExit, 4},
    {&Ui::TForm_PTV::MaxSpeed_Edit, &TForm_PTV::MaxSpeed_EditExit, 5},
    {&Ui::TForm_PTV::CV_ConsistAddr_Edit, &TForm_PTV::CV_ConsistAddr_EditExit, 19},
};

// Group-box title such as Выход "F1", built from the name of the output on display.
QString quotedOutput(const QString& name)
{
    return QStringLiteral("Выход \"") + name + QLatin1Char('"');
}

} // namespace

// Fills the two OutputGroup records, adds the tabs, wires every control to its handler, and then
// subscribes to the list's signals.
TForm_PTV::TForm_PTV(Session& session, QWidget* parent)
    : TTemplateCVsForm(session, parent), PTV_CVs(&session.PTV_CVs())
{
    setupUi(this);
    // Pins the window to the size the designer gave it.
    setFixedSize(size());

    OutputGroup& light = groups_[kLight];
    light.box = Light_GroupBox;
    light.tabs = Ln_TabControl;
    light.names = {QStringLiteral("Свет вперед"), QStringLiteral("Свет назад")};
    light.radios = {CV60_Contineus_RadioButton, CV60_brightness_RadioButton, CV60_gyra_RadioButton,
                    CV60_flashing_RadioButton, CV60_mars_RadioButton, CV60_soft_RadioButton};
    light.labels = {CV61_Label, CV62_Label, CV63_Label, CV64_Label, CV65_Label, CV66_Label};
    light.edits = {CV61_Edit, CV62_Edit, CV63_Edit, CV64_Edit, CV65_Edit, CV66_Edit};
    // Flat view of the 6×6 table; caption() computes the index as effect*params + k-1.
    light.captions = &kLightCaptions[0][0];
    // Tab t of the light group shows output 0+t; for FL, firstOutput 2 makes tab 1 show output 3.
    light.firstOutput = 0;
    OutputGroup& fl = groups_[kFL];
    fl.box = FL_GroupBox;
    fl.tabs = Fn_TabControl;
    fl.names = {QStringLiteral("F1"), QStringLiteral("F2")};
    fl.radios = {CV80_Contineus_RadioButton, CV80_brightness_RadioButton, CV80_steam_RadioButton,
                 CV80_coupler_RadioButton};
    fl.labels = {CV81_Label, CV82_Label, CV83_Label, CV84_Label, CV85_Label};
    fl.edits = {CV81_Edit, CV82_Edit, CV83_Edit, CV84_Edit, CV85_Edit};
    fl.captions = &kFLCaptions[0][0];
    fl.firstOutput = 2;
    Ln_TabControl->addTab(light.names[0]);
    Ln_TabControl->addTab(light.names[1]);
    Fn_TabControl->addTab(QStringLiteral("Выход FL1"));
    Fn_TabControl->addTab(QStringLiteral("Выход FL2"));
    for (OutputGroup* g : {&light, &fl}) {
        // Each group starts on its first tab, so onDisplay has to agree with it from the start.
        g->onDisplay = g->firstOutput;
        g->tabs->setCurrentIndex(0);
        g->box->setTitle(quotedOutput(g->names[0]));
    }

    using platform::connectGuarded;
    for (const PlainEdit& e : kPlainEdits) {
        auto exit = e.exit;
        // The member pointer is copied into the lambda, because the table entry is not captured.
        vcl::onExit(this->*e.edit, [this, exit] { (this->*exit)(); });
    }
    for (const ConfigBit& b : kCV29Bits)
        connectGuarded(this->*b.box, &QCheckBox::clicked, this, [this] { CV29_CheckBoxMouseUp(); });
    connectGuarded(CV50_Bit0_CheckBox, &QCheckBox::clicked, this, [this] { CV50_Bit0_CheckBoxMouseUp(); });
    connectGuarded(Ln_TabControl, &QTabBar::currentChanged, this, [this] { Ln_TabControlChange(); });
    connectGuarded(Fn_TabControl, &QTabBar::currentChanged, this, [this] { Fn_TabControlChange(); });
    for (QRadioButton* r : light.radios)
        connectGuarded(r, &QRadioButton::clicked, this, [this] { CV60_RadioButtonMouseUp(); });
    for (QRadioButton* r : fl.radios)
        connectGuarded(r, &QRadioButton::clicked, this, [this] { CV80_RadioButtonMouseUp(); });
    for (int k = 1; k <= T_PTV_CVs::kLightParams; ++k)
        vcl::onExit(light.edits[k - 1], [this, k] { LightParam_EditExit(k); });
    for (int k = 1; k <= T_PTV_CVs::kFLParams; ++k)
        vcl::onExit(fl.edits[k - 1], [this, k] { FLParam_EditExit(k); });

    // The page follows the list from the form's own new-list step on.
    connect(PTV_CVs, &T_PTV_CVs::addressChanged, this, &TForm_PTV::ShowAddress);
    connect(PTV_CVs, &T_PTV_CVs::configChanged, this, &TForm_PTV::ShowConfig);
    connect(PTV_CVs, &T_PTV_CVs::config2Changed, this, &TForm_PTV::ShowConfig2);
    connect(PTV_CVs, &T_PTV_CVs::effectChanged, this, &TForm_PTV::ShowEffect);
    connect(PTV_CVs, &T_PTV_CVs::limitedChanged, this, &TForm_PTV::ShowLimited);
    connect(PTV_CVs, &T_PTV_CVs::paramChanged, this, &TForm_PTV::ShowParam);
    // Hands the CV grid page to the template under the label "PTV".
    SetUpCVPage(CVPageOf<Ui::TForm_PTV>(*this), QStringLiteral("PTV"));
}

// The list belongs to the session and outlives the form: cutting its signals first stops them from
// reaching controls that are being destroyed.
TForm_PTV::~TForm_PTV()
{
    // The page's controls go with the form: the list stops showing into it first.
    disconnect(PTV_CVs, nullptr, this, nullptr);
    PTV_CVs = nullptr;
    if (Form_PTV == this)
        Form_PTV = nullptr;
}

// Gives the template the session's PTV list; it is nullptr once the form has been destroyed.
T_BASIC_CVs* TForm_PTV::List() const
{
    return PTV_CVs;
}

// Example: for the FL group (5 params), effect 3 and k=5 read index 3*5+4=19, which is
// "Продолжительность вкл.".
const char* TForm_PTV::caption(const OutputGroup& g, int effect, int k) const
{
    const int params = int(g.edits.size());
    if (effect < 0 || effect >= int(g.radios.size()) || k < 1 || k > params)
        return kUnused;
    return g.captions[effect * params + k - 1];
}

// ------------------------------------------------------------------------------ the hooks' view

void TForm_PTV::ShowAddress(int address)
{
    // A negative address means the list holds none; the edit is then left blank.
    LocAddr_Edit->setText(address < 0 ? QString() : QString::number(address));
}

void TForm_PTV::ShowEdit(QLineEdit* edit, int value, bool enabled)
{
    edit->setText(value < 0 ? QString() : QString::number(value));
    edit->setEnabled(enabled);
}

// Only the plain edits: a cv of 0 matches nothing here, because the address arrives through
// ShowAddress. A negative value blanks and disables the edit.
void TForm_PTV::ShowLimited(int cv, int value)
{
    for (const PlainEdit& e : kPlainEdits)
        if (e.cv == cv && cv != 0)
            ShowEdit(this->*e.edit, value, value >= 0);
}

void TForm_PTV::ShowConfig(int cv29)
{
    for (const ConfigBit& b : kCV29Bits) {
        QCheckBox* box = this->*b.box;
        // A negative cv29 (undefined) leaves every box unchecked and disabled.
        box->setChecked(cv29 >= 0 && (cv29 & b.bit));
        box->setEnabled(cv29 >= 0);
    }
}

void TForm_PTV::ShowConfig2(int cv50)
{
    CV50_Bit0_CheckBox->setChecked(cv50 >= 0 && (cv50 & 1));
    CV50_Bit0_CheckBox->setEnabled(cv50 >= 0);
}

void TForm_PTV::ShowEffect(int output, int effect)
{
    OutputGroup& g = groupOf(output);
    // Effects of the output on the hidden tab are ignored; tabChange shows them again when that
    // tab is chosen.
    if (output != g.onDisplay)
        return;
    CVs_ShowChoice(g.radios, effect);
    for (int k = 1; k <= int(g.edits.size()); ++k) {
        const char* text = caption(g, effect, k);
        g.labels[k - 1]->setText(text ? QString::fromUtf8(text) : QStringLiteral("Не исп."));
        // An edit is enabled only when the effect uses the parameter and the list has that
        // parameter's CV defined.
        g.edits[k - 1]->setEnabled(text && PTV_CVs && PTV_CVs->Cv[T_PTV_CVs::ParamCV(output, k) - 1].Defined);
    }
}

void TForm_PTV::ShowParam(int output, int k, int value, int effect)
{
    OutputGroup& g = groupOf(output);
    if (output != g.onDisplay || k < 1 || k > int(g.edits.size()))
        return;
    // Applies the same rule as ShowEffect: a value that is present, for a parameter the effect
    // uses.
    ShowEdit(g.edits[k - 1], value, value >= 0 && caption(g, effect, k));
}

// ------------------------------------------------------------------------------ page handlers

void TForm_PTV::LocAddr_EditExit()
{
    if (!PTV_CVs)
        return;
    T_BASIC_CV& config = *PTV_CVs->CV(T_PTV_CVs::kConfigCV);
    const std::optional<int> typed = CVs_PageAddress(LocAddr_Edit);
    // Text that gives no address puts the stored configuration back on show.
    if (!typed) {
        CVs_ShowAgain(config);
        return;
    }
    // Values above 127 take the long form. For example, 1000 (0x3E8) stores 0xE8=232 in the low CV
    // and 0x03|0xC0=195 in the high CV, then sets the long-address bit. Values up to 127 go to the
    // short CV and clear that bit.
    const int a = std::min(*typed, 9999);
    const int bit = T_PTV_CVs::kLongAddressBit;
    // A list without CV29 gets one: the address bit on a configuration of 0.
    const int base = config.Defined ? config.Value : 0;
    if (a > 127) {
        CVs_StoreFromPage(*PTV_CVs, T_PTV_CVs::kLongAddressLowCV, a & 0xFF);
        CVs_StoreFromPage(*PTV_CVs, T_PTV_CVs::kLongAddressHighCV, ((a & 0xFF00) >> 8) | 0xC0);
        CVs_StoreFromPage(*PTV_CVs, T_PTV_CVs::kConfigCV, base | bit);
    } else {
        CVs_StoreFromPage(*PTV_CVs, T_PTV_CVs::kShortAddressCV, a);
        CVs_StoreFromPage(*PTV_CVs, T_PTV_CVs::kConfigCV, base & ~bit);
    }
}

// Only CVs the list already defines are written; empty text shows the CV's value again.
void TForm_PTV::storeEdit(QLineEdit* edit, int number)
{
    T_BASIC_CV* cv = PTV_CVs ? PTV_CVs->CV(number) : nullptr;
    if (!edit || !cv || !cv->Defined)
        return;
    const T_PageNumber typed = CVs_PageNumber(edit, 0);
    if (typed.empty)
        CVs_ShowAgain(*cv);
    else
        cv->SetValue(std::min(typed.value, 255));   // a negative value goes on: the CV's limits judge it
}

void TForm_PTV::Acceleration_EditExit() { storeEdit(Acceleration_Edit, 3); }
void TForm_PTV::Decceleration_EditExit() { storeEdit(Decceleration_Edit, 4); }
void TForm_PTV::MaxSpeed_EditExit() { storeEdit(MaxSpeed_Edit, 5); }
void TForm_PTV::CV_ConsistAddr_EditExit() { storeEdit(CV_ConsistAddr_Edit, 19); }

void TForm_PTV::LightParam_EditExit(int k)
{
    // The CV comes from the light output on display at exit time. tabChange moves the focus away
    // before switching, so typed text reaches the old output.
    storeEdit(groups_[kLight].edits.value(k - 1), T_PTV_CVs::ParamCV(LightOutputOnDisplay(), k));
}

void TForm_PTV::FLParam_EditExit(int k)
{
    storeEdit(groups_[kFL].edits.value(k - 1), T_PTV_CVs::ParamCV(FLOutputOnDisplay(), k));
}

void TForm_PTV::CV29_CheckBoxMouseUp()
{
    T_BASIC_CV* cv = PTV_CVs ? PTV_CVs->CV(T_PTV_CVs::kConfigCV) : nullptr;
    if (!cv || !cv->Defined)
        return;
    // The configuration is what the boxes show: the bits without a box become 0.
    int value = 0;
    for (const ConfigBit& b : kCV29Bits)
        if ((this->*b.box)->isChecked())
            value |= b.bit;
    // SetValue fires configChanged, which redraws the boxes from the stored value.
    cv->SetValue(value);
}

void TForm_PTV::CV50_Bit0_CheckBoxMouseUp()
{
    T_BASIC_CV* cv = PTV_CVs ? PTV_CVs->CV(T_PTV_CVs::kConfig2CV) : nullptr;
    if (!cv || !cv->Defined)
        return;
    // Only bit 0 is kept: the other bits of CV50 become 0.
    cv->SetValue(CV50_Bit0_CheckBox->isChecked() ? 1 : 0);
}

void TForm_PTV::tabChange(OutputGroup& g)
{
    // A parameter being typed belongs to the output still on display: the focus takes it first.
    g.box->setFocus();
    // Each group has two tabs; the clamp keeps an index of -1 (no tab) on the first output.
    const int tab = std::clamp(g.tabs->currentIndex(), 0, 1);
    g.onDisplay = g.firstOutput + tab;
    g.box->setTitle(quotedOutput(g.names[tab]));
    if (!PTV_CVs)
        return;
    const int effect = T_PTV_CVs::EffectCV(g.onDisplay);
    // Shows the effect CV and the ParamCount CVs numbered after it, whose signals refill the
    // radios, labels and edits for the new output.
    for (int n = effect; n <= effect + T_PTV_CVs::ParamCount(g.onDisplay); ++n)
        CVs_ShowAgain(*PTV_CVs->CV(n));
}

void TForm_PTV::radioClick(OutputGroup& g)
{
    T_BASIC_CV* cv = PTV_CVs ? PTV_CVs->CV(T_PTV_CVs::EffectCV(g.onDisplay)) : nullptr;
    if (!cv || !cv->Defined)
        return;
    // The first checked radio gives the effect. With none checked, nothing is stored.
    for (qsizetype i = 0; i < g.radios.size(); ++i)
        if (g.radios[i]->isChecked()) {
            cv->SetValue(int(i));
            return;
        }
}

void TForm_PTV::Ln_TabControlChange() { tabChange(groups_[kLight]); }
void TForm_PTV::Fn_TabControlChange() { tabChange(groups_[kFL]); }
void TForm_PTV::CV60_RadioButtonMouseUp() { radioClick(groups_[kLight]); }
void TForm_PTV::CV80_RadioButtonMouseUp() { radioClick(groups_[kFL]); }
