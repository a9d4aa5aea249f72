// The main window's buttons that open the QRM and PTV forms: the form made when it is gone,
// then shown without being modal; a second press shows the same form.
#include <gtest/gtest.h>

#include "app/main_form.h"
#include "decoders/ptv_form.h"
#include "decoders/qrm_form.h"
#include "support/main_window_fixture.h"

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
}

} // namespace
