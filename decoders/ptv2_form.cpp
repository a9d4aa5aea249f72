#include "decoders/ptv2_form.h"

TForm_PTV2* Form_PTV2 = nullptr;

TForm_PTV2::TForm_PTV2(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
}
