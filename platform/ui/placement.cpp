#include "platform/ui/placement.h"

#include <algorithm>
#include <limits>

namespace platform {

namespace {

// The rectangle moved (not resized) so that as much of it as possible lies within screen.
QRect intoScreen(QRect r, const QRect& screen)
{
    r.moveLeft(std::max(screen.left(), std::min(r.left(), screen.right() - r.width() + 1)));
    r.moveTop(std::max(screen.top(), std::min(r.top(), screen.bottom() - r.height() + 1)));
    return r;
}

qint64 coveredArea(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

} // namespace

QPoint placeBeside(QSize frameSize, const QRect& area, const QRect& owner, const QRect& screen, const QRect& keepFree)
{
    const int w = frameSize.width();
    const int h = frameSize.height();
    const QRect places[] = {
        {owner.right() + 1, area.top(), w, h},
        {owner.left() - w, area.top(), w, h},
        {owner.right() + 1 - w, area.top() - h, w, h},
        {owner.right() + 1 - w, area.bottom() + 1, w, h},
    };
    const auto leavesFree = [&keepFree](const QRect& r) { return keepFree.isEmpty() || !r.intersects(keepFree); };
    for (const QRect& p : places)
        if (screen.contains(p) && leavesFree(p))
            return p.topLeft();
    // None fits: each moved into the screen (and down below what must stay free), judged first
    // by leaving that free within the screen, then by how little of the area it covers.
    QRect best;
    bool bestKeeps = false;
    qint64 bestCover = std::numeric_limits<qint64>::max();
    for (const QRect& p : places) {
        QRect moved = intoScreen(p, screen);
        if (!leavesFree(moved))
            moved.moveTop(keepFree.bottom() + 1);
        const bool keeps = screen.contains(moved);
        if (!keeps)
            moved = intoScreen(p, screen);
        const qint64 cover = coveredArea(moved, area);
        if ((keeps && !bestKeeps) || (keeps == bestKeeps && cover < bestCover)) {
            bestKeeps = keeps;
            bestCover = cover;
            best = moved;
        }
    }
    return best.topLeft();
}

} // namespace platform
