// The main window's buttons that open the decoder forms. The decoder-forms work fills them in.
#include "app/main_form.h"
#include "decoders/all_decoders_form.h"

void TForm1::QRM_ButtonClick(QObject*) {}          // stub
void TForm1::PTV_ButtonClick(QObject*) {}          // stub
void TForm1::PTV2_ButtonClick(QObject*) {}         // stub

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
