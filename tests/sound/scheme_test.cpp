// The scheme editor: speed steps 2..7, the diagram's arrows, the random-sound list and opening
// the table editor from the main window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include "app/ui/main_form.h"
#include "platform/ui/widgets/drag_manager.h"
#include "platform/ui/widgets/paint_box.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/string_grid.h"
#include "sound/scheme_diagram.h"
#include "sound/sound_project.h"
#include "sound/sound_table.h"
#include "sound/ui/sound_table_form.h"
#include "support/main_window_fixture.h"

namespace dlg = platform::dialogs;
using scheme::Box;
using scheme::Link;
using scheme::Point;

// ------------------------------------------------------------------------------ geometry

TEST(SchemeGeometry, NearestCornerTakesTheEarlierCornerOnATie)
{
    // The box is {x, y, width, height}. The corners are tried in the order top-left, top-right,
    // bottom-right, bottom-left, and a later corner wins only when it is strictly nearer. For
    // example, from (120,50) both top corners lie sqrt(20²+50²) ≈ 53.9 away, so top-left is kept.
    const Box target{100, 100, 40, 20};  // corners (100,100) (140,100) (140,120) (100,120)
    struct Case {
        int x, y;
        Point expected;
        const char* why;
    };
    const Case cases[] = {
        {90, 90, {100, 100}, "top-left"},
        {150, 90, {140, 100}, "top-right"},
        {150, 130, {140, 120}, "bottom-right"},
        {90, 130, {100, 120}, "bottom-left"},
        {120, 50, {100, 100}, "top-left and top-right tie: the earlier wins"},
        {120, 150, {140, 120}, "bottom-right and bottom-left tie: the earlier wins"},
        {120, 110, {100, 100}, "the centre: all four tie"},
        // 250 vs sqrt(250^2 + 20^2) = 250.8, truncated to 250: still a tie
        {-150, 100, {100, 100}, "distances are truncated before comparing"},
    };
    // The reason string goes into the failure message, so a broken case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(scheme::nearestCorner(c.x, c.y, target), c.expected) << c.why;
}

TEST(SchemeGeometry, EachLinkHasItsColourAndStartCorner)
{
    // Each link type has a fixed start corner on the source: SMax top-right, SMin bottom-left, Acc
    // top-left, Dec bottom-right. Next picks top-right only when the target lies to the right, and
    // bottom-left otherwise.
    const Box src{200, 100, 120, 50};   // corners (200,100) (320,100) (320,150) (200,150)
    const Box far{600, 300, 100, 20};
    struct Case {
        Link link;
        Box target;
        TColor color;
        Point start;
    };
    // The colours are TColor values with red in the low byte: 0x0000FF goes with SMax, which the
    // window test expects as QColor(255,0,0) on the bitmap.
    const Case cases[] = {
        {Link::SMax, far, 0x0000FF, {320, 100}},
        {Link::SMin, far, 0x008000, {200, 150}},
        {Link::Acc, far, 0x800080, {200, 100}},
        {Link::Dec, far, 0xFF0000, {320, 150}},
        {Link::Next, far, 0x000000, {320, 100}},                  // target to the right
        {Link::Next, Box{200, 300, 10, 10}, 0x000000, {200, 150}},  // same Left: bottom-left
        {Link::Next, Box{10, 0, 10, 10}, 0x000000, {200, 150}},
    };
    for (const Case& c : cases) {
        const scheme::Arrow a = scheme::arrowFor(c.link, src, c.target);
        EXPECT_EQ(a.color, c.color) << int(c.link);
        EXPECT_EQ(a.start, c.start) << int(c.link);
        // Whatever the link, the arrow ends at the target corner nearest its own start point.
        EXPECT_EQ(a.end, scheme::nearestCorner(c.start.x, c.start.y, c.target)) << int(c.link);
    }
}

// ------------------------------------------------------------------------------ the window

class SchemeTest : public testsupport::SoundEditorTest {
protected:
    SoundProject& project() { return session().Project(); }
    SOUNDTABLE* tables() { return session().SoundTable(); }

