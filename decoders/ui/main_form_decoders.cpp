// The main window's buttons that open the decoder forms, and what the main window shows of the
// PTV2 window's decoder link.
#include "app/ui/main_form.h"
#include "app/ui/opened_window.h"

#include <QLineEdit>
#include <QPushButton>

#include "decoders/ptv2_decoder.h"
#include "decoders/ui/all_decoders_form.h"
#include "decoders/ui/ptv2_form.h"
#include "decoders/ui/ptv_form.h"
#include "decoders/ui/qrm_form.h"
#include "session/session.h"

namespace {

// A form that is not there yet (or is gone) is made with the session; shown without being
// modal.
template <class Form>
void showDecoderForm(Form*& form, Session& session)
{
    OpenedWindow(form, session);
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

    // The PTV2 window's decoder link uses the programming track and the programmer, which
    // this window shows.
    T_PTV2_Decoder& ptv2 = session_.PTV2_Decoder();
    connect(&ptv2, &T_PTV2_Decoder::decoderIdentified, this, [this] { repaint(); });
    connect(&ptv2, &T_PTV2_Decoder::decoderLinkLost, this, [this](const QString& text) {
        OnlyHeaders->setEnabled(false);
        ProgrammSND_Button->setEnabled(false);
        Dn_Info_Edit->setText(text);
    });
}

void TForm1::QRM_ButtonClick(QObject*) { showDecoderForm(Form_QRM, session_); }
void TForm1::PTV_ButtonClick(QObject*) { showDecoderForm(Form_PTV, session_); }

// Also what the decoder link does after it has connected a PTV2 or WZN Micro decoder (no
// sender): the window then starts with empty read and write statuses.
void TForm1::PTV2_ButtonClick(QObject* Sender)
{
    if (!Form_PTV2)
        Form_PTV2 = new TForm_PTV2(session_);
    if (!Sender)
        Form_PTV2->ClearStatuses();
    showDecoderForm(Form_PTV2, session_);
}

// "Другие декодеры": the generic decoder form, made when it is first opened.
void TForm1::AllDecoders_ButtonClick(QObject*) { showDecoderForm(Form_AllDecoders, session_); }
