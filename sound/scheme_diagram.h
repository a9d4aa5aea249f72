#pragma once
// The geometry of the scheme diagram: where an arrow from one table's panel to another's starts,
// where it ends and in which colour it is drawn. Kept apart from the window so that it can be
// checked without one.
#include <cstdint>

#include "platform/ui/widgets/vcl.h"

namespace scheme {

// A panel's rectangle relative to the paint box it is drawn on.
struct Box {
    int left = 0, top = 0, width = 0, height = 0;
};

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// The five links of a table, in the order the diagram takes them.
enum class Link { SMax, SMin, Acc, Dec, Next };

struct Arrow {
    Point start;
    Point end;
    TColor color = clBlack;
};

inline int AbsDiff(int a, int b) { return a > b ? a - b : b - a; }

// The corner of target nearest to (x, y): top-left, top-right, bottom-right, bottom-left are
// tried in this order, distances truncated to whole pixels, and a later corner wins only
// when it is strictly nearer.
Point nearestCorner(int x, int y, const Box& target);

// The arrow of one link from source to target.
Arrow arrowFor(Link link, const Box& source, const Box& target);

// The arrow colour of a link (0x00BBGGRR).
TColor linkColor(Link link);

} // namespace scheme
