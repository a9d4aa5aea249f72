#include "decoders/ui/ptv2_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

#include "app/config.h"
#include "app/ui/options.h"
#include "decoders/ui/cvs_grid.h"
#include "decoders/ui/cvs_list_dialogs.h"
#include "decoders/ui/template_cvs_form.h"
#include "link/prog.h"
#include "link/ui/prog_form.h"
#include "session/session.h"
#include "platform/convert.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/widgets/check_list_box.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/tag.h"
#include "platform/ui/widgets/vcl.h"

TForm_PTV2* Form_PTV2 = nullptr;

namespace {

using Ui_PTV2 = Ui::TForm_PTV2;

constexpr int kLongAddressBit = 0x20;   // CV29 bit 5
constexpr int kMaxShortAddress = 127;
constexpr int kMaxAddress = 9999;
constexpr int kDeleteKey = 46;
constexpr int kMapItems = 6;             // one per output

// The edits that mirror a CV, keyed as the list's hooks show them (output edits by the first
// CV of their group, the address edit by kPTV2AddressEdit).
struct CVEditRow {
    QLineEdit* Ui_PTV2::*edit;
    int cv;
};

constexpr CVEditRow kCVEdits[] = {
    {&Ui_PTV2::LocAddr_Edit, kPTV2AddressEdit},
    {&Ui_PTV2::MinSpeed_Edit, 2},
    {&Ui_PTV2::Acceleration_Edit, 3},
    {&Ui_PTV2::Decceleration_Edit, 4},
    {&Ui_PTV2::MaxSpeed_Edit, 5},
    {&Ui_PTV2::CV_ConsistAddr_Edit, 19},
    {&Ui_PTV2::Kp_Slow_Edit, 38},
    {&Ui_PTV2::Kd_Slow_Edit, 39},
    {&Ui_PTV2::Ki_Slow_Edit, 40},
    {&Ui_PTV2::Kp_Hi_Edit, 41},
    {&Ui_PTV2::Kd_Hi_Edit, 42},
    {&Ui_PTV2::Ki_Hi_Edit, 43},
    {&Ui_PTV2::Meashure_EMF_Time_Edit, 44},
    {&Ui_PTV2::Meashure_EMF_Time_Hi_Edit, 45},
    {&Ui_PTV2::Inter_Meashure_Time_Edit, 46},
    {&Ui_PTV2::MAX_FREQ_Edit, 66},
    {&Ui_PTV2::MIN_FREQ_Edit, 72},
    {&Ui_PTV2::Speed_Edit, 78},
    {&Ui_PTV2::ON_Edit, 84},
    {&Ui_PTV2::OFF_Edit, 90},
    {&Ui_PTV2::MARS_Edit, 150},
    {&Ui_PTV2::MIN_FREQ_GO_Edit, 156},
    {&Ui_PTV2::STEAM_FROM_SPEED_Edit, 162},
};

// The labels and edits of the eight output parameters, in the order of their groups.
struct ParamRow {
    QLabel* Ui_PTV2::*label;
    QLineEdit* Ui_PTV2::*edit;
};

constexpr ParamRow kParams[kPTV2ParamEdits] = {
    {&Ui_PTV2::MAX_FREQ_Label, &Ui_PTV2::MAX_FREQ_Edit},
    {&Ui_PTV2::MIN_FREQ_Label, &Ui_PTV2::MIN_FREQ_Edit},
    {&Ui_PTV2::Speed_Label, &Ui_PTV2::Speed_Edit},
    {&Ui_PTV2::ON_Label, &Ui_PTV2::ON_Edit},
    {&Ui_PTV2::OFF_Label, &Ui_PTV2::OFF_Edit},
    {&Ui_PTV2::MARS_Label, &Ui_PTV2::MARS_Edit},
    {&Ui_PTV2::MIN_FREQ_GO_Label, &Ui_PTV2::MIN_FREQ_GO_Edit},
    {&Ui_PTV2::STEAM_FROM_SPEED_Label, &Ui_PTV2::STEAM_FROM_SPEED_Edit},
};

// The back-EMF edits stand in a grid of rows and two speed columns; a label is the buddy of
// one edit only, so each is named for assistive technology by its row and its column.
struct GridEditName {
    QLineEdit* Ui_PTV2::*edit;
    QLabel* Ui_PTV2::*row;
    QLabel* Ui_PTV2::*column;
};

constexpr GridEditName kBackEMFNames[] = {
    {&Ui_PTV2::Kp_Slow_Edit, &Ui_PTV2::EMF_Kp_Label, &Ui_PTV2::EMF_Slow_Label},
    {&Ui_PTV2::Kp_Hi_Edit, &Ui_PTV2::EMF_Kp_Label, &Ui_PTV2::EMF_Hi_Label},
    {&Ui_PTV2::Kd_Slow_Edit, &Ui_PTV2::EMF_Kd_Label, &Ui_PTV2::EMF_Slow_Label},
    {&Ui_PTV2::Kd_Hi_Edit, &Ui_PTV2::EMF_Kd_Label, &Ui_PTV2::EMF_Hi_Label},
    {&Ui_PTV2::Ki_Slow_Edit, &Ui_PTV2::EMF_Ki_Label, &Ui_PTV2::EMF_Slow_Label},
    {&Ui_PTV2::Ki_Hi_Edit, &Ui_PTV2::EMF_Ki_Label, &Ui_PTV2::EMF_Hi_Label},
    {&Ui_PTV2::Meashure_EMF_Time_Edit, &Ui_PTV2::EMF_Time_Label, &Ui_PTV2::EMF_Slow_Label},
    {&Ui_PTV2::Meashure_EMF_Time_Hi_Edit, &Ui_PTV2::EMF_Time_Label, &Ui_PTV2::EMF_Hi_Label},
};

void nameBackEMFEdits(Ui_PTV2& ui)
{
    for (const GridEditName& n : kBackEMFNames)
        platform::nameByRowAndColumn(ui.*n.edit, ui.*n.row, ui.*n.column);
}

// The effect radio buttons by effect code.
constexpr QRadioButton* Ui_PTV2::*kEffectRadios[kPTV2EffectCodes] = {
    &Ui_PTV2::EFFECT_Contineus_RadioButton, &Ui_PTV2::EFFECT_brightness_RadioButton,
    &Ui_PTV2::EFFECT_gyra_RadioButton,      &Ui_PTV2::EFFECT_flashing_RadioButton,
    &Ui_PTV2::EFFECT_mars_RadioButton,      &Ui_PTV2::EFFECT_soft_RadioButton,
    &Ui_PTV2::EFFECT_steam_RadioButton,     &Ui_PTV2::EFFECT_coupler_RadioButton,
    &Ui_PTV2::EFFECT_coupler1_RadioButton,  &Ui_PTV2::EFFECT_coupler2_RadioButton,
};

// The check boxes of CV29 and CV50 and the bit each one shows.
struct BitBox {
    int cv;
    QCheckBox* Ui_PTV2::*box;
    int bit;
};

constexpr BitBox kBitBoxes[] = {
    {29, &Ui_PTV2::CV29_Dir_CheckBox, 0},
    {29, &Ui_PTV2::CV29_Speed_step_CheckBox, 1},
    {29, &Ui_PTV2::CV29_Analog_CheckBox, 2},
    {29, &Ui_PTV2::CV29_Railcom_CheckBox, 3},
    {29, &Ui_PTV2::CV29_Long_Addr_CheckBox, 5},
    {50, &Ui_PTV2::CV50_Bit0_CheckBox, 0},
    {50, &Ui_PTV2::CV50_Bit1_CheckBox, 1},
    {50, &Ui_PTV2::CV50_Bit2_CheckBox, 2},
};

// The output tabs and the output group's caption for each.
constexpr const char* kOutputTabs[kPTV2Outputs] = {
    "Свет вперед", "Свет назад", "Выход FL1", "Выход FL2", "Выход FL3", "Выход FL4",
};
constexpr const char* kOutputCaptions[kPTV2Outputs] = {
    "Выход \"Свет вперед\"", "Выход \"Свет назад\"", "Выход FL1", "Выход FL2", "Выход FL3", "Выход FL4",
};

// The grid's column widths, and the widest text of the first four: a column grows where the
// font needs more room for it than the width allows.
constexpr int kGridColWidths[kCVColumns] = {34, 30, 34, 56, 350};
constexpr const char* kGridColWidest[kCVColumns - 1] = {"3000", "255", "FF", "00000000"};
constexpr int kCellPadding = 10;

void showText(QLabel* label, const QString& text)
{
    label->setText(text);
    label->repaint();
}

} // namespace

