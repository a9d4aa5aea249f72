#pragma once
// Tool buttons as assistive technology sees them. Qt's own description of a tool button
// leaves out the menu of an instant-popup button (and its "show menu" does nothing), and it
// toggles a checkable button without clicking it, so the button's handler never runs. The
// description installed here gives such buttons the same effect as a mouse click:
// - a button with a menu has the menu as its child; "press" and "show menu" open it;
// - a checkable button's "press" and "toggle" click it;
// - any other tool button is pressed by a click, as Qt does it.

class QLabel;
class QWidget;

namespace platform {

// Installs the description for every tool button made from now on; safe to call again.
void installToolButtonAccessibility();

// Names widget for assistive technology by the row and the column it stands in ("<row>,
// <column>"), in a grid whose labels each stand beside a whole row or over a whole column: a
// label names one widget only, its buddy.
void nameByRowAndColumn(QWidget* widget, const QLabel* row, const QLabel* column);

} // namespace platform
