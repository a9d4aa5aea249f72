#pragma once
// The window layer's side of the link: its signals on controls, its boxes in the program's
// dialogs, and the link settings the programming page's controls choose.
#include <functional>
#include <vector>

#include "link/programmer.h"

class PROG;
class QLabel;
class QObject;
class QWidget;
class TForm1;
enum class LinkField;

// The controls that show a field; none for a field shown elsewhere.
using LinkFieldControls = std::function<std::vector<QWidget*>(LinkField field)>;

// Shows what the link says of its fields on the controls given, for as long as context lives:
// texts (an edit shows the beginning of a long text and all of it as its tooltip; a group box
// shows it as its title), enabled states, progress bars, and paints at once when asked.
void ShowLinkFields(PROG& link, QObject* context, const LinkFieldControls& controls);

// The link's boxes and its questions (Да / Нет, a warning box) in the program's dialogs, in the
// order it raises them, for as long as context lives.
void ShowLinkMessages(PROG& link, QObject* context);

// The main window as the link's window, for as long as form lives: every field on its controls,
// the boxes, the hourglass, the station's stop and loss on its station page, the decoder's CV
// count in its project grid, a linked PTV2 opening its window; and the programming page's rate
// choice and endless-search box given to the link as they change.
void ConnectLinkToWindow(PROG& link, TForm1& form);

// A list operation's status shown on label (null: nowhere).
Programmer::ListStatus LabelStatus(QLabel* label);
