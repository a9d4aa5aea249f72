/*
 * Tests DragManager, which carries a drag from a source widget to a drop target that may sit in
 * another top-level window. Each test registers a target through DragManager::setTarget with two
 * callbacks: a drag-over callback that sets an accept flag, and a drop callback that gets
 * target-local coordinates. Drags are driven either directly through beginDragAt, moveTo and
 * releaseAt, or by synthetic mouse events on a source whose mouse-down handler calls BeginDrag.
 * DragManager is used only through static calls, so its state outlives each test's widgets. The
 * drag-over handlers identify sources through vclClassName.
 */
#include "platform/ui/widgets/check_list_box.h"
#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/drag_manager.h"
#include "platform/ui/widgets/mask_edit.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/string_grid.h"
#include "widget_test_util.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <memory>
#include <vector>

namespace {

// Each widget type maps to a fixed name, a plain QObject falls back to "QObject", and a null
// pointer gives an empty string.
TEST(DragManager, ClassNamesAreTheOriginals)
{
    Panel panel;
    StringGrid grid;
    QLineEdit edit;
    MaskEdit mask;
    QListWidget list;
    CheckListBox checks;
    ComboBox combo;
    QPushButton button;
    QObject plain;
    const std::vector<std::pair<QObject*, QString>> cases = {
        {&panel, "TPanel"},   {&grid, "TStringGrid"}, {&edit, "TEdit"},
        {&mask, "TMaskEdit"}, {&list, "TListBox"},    {&checks, "TCheckListBox"},
        {&combo, "TComboBox"}, {&button, "TButton"},  {&plain, "QObject"},
    };
    for (const auto& [o, name] : cases)
        EXPECT_EQ(vclClassName(o), name);
    EXPECT_EQ(vclClassName(nullptr), "");
}

// A panel in one top-level window, an edit that takes drops in another.
struct TwoWindows {
    // Two separate top-level windows placed apart (at 0,0 and at 400,300), so the drop target lies
    // in a window other than the source's.
    QWidget a, b;
    Panel* panel;
    QLineEdit* target;
    QLabel* notTarget;
    std::vector<QString> log;
    // The answer the drag-over callback gives; a test sets it to false to make the target refuse
    // the drag.
    bool accept = true;

