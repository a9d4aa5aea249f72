#pragma once
// The layout check of a window at its current size: it fits the smallest screen, nothing
// overlaps, every caption fits and nothing looks like what it is not.
//
//   auto* w = new TOptions;  w->show();
//   EXPECT_TRUE(testsupport::layoutFits(w));
//   EXPECT_TRUE(testsupport::layoutFits(Form1, {.mayOverlap = {{"PaintBox1", "*_Panel"}}}));
//
// It walks every widget that is visible in the window (every page of every tab widget in
// turn, restoring the current pages afterwards) and reports, one line each:
// - a window that with its frame is taller or wider than a 1366 x 768 screen;
// - two visible sibling widgets that overlap, unless the rules let one lie on the other;
// - a widget that reaches out of its parent (children of a scroll area's contents included:
//   the contents must be large enough to scroll to every child), or covers a group box title;
// - a caption that does not fit its widget by the metrics of the widget's own font, with a
//   few pixels of slack for another desktop's rendering of the same font: labels, push, tool
//   and check buttons, radio buttons, panels, group box titles, tab bars, every combo box
//   item (any one of them may be shown) and the fixed header cells of string grids; a grid's
//   columns must also fit its width (no sideways scrolling), and the check boxes of a list
//   its view (lists side by side make a grid of check boxes whose columns must show whole);
// - an empty tab: a tab without a caption, or a panel that shows nothing but its colour on a
//   tab bar's row after its tabs.
// Only widgets with an object name take part (Qt's own inner widgets, named "qt_...", and
// anonymous ones do not).
#include <gtest/gtest.h>

#include <QSize>
#include <QString>
#include <QStringList>
#include <utility>

#include <vector>

#include "platform/ui/fitted_text.h"

class QWidget;

namespace testsupport {

struct LayoutRules {
    // Sibling widgets meant to lie on one another, by object name, in either order. A name
    // may hold the wildcards '*' and '?' ("*_Panel", "*").
    std::vector<std::pair<QString, QString>> mayOverlap;
};

// Pixels a caption must leave free beyond what the font needs.
constexpr int kCaptionSlack = platform::kTextSlack;
// The smallest screen a window must fit, with its frame.
inline constexpr QSize kScreen{1366, 768};

// Every problem of the window, one readable line each (empty when it is well laid out).
QStringList layoutProblems(QWidget* window, const LayoutRules& rules = {});

// The same as an assertion: its failure message names the window and lists every problem.
::testing::AssertionResult layoutFits(QWidget* window, const LayoutRules& rules = {});

} // namespace testsupport
