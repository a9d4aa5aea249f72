#include "decoders/qrm_form.h"

TForm_QRM* Form_QRM = nullptr;

TForm_QRM::TForm_QRM(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
}
