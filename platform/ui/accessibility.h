#pragma once
// Buttons and windows as assistive technology sees them.
//
// Qt's own description of a button does not always do what a click does. It leaves out the
// menu of an instant-popup tool button (and its "show menu" does nothing), and its "toggle" on
// a check box, a radio button or a checkable tool button flips the check mark without a click,
// so the handler on the button's click never runs: a form that stores a value when the box is
// clicked would show one thing and hold another. The description installed here gives these
// buttons the same effect as a mouse click:
// - a tool button with a menu has the menu as its child; "press" and "show menu" open it;
// - a check box, a radio button or a checkable tool button is clicked by "toggle" and
//   "press", once per request (its check mark set from code still clicks nothing);
// - any other tool button is pressed by a click, as Qt does it;
// - a button that only shows something (mouse clicks pass through it) offers nothing to do.
//
// A plain widget that is a window of its own (the main window) is described as a window,
// where Qt would describe it as an anonymous part of one.

class QLabel;
class QWidget;

namespace platform {

// Installs the descriptions for every such button and window made from now on; safe to call
// again.
void installAccessibility();

// Names widget for assistive technology by the row and the column it stands in ("<row>,
// <column>"), in a grid whose labels each stand beside a whole row or over a whole column: a
// label names one widget only, its buddy.
void nameByRowAndColumn(QWidget* widget, const QLabel* row, const QLabel* column);

} // namespace platform