TForm_PTV2::TForm_PTV2(Session& session, QWidget* parent)
    : QDialog(parent), CVList(&session.PTV2_CVs()), session_(session), decoder_(session.PTV2_Decoder())
{
    setupUi(this);
    nameBackEMFEdits(*this);
    LinkChoice = [&session] { return session.ChosenLinkSettings(); };
    // The handshake this window asks of the link tells its progress on the window's own line.
    ShowLinkFields(session.Prog(), this, [this](LinkField field) {
        return field == LinkField::Ptv2UpInfo ? std::vector<QWidget*>{Up_Info_Label} : std::vector<QWidget*>{};
    });

    FileMenu = new QMenu(this);
    FileMenu->addActions({New, Open, Save, SaveAs});
    FileMenu->addSeparator();
    FileMenu->addAction(Exit);
    ToolButton1->setMenu(FileMenu);

    for (const char* tab : kOutputTabs)
        Fn_TabControl->addTab(QString::fromUtf8(tab));
    for (int k = 0; k < kPTV2MapCVs; ++k) {
        MapLists_[k] = findChild<CheckListBox*>(QStringLiteral("CV%1_CheckListBox").arg(kPTV2FirstMapCV + k));
        // One row per output, as high as the row captions beside them.
        for (int i = 0; i < MapLists_[k]->count(); ++i)
            MapLists_[k]->item(i)->setSizeHint(QSize(MapLists_[k]->width(), Output0_Label->height()));
    }

    CVs_InitGrid(StringGrid);
    const QFontMetrics fm(StringGrid->font());
    for (int c = 0; c < kCVColumns; ++c) {
        int width = kGridColWidths[c];
        if (c < kCVColumns - 1)
            width = std::max({width, fm.horizontalAdvance(QString::fromLatin1(kGridColWidest[c])) + kCellPadding,
                              fm.horizontalAdvance(StringGrid->Cell(c, 0)) + kCellPadding});
        StringGrid->setColumnWidth(c, width);
    }

    OpenDialog1.Filter = QStringLiteral("CVS files|*.cvs");
    SaveDialog1.Filter = OpenDialog1.Filter;
    // A name typed without the extension gets it in the dialog, which then asks before it
    // replaces that file.
    SaveDialog1.DefaultExt = QStringLiteral("cvs");

    connectHandlers();
    connectList();
    FormCreate();
}

