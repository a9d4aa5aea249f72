// A tool window beside its owner's working area, within the screen.
#include <gtest/gtest.h>

#include "platform/ui/placement.h"

namespace {

using platform::placeBeside;

TEST(Placement, FirstPlaceThatFitsTheScreen)
{
    // The main window at the top left, its scheme area in its lower part; a 580 x 470 editor.
    const QRect owner(0, 0, 1012, 746);
    const QRect area(0, 366, 1012, 380);
    const QSize editor(580, 470);
    struct Case {
        const char* what;
        QRect owner, screen;
        QPoint expected;
    };
    const Case cases[] = {
        {"wide screen: right of the window", owner, {0, 0, 1920, 1080}, {1012, 366}},
        {"room on the left only", owner.translated(600, 0), {0, 0, 1612, 1080}, {20, 366}},
        {"tall screen, window low: above the area", owner.translated(0, 500), {0, 0, 1012, 1300}, {432, 396}},
        {"tall screen, window high: below the area", owner, {0, 0, 1012, 1300}, {432, 746}},
    };
    for (const Case& c : cases) {
        const QRect a = area.translated(c.owner.topLeft());
        const QPoint p = placeBeside(editor, a, c.owner, c.screen);
        EXPECT_EQ(p, c.expected) << c.what;
        EXPECT_TRUE(c.screen.contains(QRect(p, editor))) << c.what;
        EXPECT_FALSE(QRect(p, editor).intersects(a)) << c.what;
    }
}

TEST(Placement, NoRoomAnywhereCoversTheLeastOfTheArea)
{
    // 1280 x 1024: right of the window leaves 268 pixels, above and below not enough either.
    const QRect screen(0, 0, 1280, 1024);
    const QRect owner(0, 0, 1012, 746);
    const QRect area(0, 366, 1012, 380);
    const QPoint p = placeBeside({580, 470}, area, owner, screen);
    const QRect placed(p, QSize(580, 470));
    EXPECT_TRUE(screen.contains(placed));
    EXPECT_EQ(p, QPoint(432, 0)) << "above the area, pushed down to the screen's top";

    // A window larger than the screen still starts on it.
    const QPoint big = placeBeside({2000, 1200}, area, owner, screen);
    EXPECT_EQ(big, QPoint(0, 0));
}

} // namespace