    // Returns the main form's table list texts in row order, so tests can check both which rows
    // exist and their order.
    static QStringList listNames()
    {
        QStringList names;
        for (int i = 0; i < Form1->SoundTables_ListBox->count(); ++i)
            names << Form1->SoundTables_ListBox->item(i)->text();
        return names;
    }
    // Converts a panel's geometry into the paint box's coordinates by subtracting the paint box
    // origin. arrowFor then works in the same frame the scheme bitmap is indexed in.
    static Box boxOf(int t)
    {
        const Panel* p = Form1->TablePanels[t];
        return {p->x() - Form1->PaintBox1->x(), p->y() - Form1->PaintBox1->y(), p->width(), p->height()};
    }
    // Any pixel with nonzero alpha counts as drawn, so a bitmap is blank only if nothing at all
    // was painted on it.
    static bool blank(const QImage& img)
    {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y).alpha() != 0)
                    return false;
        return true;
    }
};

TEST_F(SchemeTest, StepsAddUpToSevenAndRemoveBack)
{
    TForm1* f = Form1;
    // The form starts at one step. Six clicks reach seven, and each adds ten tables (44 + 60) and
    // ten list rows (25 + 60).
    for (int i = 0; i < 6; ++i)
        f->AddSpeedStep_ButtonClick(f->AddSpeedStep_Button);
    EXPECT_EQ(project().NumSpeedSteps, 7);
    EXPECT_FALSE(f->AddSpeedStep_Button->isEnabled());
    EXPECT_EQ(project().NumSoundTables, 44 + 60);
    EXPECT_EQ(f->NumST_Label->text(), "104");
    // Step columns are 380 apart, starting at 310, so step 7's column is at 310 + 6·380 = 2590.
    // The add and delete buttons sit a further 380 to the right.
    EXPECT_EQ(f->PaintBox1->width(), 2590 + 550);
    EXPECT_EQ(f->SchemeBitmap->width(), 2590 + 550) << "the bitmaps follow the paint box";
    EXPECT_EQ(f->AddSpeedStep_Button->x(), 2590 + 380);
    EXPECT_EQ(f->DelSpeedStep_Button->x(), 2590 + 380);
    EXPECT_EQ(f->AddSpeedStep_Button->y(), 100);
    EXPECT_EQ(f->DelSpeedStep_Button->y(), 140);

    // Every step's ten panels stand in their column; the last panel of step 7 shown.
    Panel* cx7 = f->findChild<Panel*>("CX7_Panel");
    // Step 7's tables run from 102 (D6 to D7) to 111 (CX7), and each table's panel is found by its
    // table number.
    ASSERT_EQ(f->TablePanels[111], cx7);
    EXPECT_FALSE(cx7->isHidden());
    EXPECT_EQ(cx7->geometry(), QRect(2590 + 130, 265, 120, 50));
    EXPECT_EQ(f->TablePanels[102]->geometry(), QRect(2590, 135, 100, 20));  // D6 to D7
    EXPECT_EQ(f->TablePanels[38]->geometry(), QRect(690, 5, 100, 20));      // A1 to A2
    EXPECT_EQ(f->TablePanels[39]->geometry(), QRect(690 + 250, 215, 100, 20));  // D2 to CX2

    QStringList names = listNames();
    ASSERT_EQ(names.size(), 25 + 60);
    // Within one step the rows follow a fixed order. In step 2 they map to tables 32..41, for
    // example D2 = 34, A2 = 37 and A1 to A2 = 38.
    EXPECT_EQ(names.mid(25, 10),
              QStringList({"D1 to D2", "D2 to D1", "D2", "D2 to A2", "A2 to D2", "A2", "A1 to A2", "D2 to CX2",
                           "CX2 to D2", "CX2"}));
    EXPECT_EQ(names.last(), "CX7");

    // An eighth step does not exist.
    EXPECT_EQ(f->CreateSpeedStep(8), -1);

    // Remove step 7 with a renamed, edited table in it and a link into it from step 1.
    tables()[105].SetName("Разгон 7");
    // Step 7 owns the last ten list rows, 75..84. Table 105 is the fourth of 102..111, so its row
    // is 75 + 3 = 78.
    f->SoundTables_ListBox->item(25 + 60 - 7)->setText("Разгон 7");
    tables()[105].SMax = 40;
    tables()[105].SlotNames[0] = "a.wav";
    tables()[24].NextSound = 107;
    // Removing the last step resets its tables and hides its panels. It restores the table's
    // current name, which is checked below, and drops its ten list rows. The paint box keeps its
    // widest size.
    f->DelSpeedStep_ButtonClick(f->DelSpeedStep_Button);
    EXPECT_EQ(project().NumSpeedSteps, 6);
    EXPECT_TRUE(f->AddSpeedStep_Button->isEnabled());
    EXPECT_EQ(project().NumSoundTables, 94);
    EXPECT_EQ(f->NumST_Label->text(), "94");
    // With six steps, the buttons follow step 6's column: 310 + 5·380 = 2210, plus 380.
    EXPECT_EQ(f->AddSpeedStep_Button->x(), 2210 + 380);
    EXPECT_EQ(f->PaintBox1->width(), 2590 + 550) << "the paint box keeps its width";
    EXPECT_TRUE(cx7->isHidden());
    EXPECT_EQ(tables()[105].SMax, 0);
    EXPECT_TRUE(tables()[105].SlotNames[0].isEmpty());
    EXPECT_EQ(tables()[105].GetName(), "Разгон 7") << "the name is given back";
    EXPECT_EQ(f->TablePanels[105]->Caption(), "Разгон 7");
    EXPECT_EQ(tables()[24].NextSound, 107) << "links into the removed step stay";
    names = listNames();
    EXPECT_EQ(names.size(), 75);
    EXPECT_FALSE(names.contains("Разгон 7"));
    EXPECT_EQ(names.last(), "CX6");

    // Five more removals bring the form back to its starting size: 44 tables and 25 rows.
    for (int i = 0; i < 5; ++i)
        f->DelSpeedStep_ButtonClick(f->DelSpeedStep_Button);
    EXPECT_EQ(project().NumSpeedSteps, 1);
    EXPECT_EQ(project().NumSoundTables, 44);
    EXPECT_EQ(listNames().size(), 25);
    EXPECT_EQ(f->AddSpeedStep_Button->x(), 310 + 380) << "beside step 1's column";
    EXPECT_EQ(tables()[34].GetName(), "D2");

    // One step is the floor: a delete click at one step changes neither the counts nor the list.
    f->DelSpeedStep_ButtonClick(f->DelSpeedStep_Button);  // at one step: nothing
    EXPECT_EQ(project().NumSpeedSteps, 1);
    EXPECT_EQ(project().NumSoundTables, 44);
    EXPECT_EQ(listNames().size(), 25);
}

