// The main window's buttons that open the decoder forms.
#include "app/main_form.h"
#include "decoders/ptv_form.h"
#include "decoders/qrm_form.h"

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

void TForm1::QRM_ButtonClick(QObject*) { showDecoderForm(Form_QRM); }
void TForm1::PTV_ButtonClick(QObject*) { showDecoderForm(Form_PTV); }
void TForm1::PTV2_ButtonClick(QObject*) {}         // stub
void TForm1::AllDecoders_ButtonClick(QObject*) {}  // stub
