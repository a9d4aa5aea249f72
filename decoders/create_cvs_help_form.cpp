#include "decoders/create_cvs_help_form.h"

TForm_CreateCVsHelp* Form_CreateCVsHelp = nullptr;

TForm_CreateCVsHelp::TForm_CreateCVsHelp(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
}