TEST_F(SchemeTest, ArrowsOnTheBitmapStartAtTheirCornerInTheirColour)
{
    TForm1* f = Form1;
    // A second step is added so that panel 38 (A1 to A2) exists as a target.
    f->AddSpeedStep_ButtonClick(nullptr);
    tables()[24].SMaxOver = 27;        // D1 -> A1, red
    tables()[24].SMinOver = 21;        // D1 -> Stop, green
    tables()[27].AccTresholdOver = 38; // A1 -> A1 to A2, purple
    tables()[24].DecTresholdOver = 30; // D1 -> CX1, blue
    tables()[21].NextSound = 24;       // Stop -> D1, black
    tables()[22].NextSound = 83;       // no panel: nothing
    f->Sound_TabbedNotebook->setCurrentIndex(0);
    f->DrawSchemeDiagram();
    // The bitmap has the paint box's size, so boxOf coordinates index it directly.
    const QImage& img = *f->SchemeBitmap;
    ASSERT_EQ(img.size(), f->PaintBox1->size());

    struct Case {
        int source, target;
        Link link;
        QColor color;
    };
    const Case cases[] = {
        {24, 27, Link::SMax, QColor(255, 0, 0)},   {24, 21, Link::SMin, QColor(0, 128, 0)},
        {27, 38, Link::Acc, QColor(128, 0, 128)},  {24, 30, Link::Dec, QColor(0, 0, 255)},
        {21, 24, Link::Next, QColor(0, 0, 0)},
    };
    // The expected geometry is recomputed from the live panel boxes with the same arrowFor the
    // drawing uses, and each pixel check is made at that geometry.
    for (const Case& c : cases) {
        const scheme::Arrow a = scheme::arrowFor(c.link, boxOf(c.source), boxOf(c.target));
        SCOPED_TRACE(testing::Message() << c.source << " -> " << c.target);
        EXPECT_EQ(img.pixelColor(a.start.x, a.start.y), c.color) << "the line starts at its corner";
        // Halfway along, clear of the end mark.
        const int mx = (a.start.x + a.end.x) / 2, my = (a.start.y + a.end.y) / 2;
        EXPECT_EQ(img.pixelColor(mx, my), c.color);
        // The end mark: a circle in the arrow's colour around the corner, filled white.
        EXPECT_EQ(img.pixelColor(a.end.x, a.end.y), QColor(255, 255, 255));
        // The end mark is a small circle of radius about 3. Its colour is looked for along the row
        // 3 above and the row 2 below the end point, over dx −3..3, so either edge of the ring
        // satisfies the check.
        bool ring = false;
        for (int dx = -3; dx <= 3; ++dx)
            ring = ring || img.pixelColor(a.end.x + dx, a.end.y - 3) == c.color ||
                   img.pixelColor(a.end.x + dx, a.end.y + 2) == c.color;
        EXPECT_TRUE(ring);
    }
    // Stop -> D1 starts top-right (the target lies to the right), ends at D1's nearest corner.
    EXPECT_EQ(scheme::arrowFor(Link::Next, boxOf(21), boxOf(24)).start, Point({280, 135}));
    EXPECT_EQ(scheme::arrowFor(Link::Next, boxOf(21), boxOf(24)).end, Point({440, 135}));

    // A cleared link disappears on the next redraw: the diagram is drawn whole each time.
    for (int t : {21, 22, 24, 27})
        tables()[t].Reset();
    f->DrawSchemeDiagram();
    EXPECT_TRUE(blank(*f->SchemeBitmap));
}

