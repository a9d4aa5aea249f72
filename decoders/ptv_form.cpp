#include "decoders/ptv_form.h"

TForm_PTV* Form_PTV = nullptr;

TForm_PTV::TForm_PTV(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
}