TForm_PTV2::~TForm_PTV2()
{
    // The list, the decoder side and the link show into this window: they stop before the
    // controls go.
    disconnect(CVList, nullptr, this, nullptr);
    disconnect(&decoder_, nullptr, this, nullptr);
    disconnect(&session_.Prog(), nullptr, this, nullptr);
    gridView_.reset();
    CVList = nullptr;
}

void TForm_PTV2::connectList()
{
    gridView_ = std::make_unique<T_CVsGridAdapter>(StringGrid, *CVList);
    connect(CVList, &T_PTV2_CVs::editChanged, this, [this](int cv, int output, const QString& text) {
        if (output < 0 || output == FnOutput)
            ShowEdit(cv, text);
    });
    connect(CVList, &T_PTV2_CVs::configBitsChanged, this, &TForm_PTV2::ShowConfigBits);
    connect(CVList, &T_PTV2_CVs::effectChanged, this, [this](int output, int code) {
        if (output == FnOutput)
            ShowEffect(code);
    });
    connect(CVList, &T_PTV2_CVs::functionMapChanged, this, &TForm_PTV2::ShowFunctionMap);

    connect(&decoder_, &T_PTV2_Decoder::lineChanged, this, &TForm_PTV2::showLine);
    connect(&decoder_, &T_PTV2_Decoder::decoderButtonsEnabled, this, &TForm_PTV2::EnableDecoderButtons);
    connect(&decoder_, &T_PTV2_Decoder::messageWanted, this,
            [](const QString& text, const QString& caption) { platform::dialogs::messageBox(text, caption); });
    connect(&decoder_, &T_PTV2_Decoder::busy, this, [this](bool on) {
        if (on)
            busy_.emplace();
        else
            busy_.reset();
    });
}

