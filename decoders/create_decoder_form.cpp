#include "decoders/create_decoder_form.h"

TForm_CreateDecoder* Form_CreateDecoder = nullptr;

TForm_CreateDecoder::TForm_CreateDecoder(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
}
