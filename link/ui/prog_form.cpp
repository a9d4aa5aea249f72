// The window layer's side of the link: each field the link names is a group of the main
// window's controls (the PTV2 window shows its own line), each request of the link is answered by
// the window that owns what it asks for.
#include "link/ui/prog_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <memory>

#include "app/ui/main_form.h"
#include "link/prog.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fitted_text.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/string_grid.h"

namespace {

std::vector<QWidget*> controlsOf(TForm1& f, LinkField field)
{
    switch (field) {
    case LinkField::ProgrammerText:
        return {f.Programmer_Edit};
    case LinkField::Baud:
        return {f.COMPort_BR_Label};
    case LinkField::PortControls:
        return {f.Station_Panel, f.All_CVs_Read_Button, f.All_CVs_Write_Button, f.CV_Read_Button,
                f.CV_Write_Button, f.ConnectToDecoder_Button};
    case LinkField::DecoderControls:
        return {f.OnlyHeaders, f.ProgrammSND_Button, f.UpdateDecoderSoft_Button, f.OpenBIM_Button,
                f.LoadSound_RadioButton1, f.LoadSound_RadioButton2, f.LoadSound_RadioButton3,
                f.LoadSoundParams_GroupBox, f.Prog1_ProgressBar, f.Prog2_ProgressBar, f.Erase_Label,
                f.Write_Label, f.SoundLoaded_Label, f.Loaded_Label, f.Total_Label, f.Bytes_Label,
                f.Info_GroupBox, f.Label17, f.Label18, f.Label19, f.Label20, f.Label21, f.Label56,
                f.Label60, f.I_Soft_Label, f.I_Date_Label, f.I_Ints_Label, f.I_LType_Label,
                f.I_LAddr_Label, f.I_Assembly_Label, f.I_LayOut_Label, f.MCLoad_GroupBox, f.Label22,
                f.Label23, f.Label24, f.Label25, f.MC1_ProgressBar, f.MC2_ProgressBar, f.Status_Label,
                f.LoadMCRez_Label};
    case LinkField::SoundUpload:
        return {f.OnlyHeaders, f.ProgrammSND_Button};
    case LinkField::FirmwareUpload:
        return {f.UpdateDecoderSoft_Button, f.OpenBIM_Button};
    case LinkField::StationSwitch:
        return {f.OpModeGo_Button};
    case LinkField::Window:
        return {&f};
    case LinkField::UpInfo:
        return {f.Up_Info_Edit};
    case LinkField::Ptv2UpInfo:
        return {};   // the PTV2 window's own line: it shows it while it sets up its link
    case LinkField::DnInfo:
        return {f.Dn_Info_Edit};
    case LinkField::DnName:
        return {f.DnName_Label, f.DnName_Edit};
    case LinkField::DnAssemblyEdit:
        return {f.DnAssembly_Edit};
    case LinkField::DnAssembly:
        return {f.DnAssembly_Label};
    case LinkField::DnDate:
        return {f.DnDate_Label};
    case LinkField::DnLType:
        return {f.DnLType_Label};
    case LinkField::DnLAdde:
        return {f.DnLAdde_Label};
    case LinkField::DnLayOut:
        return {f.DnLayOut_Label};
    case LinkField::DnInts:
        return {f.DnInts_Label};
    case LinkField::LoadedProject:
        return {f.LoadedProject_Label};
    case LinkField::Status:
        return {f.Status_Label};
    case LinkField::LoadMCRez:
        return {f.LoadMCRez_Label};
    case LinkField::LoaderGroup:
        return {f.MCLoad_GroupBox};
    case LinkField::LoaderProgress:
        return {f.MC1_ProgressBar};
    case LinkField::CodeProgress:
        return {f.MC2_ProgressBar};
    case LinkField::TestOk:
        return {f.TestOk_Edit};
    case LinkField::TestNotOk:
        return {f.TestNOOk_Edit};
    case LinkField::TestNoRx:
        return {f.Test_NoRx_Edit};
    case LinkField::Prog1:
        return {f.Prog1_ProgressBar};
    case LinkField::Prog2:
        return {f.Prog2_ProgressBar};
    case LinkField::Bytes:
        return {f.Bytes_Label};
    case LinkField::Loaded:
        return {f.Loaded_Label};
    }
    return {};
}

QString textOf(const QWidget* w)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    return {};
}