void TForm_PTV2::setProgrammer(Programmer* programmer)
{
    programmer_ = programmer;
}

Programmer& TForm_PTV2::programmer()
{
    return programmer_ ? *programmer_ : session_.Prog();
}

void TForm_PTV2::showLine(T_PTV2_Decoder::Line line, const QString& text, bool paintNow)
{
    QLabel* label = line == T_PTV2_Decoder::Line::UpInfo       ? Up_Info_Label
                    : line == T_PTV2_Decoder::Line::ReadStatus ? ReadStatus_Label
                                                               : WriteStatus_Label;
    if (paintNow)
        showText(label, text);
    else
        label->setText(text);
}

void TForm_PTV2::connectHandlers()
{
    using platform::connectGuarded;
    connectGuarded(New, &QAction::triggered, this, [this] { NewClick(New); });
    connectGuarded(Open, &QAction::triggered, this, [this] { OpenClick(Open); });
    connectGuarded(Save, &QAction::triggered, this, [this] { SaveClick(Save); });
    connectGuarded(SaveAs, &QAction::triggered, this, [this] { SaveAsClick(SaveAs); });
    connectGuarded(Exit, &QAction::triggered, this, [this] { ExitClick(Exit); });
    // A value typed into the grid is taken before a file command runs.
    connectGuarded(FileMenu, &QMenu::aboutToShow, this,
                   [this] { CVs_ApplyGridCell(StringGrid->Tag(), StringGrid, CVList); });

    connectGuarded(Fn_TabControl, &QTabBar::currentChanged, this, [this] { Fn_TabControlChange(Fn_TabControl); });
    // Radio buttons and check boxes act on the user's click once it has changed their state;
    // the hooks set them without a click.
    for (QRadioButton* Ui_PTV2::*member : kEffectRadios) {
        QRadioButton* radio = this->*member;
        connectGuarded(radio, &QAbstractButton::clicked, this, [this, radio] { EFFECT_RadioButtonMouseUp(radio); });
    }
    for (const BitBox& b : kBitBoxes) {
        QCheckBox* box = this->*b.box;
        if (b.cv == 29)
            connectGuarded(box, &QAbstractButton::clicked, this, [this, box] { CV29_CheckBoxMouseUp(box); });
        else
            connectGuarded(box, &QAbstractButton::clicked, this, [this, box] { CV50_CheckBoxMouseUp(box); });
    }
    for (CheckListBox* list : MapLists_)
        connectGuarded(list, &CheckListBox::OnClickCheck, this, [this, list] { CV104_121_CheckListBoxClickCheck(list); });
    for (const CVEditRow& row : kCVEdits) {
        QLineEdit* edit = this->*row.edit;
        if (row.cv == kPTV2AddressEdit)
            vcl::onExit(edit, [this, edit] { LocAddr_EditExit(edit); });
        else
            vcl::onExit(edit, [this, edit] { CVEdit_Exit(edit); });
    }

    connectGuarded(StringGrid, &::StringGrid::OnSelectCell, this,
                   [this](int col, int row, bool&) { StringGridSelectCell(col, row); });
    connectGuarded(StringGrid, &::StringGrid::OnExit, this, [this] { StringGridExit(StringGrid); });
    connectGuarded(StringGrid, &::StringGrid::OnKeyPress, this, [this](char& key) { StringGridKeyPress(key); });
    connectGuarded(StringGrid, &::StringGrid::OnKeyUp, this, [this](int key) { StringGridKeyUp(key); });

    connectGuarded(Connect_Button, &QPushButton::clicked, this, [this] { Connect_ButtonClick(Connect_Button); });
    connectGuarded(ReadCVs_Button, &QPushButton::clicked, this, [this] { ReadCVs_ButtonClick(ReadCVs_Button); });
    connectGuarded(WriteCVs_Button, &QPushButton::clicked, this, [this] { WriteCVs_ButtonClick(WriteCVs_Button); });
}

