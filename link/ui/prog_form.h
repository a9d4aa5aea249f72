#pragma once
// The main window as the link's view (link/link_view.h), and the link settings read from it.
class LinkView;
struct LinkSettings;

// The adapter that shows the link on the main window (Form1); it shows nothing while there is
// none. One for the whole program: the main window installs it as PROG::View.
LinkView& MainWindowLinkView();

// The rate chosen in the programming page's "SCI Mode baudrate" group and the station's
// time-out word of the settings: what every decoder link is set up with
// (Prog->ConnectAtChosenBaud(ChosenLinkSettings())).
LinkSettings ChosenLinkSettings();