void setTextOf(QWidget* w, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // An edit narrower than its longest texts shows their beginning, and all of the text
        // as its tooltip.
        edit->setText(text);
        edit->setCursorPosition(0);
        edit->setToolTip(text);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        // A status that names a file by its path gives way in the path's middle.
        platform::setFittedText(label, text);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        platform::setFittedTitle(group, text);
    }
}

// The progress bars of the sound upload and the firmware update, and the sound upload's byte
// counts beside them, at their start; an upload that runs keeps its own.
void showNoUploadProgress(TForm1& f)
{
    if (f.UploadRunning)
        return;
    for (QProgressBar* bar : {f.Prog1_ProgressBar, f.Prog2_ProgressBar, f.MC1_ProgressBar, f.MC2_ProgressBar})
        bar->setValue(bar->minimum());
    for (QLabel* count : {f.Loaded_Label, f.Bytes_Label})
        setTextOf(count, QStringLiteral("0"));
}

// The rate of the programming page's "SCI Mode baudrate" group: the last checked radio of the
// four named rates, automatic when none is.
SciBaud chosenBaud(const TForm1& f)
{
    const struct {
        QRadioButton* radio;
        SciBaud baud;
    } radios[] = {
        {f.SCI_BR_115200_RadioButton, SciBaud::B115200},
        {f.SCI_BR_57600_RadioButton, SciBaud::B57600},
        {f.SCI_BR_38400_RadioButton, SciBaud::B38400},
        {f.SCI_BR_28800_RadioButton, SciBaud::B28800},
    };
    SciBaud baud = SciBaud::Auto;
    for (const auto& r : radios)
        if (r.radio->isChecked())
            baud = r.baud;
    return baud;
}

} // namespace

void ShowLinkFields(PROG& link, QObject* context, const LinkFieldControls& controls)
{
    // Direct: the link holds the GUI thread while it waits on the line.
    constexpr auto direct = Qt::DirectConnection;
    QObject::connect(
        &link, &PROG::textChanged, context,
        [controls](LinkField field, const QString& text) {
            for (QWidget* w : controls(field))
                setTextOf(w, text);
        },
        direct);
    QObject::connect(
        &link, &PROG::textAppended, context,
        [controls](LinkField field, const QString& text) {
            for (QWidget* w : controls(field))
                setTextOf(w, textOf(w) + text);
        },
        direct);
    QObject::connect(
        &link, &PROG::enabledChanged, context,
        [controls](LinkField field, bool on) {
            for (QWidget* w : controls(field))
                w->setEnabled(on);
        },
        direct);
    QObject::connect(
        &link, &PROG::progressChanged, context,
        [controls](LinkField field, int position) {
            for (QWidget* w : controls(field))
                if (auto* bar = qobject_cast<QProgressBar*>(w))
                    bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
        },
        direct);
    QObject::connect(
        &link, &PROG::progressRangeChanged, context,
        [controls](LinkField field, int minimum, int maximum) {
            for (QWidget* w : controls(field))
                if (auto* bar = qobject_cast<QProgressBar*>(w))
                    bar->setRange(minimum, maximum);
        },
        direct);
    QObject::connect(
        &link, &PROG::paintRequested, context,
        [controls](LinkField field) {
            for (QWidget* w : controls(field))
                w->repaint();
        },
        direct);
}