bool TForm_PTV2::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        platform::guarded([this] { FormActivate(); });
    return QDialog::event(e);
}

// ------------------------------------------------------------------------------ the list

void TForm_PTV2::FormCreate()
{
    InitForm();
}

void TForm_PTV2::NewClick(QObject*)
{
    InitForm();
}

void TForm_PTV2::InitForm()
{
    ReadStatus_Label->clear();
    WriteStatus_Label->clear();
    if (listShown_)
        CVList->SetUndefAll();   // every hook blanks its controls
    listShown_ = true;
    CVList->Reset();
    CVList->DecoderName = QString::fromUtf8(kPTV2SetName);
    CVList->Manufacturer = QString::fromUtf8(kPTV2Maker);
    CVList->Author = QString::fromUtf8(kPTV2Maker);
    CVList->ShowInGrid();

    FileName.clear();
    FileNameIsProposal_ = false;
    setWindowTitle(QStringLiteral("Файл : не открыт"));
    Description_GroupBox->setTitle(QStringLiteral("Описание"));
    CV_Memo->clear();
    SetTag(CV_Memo, 0);
    ReadOnly_CheckBox->setChecked(false);
    PageControl->setCurrentWidget(CV_TabSheet);

    FnDisable_Panel->setBevelOuter(Panel::None);
    FnDisable_Panel->setCaption(QString());
    FnDisable_Panel->setGeometry(Fn_TabControl->width() + 30, FnDisable_Panel->y(), 5, FnDisable_Panel->height());
    // It stands for covering output tabs a decoder lacks; every tab is in use, and a box of the
    // window's colour on the lighter page reads as one more, empty tab.
    FnDisable_Panel->hide();
    // The front light again, on its tab, without running the tab's handler on the new list.
    FnOutput = 0;
    {
        const QSignalBlocker quiet(Fn_TabControl);
        Fn_TabControl->setCurrentIndex(0);
    }
    CV_FL1_GroupBox->setTitle(QString::fromUtf8(kOutputCaptions[0]));

    CVs_InitGrid(StringGrid);
    InitCVsDescriptions();
    InitCVsGrid();
}

void TForm_PTV2::InitCVsDescriptions()
{
    for (T_BASIC_CV& cv : CVList->Cv)
        if (PTV2_HasCV(cv.Number))
            cv.Description = PTV2_CVDescription(cv.Number);
}