TEST_F(SchemeTest, ExtraSchemeIsDrawnOnItsOwnPageOnly)
{
    TForm1* f = Form1;
    // Tables 87 and 90 have their panels on the extra-scheme page (index 1). The link from 24
    // belongs to the main scheme on page 0.
    tables()[87].SMaxOver = 90;  // _Stop -> _D1
    tables()[24].SMaxOver = 27;
    f->Sound_TabbedNotebook->setCurrentIndex(2);
    // With page 2 current, DrawSchemeDiagram draws on neither bitmap.
    f->DrawSchemeDiagram();  // another page: nothing drawn
    EXPECT_TRUE(blank(*f->ExtraSchemeBitmap));
    f->Sound_TabbedNotebook->setCurrentIndex(1);  // coming into view brings it up to date
    EXPECT_FALSE(blank(*f->ExtraSchemeBitmap));
    // The current diagram box follows the page: on page 1 it is FenPaintBox.
    EXPECT_EQ(f->CurDiagramBox, f->FenPaintBox);
    const Panel* s = f->TablePanels[87];
    // An SMax arrow starts at the source's top-right corner. Here that corner is taken from panel
    // 87's geometry relative to FenPaintBox.
    const QPoint start(s->x() + s->width() - f->FenPaintBox->x(), s->y() - f->FenPaintBox->y());
    EXPECT_EQ(f->ExtraSchemeBitmap->pixelColor(start), QColor(255, 0, 0));
    EXPECT_EQ(f->FenPaintBox->image().pixelColor(start), QColor(255, 0, 0)) << "the paint box shows it";
}

