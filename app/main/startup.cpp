#include "app/main/startup.h"

#include "app/config.h"
#include "app/ui/about.h"
#include "app/ui/main_form.h"
#include "app/ui/my_dialog.h"
#include "app/ui/options.h"
#include "decoders/ui/all_decoders_form.h"
#include "decoders/ui/create_cvs_help_form.h"
#include "decoders/ui/create_decoder_form.h"
#include "decoders/ui/ptv2_form.h"
#include "decoders/ui/ptv_form.h"
#include "decoders/ui/qrm_form.h"
#include "platform/ui/dialogs.h"
#include "session/session.h"
#include "sound/ui/pcmfile_params_form.h"
#include "sound/ui/sound_table_form.h"
#include "sound/ui/sound_type_form.h"

void createWindows(Session& session)
{
    Form1 = new TForm1(session);
    Form1->FormCreate();
    Form1->show();
    // Said once, before the options dialog can show the settings in use.
    const T_Config& config = session.AppConfig();
    if (!config.ReadFailure.isEmpty())
        platform::dialogs::messageBox(QStringLiteral("Настройки не прочитаны из ") + config.Path()
                                          + QStringLiteral(": ") + config.ReadFailure
                                          + QStringLiteral(". Используются настройки по умолчанию."),
                                      QStringLiteral("Ошибка"));
    Options = new TOptions(session);
    Options->FormCreate();
    // The QRM and PTV forms say at once when their template folder is missing, and the PTV2
    // window is there from the start (a linked PTV2 or WZN Micro opens it); every other window
    // is made when it is first opened.
    Form_QRM = new TForm_QRM(session);
    Form_PTV = new TForm_PTV(session);
    Form_PTV2 = new TForm_PTV2(session);
}

namespace {
template <class T>
void destroy(T*& window)
{
    delete window;
    window = nullptr;
}
} // namespace

void destroyWindows()
{
    destroy(Form_CreateCVsHelp);
    destroy(Form_PTV2);
    destroy(Form_PCMFILE_params);
    destroy(Form_About);
    destroy(Form_PTV);
    destroy(Form_AllDecoders);
    destroy(Form_CreateDecoder);
    destroy(Form_QRM);
    destroy(MyDialog);
    destroy(SoundType_Form);
    destroy(SoundTable_Form);
    destroy(Options);
    destroy(Form1);
}