int TForm_PTV2::InitCVsGrid()
{
    // Rows CV1..CV167 are laid out by defining the first and the last for a moment; CV29
    // first, so that the address edit knows the short address is the one in use.
    CVList->CV(29)->SetValue(6);
    CVList->CV(1)->SetValue(3);
    CVList->CV(167)->SetValue(100);
    for (T_BASIC_CV& cv : CVList->Cv)
        if (PTV2_IsReadOnly(cv.Number))
            cv.ReadOnly = 1;
    CVList->ShowInGrid();
    for (int n : {167, 1, 29})
        CVList->CV(n)->SetUndef();
    return 0;
}

int TForm_PTV2::StoreCV(int number, int value)
{
    T_BASIC_CV* cv = CVList ? CVList->CV(number) : nullptr;
    if (!cv)
        return -1;
    const int result = cv->SetValue(value);
    const int index = number - 1;
    if (cv->Defined && (CVList->Count == 0 || index < CVList->First || index >= CVList->First + CVList->Count))
        CVList->ShowInGrid();
    return result;
}

// ---------------------------------------------------------------------- what the hooks show

QLineEdit* TForm_PTV2::EditOfCV(int cv) const
{
    for (const CVEditRow& row : kCVEdits)
        if (row.cv == cv)
            return this->*row.edit;
    return nullptr;
}

void TForm_PTV2::ShowEdit(int cv, const QString& text)
{
    if (QLineEdit* edit = EditOfCV(cv))
        edit->setText(text);
}

void TForm_PTV2::ShowConfigBits(int cv, uint8_t value)
{
    for (const BitBox& b : kBitBoxes)
        if (b.cv == cv)
            (this->*b.box)->setChecked((value >> b.bit) & 1);
}

void TForm_PTV2::ShowEffect(int code)
{
    const bool known = code >= 0 && code < kPTV2EffectCodes;
    for (int c = 0; c < kPTV2EffectCodes; ++c) {
        QRadioButton* radio = this->*kEffectRadios[c];
        // An exclusive radio button cannot be unchecked on its own.
        radio->setAutoExclusive(false);
        radio->setChecked(known && c == code);
        radio->setAutoExclusive(true);
    }
    for (int p = 0; p < kPTV2ParamEdits; ++p) {
        const char* caption = known ? kPTV2EffectParamCaptions[code][p] : nullptr;
        (this->*kParams[p].label)->setText(QString::fromUtf8(caption ? caption : kPTV2UnusedParam));
        (this->*kParams[p].edit)->setEnabled(caption != nullptr);
    }
}

void TForm_PTV2::ShowFunctionMap(int cv, uint8_t mask)
{
    const int k = cv - kPTV2FirstMapCV;
    if (k < 0 || k >= kPTV2MapCVs)
        return;
    for (int i = 0; i < kMapItems; ++i)
        MapLists_[k]->setChecked(i, (mask >> i) & 1);
}

// ------------------------------------------------------------------------- settings page

void TForm_PTV2::Fn_TabControlChange(QObject* Sender)
{
    // The focus leaves a parameter edit first, so that a number typed there goes to the output
    // it was typed for.
    if (Sender)
        CV_FL1_GroupBox->setFocus();
    const int output = Fn_TabControl->currentIndex();
    if (output < 0 || output >= kPTV2Outputs)
        return;
    FnOutput = output;
    CV_FL1_GroupBox->setTitle(QString::fromUtf8(kOutputCaptions[output]));
    if (!CVList)
        return;
    // The effect first: it sets the captions and enables the edits the values then go to.
    for (int first : kPTV2GroupFirstCV)
        CVs_ShowAgain(*CVList->CV(first + output));
}

void TForm_PTV2::EFFECT_RadioButtonMouseUp(QObject*)
{
    if (FnOutput < 0 || FnOutput >= kPTV2Outputs)
        return;
    for (int code = 0; code < kPTV2EffectCodes; ++code)
        if ((this->*kEffectRadios[code])->isChecked()) {
            StoreCV(kPTV2GroupFirstCV[0] + FnOutput, code);
            return;
        }
}

