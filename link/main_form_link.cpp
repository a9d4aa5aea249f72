// The main window's link handlers (connect, link test, service-mode test, debug panel,
// firmware and sound upload) and their wiring. The link subsystem's later work fills the
// bodies in.
#include "app/main_form.h"

#include <QPushButton>

#include "link/prog.h"
#include "link/prog_form.h"

// Wires the main window's link side: first each link button to its click handler, then the link's
// view to this window, so that what the link shows lands on this window's controls.
void TForm1::connectLinkHandlers()
{
    // Each pair ties one button to the TForm1 member its click runs; a new link button needs its
    // own pair here, or its click does nothing.
    connectButtons({
        {ConnectToDecoder_Button, &TForm1::ConnectToDecoder_ButtonClick},
        {Test_Button, &TForm1::Test_ButtonClick},
        {StopTest_Button, &TForm1::StopTest_ButtonClick},
        {SM_test_Button, &TForm1::SM_test_ButtonClick},
        {Read_1b_Button, &TForm1::Read_1b_ButtonClick},
        {Write_1B_Button, &TForm1::Write_1B_ButtonClick},
        {WriteBlock_Button, &TForm1::WriteBlock_ButtonClick},
        {EraseButton, &TForm1::EraseButtonClick},
        {EraseAll_Button, &TForm1::EraseAll_ButtonClick},
        {Read_MC_Button, &TForm1::Read_MC_ButtonClick},
        {MC_LoadData_Button1, &TForm1::MC_LoadData_Button1Click},
        {Prog_RAM_Button, &TForm1::Prog_RAM_ButtonClick},
        {Erase_Loader_Button, &TForm1::Erase_Loader_ButtonClick},
        {WriteDnHeader_Button, &TForm1::WriteDnHeader_ButtonClick},
        {OpenBIM_Button, &TForm1::OpenBIM_ButtonClick},
        {UpdateDecoderSoft_Button, &TForm1::UpdateDecoderSoft_ButtonClick},
        {OpenBIMorBIL_Button, &TForm1::OpenBIMorBIL_ButtonClick},
        {Prog_BIM_Button, &TForm1::Prog_BIM_ButtonClick},
        {ProgrammSND_Button, &TForm1::ProgrammSND_ButtonClick},
    });
    // The link reaches this window only through this LinkView, whose adapter maps each LinkField
    // to its controls; a test installs a recording view in its place.
    PROG::View = &MainWindowLinkView();
}

// Each handler takes the sender as a QObject* and, with an empty body, leaves the window and the
// link as they are.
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
// Both arguments are cast to void and never read, so every buffer and size gives -2.
int TForm1::CheckFirmwareTitle(const uint8_t* buffer, int size) { (void)buffer; (void)size; return -2; }  // stub
