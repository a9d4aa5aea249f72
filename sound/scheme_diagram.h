#pragma once
// The geometry of the scheme diagram: where an arrow from one table's panel to another's starts,
// where it ends and in which colour it is drawn. Kept apart from the window so that it can be
// checked without one.
#include <cstdint>

namespace scheme {

// An arrow's colour as the canvas takes it: 0x00BBGGRR.
using ArrowColor = std::uint32_t;
inline constexpr ArrowColor kBlack = 0x000000;
inline constexpr ArrowColor kRed = 0x0000FF;
inline constexpr ArrowColor kGreen = 0x008000;
inline constexpr ArrowColor kPurple = 0x800080;
inline constexpr ArrowColor kBlue = 0xFF0000;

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
    ArrowColor color = kBlack;
};

inline int AbsDiff(int a, int b) { return a > b ? a - b : b - a; }

// The corner of target nearest to (x, y): top-left, top-right, bottom-right, bottom-left are
// tried in this order, distances truncated to whole pixels, and a later corner wins only
// when it is strictly nearer.
Point nearestCorner(int x, int y, const Box& target);

// The arrow of one link from source to target.
Arrow arrowFor(Link link, const Box& source, const Box& target);

// The arrow colour of a link (0x00BBGGRR).
ArrowColor linkColor(Link link);

} // namespace scheme
