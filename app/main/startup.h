#pragma once
class Session;

// The program's windows, reached through their globals (Form1, Options, SoundTable_Form, ...).

// Creates the windows the start needs, in order: the main window, on screen before the options
// dialog is made (which shows itself modally at once when no port is open, before the rest
// exist), then the QRM, PTV and PTV2 forms. The others are made when first opened
// (app/ui/opened_window.h).
void createWindows(Session& session);
// Deletes every window made so far, in the reverse of the start's order, and clears their
// globals (tests; the program keeps its windows to the end).
void destroyWindows();
