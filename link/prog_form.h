#pragma once
// The main window as the link's view (link/link_view.h).
class LinkView;

// The adapter that shows the link on the main window (Form1); it shows nothing while there is
// none. One for the whole program: the main window installs it as PROG::View.
LinkView& MainWindowLinkView();
