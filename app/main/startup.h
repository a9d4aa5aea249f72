#pragma once
class Session;

// The program's windows, made once at start-up in their fixed order and reached through their
// globals (Form1, Options, SoundTable_Form, ...).

// Creates the thirteen windows in order. The main window is on screen before the options
// dialog is made, and the options dialog shows itself modally at once when no port is open,
// before the remaining windows exist.
void createWindows(Session& session);
// Deletes them again in reverse order and clears their globals (tests; the program keeps its
// windows to the end).
void destroyWindows();