void ShowLinkMessages(PROG& link, QObject* context)
{
    QObject::connect(
        &link, &PROG::message, context,
        [](const QString& text, const QString& caption) { platform::dialogs::messageBox(text, caption); },
        Qt::DirectConnection);
    QObject::connect(
        &link, &PROG::question, context,
        [](const QString& text, const QString& caption, bool* yes) {
            *yes = platform::dialogs::messageDlg(text, caption, platform::dialogs::MsgType::Warning,
                                                 platform::dialogs::mbYes | platform::dialogs::mbNo)
                   == platform::dialogs::mrYes;
        },
        Qt::DirectConnection);
}

void ConnectLinkToWindow(PROG& link, TForm1& form)
{
    constexpr auto direct = Qt::DirectConnection;
    TForm1* f = &form;
    ShowLinkFields(link, f, [f](LinkField field) { return controlsOf(*f, field); });
    ShowLinkMessages(link, f);
    QObject::connect(
        &link, &PROG::busy, f,
        [](bool on) {
            if (on)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else
                QApplication::restoreOverrideCursor();
        },
        direct);
    // The rows past a project's 200 get their numbers, as a loaded project's do (the project's
    // CV set has taken the count from the session).
    QObject::connect(
        &link, &PROG::decoderCvCount, f,
        [f](int count) {
            StringGrid* grid = f->CVs_StringGrid;
            grid->setRowCount(count + 2);
            for (int n = 1; n <= count; ++n)
                grid->setCell(0, n, QString::number(n));
        },
        direct);
    QObject::connect(&link, &PROG::controllerDecoderLinked, f, [f] { f->PTV2_ButtonClick(nullptr); }, direct);
    // Whatever ended the decoder link, the decoder's name, versions and project no longer stand,
    // nor does the progress of an upload to it.
    auto linked = std::make_shared<bool>(link.DecoderLinked == 1);
    QObject::connect(
        &link, &PROG::decoderLinkEnded, f,
        [f, linked] {
            *linked = false;
            for (LinkField field : {LinkField::UpInfo, LinkField::DnInfo})
                for (QWidget* w : controlsOf(*f, field))
                    setTextOf(w, QString::fromUtf8(decoderinfo::kDecoderLostText));
            // (Through the fields' own way of showing, so a long text's tooltip goes too.)
            for (QLabel* label : f->Decoder_GroupBox->findChildren<QLabel*>())
                setTextOf(label, QString());
            setTextOf(f->LoadedProject_Label, QString());
            showNoUploadProgress(*f);
        },
        direct);
    // A decoder linked anew (its controls enabled after no link) starts with empty bars too: an
    // earlier upload's are not this decoder's. A decoder read again while linked keeps them.
    QObject::connect(
        &link, &PROG::enabledChanged, f,
        [f, linked](LinkField field, bool on) {
            if (field != LinkField::DecoderControls || !on)
                return;
            if (!*linked)
                showNoUploadProgress(*f);
            *linked = true;
        },
        direct);

    // The settings the programming page chooses, as they are now and whenever they change (for as
    // long as both the controls and the link live).
    PROG* l = &link;
    l->ChosenBaud = chosenBaud(form);
    for (QRadioButton* radio : {f->SCI_BR_Default_RadioButton, f->SCI_BR_115200_RadioButton,
                                f->SCI_BR_57600_RadioButton, f->SCI_BR_38400_RadioButton,
                                f->SCI_BR_28800_RadioButton})
        QObject::connect(radio, &QRadioButton::toggled, l, [l, f] { l->ChosenBaud = chosenBaud(*f); }, direct);
    l->EndlessPolaritySearch = f->UnlimSearchPol_CheckBox->isChecked();
    QObject::connect(
        f->UnlimSearchPol_CheckBox, &QCheckBox::toggled, l, [l](bool on) { l->EndlessPolaritySearch = on; }, direct);
}

Programmer::ListStatus LabelStatus(QLabel* label)
{
    return [label](const QString& text, bool paintNow) {
        if (!label)
            return;
        label->setText(text);
        if (paintNow)
            label->repaint();
    };
}
