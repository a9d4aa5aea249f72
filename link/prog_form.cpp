// The link's marks on the main window: port state, programmer line, baud. Every one of them is
// skipped when there is no main window (the link works without one).
#include "link/prog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/main_form.h"
#include "platform/widgets/panel.h"

void PROG::ShowConnected(bool on)
{
    if (!on)
        DecoderLinked = 0;
    if (!Form1)
        return;
    if (on) {
        ShowProgrammerText(QString());
    } else {
        // The timer stops and the switch-on button comes back; a station that was running is
        // shown off as a whole, so nothing claims it still runs on a closed port.
        Form1->ShowStationLost();
        ShowProgrammerText(QStringLiteral("для оперций с декодерами необходимо открыть COM порт"));
    }
    Form1->Station_Panel->setEnabled(on);
    Form1->All_CVs_Read_Button->setEnabled(on);
    Form1->All_CVs_Write_Button->setEnabled(on);
    Form1->CV_Read_Button->setEnabled(on);
    Form1->CV_Write_Button->setEnabled(on);
    Form1->ConnectToDecoder_Button->setEnabled(on);
}

void PROG::ShowProgrammerText(const QString& text)
{
    if (Form1) {
        // The edit is narrower than the longest texts: show their beginning, and all of it
        // as the tooltip.
        Form1->Programmer_Edit->setText(text);
        Form1->Programmer_Edit->setCursorPosition(0);
        Form1->Programmer_Edit->setToolTip(text);
        Form1->Programmer_Edit->repaint();
    }
}

void PROG::ShowBaud(const QString& text)
{
    if (Form1)
        Form1->COMPort_BR_Label->setText(text);
}

void PROG::EnableDecoderControls(bool on)
{
    // The programming page's upload controls follow the decoder link; filled in with that page.
    (void)on;
}