// The page as the user sees it: arrows of a three-step scheme between the panels.
TEST_F(SchemeTest, RenderedPageShowsTheArrowColours)
{
    TForm1* f = Form1;
    f->AddSpeedStep_ButtonClick(nullptr);
    f->AddSpeedStep_ButtonClick(nullptr);
    // After two adds the D columns are 380 apart (440, 820, 1200). This is the geometry the probe
    // coordinates below are worked from.
    ASSERT_EQ(f->D2_Panel->geometry(), QRect(820, 135, 120, 50));
    ASSERT_EQ(f->D1_Panel->geometry(), QRect(440, 135, 120, 50));
    tables()[34].SMaxOver = 37;        // D2 (820,135) top-right -> A2 bottom-right (940,55)
    tables()[44].SMinOver = 34;        // D3 bottom-left (1200,185) -> D2 bottom-right (940,185)
    tables()[27].AccTresholdOver = 38; // A1 top-left (440,5) -> A1 to A2 top-left (690,5)
    tables()[24].DecTresholdOver = 30; // D1 bottom-right (560,185) -> CX1 top-right (560,265)
    tables()[24].NextSound = 21;       // D1 bottom-left (440,185) -> Stop bottom-right (280,185)
    f->Sound_TabbedNotebook->setCurrentIndex(0);
    f->DrawSchemeDiagram();

    // The scroll box contents are grabbed with the panels painted over the diagram. Every probe
    // therefore lies on an arrow segment in a gap between panels: for example, (620,5) lies
    // between A1's right edge (560) and A1 to A2 (690).
    const QImage shot = f->SSheme_ScrollBoxContents->grab().toImage();
    ASSERT_GE(shot.width(), 1300);
    // The probe points are in paint box coordinates, so the paint box position is added to each
    // one.
    const QPoint at = f->PaintBox1->pos();
    struct Probe {
        int x, y;
        QColor color;
    };
    const Probe probes[] = {
        {940, 70, QColor(255, 0, 0)},    // the original's red 0x0000FF is red on screen
        {1100, 185, QColor(0, 128, 0)},
        {620, 5, QColor(128, 0, 128)},
        {560, 200, QColor(0, 0, 255)},
        {300, 185, QColor(0, 0, 0)},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(shot.pixelColor(at.x() + p.x, at.y() + p.y), p.color) << p.x << "," << p.y;
}

// ------------------------------------------------------------------------------ random list

TEST_F(SchemeTest, RandomListTakesExtraSoundPanelsWithPlays)
{
    TForm1* f = Form1;
    StringGrid* g = f->RND_StringGrid;
    Panel* p3 = f->Panel3;  // table 4
    // A panel's Tag holds its table number: Panel3 stands for table 4.
    ASSERT_EQ(p3->Tag(), 4);

    struct Over {
        QObject* source;
        bool accept;
    };
    const Over overs[] = {{p3, true}, {f->Panel1, true}, {f->Panel17, true}, {f->Bremse_Panel, false},
                          {f->D1_Panel, false}, {f->MS_Panel, false}, {f->ListFiles_StringGrid, false}};
    for (const Over& o : overs) {
        // accept starts true, so a refusal only shows if the drag-over handler clears it.
        bool accept = true;
        f->RND_StringGridDragOver(g, o.source, 0, 0, accept);
        EXPECT_EQ(accept, o.accept) << o.source->objectName().toStdString();
    }

    // MaxPlay 0: refused with the compiler's message.
    f->RND_StringGridDragDrop(g, p3, 0, 0);
    // The grid always keeps one empty last row, so the refused drop leaves just that row.
    EXPECT_EQ(g->RowCount(), 1);
    ASSERT_EQ(dialogs().count(dlg::Shown::MessageBox), 1);
    EXPECT_EQ(dialogs().last(dlg::Shown::MessageBox)->caption, "Ошибка в проекте");

    // The same table may stand several times.
    tables()[4].MaxPlay = 2;
    // MaxPlay above zero lets a table in, and Panel4 brings table 5. Column 0 holds the table
    // number and column 1 its name.
    tables()[5].MaxPlay = 1;
    f->RND_StringGridDragDrop(g, p3, 0, 0);
    f->RND_StringGridDragDrop(g, f->Panel4, 0, 0);
    f->RND_StringGridDragDrop(g, p3, 0, 0);
    // The drop refused by the D1 panel leaves no row: three entries plus the empty row make four.
    f->RND_StringGridDragDrop(g, f->D1_Panel, 0, 0);  // refused: no scheme tables
    ASSERT_EQ(g->RowCount(), 4);
    EXPECT_EQ(g->Cell(0, 0), "4");
    EXPECT_EQ(g->Cell(1, 0), "Доп. Звук 3");
    EXPECT_EQ(g->Cell(0, 1), "5");
    EXPECT_EQ(g->Cell(0, 2), "4");
    EXPECT_EQ(g->Cell(0, 3), "");

    // Delete the middle row: the rest moves up, the empty last row stays.
    g->setCurrent(0, 1);
    // Removing row 1 of the entries 4, 5, 4 leaves 4, 4 and the empty row.
    f->Del_RND_ButtonClick(nullptr);
    ASSERT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->Cell(0, 1), "4");
    EXPECT_EQ(g->Cell(0, 2), "");
    EXPECT_EQ(g->Cell(1, 2), "");
    g->setCurrent(0, 2);  // the empty row: nothing
    f->Del_RND_ButtonClick(nullptr);
    EXPECT_EQ(g->RowCount(), 3);

    // Full at 17 tables: further drops are ignored silently.
    for (int i = 0; i < 20; ++i)
        f->RND_StringGridDragDrop(g, p3, 0, 0);
    EXPECT_EQ(g->RowCount(), 18);
    EXPECT_EQ(project().AddRandomSound(4), -1);
    EXPECT_EQ(dialogs().count(dlg::Shown::MessageBox), 1);

    // Down to the last one: deleting it leaves the single empty row.
    while (g->RowCount() > 2) {
        g->setCurrent(0, 0);
        f->Del_RND_ButtonClick(nullptr);
    }
    g->setCurrent(0, 0);
    f->Del_RND_ButtonClick(nullptr);
    EXPECT_EQ(g->RowCount(), 1);
    EXPECT_EQ(g->Cell(0, 0), "");
}