namespace {

// The CV's value made of its check boxes; bits without a box are 0.
int valueOfBoxes(const Ui_PTV2* form, int cv)
{
    int value = 0;
    for (const BitBox& b : kBitBoxes)
        if (b.cv == cv && (form->*b.box)->isChecked())
            value |= 1 << b.bit;
    return value;
}

} // namespace

void TForm_PTV2::CV29_CheckBoxMouseUp(QObject*)
{
    StoreCV(29, valueOfBoxes(this, 29));
}

void TForm_PTV2::CV50_CheckBoxMouseUp(QObject*)
{
    StoreCV(50, valueOfBoxes(this, 50));
}

void TForm_PTV2::CV104_121_CheckListBoxClickCheck(QObject* Sender)
{
    auto* list = qobject_cast<CheckListBox*>(Sender);
    if (!list)
        return;
    int value = 0;
    for (int i = 0; i < kMapItems; ++i)
        if (list->Checked(i))
            value |= 1 << i;
    StoreCV(list->Tag() + 100, value);
}

void TForm_PTV2::CVEdit_Exit(QObject* Sender)
{
    for (const CVEditRow& row : kCVEdits) {
        QLineEdit* edit = this->*row.edit;
        if (edit != Sender || row.cv == kPTV2AddressEdit)
            continue;
        const T_PTV2_EditRule* rule = PTV2_EditRule(row.cv);
        if (rule && rule->perOutput && (FnOutput < 0 || FnOutput >= kPTV2Outputs))
            return;
        const int number = row.cv + (rule && rule->perOutput ? FnOutput : 0);
        // Empty or no number: -1, which every hook refuses, putting the old value back.
        StoreCV(number, platform::StrToIntClampedDef(edit->text(), -1));
        if (CVList && !CVList->CV(number)->Defined)
            edit->clear();
        return;
    }
}

void TForm_PTV2::LocAddr_EditExit(QObject*)
{
    if (!CVList)
        return;
    T_BASIC_CV& cv29 = *CVList->CV(29);
    // An edit without an address, like a short address the decoder refuses (0), changes
    // nothing (a long-address locomotive must not go back to its old short address): the
    // edit shows the address in use again.
    const std::optional<int> typed = CVs_PageAddress(LocAddr_Edit);
    if (!typed) {
        CVs_ShowAgain(cv29);
        return;
    }
    const int address = std::min(*typed, kMaxAddress);
    const int config = cv29.Defined ? cv29.Value : 0;
    if (address <= kMaxShortAddress) {
        if (StoreCV(1, address) < 0) {
            CVs_ShowAgain(cv29);
            return;
        }
        StoreCV(29, config & ~kLongAddressBit);
    } else {
        StoreCV(18, address & 0xFF);
        StoreCV(17, ((address & 0xFF00) >> 8) | 0xC0);
        StoreCV(29, config | kLongAddressBit);
    }
}

// ----------------------------------------------------------------------------- the grid

void TForm_PTV2::StringGridSelectCell(int, int ARow)
{
    CVs_GridSelectCell(ARow, {StringGrid, CV_Memo, Description_GroupBox, ReadOnly_CheckBox}, CVList);
}

void TForm_PTV2::StringGridExit(QObject*)
{
    CVs_ApplyGridCell(StringGrid->Tag(), StringGrid, CVList);
}

void TForm_PTV2::StringGridKeyPress(char& Key)
{
    CVs_StringGridKeyPress(StringGrid, Key, CVList);
}

void TForm_PTV2::StringGridKeyUp(int Key)
{
    if (Key != kDeleteKey) {
        CVs_StringGridKeyUp(StringGrid);
        return;
    }
    // Delete undefines the CV the row shows (read-only ones too), whatever CV the list starts
    // with.
    const int row = StringGrid->Row();
    int number = 0;
    if (!CVList || row < 1 || row > CVList->Count
        || !platform::TryStrToInt(StringGrid->Cell(kCVColNumber, row), &number))
        return;
    if (T_BASIC_CV* cv = CVList->CV(number))
        cv->SetUndef();
}

