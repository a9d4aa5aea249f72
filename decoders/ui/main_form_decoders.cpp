// The main window's buttons that open the decoder forms.
#include "app/ui/main_form.h"

#include <QPushButton>

#include "decoders/ui/all_decoders_form.h"
#include "decoders/ui/ptv2_form.h"
#include "decoders/ui/ptv_form.h"
#include "decoders/ui/qrm_form.h"

namespace {

// The forms are made at start-up; one that is gone is made again. Shown without being modal.
template <class Form>
void showDecoderForm(Form*& form)
{
    if (!form)
        form = new Form;
    form->show();
    form->raise();
    form->activateWindow();
}

} // namespace

void TForm1::connectDecoderHandlers()
{
    connectButtons({
        {QRM_Button, &TForm1::QRM_ButtonClick},
        {PTV_Button, &TForm1::PTV_ButtonClick},
        {PTV2_Button, &TForm1::PTV2_ButtonClick},
        {AllDecoders_Button, &TForm1::AllDecoders_ButtonClick},
    });
}

void TForm1::QRM_ButtonClick(QObject*) { showDecoderForm(Form_QRM); }
void TForm1::PTV_ButtonClick(QObject*) { showDecoderForm(Form_PTV); }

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
    showDecoderForm(Form_PTV2);
}

// "Другие декодеры": the generic decoder form.
void TForm1::AllDecoders_ButtonClick(QObject*) { showDecoderForm(Form_AllDecoders); }
