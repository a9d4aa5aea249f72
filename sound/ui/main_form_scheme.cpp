// The main window's scheme editor: speed steps 2..7 with their panels, the scheme diagrams
// behind the panels, the random-sound list, and opening the sound-table editor.
#include "app/ui/main_form.h"

#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

#include "app/ui/opened_window.h"
#include "platform/ui/guard.h"
#include "platform/ui/placement.h"
#include "platform/ui/widgets/cached_item_delegate.h"
#include "platform/ui/widgets/drag_manager.h"
#include "platform/ui/widgets/paint_box.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/tag.h"
#include "session/session.h"
#include "sound/scheme_diagram.h"
#include "sound/sound_project.h"
#include "sound/sound_table.h"
#include "sound/ui/sound_table_form.h"

namespace {

// The left edge of the column of speed step n: 350-pixel columns with a 30-pixel gap.
int columnLeft(int n) { return 310 + 380 * (n - 1); }

// Where the ten panels of a step go, relative to its column's left edge.
struct StepPlace {
    int top, dx, height, width;
};
const StepPlace kStepPlaces[10] = {
    {135, 0, 20, 100},   {165, 0, 20, 100},   {135, 130, 50, 120}, {85, 130, 20, 100},
    {85, 250, 20, 100},  {5, 130, 50, 120},   {5, 0, 20, 100},     {215, 250, 20, 100},
    {215, 130, 20, 100}, {265, 130, 50, 120},
};

scheme::Box boxOf(const Panel* p, const QWidget* box)
{
    return {p->x() - box->x(), p->y() - box->y(), p->width(), p->height()};
}

// The list of tables reports presses and double clicks after it has moved its selection, as
// the original's list box did, so that the handlers see the row under the mouse.
class ListBoxMouseHook : public QObject {
public:
    ListBoxMouseHook(QListWidget* list, TForm1* form) : QObject(list), list_(list), form_(form)
    {
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (forwarding_ || (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick))
            return false;
        auto* me = static_cast<QMouseEvent*>(e);
        forwarding_ = true;
        QCoreApplication::sendEvent(o, e);
        forwarding_ = false;
        const QPoint p = me->position().toPoint();
        const Qt::MouseButton button = me->button();
        const bool dbl = e->type() == QEvent::MouseButtonDblClick;
        platform::guarded([&] {
            if (dbl)
                form_->SoundTables_ListBoxDblClick(list_);
            form_->SoundTables_ListBoxMouseDown(list_, button, p.x(), p.y());
        });
        return true;
    }

private:
    QListWidget* list_;
    TForm1* form_;
    bool forwarding_ = false;
};

} // namespace

void TForm1::connectSchemeHandlers()
{
    using platform::connectGuarded;
    BindTablePanels();
    connectButtons({
        {AddSpeedStep_Button, &TForm1::AddSpeedStep_ButtonClick},
        {DelSpeedStep_Button, &TForm1::DelSpeedStep_ButtonClick},
        {Del_RND_Button, &TForm1::Del_RND_ButtonClick},
    });
    // Scheme and extra-sound panels: a double click opens the table, a press may start a drag
    // (the brake and gear panels are no drag sources).
    const QList<Panel*> panels = Sound_Page->findChildren<Panel*>();
    for (Panel* p : panels) {
        if (p == ListFiles_Panel || p == Project2_Panel || Tag(p) <= 0)
            continue;
        connectGuarded(p, &Panel::OnDblClick, this, [this, p] { Panelx_Click(p); });
        if (p != Bremse_Panel && p != Gear_Panel)
            connectGuarded(p, &Panel::OnMouseDown, this, [this, p](Qt::MouseButton b, int x, int y) {
                DopPanelXMouseDown(p, b, x, y);
            });
    }
    connectGuarded(PaintBox1, &PaintBox::OnPaint, this, [this] { PaintBox1Paint(PaintBox1); });
    connectGuarded(FenPaintBox, &PaintBox::OnPaint, this, [this] { FenPaintBoxPaint(FenPaintBox); });
    connectGuarded(RND_StringGrid, &StringGrid::OnDblClick, this, [this] { RND_StringGridDblClick(RND_StringGrid); });
    DragManager::setTarget(
        RND_StringGrid,
        [this](QObject* source, int x, int y, bool& accept) { RND_StringGridDragOver(RND_StringGrid, source, x, y, accept); },
        [this](QObject* source, int x, int y) { RND_StringGridDragDrop(RND_StringGrid, source, x, y); });
    new ListBoxMouseHook(SoundTables_ListBox, this);
    // The list of tables is repainted whole each time the sound page comes into view.
    SoundTables_ListBox->setItemDelegate(new CachedItemDelegate(SoundTables_ListBox));
    // A link may change while another page is shown (the table editor stays on top); the
    // diagram of a scheme page is brought up to date whenever that page comes into view.
    connectGuarded(Sound_TabbedNotebook, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0 || index == 1)
            DrawSchemeDiagram();
    });
}