// ----------------------------------------------------------------------------- the files

void TForm_PTV2::OpenClick(QObject*)
{
    if (!OpenDialog1.Execute() || OpenDialog1.FileName.isEmpty())
        return;
    const QString path = OpenDialog1.FileName;
    InitForm();
    if (Read_File(path, CVList) != 0)
        return;
    if (!CVList->DecoderName.contains(QString::fromUtf8(kPTV2SetName))) {
        platform::dialogs::messageBox(QStringLiteral("Файл\n'") + path
                                          + QStringLiteral("'\nСодержит настройки не для PTV2 и не для WZN Micro"),
                                      QStringLiteral("ОШИБКА"));
        InitForm();
        return;
    }
    FileName = path;
    setWindowTitle(QStringLiteral("Файл  \"") + path + QLatin1Char('"'));
}

void TForm_PTV2::SaveClick(QObject*)
{
    if (FileName.isEmpty() || FileNameIsProposal_ || CVs_WithCvsExtension(FileName) != FileName) {
        SaveAsClick();
        return;
    }
    if (CVs_RefuseTemplatePath(FileName, session_.AppConfig(), FileName)) {
        FileNameIsProposal_ = true;
        return;
    }
    Write_File(FileName, CVList);
}

void TForm_PTV2::SaveAsClick(QObject*)
{
    const T_Config& config = session_.AppConfig();
    SaveDialog1.InitialDir = config.MyCVsDir;
    SaveDialog1.FileName = FileName.isEmpty() ? config.MyCVsDir + QStringLiteral("/New.cvs") : FileName;
    const QString before = FileName;
    const QString path = CVs_ChooseSaveAsPath(SaveDialog1, config, FileName);
    if (path.isEmpty()) {
        if (FileName != before)
            FileNameIsProposal_ = true;   // refused: the proposal is only offered again
        return;
    }
    // A list that was not written leaves the form naming the file it had.
    if (Write_File(path, CVList) != 0)
        return;
    FileName = path;
    FileNameIsProposal_ = false;
    setWindowTitle(QStringLiteral("Файл :\"") + path + QLatin1Char('"'));
}

void TForm_PTV2::ExitClick(QObject*)
{
    close();
}

// --------------------------------------------------------------------------- the decoder

void TForm_PTV2::EnableDecoderButtons(bool on)
{
    ReadCVs_Button->setEnabled(on);
    WriteCVs_Button->setEnabled(on);
}

void TForm_PTV2::FormActivate()
{
    if (programmer().HasLinkedDecoder() && ShowDecoderInfo() == 0)
        return;
    EnableDecoderButtons(false);
    repaint();
}

void TForm_PTV2::Connect_ButtonClick(QObject* Sender)
{
    PROG& prog = session_.Prog();
    prog.LoopRunning = 0;
    prog.StopRequest = 0;
    if (Sender) {
        ReadStatus_Label->clear();
        WriteStatus_Label->clear();
    }
    // Without an open port the user may choose one; the connection goes on in any case.
    if (!prog.Connected && Options)
        platform::dialogs::showModal(Options);
    decoder_.Connect(programmer(), LinkChoice());
}

int TForm_PTV2::ShowDecoderInfo()
{
    return decoder_.ShowDecoderInfo(programmer());
}

void TForm_PTV2::ClearStatuses()
{
    WriteStatus_Label->clear();
    ReadStatus_Label->clear();
}

void TForm_PTV2::ReadCVs_ButtonClick(QObject*)
{
    decoder_.ReadCVs(programmer());
}

void TForm_PTV2::WriteCVs_ButtonClick(QObject*)
{
    // The service-mode writes left the decoder link: set it up again.
    if (decoder_.WriteCVs(programmer()) >= 0)
        Connect_ButtonClick(nullptr);
}
