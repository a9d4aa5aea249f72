#include "decoders/all_decoders_form.h"

TForm_AllDecoders* Form_AllDecoders = nullptr;

TForm_AllDecoders::TForm_AllDecoders(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
}
