#pragma once
// In-process drag and drop as the original's class library does it: a control starts a drag
// from its mouse-down handler (BeginDrag with a movement threshold), and while the button is
// held every control under the mouse that has registered as a target is asked whether it
// accepts the source (DragOver) and, on release, receives it (DragDrop). Nothing leaves the
// process and no QDrag loop runs, so drags work between the program's top-level windows and
// in offscreen tests alike.
//
// Life of a drag:
//   beginDrag(source)          pending; the press position is the start
//   mouse moves > threshold    running: the source grabs the mouse, targets get DragOver
//   release over an accepting target: DragDrop; release elsewhere or Escape: cancelled
// The manager follows the mouse through an application event filter while a drag is pending
// or running; tests may drive it directly with moveTo / releaseAt / cancel.
#include <QPoint>
#include <QString>
#include <functional>

class QObject;
class QWidget;

// The class name the original's drop handlers test a source by: "TPanel" for Panel,
// "TStringGrid" for StringGrid, "TListBox", "TEdit", ... (the control map); the Qt class name
// for anything else. The component name is the object's objectName().
QString vclClassName(const QObject* source);

namespace DragManager {

// accept starts true, as the original's class library sets it before calling the handler.
using OverFn = std::function<void(QObject* source, int x, int y, bool& accept)>;
using DropFn = std::function<void(QObject* source, int x, int y)>;

// Makes target a drop target (replacing an earlier registration); x, y are relative to it.
// The registration ends with the widget. Handlers run guarded.
void setTarget(QWidget* target, OverFn over, DropFn drop);
void removeTarget(QWidget* target);
bool isTarget(const QWidget* w);

// Starts a drag from source at the current mouse position (QCursor::pos(), or pressPos when
// given in global coordinates). immediate: running at once; else after the mouse moved more
// than threshold pixels (in x or y) with the button held. Ignored while another drag is on.
void beginDrag(QWidget* source, bool immediate = false, int threshold = 1);
void beginDragAt(QWidget* source, QPoint globalPressPos, bool immediate = false,
                 int threshold = 1);

// A drag is pending or running.
bool dragging();
// The drag has passed its threshold.
bool running();
QWidget* source();

// The mouse moved to pos (global). Returns true when the manager consumed the move.
bool moveTo(QPoint globalPos);
// The button was released at pos (global): drops on an accepting target, else cancels.
// Returns true when a drop happened.
bool releaseAt(QPoint globalPos);
// Ends the drag without a drop (Escape, or the source went away).
void cancel();

// The registered target under pos (global), searched from the widget at pos up its parents;
// nullptr when none. The source itself is never its own target.
QWidget* targetAt(QPoint globalPos);

} // namespace DragManager
