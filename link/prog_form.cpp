// The main window as the link's view: each field the link names is a group of the window's
// controls. Nothing is shown while there is no main window.
#include "link/prog_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <vector>

#include "app/main_form.h"
#include "link/link_view.h"
#include "platform/widgets/panel.h"

namespace {

std::vector<QWidget*> controlsOf(const TForm1& f, LinkField field)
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
        return {};   // the programming page's upload controls, with that page's commands
    }
    return {};
}

class MainWindowView final : public LinkView {
public:
    void setText(LinkField field, const QString& text) override
    {
        for (QWidget* w : controls(field)) {
            if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                // An edit narrower than its longest texts shows their beginning, and all of
                // the text as its tooltip.
                edit->setText(text);
                edit->setCursorPosition(0);
                edit->setToolTip(text);
            } else if (auto* label = qobject_cast<QLabel*>(w)) {
                label->setText(text);
            }
        }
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
                bar->setValue(position);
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
