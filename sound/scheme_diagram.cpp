/*
 * Works out the arrow a scheme diagram draws for each link from a source box to its target. Each
 * link kind has a colour and starts at a fixed corner of the source, and the arrow ends at the
 * target corner nearest that start.
 */
#include "sound/scheme_diagram.h"

#include <cmath>

namespace scheme {

Point nearestCorner(int x, int y, const Box& t)
{
    const Point corners[4] = {
        {t.left, t.top},
        {t.left + t.width, t.top},
        {t.left + t.width, t.top + t.height},
        {t.left, t.top + t.height},
    };
    Point best = corners[0];
    long long bestDistance = -1;
    for (const Point& c : corners) {
        const double dx = AbsDiff(x, c.x);
        const double dy = AbsDiff(y, c.y);
        // Distances are truncated to whole numbers. A tie keeps the earlier corner: top-left,
        // top-right, bottom-right, then bottom-left.
        const long long d = static_cast<long long>(std::sqrt(dx * dx + dy * dy));
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

ArrowColor linkColor(Link link)
{
    switch (link) {
    case Link::SMax: return kRed;
    case Link::SMin: return kGreen;
    case Link::Acc: return kPurple;
    case Link::Dec: return kBlue;
    case Link::Next: return kBlack;
    }
    return kBlack;
}

Arrow arrowFor(Link link, const Box& s, const Box& target)
{
    const Point topLeft{s.left, s.top};
    const Point topRight{s.left + s.width, s.top};
    const Point bottomRight{s.left + s.width, s.top + s.height};
    const Point bottomLeft{s.left, s.top + s.height};

    Arrow a;
    a.color = linkColor(link);
    switch (link) {
    case Link::SMax: a.start = topRight; break;
    case Link::SMin: a.start = bottomLeft; break;
    case Link::Acc: a.start = topLeft; break;
    case Link::Dec: a.start = bottomRight; break;
    // Starts at the bottom-left when the source's left edge is at or right of the target's, else
    // at the top-right.
    case Link::Next: a.start = s.left >= target.left ? bottomLeft : topRight; break;
    }
    a.end = nearestCorner(a.start.x, a.start.y, target);
    return a;
}

} // namespace scheme