// ------------------------------------------------------------------------------ opening the editor

TEST_F(SchemeTest, EditorOpensFromPanelsListsAndMovesTheHighlight)
{
    TForm1* f = Form1;
    // The table editor form does not exist until a table is first opened.
    ASSERT_EQ(SoundTable_Form, nullptr) << "made when a table is first opened";

    // A panel click opens the editor on the panel's table (D1 is 24) and marks that panel clLime.
    f->Panelx_Click(f->D1_Panel);
    TSoundTable_Form* form = SoundTable_Form;
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->TableNo, 24);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Name_Edit->text(), "D1") << "the editor loads the table it opens on";
    EXPECT_EQ(f->D1_Panel->Color(), clLime);

    // List double-clicks open the selected row's table. Row 2 is Stop, table 21, and the previous
    // panel goes back to PanelColor.
    f->SoundTables_ListBox->setCurrentRow(2);  // "Stop"
    f->SoundTables_ListBoxDblClick(f->SoundTables_ListBox);
    EXPECT_EQ(form->TableNo, 21);
    EXPECT_EQ(f->Stop_Panel->Color(), clLime);
    EXPECT_EQ(f->D1_Panel->Color(), f->PanelColor) << "the highlight moves";

    f->SoundTables_ListBox->clearSelection();
    f->SoundTables_ListBoxDblClick(f->SoundTables_ListBox);
    EXPECT_EQ(form->TableNo, 21) << "no row selected: nothing opens";

    // A double-click on a random-list row opens the table in that row's first column. On the empty
    // row the editor stays where it was.
    tables()[6].MaxPlay = 1;
    project().AddRandomSound(6);
    f->RND_StringGrid->setCurrent(0, 0);
    f->RND_StringGridDblClick(nullptr);
    EXPECT_EQ(form->TableNo, 6);
    f->RND_StringGrid->setCurrent(0, 1);  // the empty row
    f->RND_StringGridDblClick(nullptr);
    EXPECT_EQ(form->TableNo, 6);
}

TEST_F(SchemeTest, DragsStartFromPanelsAndFromTheListButNotForExtraSounds)
{
    TForm1* f = Form1;
    // Only the left button starts a drag. Afterwards the source reported is the panel pressed.
    f->DopPanelXMouseDown(f->D1_Panel, Qt::RightButton, 1, 1);
    EXPECT_FALSE(DragManager::dragging());
    f->DopPanelXMouseDown(f->D1_Panel, Qt::LeftButton, 1, 1);
    EXPECT_TRUE(DragManager::dragging());
    EXPECT_EQ(DragManager::source(), f->D1_Panel);
    // Each drag is cancelled before the next check, so the dragging() state of one check does not
    // carry into the next.
    DragManager::cancel();

    QListWidget* list = f->SoundTables_ListBox;
    // List row 5 is D1, a scheme table, so pressing on it starts a drag.
    list->setCurrentRow(5);  // "D1"
    f->SoundTables_ListBoxMouseDown(list, Qt::LeftButton, 1, 1);
    EXPECT_TRUE(DragManager::dragging());
    DragManager::cancel();

    // A list row of an extra sound (tables 2..19) is no source; no selection is.
    list->addItem(tables()[19].GetName());
    list->setCurrentRow(list->count() - 1);
    f->SoundTables_ListBoxMouseDown(list, Qt::LeftButton, 1, 1);
    EXPECT_FALSE(DragManager::dragging());
    // With no row selected, a press still starts a drag.
    list->clearSelection();
    f->SoundTables_ListBoxMouseDown(list, Qt::LeftButton, 1, 1);
    EXPECT_TRUE(DragManager::dragging());
}