// ------------------------------------------------------------------------------ speed steps

int TForm1::CreateSpeedStep(int n)
{
    if (n < 2 || n > 7)
        return -1;
    QScrollBar* bar = SSheme_ScrollBox->horizontalScrollBar();
    const int scroll = bar->value();
    bar->setValue(0);
    const int r = PlaceSpeedStepPanels(n, columnLeft(n), 135);
    AddSpeedStep_Button->move(columnLeft(n) + 380, AddSpeedStep_Button->y());
    DelSpeedStep_Button->move(columnLeft(n) + 380, DelSpeedStep_Button->y());
    bar->setValue(scroll);
    return r;
}

int TForm1::PlaceSpeedStepPanels(int n, int left, int top)
{
    if (n < 2 || n > 7)
        return -1;
    const int b = SoundProject::SpeedStepBase(n);
    for (int i = 0; i < 10; ++i) {
        const StepPlace& place = kStepPlaces[i];
        if (Panel* panel = TablePanels[b + i]) {
            panel->setGeometry(left + place.dx, place.top - 135 + top, place.width, place.height);
            panel->show();
        }
        SoundTables_ListBox->addItem(session_.SoundTable()[b + i].GetName());
    }
    PaintBox1->resize(left + 550, PaintBox1->height());
    CreateDiagramBitmaps();
    return 10;
}

void TForm1::AddSpeedStep_ButtonClick(QObject*)
{
    SoundProject& project = session_.Project();
    const int r = CreateSpeedStep(project.NumSpeedSteps + 1);
    if (r < 0)
        return;
    project.NumSoundTables = uint8_t(project.NumSoundTables + r);
    project.NumSpeedSteps += 1;
    if (project.NumSpeedSteps == 7)
        AddSpeedStep_Button->setEnabled(false);
    NumST_Label->setText(QString::number(project.NumSoundTables));
    RedrawSchemeDiagrams();
    keepStepButtonsInView();
}

// The step buttons move with the last step: the scheme scrolls so that they stay in view.
void TForm1::keepStepButtonsInView()
{
    SSheme_ScrollBox->ensureWidgetVisible(DelSpeedStep_Button);
    SSheme_ScrollBox->ensureWidgetVisible(AddSpeedStep_Button);
}

void TForm1::DelSpeedStep_ButtonClick(QObject*)
{
    SoundProject& project = session_.Project();
    if (project.NumSpeedSteps <= 1 || project.NumSpeedSteps > 7)
        return;
    const int b = SoundProject::SpeedStepBase(project.NumSpeedSteps);
    for (int i = 0; i < 10; ++i) {
        SOUNDTABLE& st = project.SoundTable[b + i];
        const QString name = st.GetName();
        // The step's rows were appended last: search from the end, so that another table
        // that happens to carry the same name keeps its row.
        for (int r = SoundTables_ListBox->count() - 1; r >= 0; --r) {
            if (SoundTables_ListBox->item(r)->text() == name) {
                delete SoundTables_ListBox->takeItem(r);
                break;
            }
        }
        if (Panel* panel = TablePanels[b + i])
            panel->hide();
        st.Reset();
        st.SetName(name);
        project.NumSoundTables = uint8_t(project.NumSoundTables - 1);
    }
    NumST_Label->setText(QString::number(project.NumSoundTables));
    project.NumSpeedSteps -= 1;
    QScrollBar* bar = SSheme_ScrollBox->horizontalScrollBar();
    const int scroll = bar->value();
    bar->setValue(0);
    AddSpeedStep_Button->move(columnLeft(project.NumSpeedSteps) + 380, AddSpeedStep_Button->y());
    DelSpeedStep_Button->move(columnLeft(project.NumSpeedSteps) + 380, DelSpeedStep_Button->y());
    AddSpeedStep_Button->setEnabled(true);
    bar->setValue(scroll);
    DrawSchemeDiagram();
    keepStepButtonsInView();
}

// ------------------------------------------------------------------------------ diagram

