/*
 * Tests the form-style widget wrappers against the behaviour the forms rely on: colour conversion,
 * panel properties and repainting, mouse event order, canvas coordinates and clipping, partial
 * paints of the paint box, the change signals of the combo box and track bar, user-only clicks on
 * the check list box, mask edit text, and the vcl hooks on plain Qt controls. Widgets are built
 * standalone, driven by setters or by synthetic events from the wt helpers, and checked by
 * counting signals in lambdas or by reading pixels from grabbed images.
 */
#include "platform/ui/widgets/canvas.h"
#include "platform/ui/widgets/check_list_box.h"
#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/mask_edit.h"
#include "platform/ui/widgets/paint_box.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/tag.h"
#include "platform/ui/widgets/track_bar.h"
#include "platform/ui/widgets/vcl.h"
#include "widget_test_util.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <functional>
#include <iterator>
#include <vector>

namespace {

TEST(Vcl, ColoursAreBlueGreenRed)
{
    // TColor holds blue in its high byte and red in its low byte, so 0x123456 converts to red
    // 0x56, green 0x34, blue 0x12; each case is checked in both directions.
    const std::vector<std::pair<TColor, QColor>> cases = {
        {clRed, QColor(255, 0, 0)}, {clGreen, QColor(0, 128, 0)}, {clPurple, QColor(128, 0, 128)},
        {clBlue, QColor(0, 0, 255)}, {0x123456, QColor(0x56, 0x34, 0x12)},
    };
    for (const auto& [t, q] : cases) {
        EXPECT_EQ(vcl::toQColor(t), q) << std::hex << t;
        EXPECT_EQ(vcl::fromQColor(q), t);
    }
    // clBtnFace is not converted byte by byte; it must come out as the application palette's
    // button colour.
    EXPECT_EQ(vcl::toQColor(clBtnFace), QApplication::palette().color(QPalette::Button));
}

TEST(Panel, CaptionColourAndTagAsTheFormsSetThem)
{
    Panel p;
    p.resize(100, 20);
    // .ui files set the properties by name.
    p.setProperty("caption", "Stop");
    p.setProperty("Tag", 21);
    p.setColor(clLime);
    EXPECT_EQ(p.Caption(), "Stop");
    // The free Tag and SetTag functions and the member Tag read and write one and the same value.
    EXPECT_EQ(Tag(&p), 21);
    SetTag(&p, 22);
    EXPECT_EQ(p.Tag(), 22);
    const QImage img = p.grab().toImage();
    // Row 2 lies inside the bevel, so it shows the fill colour and not the border.
    EXPECT_EQ(img.pixelColor(50, 2), QColor(0, 255, 0)); // inside the bevel
}

// The panel shows a kept picture of itself: every property that changes its look must show.
TEST(Panel, EveryChangeOfItsLookShows)
{
    Panel p;
    p.resize(100, 20);
    p.setColor(clLime);
    const QImage lime = p.grab().toImage();
    EXPECT_EQ(lime.pixelColor(50, 2), QColor(0, 255, 0));

    p.setColor(clRed);
    EXPECT_EQ(p.grab().toImage().pixelColor(50, 2), QColor(255, 0, 0));
    p.setColor(clLime);
    // The whole image is compared, so the border and the caption area must match the first lime
    // picture exactly.
    EXPECT_EQ(p.grab().toImage(), lime) << "back to the same look";

    const std::function<void()> changes[] = {
        [&] { p.setCaption("Stop"); },
        [&] { p.setBevelOuter(Panel::Lowered); },
        [&] { p.setEnabled(false); },
        [&] { p.resize(100, 30); },
        [&] {
            QFont f = p.font();
            f.setPointSize(f.pointSize() + 4);
            p.setFont(f);
        },
    };
    // Each change is compared with the image just before it, so every single change must alter
    // pixels by itself.
    QImage before = p.grab().toImage();
    for (size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        const QImage now = p.grab().toImage();
        EXPECT_NE(now, before) << "change " << i;
        before = now;
    }
}

TEST(Panel, DoubleClickComesBeforeItsMouseDown)
{
    Panel p;
    p.resize(100, 20);
    std::vector<QString> ev;
    QObject::connect(&p, &Panel::OnMouseDown, [&](Qt::MouseButton, int x, int y) {
        ev.push_back(QString("down %1,%2").arg(x).arg(y));
    });
    QObject::connect(&p, &Panel::OnDblClick, [&] { ev.push_back("dbl"); });
    QObject::connect(&p, &Panel::OnClick, [&] { ev.push_back("click"); });
    wt::mouse(&p, QEvent::MouseButtonPress, QPoint(4, 5));
    wt::mouse(&p, QEvent::MouseButtonRelease, QPoint(4, 5));
    wt::mouse(&p, QEvent::MouseButtonDblClick, QPoint(4, 5));
    wt::mouse(&p, QEvent::MouseButtonRelease, QPoint(4, 5));
    // The second press arrives as a double-click event; the panel reports dbl first and then a
    // down and a click for it, giving two downs and two clicks in all.
    EXPECT_EQ(ev, (std::vector<QString>{"down 4,5", "click", "dbl", "down 4,5", "click"}));
}

// Pixels set (true) in a row of the image from x 0 to n - 1, as a string of '#' and '.'.
QString row(const QImage& img, int y, int n)
{
    QString s;
    for (int x = 0; x < n; ++x)
        s += img.pixelColor(x, y).alpha() && img.pixelColor(x, y) != Qt::white ? '#' : '.';
    return s;
}

TEST(Canvas, RightAndBottomAreExclusive)
{
    QImage img(12, 12, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    Canvas c(&img);
    c.Brush.Color = clWhite;
    c.Rectangle(1, 1, 6, 4); // x 1..5, y 1..3, outline black, inside white
    EXPECT_EQ(row(img, 1, 8), ".#####..");
    EXPECT_EQ(row(img, 2, 8), ".#...#..");
    EXPECT_EQ(row(img, 3, 8), ".#####..");
    // Row 4 is the bottom argument and stays empty, showing that the bottom is exclusive as the
    // right is.
    EXPECT_EQ(row(img, 4, 8), "........");

    img.fill(Qt::transparent);
    c.Brush.Color = clRed;
    // FillRect(2, 0, 4, 1) covers x 2..3 in row 0 only, so x 4 stays empty.
    c.FillRect(2, 0, 4, 1);
    EXPECT_EQ(row(img, 0, 6), "..##..");
    EXPECT_EQ(img.pixelColor(2, 0), QColor(255, 0, 0));

    img.fill(Qt::transparent);
    c.Pen.Color = clBlue;
    c.MoveTo(0, 5);
    c.LineTo(4, 5); // 0..3: the end point stays empty
    // A second LineTo to the same point draws nothing new: (4, 5) stays empty, and the pen stays
    // at (4, 5).
    c.LineTo(4, 5);
    EXPECT_EQ(row(img, 5, 6), "####..");
    EXPECT_EQ(c.PenPos(), QPoint(4, 5));
    EXPECT_EQ(img.pixelColor(0, 5), QColor(0, 0, 255));

    // Off the image: clipped, no crash.
    c.MoveTo(-5, -5);
    c.LineTo(30, 30);
    c.Rectangle(-3, -3, 40, 40);
    c.Ellipse(5, 5, 5, 9); // empty
}

TEST(Canvas, NothingLandsOutsideTheClip)
{
    QImage img(12, 12, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    Canvas c(&img);
    // Without setClip, the clip is the whole image.
    EXPECT_EQ(c.ClipRect(), img.rect());
    c.setClip(QRect(2, 2, 4, 4));  // x and y 2..5
    EXPECT_EQ(c.ClipRect(), QRect(2, 2, 4, 4));
    c.Brush.Color = clRed;
    c.Pen.Color = clRed;
    // Every drawing call below reaches beyond the clip; only the 4 by 4 square at 2..5 may change.
    c.FillRect(0, 0, 12, 1);
    c.MoveTo(0, 3);
    c.LineTo(12, 3);
    c.Rectangle(0, 5, 12, 12);
    c.Ellipse(0, 0, 12, 12);
    c.TextOut(0, 0, "WWWW");
    QImage picture(12, 12, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    c.Draw(0, 0, picture);
    c.Brush.Color = clBlue;
    // Clear fills the clip with the current brush, so the last colour inside the square is blue,
    // checked at (3, 3).
    c.Clear();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(img.pixelColor(x, y).alpha() != 0, x >= 2 && x < 6 && y >= 2 && y < 6) << x << "," << y;
    EXPECT_EQ(img.pixelColor(3, 3), QColor(0, 0, 255));

    // An empty rect lifts the clip, so Clear now reaches the corner at (11, 11).
    c.setClip(QRect());
    c.Clear();
    EXPECT_EQ(img.pixelColor(11, 11), QColor(0, 0, 255));
}

TEST(PaintBox, OnPaintDrawsOnItsOwnImage)
{
    PaintBox box;
    box.resize(30, 20);
    int paints = 0;
    QObject::connect(&box, &PaintBox::OnPaint, [&] {
        ++paints;
        box.Canvas().Brush.Color = clRed;
        box.Canvas().FillRect(0, 0, 10, 10);
    });
    // Repaint runs OnPaint exactly once, drawing on the box's own image, which is then what the
    // widget shows.
    box.Repaint();
    EXPECT_EQ(paints, 1);
    ASSERT_EQ(box.image().size(), QSize(30, 20));
    EXPECT_EQ(box.image().pixelColor(9, 9), QColor(255, 0, 0));
    // FillRect(0, 0, 10, 10) ends at 9, so (10, 10) stays transparent.
    EXPECT_EQ(box.image().pixelColor(10, 10).alpha(), 0); // the rest stays transparent
    const QImage shown = box.grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(255, 0, 0));
}

// A paint covers the part that needs it: OnPaint draws within it, the rest of the image keeps
// what was painted before, and only that part is shown anew.
TEST(PaintBox, APaintCoversOnlyThePartThatNeedsIt)
{
    PaintBox box;
    box.resize(40, 20);
    TColor colour = clBlue;
    std::vector<QRect> clips;
    QObject::connect(&box, &PaintBox::OnPaint, [&] {
        clips.push_back(box.Canvas().ClipRect());
        box.Canvas().Brush.Color = colour;
        box.Canvas().FillRect(0, 0, 40, 20);
    });
    box.Repaint();
    // A full repaint hands OnPaint the whole 40 by 20 area as its clip.
    ASSERT_EQ(clips, std::vector<QRect>{QRect(0, 0, 40, 20)});

    colour = clRed;
    QImage shown(40, 20, QImage::Format_ARGB32);
    shown.fill(Qt::white);
    // Rendering only the region at (10, 5), 8 by 6 runs a paint clipped to it: the handler fills
    // the whole box red, but only x 10..17 and y 5..10 of the image change.
    box.render(&shown, QPoint(10, 5), QRegion(10, 5, 8, 6));
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[1], QRect(10, 5, 8, 6));
    EXPECT_EQ(box.image().pixelColor(10, 5), QColor(255, 0, 0));
    EXPECT_EQ(box.image().pixelColor(17, 10), QColor(255, 0, 0));
    EXPECT_EQ(box.image().pixelColor(9, 5), QColor(0, 0, 255)) << "outside: as painted before";
    // (18, 11) is one pixel past the region's right and bottom edges, so it keeps the blue of the
    // first paint.
    EXPECT_EQ(box.image().pixelColor(18, 11), QColor(0, 0, 255));
    EXPECT_EQ(shown.pixelColor(12, 7), QColor(255, 0, 0));
    // Outside the rendered region, the target keeps its white fill.
    EXPECT_EQ(shown.pixelColor(2, 2), QColor(Qt::white));

    // Drawing outside a paint is not clipped.
    box.Canvas().Brush.Color = clLime;
    box.Canvas().FillRect(0, 0, 40, 20);
    EXPECT_EQ(box.image().pixelColor(0, 0), QColor(0, 255, 0));
}

TEST(ComboBox, ChangeOnlyOnTheUsersChoiceAndDropDownFirst)
{
    ComboBox cb;
    cb.addItems({"Нет", "F1", "F2"});
    int changes = 0;
    QObject::connect(&cb, &ComboBox::OnChange, [&] { ++changes; });
    QObject::connect(&cb, &ComboBox::dropDown, [&] {
        cb.clear();
        cb.addItems({"Выберите COM порт", "COM3"});
    });
    // Program changes only: setText selects the matching item, F1 at index 1, and an index past
    // the end gives -1; none of these counts as a change.
    cb.setItemIndex(2);
    cb.setText("F1");
    EXPECT_EQ(cb.ItemIndex(), 1);
    cb.setItemIndex(9);
    EXPECT_EQ(cb.ItemIndex(), -1);
    EXPECT_EQ(changes, 0);

    // activated is the signal for a user's choice, so it alone raises OnChange.
    emit cb.activated(1); // what the list emits on the user's choice
    EXPECT_EQ(changes, 1);

    // dropDown is emitted before the list opens, so the handler's refill already shows in Items.
    cb.showPopup();
    EXPECT_EQ(cb.Items(), (QStringList{"Выберите COM порт", "COM3"}));
    cb.hidePopup();
}

TEST(TrackBar, ChangeOnRealChangesOnlyAndVerticalMinimumOnTop)
{
    TrackBar t;
    t.setMax(28);
    t.setPosition(28);
    std::vector<int> seen;
    QObject::connect(&t, &TrackBar::OnChange, [&] { seen.push_back(t.Position()); });
    // Setting the current value emits nothing; 25 emits; 40 is clamped to 28 and emits; lowering
    // the maximum to 14 moves the position and emits 14.
    t.setPosition(28); // same value
    t.setPosition(25);
    t.setPosition(40); // clamped to 28
    t.setMax(14);      // the position must follow
    EXPECT_EQ(seen, (std::vector<int>{25, 28, 14}));

    // Set the Qt way (as a .ui file does) and as ours: both end with the minimum on top.
    TrackBar viaQt;
    // Called through QSlider, the wrapper's own setOrientation is bypassed; the inverted
    // appearance is checked once the slider has been shown.
    static_cast<QSlider&>(viaQt).setOrientation(Qt::Vertical);
    viaQt.show();
    EXPECT_TRUE(viaQt.invertedAppearance());
    TrackBar ours;
    ours.setOrientation(Qt::Vertical);
    EXPECT_TRUE(ours.invertedAppearance());
    // The wrapper inverts both appearance and controls for vertical, and turning horizontal takes
    // the appearance inversion back off.
    EXPECT_TRUE(ours.invertedControls());
    ours.setOrientation(Qt::Horizontal);
    EXPECT_FALSE(ours.invertedAppearance());
}

TEST(CheckListBox, ClickCheckOnlyForTheUser)
{
    CheckListBox list;
    list.addItems({"0", "1", "2", "3"});
    int clicks = 0;
    int valueAtClick = -1;
    QObject::connect(&list, &CheckListBox::OnClickCheck, [&] {
        ++clicks;
        valueAtClick = 0;
        for (int i = 0; i < list.count(); ++i)
            if (list.Checked(i))
                valueAtClick += 1 << i;
    });
    list.setChecked(0, true);
    list.setChecked(9, true); // out of range: ignored
    list.item(1)->setText("renamed");
    // setChecked and renaming are program changes and raise no OnClickCheck.
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(list.Checked(0));
    EXPECT_FALSE(list.Checked(9));

    // Space on the current item toggles it, as a click on its box does.
    list.setCurrentRow(3);
    wt::key(&list, Qt::Key_Space, " ");
    EXPECT_EQ(clicks, 1);
    // With rows 0 and 3 checked, the value is 1 + 8 = 9, so the handler sees the state after the
    // toggle.
    EXPECT_EQ(valueAtClick, 9);
}

struct MaskCase {
    const char* mask;
    const char* set;
    const char* text;
};

TEST(MaskEdit, TextKeepsPositionsAsTheOriginalDoes)
{
    // Each mask reads mask;save-literals;blank: digits keep their positions, a letter in a digit
    // slot becomes a space, short text is padded on the right, and with save-literals 0 the colon
    // is left out of Text.
    const std::vector<MaskCase> cases = {
        {"9999;1; ", "   3", "   3"},
        {"9999;1; ", "3", "3   "},
        {"9999;1; ", "12a4", "12 4"},
        {"999;1;_", "  1", "  1"},
        {"99:99;1;_", "12:34", "12:34"},
        {"99:99;0;_", "1234", "1234"},
        {"99:99;1;_", "1", "1 :  "},
        {"\\A00;1;_", "A12", "A12"},
        {"", "free text", "free text"},
    };
    for (const MaskCase& c : cases) {
        MaskEdit e;
        e.setEditMask(c.mask);
        e.setText(c.set);
        EXPECT_EQ(e.Text(), c.text) << c.mask << " <- \"" << c.set << "\"";
        // Text gives spaces in place of the blank character, so '_' never appears in it.
        EXPECT_FALSE(e.Text().contains('_')) << c.mask;
    }
}

TEST(MaskEdit, DigitsAreTypedIntoTheMask)
{
    MaskEdit e;
    e.setEditMask("9999;1; ");
    e.setText("   3");
    EXPECT_EQ(e.Text().trimmed(), "3");
    e.setText("");
    e.setCursorPosition(0);
    // The digit slot rejects x, so typing 4x2 fills only two positions.
    for (QChar c : QString("4x2"))
        wt::type(&e, c);
    EXPECT_EQ(e.Text(), "42  ");
    // The form mask 9999;1; becomes Qt's 0000; with a space as blank: 9 turns into 0, and the
    // save-literals field is not passed on.
    EXPECT_EQ(e.qtMask(), "0000; ");
    // A mask set after the text keeps it.
    MaskEdit late;
    late.setText("17");
    late.setEditMask("999;1; ");
    // Text set before the mask is refit to it and padded to the mask's three positions.
    EXPECT_EQ(late.Text(), "17 ");
}

TEST(VclHooks, ExitKeysAndClicksOfPlainControls)
{
    QWidget w;
    auto* lay = new QVBoxLayout(&w);
    auto* edit = new QLineEdit(&w);
    auto* next = new QLineEdit(&w);
    auto* box = new QCheckBox(&w);
    auto* r1 = new QRadioButton(&w);
    auto* r2 = new QRadioButton(&w);
    for (QWidget* c : {static_cast<QWidget*>(edit), static_cast<QWidget*>(next),
                       static_cast<QWidget*>(box), static_cast<QWidget*>(r1),
                       static_cast<QWidget*>(r2)})
        lay->addWidget(c);
    wt::activate(&w);

    int exits = 0;
    vcl::onExit(edit, [&] { ++exits; });
    // The key-press hook drops a key by setting it to 0 or replaces it: a vanishes and b types 1,
    // so typing 2ab3 gives 213.
    vcl::onKeyPress(edit, [](char& k) {
        if (k == 'a')
            k = 0;
        else if (k == 'b')
            k = '1';
    });
    std::vector<int> downs;
    vcl::onKeyDown(edit, [&](int& k) {
        // Key-down sees the key before key-press filtering; the Delete key arrives as 46 and is
        // zeroed, which stops the deletion.
        downs.push_back(k);
        if (k == 46)
            k = 0;
    });
    edit->setFocus();
    for (QChar c : QString("2ab3"))
        wt::type(edit, c);
    EXPECT_EQ(edit->text(), "213");
    edit->setCursorPosition(0);
    wt::key(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), "213"); // swallowed by the key-down hook
    // a and b reach key-down as A and B, even though key-press later drops or changes them.
    EXPECT_EQ(downs, (std::vector<int>{'2', 'A', 'B', '3', 46}));
    next->setFocus();
    // The focus change is delivered through the event loop, after which onExit has run exactly
    // once.
    QApplication::processEvents();
    EXPECT_EQ(exits, 1);

    int boxClicks = 0, r1Clicks = 0, r2Clicks = 0;
    vcl::onClick(box, [&] { ++boxClicks; });
    vcl::onClick(r1, [&] { ++r1Clicks; });
    vcl::onClick(r2, [&] { ++r2Clicks; });
    box->setCheckable(true);
    vcl::setChecked(box, true);
    // Setting an already checked box again emits no click.
    vcl::setChecked(box, true); // no change, no click
    vcl::setChecked(r1, true);
    // The two radio buttons share a parent, so checking r2 turns r1 off; only the button that was
    // set reports a click.
    vcl::setChecked(r2, true); // r1 goes off: only r2 clicks
    EXPECT_EQ(boxClicks, 1);
    EXPECT_EQ(r1Clicks, 1);
    EXPECT_EQ(r2Clicks, 1);
}

} // namespace
