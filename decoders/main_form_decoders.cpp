// The main window's buttons that open the decoder forms. The decoder-forms work fills them in.
#include "app/main_form.h"
#include "decoders/all_decoders_form.h"

#include "decoders/ptv2_form.h"

void TForm1::QRM_ButtonClick(QObject*) {}          // stub
void TForm1::PTV_ButtonClick(QObject*) {}          // stub

// Also what the decoder link does after it has connected a PTV2 or WZN Micro decoder (no
// sender): the window then starts with empty read and write statuses.
void TForm1::PTV2_ButtonClick(QObject* Sender)
{
    if (!Form_PTV2)
        Form_PTV2 = new TForm_PTV2;
    if (!Sender) {
        Form_PTV2->WriteStatus_Label->clear();
        Form_PTV2->ReadStatus_Label->clear();
    }
    Form_PTV2->show();
    Form_PTV2->raise();
    Form_PTV2->activateWindow();
}

// "Другие декодеры": the generic decoder form, made on first use when start-up did not, shown
// beside the main window.
void TForm1::AllDecoders_ButtonClick(QObject*)
{
    if (!Form_AllDecoders)
        Form_AllDecoders = new TForm_AllDecoders;
    Form_AllDecoders->show();
    Form_AllDecoders->raise();
    Form_AllDecoders->activateWindow();
}