void TForm1::CreateDiagramBitmaps()
{
    // The bitmaps are transparent: only the arrows cover the page behind the panels.
    auto blank = [](const QWidget* box) {
        auto* image = new QImage(box->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        image->fill(Qt::transparent);
        return image;
    };
    if (CurDiagramBitmap == SchemeBitmap)
        CurDiagramBitmap = nullptr;
    delete SchemeBitmap;
    delete SchemeBackground;
    SchemeBitmap = nullptr;
    SchemeBackground = nullptr;
    if (!ExtraSchemeBitmap)
        ExtraSchemeBitmap = blank(FenPaintBox);
    if (!ExtraSchemeBackground)
        ExtraSchemeBackground = blank(FenPaintBox);
    SchemeBitmap = blank(PaintBox1);
    SchemeBackground = blank(PaintBox1);
}

void TForm1::DrawSchemeDiagram()
{
    const SOUNDTABLE* tables = session_.SoundTable();
    auto visit = [this, tables](int t) {
        const SOUNDTABLE& st = tables[t];
        if (st.SMaxOver) DrawSMaxArrow(t, st.SMaxOver);
        if (st.SMinOver) DrawSMinArrow(t, st.SMinOver);
        if (st.AccTresholdOver) DrawAccArrow(t, st.AccTresholdOver);
        if (st.DecTresholdOver) DrawDecArrow(t, st.DecTresholdOver);
        if (st.NextSound) DrawNextArrow(t, st.NextSound);
    };
    switch (Sound_TabbedNotebook->currentIndex()) {
    case 0:
        if (!SchemeBitmap || !SchemeBackground)
            CreateDiagramBitmaps();
        CurDiagramBitmap = SchemeBitmap;
        CurDiagramBox = PaintBox1;
        *SchemeBitmap = SchemeBackground->copy();
        for (int t = 1; t <= 81; ++t)
            visit(t);
        for (int t = 102; t <= 111; ++t)
            visit(t);
        break;
    case 1:
        if (!ExtraSchemeBitmap || !ExtraSchemeBackground)
            CreateDiagramBitmaps();
        CurDiagramBitmap = ExtraSchemeBitmap;
        CurDiagramBox = FenPaintBox;
        *ExtraSchemeBitmap = ExtraSchemeBackground->copy();
        for (int t = 85; t <= 96; ++t)
            visit(t);
        break;
    default:
        return;
    }
    CurDiagramBox->Repaint();
}

namespace {

void drawArrow(TForm1* form, scheme::Link link, int source, int target)
{
    if (source < 1 || source > 127 || target < 1 || target > 127)
        return;
    const Panel* s = form->TablePanels[source];
    const Panel* t = form->TablePanels[target];
    if (!s || !t || !form->CurDiagramBitmap || !form->CurDiagramBox)
        return;
    const scheme::Arrow a = scheme::arrowFor(link, boxOf(s, form->CurDiagramBox), boxOf(t, form->CurDiagramBox));
    Canvas canvas(form->CurDiagramBitmap);
    canvas.Pen.Width = 1;
    canvas.MoveTo(a.start.x, a.start.y);
    canvas.Pen.Color = a.color;
    canvas.LineTo(a.end.x, a.end.y);
    canvas.Ellipse(a.end.x - 3, a.end.y - 3, a.end.x + 3, a.end.y + 3);
}

} // namespace

void TForm1::DrawSMaxArrow(int source, int target) { drawArrow(this, scheme::Link::SMax, source, target); }
void TForm1::DrawSMinArrow(int source, int target) { drawArrow(this, scheme::Link::SMin, source, target); }
void TForm1::DrawAccArrow(int source, int target) { drawArrow(this, scheme::Link::Acc, source, target); }
void TForm1::DrawDecArrow(int source, int target) { drawArrow(this, scheme::Link::Dec, source, target); }
void TForm1::DrawNextArrow(int source, int target) { drawArrow(this, scheme::Link::Next, source, target); }

void TForm1::NearestCorner(int x, int y, int left, int top, int width, int height, int& cx, int& cy)
{
    const scheme::Point p = scheme::nearestCorner(x, y, {left, top, width, height});
    cx = p.x;
    cy = p.y;
}

void TForm1::PaintBox1Paint(QObject*)
{
    if (SchemeBitmap)
        PaintBox1->Canvas().Draw(0, 0, *SchemeBitmap);
}

void TForm1::FenPaintBoxPaint(QObject*)
{
    if (ExtraSchemeBitmap)
        FenPaintBox->Canvas().Draw(0, 0, *ExtraSchemeBitmap);
}

// ------------------------------------------------------------------------------ table editor

void TForm1::OpenTableEditor(int t)
{
    if (t < 1 || t > 127)
        return;
    OpenedWindow(SoundTable_Form, session_, this);
    const int old = SoundTable_Form->TableNo;
    if (old >= 1 && old <= 127 && TablePanels[old])
        TablePanels[old]->setColor(PanelColor);
    SoundTable_Form->TableNo = uint8_t(t);
    if (TablePanels[t])
        TablePanels[t]->setColor(SelPanelColor);
    if (!SoundTable_Form->isVisible()) {
        // Beside the scheme, whose panels are dragged onto it; a window the user has placed
        // while it stays open is left where it is. On a screen without room beside the main
        // window it still leaves the page buttons and the tab row free: the user goes on to
        // save the project and to the programming page. (Not yet shown, its frame is taken to
        // be as thick as the main window's.)
        const QSize frame = SoundTable_Form->size() + (frameGeometry().size() - size());
        const QRect scheme(Sound_TabbedNotebook->mapToGlobal(QPoint(0, 0)), Sound_TabbedNotebook->size());
        const QTabBar* tabs = Main_TabbedNotebook->tabBar();
        const QRect pagesChoice(frameGeometry().topLeft(),
                                QPoint(frameGeometry().right(), tabs->mapToGlobal(QPoint(0, tabs->height() - 1)).y()));
        SoundTable_Form->move(
            platform::placeBeside(frame, scheme, frameGeometry(), screen()->availableGeometry(), pagesChoice));
    }
    SoundTable_Form->show();
    SoundTable_Form->raise();
    SoundTable_Form->activateWindow();
    // Load now rather than wait for the activation to arrive: the window may already be
    // active (another table is opened from it) or the platform may not activate it.
    SoundTable_Form->FormActivate(SoundTable_Form);
}

void TForm1::CloseTableEditor()
{
    if (SoundTable_Form)
        SoundTable_Form->close();
}

void TForm1::Panelx_Click(QObject* Sender)
{
    OpenTableEditor(Tag(Sender));
}

void TForm1::DopPanelXMouseDown(QObject* Sender, Qt::MouseButton Button, int, int)
{
    if (vclClassName(Sender) != QLatin1String("TPanel") || Button != Qt::LeftButton)
        return;
    static_cast<Panel*>(Sender)->BeginDrag(false, 1);
}

void TForm1::SoundTables_ListBoxDblClick(QObject*)
{
    QListWidgetItem* item = SoundTables_ListBox->currentItem();
    if (!item || !item->isSelected())
        return;
    const int t = session_.Project().FindTableByName(item->text());
    if (t > 0)
        OpenTableEditor(t);
}

void TForm1::SoundTables_ListBoxMouseDown(QObject*, Qt::MouseButton Button, int, int)
{
    if (Button != Qt::LeftButton || SoundTables_ListBox->count() == 0)
        return;
    if (QListWidgetItem* item = SoundTables_ListBox->currentItem(); item && item->isSelected()) {
        const int t = session_.Project().FindTableByName(item->text());
        if (t >= 2 && t <= 19)
            return;
    }
    DragManager::beginDrag(SoundTables_ListBox, false, 1);
}

// ------------------------------------------------------------------------------ random list

void TForm1::RND_StringGridDragOver(QObject*, QObject* Source, int, int, bool& Accept)
{
    const int t = Tag(Source);
    Accept = vclClassName(Source) == QLatin1String("TPanel") && t >= 2 && t <= 18;
}

void TForm1::RND_StringGridDragDrop(QObject* Sender, QObject* Source, int X, int Y)
{
    bool accept = true;
    RND_StringGridDragOver(Sender, Source, X, Y, accept);
    if (!accept)
        return;
    const int t = Tag(Source);
    if (session_.Project().CheckRandomTable(t) < 0)
        return;
    session_.Project().AddRandomSound(t);
}

void TForm1::RND_StringGridDblClick(QObject*)
{
    // The list's last row is the empty one that takes drops.
    const std::vector<int>& random = session_.Project().RandomSounds();
    const int r = RND_StringGrid->Row();
    if (r < 0 || r >= int(random.size()))
        return;
    const int t = random[size_t(r)];
    if (t >= 1 && t <= 127)
        OpenTableEditor(t);
}

void TForm1::Del_RND_ButtonClick(QObject*)
{
    session_.Project().DeleteRandomSound(RND_StringGrid->Row());
}

// Both diagrams are drawn for the page that shows them, so each is drawn with its own page
// selected, and the page the user had comes back.
void TForm1::RedrawSchemeDiagrams()
{
    const int page = Sound_TabbedNotebook->currentIndex();
    Sound_TabbedNotebook->setCurrentIndex(0);
    DrawSchemeDiagram();
    Sound_TabbedNotebook->setCurrentIndex(1);
    DrawSchemeDiagram();
    Sound_TabbedNotebook->setCurrentIndex(page);
}
