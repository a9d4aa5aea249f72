#pragma once
// LinkField: what the link shows, said without the window that shows it.
//
// The link names a field of the main window's link side (a text, enabled or not, a progress
// position, painted at once) in its signals (link/prog.h); the main window's adapter
// (link/ui/prog_form.cpp) maps each field to its controls, the PTV2 window shows its own line,
// and a test connects a recorder instead.
//
// A new field the link shows: one entry here, one case in the adapter's controlsOf().
enum class LinkField {
    ProgrammerText,   // Programmer_Edit: the programmer's identity, or why there is none
    Baud,             // COMPort_BR_Label: the rate the line runs at
    PortControls,     // the controls that need an open port (station, CV transfer, decoder link)
    DecoderControls,  // the programming page's upload controls, which need a linked decoder
    SoundUpload,      // OnlyHeaders, ProgrammSND_Button
    FirmwareUpload,   // UpdateDecoderSoft_Button, OpenBIM_Button
    StationSwitch,    // OpModeGo_Button, the station's switch-on button
    Window,           // the main window as a whole (painted while the link waits)

    // The connected decoder.
    UpInfo,           // Up_Info_Edit: the link's progress, then the firmware's identity
    Ptv2UpInfo,       // the PTV2 form's Up_Info_Label: the progress of the link that form sets up
    DnInfo,           // Dn_Info_Edit: the resident code's identity
    DnName,           // DnName_Label and DnName_Edit
    DnAssemblyEdit,   // DnAssembly_Edit: the decoder's assembly number
    DnAssembly,       // DnAssembly_Label: the decoder's and the firmware's assembly numbers
    DnDate,           // DnDate_Label
    DnLType,          // DnLType_Label: loader type
    DnLAdde,          // DnLAdde_Label: loader area
    DnLayOut,         // DnLayOut_Label
    DnInts,           // DnInts_Label: the firmware's number range
    LoadedProject,    // LoadedProject_Label: the sound project in the decoder
    Status,           // Status_Label
    LoadMCRez,        // LoadMCRez_Label

    // The firmware upload.
    LoaderGroup,      // MCLoad_GroupBox's title: the loader in use
    LoaderProgress,   // MC1_ProgressBar: the loader's records
    CodeProgress,     // MC2_ProgressBar: the firmware's records

    // The link test's counters.
    TestOk,           // TestOk_Edit: good answers
    TestNotOk,        // TestNOOk_Edit: wrong answers
    TestNoRx,         // Test_NoRx_Edit: no answer

    // The sound upload's progress.
    Prog1,            // Prog1_ProgressBar: the CV set and the sector erase
    Prog2,            // Prog2_ProgressBar: the sound flash written
    Bytes,            // Bytes_Label: the bytes to write
    Loaded,           // Loaded_Label: the bytes written so far
};