    TwoWindows()
    {
        a.setGeometry(0, 0, 200, 100);
        b.setGeometry(400, 300, 200, 100);
        panel = new Panel(&a);
        panel->setObjectName("Panel7");
        panel->setTag(7);
        panel->setGeometry(10, 10, 100, 20);
        target = new QLineEdit(&b);
        target->setObjectName("F1_F_Edit");
        target->setGeometry(10, 10, 150, 30);
        notTarget = new QLabel("x", &b);
        notTarget->setGeometry(10, 60, 150, 30);
        wt::activate(&a);
        wt::activate(&b);
        // The over-callback logs the source's class name and object name. The drop callback logs
        // the source's Tag and the drop point in target coordinates: a release at targetAt(20, 12)
        // logs "20,12".
        DragManager::setTarget(
            target,
            [this](QObject* src, int, int, bool& ok) {
                log.push_back("over " + vclClassName(src) + " " + src->objectName());
                ok = accept;
            },
            [this](QObject* src, int x, int y) {
                log.push_back(QString("drop %1 at %2,%3").arg(Tag(src)).arg(x).arg(y));
            });
    }
    // DragManager's state is static, so a drag a test leaves open is cancelled here rather than
    // leaking into the next test.
    ~TwoWindows() { DragManager::cancel(); }
    QPoint panelAt(int x, int y) const { return panel->mapToGlobal(QPoint(x, y)); }
    QPoint targetAt(int x, int y) const { return target->mapToGlobal(QPoint(x, y)); }
    // Reads the "Tag" property; setTag(7) on the panel makes this give 7.
    static int Tag(QObject* o) { return o->property("Tag").toInt(); }
};

TEST(DragManager, DropsOnATargetInAnotherWindowAfterTheThreshold)
{
    TwoWindows w;
    ASSERT_EQ(DragManager::targetAt(w.targetAt(5, 5)), w.target);
    DragManager::beginDragAt(w.panel, w.panelAt(5, 5));
    EXPECT_TRUE(DragManager::dragging());
    // From (5,5), a move to (6,4) is one pixel each way and does not start the drag; the move to
    // (7,5) does.
    EXPECT_FALSE(DragManager::moveTo(w.panelAt(6, 4))); // one pixel: not yet
    EXPECT_FALSE(DragManager::running());
    EXPECT_TRUE(DragManager::moveTo(w.panelAt(7, 5)));
    EXPECT_TRUE(DragManager::running());
    // Moves over the panel call no callback, since only the edit is registered.
    EXPECT_TRUE(w.log.empty()); // nothing registered under the panel
    DragManager::moveTo(w.targetAt(20, 12));
    EXPECT_TRUE(DragManager::releaseAt(w.targetAt(20, 12)));
    // The two "over" lines come from the moveTo onto the target and from the release; the drop is
    // logged after them.
    EXPECT_EQ(w.log, (std::vector<QString>{"over TPanel Panel7", "over TPanel Panel7",
                                           "drop 7 at 20,12"}));
    EXPECT_FALSE(DragManager::dragging());
}

TEST(DragManager, RefusalEscapeAndEmptyReleaseCancel)
{
    TwoWindows w;
    // Refused by DragOver.
    w.accept = false;
    DragManager::beginDragAt(w.panel, w.panelAt(5, 5), true);
    EXPECT_FALSE(DragManager::releaseAt(w.targetAt(5, 5)));
    // Released over a widget that takes no drops.
    w.accept = true;
    DragManager::beginDragAt(w.panel, w.panelAt(5, 5), true);
    EXPECT_FALSE(DragManager::releaseAt(w.notTarget->mapToGlobal(QPoint(3, 3))));
    // Escape.
    DragManager::beginDragAt(w.panel, w.panelAt(5, 5), true);
    DragManager::moveTo(w.targetAt(5, 5));
    // Escape sent to the target ends the drag, so the later release drops nothing.
    wt::key(w.target, Qt::Key_Escape);
    EXPECT_FALSE(DragManager::dragging());
    EXPECT_FALSE(DragManager::releaseAt(w.targetAt(5, 5)));
    // Released before the threshold: a click, not a drop.
    DragManager::beginDragAt(w.panel, w.panelAt(5, 5));
    EXPECT_FALSE(DragManager::releaseAt(w.panelAt(5, 5)));
    // Across all four cases, over lines may be logged but no drop line may be.
    for (const QString& line : w.log)
        EXPECT_FALSE(line.startsWith("drop")) << line.toStdString();
}

TEST(DragManager, MouseEventsDriveADragStartedByTheMouseDownHandler)
{
    TwoWindows w;
    int clicks = 0;
    // Starts a drag on a left press unless one is already running; a press that never moves far
    // enough ends as a plain click.
    QObject::connect(w.panel, &Panel::OnMouseDown, [&](Qt::MouseButton b, int, int) {
        if (b == Qt::LeftButton && !w.panel->Dragging())
            w.panel->BeginDrag(false, 1);
    });
    QObject::connect(w.panel, &Panel::OnClick, [&] { ++clicks; });

    // A plain click: no drag, a click.
    wt::mouse(w.panel, QEvent::MouseButtonPress, QPoint(5, 5));
    wt::mouse(w.panel, QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(DragManager::dragging());

    // Press, move out of the window (the source keeps the mouse), release over the target.
    wt::mouse(w.panel, QEvent::MouseButtonPress, QPoint(5, 5));
    // The panel keeps the mouse after the press, so the move and the release go to the panel in
    // its own coordinates, even though the point lies over the other window.
    const QPoint local = w.panel->mapFromGlobal(w.targetAt(30, 10));
    wt::mouse(w.panel, QEvent::MouseMove, local);
    EXPECT_TRUE(DragManager::running());
    wt::mouse(w.panel, QEvent::MouseButtonRelease, local);
    EXPECT_FALSE(DragManager::dragging());
    ASSERT_FALSE(w.log.empty());
    EXPECT_EQ(w.log.back(), "drop 7 at 30,10");
    // The count stays at 1: a release that ends a drag emits no OnClick.
    EXPECT_EQ(clicks, 1); // a drag is not a click
}

TEST(DragManager, AGridRowIsASourceAndADestroyedTargetIsForgotten)
{
    QWidget win;
    win.setGeometry(0, 0, 400, 300);
    auto* grid = new StringGrid(&win);
    grid->setObjectName("ListFiles_StringGrid");
    grid->setGeometry(0, 0, 200, 200);
    grid->setColCount(2);
    grid->setRowCount(4);
    grid->setRowSelect(true);
    grid->setCell(0, 2, "horn.wav");
    auto target = std::make_unique<QLineEdit>(&win);
    target->setGeometry(220, 10, 150, 30);
    wt::activate(&win);
    QString dropped;
    DragManager::setTarget(
        target.get(),
        [](QObject* src, int, int, bool& ok) {
            // The target accepts a drag only from this grid, identified by class name and object
            // name.
            ok = vclClassName(src) == "TStringGrid" && src->objectName() == "ListFiles_StringGrid";
        },
        [&](QObject* src, int, int) {
            auto* g = static_cast<StringGrid*>(src);
            // Reads column 0 of the grid's current row, so the press must already have made row 2
            // current before the drag began.
            dropped = g->Cell(0, g->Row());
        });
    QObject::connect(grid, &StringGrid::OnMouseDown, [grid](Qt::MouseButton, int, int) {
        grid->BeginDrag(false, 1);
    });
    // Model row 2, column 0 is the cell set as Cell(0, 2), "horn.wav".
    const QPoint p = grid->visualRect(grid->model()->index(2, 0)).center();
    wt::mouse(grid->viewport(), QEvent::MouseButtonPress, p);
    EXPECT_EQ(grid->Row(), 2);
    const QPoint to = grid->viewport()->mapFromGlobal(target->mapToGlobal(QPoint(5, 5)));
    wt::mouse(grid->viewport(), QEvent::MouseMove, to);
    wt::mouse(grid->viewport(), QEvent::MouseButtonRelease, to);
    EXPECT_EQ(dropped, "horn.wav");
    // Moving over the target did not extend or move the grid's selection.
    EXPECT_EQ(grid->Row(), 2); // the move did not drag the selection along

    QWidget* raw = target.get();
    // The registration goes away with the widget, so the old address is no longer reported as a
    // target.
    target.reset();
    EXPECT_FALSE(DragManager::isTarget(raw));
}

} // namespace
