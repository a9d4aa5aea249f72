// A tool window beside its owner's working area, within the screen.
#include <gtest/gtest.h>

#include "platform/ui/placement.h"

namespace {

using platform::placeBeside;

// The main window at the top left, its scheme area in its lower part.
const QRect kOwner(0, 0, 1012, 746);
const QRect kArea(0, 366, 1012, 380);

TEST(Placement, FirstPlaceThatFitsTheScreen)
{
    // A 580 x 470 editor.
    const QSize editor(580, 470);
    struct Case {
        const char* what;
        QRect owner, screen;
        QPoint expected;
    };
    const Case cases[] = {
        {"wide screen: right of the window", kOwner, {0, 0, 1920, 1080}, {1012, 366}},
        {"room on the left only", kOwner.translated(600, 0), {0, 0, 1612, 1080}, {20, 366}},
        {"tall screen, window low: above the area", kOwner.translated(0, 500), {0, 0, 1012, 1300}, {432, 396}},
        {"tall screen, window high: below the area", kOwner, {0, 0, 1012, 1300}, {432, 746}},
    };
    for (const Case& c : cases) {
        const QRect a = kArea.translated(c.owner.topLeft());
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
    const QPoint p = placeBeside({580, 470}, kArea, kOwner, screen);
    const QRect placed(p, QSize(580, 470));
    EXPECT_TRUE(screen.contains(placed));
    EXPECT_EQ(p, QPoint(432, 0)) << "above the area, pushed down to the screen's top";

    // A window larger than the screen still starts on it.
    const QPoint big = placeBeside({2000, 1200}, kArea, kOwner, screen);
    EXPECT_EQ(big, QPoint(0, 0));
}

// A 1366 x 768 screen has no room beside the main window: the editor then leaves the window's
// page buttons and tab row free and covers as little of the scheme as it can.
TEST(Placement, NoRoomLeavesThePartToKeepFreeUncovered)
{
    const QRect pagesChoice(0, 0, 1012, 82);   // title bar, page buttons, tab row
    const QSize editor(580, 472);
    struct Case {
        const char* what;
        QRect owner, screen;
        QPoint expected;
    };
    const Case cases[] = {
        {"1366 x 768: right of the window, moved into the screen", kOwner, {0, 0, 1366, 768}, {786, 296}},
        {"1366 x 738 beside a panel", kOwner, {0, 0, 1366, 738}, {786, 266}},
        {"window moved right: left of it, moved into the screen", kOwner.translated(354, 0), {0, 0, 1366, 768},
         {0, 296}},
        // Covering the least of the scheme would be above it, at the screen's top: on the page
        // buttons. Below them instead.
        {"1012 wide: below the page buttons", kOwner, {0, 0, 1012, 768}, {432, 82}},
    };
    for (const Case& c : cases) {
        const QPoint shift = c.owner.topLeft();
        const QPoint p = placeBeside(editor, kArea.translated(shift), c.owner, c.screen, pagesChoice.translated(shift));
        const QRect placed(p, editor);
        EXPECT_EQ(p, c.expected) << c.what;
        EXPECT_TRUE(c.screen.contains(placed)) << c.what;
        EXPECT_FALSE(placed.intersects(pagesChoice.translated(shift))) << c.what;
    }

    // A screen too low to leave the strip free: the least of the scheme covered, as without it.
    const QRect low(0, 0, 1012, 500);
    EXPECT_EQ(placeBeside(editor, kArea, kOwner, low, pagesChoice), placeBeside(editor, kArea, kOwner, low));
    // Where a place beside fits, the strip changes nothing.
    EXPECT_EQ(placeBeside(editor, kArea, kOwner, {0, 0, 1920, 1080}, pagesChoice), QPoint(1012, 366));
}

} // namespace
