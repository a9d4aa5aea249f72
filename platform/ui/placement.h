#pragma once
// Where a tool window opens: beside the part of its owner window that the user works with,
// so that it hides nothing there, and always within the screen.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

// The top-left corner for a window whose frame is frameSize. area is the owner's working part
// and owner the owner window's frame, screen the screen's available part (all in screen
// coordinates). The places tried, in order: right of the owner, left of it (both level with
// the area's top), above the area, below it (both flush with the owner's right edge). The
// first that lies within the screen is taken; when none does, the one that, moved into the
// screen, covers the least of the area.
// keepFree is a part of the owner the window must leave uncovered whenever the screen allows
// (the owner's page buttons and tabs, which the user goes on to): a place that covers it is not
// taken, and a place moved into the screen onto it goes on below it.
QPoint placeBeside(QSize frameSize, const QRect& area, const QRect& owner, const QRect& screen,
                   const QRect& keepFree = QRect());

} // namespace platform
