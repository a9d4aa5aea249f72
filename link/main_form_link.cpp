// The main window's link handlers (connect, link test, service-mode test, debug panel,
// firmware and sound upload). The link subsystem's later work fills the bodies in.
#include "app/main_form.h"

void TForm1::ConnectToDecoder_ButtonClick(QObject*) {}   // stub
void TForm1::Test_ButtonClick(QObject*) {}               // stub
void TForm1::StopTest_ButtonClick(QObject*) {}           // stub
void TForm1::SM_test_ButtonClick(QObject*) {}            // stub
void TForm1::Read_1b_ButtonClick(QObject*) {}            // stub
void TForm1::Write_1B_ButtonClick(QObject*) {}           // stub
void TForm1::WriteBlock_ButtonClick(QObject*) {}         // stub
void TForm1::EraseButtonClick(QObject*) {}               // stub
void TForm1::EraseAll_ButtonClick(QObject*) {}           // stub
void TForm1::Read_MC_ButtonClick(QObject*) {}            // stub
void TForm1::MC_LoadData_Button1Click(QObject*) {}       // stub
void TForm1::Prog_RAM_ButtonClick(QObject*) {}           // stub
void TForm1::Erase_Loader_ButtonClick(QObject*) {}       // stub
void TForm1::WriteDnHeader_ButtonClick(QObject*) {}      // stub
void TForm1::OpenBIM_ButtonClick(QObject*) {}            // stub
void TForm1::UpdateDecoderSoft_ButtonClick(QObject*) {}  // stub
void TForm1::OpenBIMorBIL_ButtonClick(QObject*) {}       // stub
void TForm1::Prog_BIM_ButtonClick(QObject*) {}           // stub
void TForm1::ProgrammSND_ButtonClick(QObject*) {}        // stub
int TForm1::CheckFirmwareTitle(const uint8_t* buffer, int size) { (void)buffer; (void)size; return -2; }  // stub
