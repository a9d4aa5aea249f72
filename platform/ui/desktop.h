#pragma once
// What the program takes from the desktop, set up once for the application object: the font
// its windows are laid out for, Qt's own texts in Russian, and buttons and check boxes that
// assistive technology can work as a mouse does.
#include <QFont>

class QApplication;

namespace platform {

// The windows are laid out in pixels, so their font is given in pixels too: 12 px DejaVu Sans
// (the desktop's sans-serif family at the same size when DejaVu Sans is not installed),
// whatever font size and resolution the desktop has chosen.
QFont programFont();

// Loads Qt's Russian translation of its own texts (the buttons and labels of the standard
// dialogs). False when it is not installed: Qt then speaks English.
bool loadQtTranslation(QApplication& app);

// Font, translation and accessibility; run by platform::Application.
void setUpDesktop(QApplication& app);

} // namespace platform
