// The main window's buttons that open the QRM, PTV and generic decoder forms: the form made when
// it is not there yet or gone, then shown without being modal; a second press shows the same
// form. What the main window shows of the PTV2 window's decoder link. The CV forms' save
// dialogs.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "app/ui/main_form.h"
#include "decoders/ptv2_decoder.h"
#include "decoders/ui/all_decoders_form.h"
#include "decoders/ui/create_decoder_form.h"
#include "decoders/ui/ptv2_form.h"
#include "decoders/ui/ptv_form.h"
#include "decoders/ui/qrm_form.h"
#include "session/session.h"
#include "support/main_window_fixture.h"
#include "support/memory_programmer.h"

namespace {

class DecoderFormButtons : public testsupport::MainWindowTest {};

TEST_F(DecoderFormButtons, OpenTheirFormMakingItWhenGone)
{
    makeForm();
    const struct {
        QPushButton* button;
        QDialog* const* form;
    } buttons[] = {
        {Form1->QRM_Button, reinterpret_cast<QDialog* const*>(&Form_QRM)},
        {Form1->PTV_Button, reinterpret_cast<QDialog* const*>(&Form_PTV)},
        {Form1->AllDecoders_Button, reinterpret_cast<QDialog* const*>(&Form_AllDecoders)},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button->text().toStdString());
        ASSERT_EQ(*b.form, nullptr);
        b.button->click();
        QDialog* made = *b.form;
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->isVisible());
        EXPECT_FALSE(made->isModal());
        made->hide();
        b.button->click();
        EXPECT_EQ(*b.form, made);
        EXPECT_TRUE(made->isVisible());
    }
    delete Form_QRM;
    delete Form_PTV;
    delete Form_AllDecoders;
}

// The PTV2 window's decoder link takes the programming track and the programmer from this
// window: the station goes off first, a lost link disables the sound upload and says so.
TEST_F(DecoderFormButtons, TheMainWindowFollowsThePTV2DecoderLink)
{
    makeForm();
    testsupport::MemoryProgrammer decoder;
    T_PTV2_Decoder& side = session().PTV2_Decoder();
    Form1->StationOFF_Button->setEnabled(true);
    side.Connect(decoder, session().ChosenLinkSettings());
    EXPECT_FALSE(Form1->StationOFF_Button->isEnabled()) << "the station is off";

    Form1->OnlyHeaders->setEnabled(true);
    Form1->ProgrammSND_Button->setEnabled(true);
    side.ShowLinkLost(decoder);
    EXPECT_FALSE(Form1->OnlyHeaders->isEnabled());
    EXPECT_FALSE(Form1->ProgrammSND_Button->isEnabled());
    EXPECT_EQ(Form1->Dn_Info_Edit->text(), QStringLiteral("Нет связи с декодером"));
}

// The save dialogs that ask before replacing a file add the extension to a typed name before
// they look for the file, so "loco" beside loco.cvs gets the question too.
TEST_F(DecoderFormButtons, SaveDialogsThatAskBeforeOverwritingAddTheExtensionFirst)
{
    TForm_CreateDecoder editor(session());
    TForm_AllDecoders generic(session());
    TForm_QRM qrm(session());
    TForm_PTV ptv(session());
    TForm_PTV2 ptv2(session());
    const struct {
        const char* form;
        const platform::FileDialog& dialog;
    } dialogs[] = {
        {"description editor", editor.SaveDialog1}, {"generic form", generic.SaveDialog1}, {"QRM", qrm.SaveDialog1},
        {"PTV", ptv.SaveDialog1},                   {"PTV2", ptv2.SaveDialog1},
    };
    for (const auto& d : dialogs)
        EXPECT_EQ(d.dialog.DefaultExt, QStringLiteral("cvs")) << d.form;
}

} // namespace
