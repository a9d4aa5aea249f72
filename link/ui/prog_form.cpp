// The main window as the link's view: each field the link names is a group of the window's
// controls. Nothing is shown while there is no main window.
#include "link/ui/prog_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <vector>

#include "app/config.h"
#include "session/globals.h"
#include "app/ui/main_form.h"
#include "decoders/ui/ptv2_form.h"
#include "link/link_view.h"
#include "link/prog.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/string_grid.h"
#include "sound/project_cv_set.h"
#include "sound/sound_project.h"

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
        return Form_PTV2 ? std::vector<QWidget*>{Form_PTV2->Up_Info_Label} : std::vector<QWidget*>{};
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
        label->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(text);
    }
}

class MainWindowView final : public LinkView {
public:
    void setText(LinkField field, const QString& text) override
    {
        for (QWidget* w : controls(field))
            setTextOf(w, text);
    }
    void appendText(LinkField field, const QString& text) override
    {
        for (QWidget* w : controls(field))
            setTextOf(w, textOf(w) + text);
    }
    void setEnabled(LinkField field, bool on) override
    {
        for (QWidget* w : controls(field))
            w->setEnabled(on);
    }
    void setProgress(LinkField field, int position) override
    {
        for (QWidget* w : controls(field))
            if (auto* bar = qobject_cast<QProgressBar*>(w))
                bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
    }
    void setProgressRange(LinkField field, int minimum, int maximum) override
    {
        for (QWidget* w : controls(field))
            if (auto* bar = qobject_cast<QProgressBar*>(w))
                bar->setRange(minimum, maximum);
    }
    void repaint(LinkField field) override
    {
        for (QWidget* w : controls(field))
            w->repaint();
    }
    void stationLost() override
    {
        // The timer stops and the switch-on button comes back, so nothing claims the station
        // still runs on a closed port.
        if (Form1)
            Form1->ShowStationLost();
    }
    void stopStation() override
    {
        if (Form1)
            Form1->StationOff();
    }
    int projectGeneration() override { return Project ? Project->DecoderVersion : 0; }
    void takeDecoderCvCount(int count) override
    {
        if (CVs)
            CVs->Count = uint16_t(count);
        if (!Form1)
            return;
        // The rows past a project's 200 get their numbers, as a loaded project's do.
        StringGrid* grid = Form1->CVs_StringGrid;
        grid->setRowCount(count + 2);
        for (int n = 1; n <= count; ++n)
            grid->setCell(0, n, QString::number(n));
    }
    bool endlessPolaritySearch() override
    {
        return Form1 && Form1->UnlimSearchPol_CheckBox->isChecked();
    }
    void showPtv2Form() override
    {
        if (Form1)
            Form1->PTV2_ButtonClick(nullptr);
    }

private:
    static std::vector<QWidget*> controls(LinkField field)
    {
        return Form1 ? controlsOf(*Form1, field) : std::vector<QWidget*>{};
    }
};

} // namespace

LinkView& MainWindowLinkView()
{
    static MainWindowView view;
    return view;
}

LinkSettings ChosenLinkSettings()
{
    LinkSettings s{SciBaud::Auto, AppConfig ? AppConfig->DccTimeOut : kDefaultDccTimeOut};
    if (!Form1)
        return s;
    const struct {
        QRadioButton* radio;
        SciBaud baud;
    } radios[] = {
        {Form1->SCI_BR_115200_RadioButton, SciBaud::B115200},
        {Form1->SCI_BR_57600_RadioButton, SciBaud::B57600},
        {Form1->SCI_BR_38400_RadioButton, SciBaud::B38400},
        {Form1->SCI_BR_28800_RadioButton, SciBaud::B28800},
    };
    for (const auto& r : radios)
        if (r.radio->isChecked())
            s.baud = r.baud;
    return s;
}
