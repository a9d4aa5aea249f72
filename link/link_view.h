#pragma once
// LinkView: what the link shows, said without the window that shows it.
//
// The link names a field of the main window's link side and what happens to it (a text, enabled
// or not, a progress position, painted at once) and tells of the station losing its port; the
// main window's adapter (link/prog_form.cpp) maps each field to its controls, and a test installs
// a recording view instead (PROG::View). Message boxes are not shown here: they go through
// platform/dialogs like every other box.
//
// A new field the link shows: one entry in LinkField, one case in the adapter's controlsOf().
#include <QString>

enum class LinkField {
    ProgrammerText,   // the programmer's identity, or why there is none
    Baud,             // the rate the line runs at
    PortControls,     // the controls that need an open port (station, CV transfer, decoder link)
    DecoderControls,  // the controls that need a linked decoder
};

class LinkView {
public:
    virtual ~LinkView() = default;

    virtual void setText(LinkField field, const QString& text) = 0;
    virtual void setEnabled(LinkField field, bool on) = 0;
    // A progress bar's position, 0..its maximum.
    virtual void setProgress(LinkField field, int position) = 0;
    // Paints the field now: while the link waits on the line the window gets no other chance.
    virtual void repaint(LinkField field) = 0;
    // The port went away: a running station is shown off, without a word on the dead line.
    virtual void stationLost() = 0;
};
