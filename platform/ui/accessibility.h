#pragma once
// Tool buttons as assistive technology sees them. Qt's own description of a tool button
// leaves out the menu of an instant-popup button (and its "show menu" does nothing), and it
// toggles a checkable button without clicking it, so the button's handler never runs. The
// description installed here gives such buttons the same effect as a mouse click:
// - a button with a menu has the menu as its child; "press" and "show menu" open it;
// - a checkable button's "press" and "toggle" click it;
// - any other tool button is pressed by a click, as Qt does it.

namespace platform {

// Installs the description for every tool button made from now on; safe to call again.
void installToolButtonAccessibility();

} // namespace platform
