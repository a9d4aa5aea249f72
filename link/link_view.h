#pragma once
// LinkView: what the link shows, said without the window that shows it.
//
// The link names a field of the main window's link side and what happens to it (a text, enabled
// or not, a progress position, painted at once) and tells of the station losing its port; the
// main window's adapter (link/prog_form.cpp) maps each field to its controls, and a test installs
// a recording view instead (PROG::View). Message boxes are not shown here: they go through
// platform/dialogs like every other box.
//
// The few things the link needs from the window's other subsystems also pass here, so that the
// link never reaches a window or its globals: the station stop before the programming track is
// used, the open project's decoder generation and CV count, the endless-search check box, and
// the PTV2 form a controller decoder opens.
//
// A new field the link shows: one entry in LinkField, one case in the adapter's controlsOf().
#include <QString>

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

    // The link test's counters.
    TestOk,           // TestOk_Edit: good answers
    TestNotOk,        // TestNOOk_Edit: wrong answers
    TestNoRx,         // Test_NoRx_Edit: no answer
};

class LinkView {
public:
    virtual ~LinkView() = default;

    virtual void setText(LinkField field, const QString& text) = 0;
    // Adds text to the end of the field's text (the handshake's progress dots).
    virtual void appendText(LinkField field, const QString& text) = 0;
    virtual void setEnabled(LinkField field, bool on) = 0;
    // A progress bar's position, 0..its maximum.
    virtual void setProgress(LinkField field, int position) = 0;
    // Paints the field now: while the link waits on the line the window gets no other chance.
    virtual void repaint(LinkField field) = 0;
    // The port went away: a running station is shown off, without a word on the dead line.
    virtual void stationLost() = 0;
    // Switches the test station off before the programming track or the decoder link is used.
    // The station's stop ends with the link reset (PROG::ResetLink), so the programmer is back
    // in its command mode at 19200 baud afterwards.
    virtual void stopStation() = 0;

    // The decoder generation of the open project (1, 2), 0 when none is open.
    virtual int projectGeneration() = 0;
    // The connected sound decoder keeps count CVs (200..1024): the project's CV set and its
    // grid take that count.
    virtual void takeDecoderCvCount(int count) = 0;
    // True while "Бесконечный поиск полярности" is ticked; asked on every poll, so unticking
    // it ends an endless search.
    virtual bool endlessPolaritySearch() = 0;
    // A PTV2 or WZN Micro decoder was linked: its form opens with empty statuses.
    virtual void showPtv2Form() = 0;
};
