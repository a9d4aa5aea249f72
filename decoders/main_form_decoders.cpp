// The main window's buttons that open the decoder forms. The decoder-forms work fills them in.
#include "app/main_form.h"

void TForm1::QRM_ButtonClick(QObject*) {}          // stub
void TForm1::PTV_ButtonClick(QObject*) {}          // stub
void TForm1::PTV2_ButtonClick(QObject*) {}         // stub
void TForm1::AllDecoders_ButtonClick(QObject*) {}  // stub
