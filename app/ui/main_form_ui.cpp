// The main window's components, built from its layout files: the frame, then each page's
// layout into its page widget. This is generated code of several hundred widgets in one
// function, kept in a file of its own so that the sanitizer build can compile it unoptimised
// (optimising it under AddressSanitizer takes minutes and gains nothing).
#include "app/ui/main_form.h"

void TForm1::setupForms()
{
    Ui::TForm1::setupUi(this);
    Ui::MainSoundPage::setupUi(Sound_Page);
    Ui::MainDecoderPage::setupUi(Decoder_Page);
    Ui::MainDecoder2Page::setupUi(Decoder2_Page);
    Ui::MainStationPage::setupUi(Station_Page);
    Ui::MainProgrammingPage::setupUi(Programming_Page);
}
