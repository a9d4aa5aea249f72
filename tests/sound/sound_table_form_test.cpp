// The sound-table editor and the scheme-type question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <functional>

#include "app/ui/main_form.h"
#include "app/ui/opened_window.h"
#include "platform/ui/widgets/drag_manager.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/tag.h"
#include "sound/sound_project.h"
#include "sound/sound_table.h"
#include "sound/ui/sound_table_form.h"
#include "sound/ui/sound_type_form.h"
#include "support/main_window_fixture.h"
#include "project_fixture.h"

namespace dlg = platform::dialogs;

// Each test works through the editor window held in `form`, taken in SetUp once the base fixture
// has set up the session. Tables are then loaded through the main window with open().
class SoundTableFormTest : public testsupport::SoundEditorTest {
protected:
    void SetUp() override
    {
        testsupport::SoundEditorTest::SetUp();
        form = &OpenedWindow(SoundTable_Form, session());
    }
    // Opens table t the way the main window does, so the editor shows that table's record.
    void open(int t) { Form1->OpenTableEditor(t); }
    // The array is indexed by table number. In the starting project, for example, tables()[24] is
    // the table named D1 and tables()[21] the one named Stop.
    SOUNDTABLE* tables() { return session().SoundTable(); }
    // A sound in file slot `slot` (list row slot + 1), selected in the list.
    void listSound(int slot, const QString& name)
    {
        // The list has one row more than the slot number: listSound(4, ...) fills row 5. The slot
        // test below checks both numbers, the edit's tag (5) and the record field (4).
        StringGrid* g = Form1->ListFiles_StringGrid;
        g->setCell(0, slot + 1, name);
        g->setCurrent(0, slot + 1);
    }
    int listRowOf(const QString& name) const
    {
        // Only an exact, case-sensitive text match counts. With several matches the first row
        // wins, and -1 means no row shows the name.
        const auto rows = Form1->SoundTables_ListBox->findItems(name, Qt::MatchExactly);
        return rows.isEmpty() ? -1 : Form1->SoundTables_ListBox->row(rows.first());
    }

    // Points at the window taken in SetUp; the fixture never deletes it.
    TSoundTable_Form* form = nullptr;
};

// The record is filled before the table is opened, so every edit shows stored values rather than
// values typed into it.
TEST_F(SoundTableFormTest, LoadingShowsTheRecord)
{
    SOUNDTABLE& st = tables()[30];
    st.SlotNames[0] = "start.wav";
    st.SlotNames[11] = "end.wav";
    st.SMax = 200;
    st.SMin = 7;
    st.AccTreshold = -3;
    // 0xF0 is 240 unsigned, and read as a signed byte it is 240 - 256 = -16, which is what the
    // edit must show.
    st.DecTreshold = 0xF0;  // shown signed
    // A link stores a table number. The edit shows that table's name (24 gives "D1", 21 gives
    // "Stop") and the label shows the number.
    st.SMaxOver = 24;
    st.NextSound = 21;
    st.ASpeed = 12;
    st.MinPlay = 2;
    st.MaxPlay = 9;
    st.Volume = 80;
    // Bit 7 (0x80) of 0x81 is what checks RequireEngine_CheckBox.
    st.Flags = 0x81;
    open(30);
    EXPECT_EQ(form->Nom_Label->text(), "30");
    EXPECT_EQ(form->Name_Edit->text(), "CX1");
    EXPECT_EQ(form->Init1_Edit->text(), "start.wav");
    EXPECT_EQ(form->End4_Edit->text(), "end.wav");
    EXPECT_EQ(form->Loop2_Edit->text(), "");
    EXPECT_EQ(form->SMax_Edit->text(), "200");
    EXPECT_EQ(form->SMin_Edit->text(), "7");
    EXPECT_EQ(form->AccTreshold_Edit->text(), "-3");
    EXPECT_EQ(form->DecTreshold_Edit->text(), "-16");
    EXPECT_EQ(form->SMaxOver_Edit->text(), "D1");
    EXPECT_EQ(form->SMaxOver_Label->text(), "24");
    EXPECT_EQ(form->NextSound_Edit->text(), "Stop");
    EXPECT_EQ(form->SMinOver_Edit->text(), "") << "no link: the empty name of table 0";
    EXPECT_EQ(form->SMinOver_Label->text(), "0");
    EXPECT_EQ(form->ASpeed_Edit->text(), "12");
    EXPECT_EQ(form->MinPlay_Edit->text(), "2");
    EXPECT_EQ(form->MaxPlay_Edit->text(), "9");
    EXPECT_EQ(form->Volume_Edit->text(), "80");
    EXPECT_TRUE(form->RequireEngine_CheckBox->isChecked());
    // Loading wrote nothing back but what was there.
    EXPECT_EQ(st.DecTreshold, 0xF0);
    // Showing -16 and ticking the box must not turn either value into a newly computed one.
    EXPECT_EQ(st.Flags, 0x81);

    // Switching back after the record changed elsewhere shows the record as it is now.
    st.SMax = 5;
    // FormActivate reloads the whole record, so a change made directly in the array shows up.
    form->FormActivate(form);
    EXPECT_EQ(form->SMax_Edit->text(), "5");
}

// Each setText stores at once. The record may hold a clamped value while the edit keeps or
// replaces the text: "" stores 0 but stays empty, while "abc" stores 0 and shows "0".
TEST_F(SoundTableFormTest, ParametersAreClampedAsTyped)
{
    open(30);
    SOUNDTABLE& st = tables()[30];
    struct Case {
        QLineEdit* edit;
        const char* typed;
        // A function, not a value, so each case reads its field after the typing. DecTreshold is
        // read through int8_t in one case and unsigned in the other: "-1" is stored as the byte
        // 255 yet shown as "-1".
        std::function<int()> stored;
        int value;
        const char* shown;
    };
    // Ranges implied by the cases: SMax, SMin and Volume 0..255, the thresholds -128..127, ASpeed
    // up to 127, MinPlay from 0 and MaxPlay up to 15. "$A" is read as hex 10.
    const Case cases[] = {
        {form->SMax_Edit, "300", [&] { return int(st.SMax); }, 255, "255"},
        {form->SMax_Edit, "", [&] { return int(st.SMax); }, 0, ""},
        {form->SMin_Edit, "abc", [&] { return int(st.SMin); }, 0, "0"},
        {form->SMin_Edit, "42", [&] { return int(st.SMin); }, 42, "42"},
        {form->AccTreshold_Edit, "-200", [&] { return int(st.AccTreshold); }, -128, "-128"},
        {form->AccTreshold_Edit, "-7", [&] { return int(st.AccTreshold); }, -7, "-7"},
        {form->DecTreshold_Edit, "200", [&] { return int(int8_t(st.DecTreshold)); }, 127, "127"},
        {form->DecTreshold_Edit, "-1", [&] { return int(st.DecTreshold); }, 255, "-1"},
        {form->ASpeed_Edit, "200", [&] { return int(st.ASpeed); }, 127, "127"},
        {form->MinPlay_Edit, "-5", [&] { return int(st.MinPlay); }, 0, "0"},
        {form->MaxPlay_Edit, "16", [&] { return int(st.MaxPlay); }, 15, "15"},
        {form->MaxPlay_Edit, "$A", [&] { return int(st.MaxPlay); }, 10, "10"},
        {form->Volume_Edit, "999", [&] { return int(st.Volume); }, 255, "255"},
    };
    for (const Case& c : cases) {
        c.edit->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(c.stored(), c.value) << c.edit->objectName().toStdString() << " " << c.typed;
        EXPECT_EQ(c.edit->text(), QString::fromUtf8(c.shown)) << c.edit->objectName().toStdString();
    }
}

// Table 21 is Stop, and its ASpeed is forced to 0 both on loading and on typing.
TEST_F(SoundTableFormTest, StopNeverSpeedsUp)
{
    tables()[21].ASpeed = 9;  // as a damaged project might bring it
    open(21);
    // Opening alone has already written 0 into the record.
    EXPECT_EQ(tables()[21].ASpeed, 0);
    EXPECT_EQ(form->ASpeed_Edit->text(), "0");
    form->ASpeed_Edit->setText("55");
    EXPECT_EQ(tables()[21].ASpeed, 0);
    EXPECT_EQ(form->ASpeed_Edit->text(), "0");
    open(24);
    form->ASpeed_Edit->setText("55");
    EXPECT_EQ(tables()[24].ASpeed, 55) << "other tables keep theirs";
}

// The name edit renames the record, the scheme panel and the list row on every keystroke, not only
// on leaving the edit.
TEST_F(SoundTableFormTest, RenamingFollowsEveryKeystrokeAndWarnsOfDuplicates)
{
    open(24);
    const int row = listRowOf("D1");
    ASSERT_GE(row, 0);
    // The row is found while it still reads "D1" and is then expected to read "Ход".
    form->Name_Edit->setText("Ход");
    EXPECT_EQ(tables()[24].GetName(), "Ход");
    EXPECT_EQ(Form1->D1_Panel->Caption(), "Ход");
    EXPECT_EQ(Form1->SoundTables_ListBox->item(row)->text(), "Ход");

    // A duplicate is reported when leaving the edit and stays until changed.
    form->Name_Edit->setText("Stop");
    // Leaving the edit is what checks for duplicates. Typing "Stop" alone did not show the box.
    form->Name_EditExit(form->Name_Edit);
    ASSERT_EQ(dialogs().count(dlg::Shown::MessageBox), 1);
    const dlg::Shown* box = dialogs().last(dlg::Shown::MessageBox);
    EXPECT_EQ(box->caption, "Ошибка");
    EXPECT_EQ(box->text, "Имя таблицы \"Stop\" уже есть\nИзмените имя");
    // The warning does not undo the rename, so tables 24 and 21 now share the name.
    EXPECT_EQ(tables()[24].GetName(), "Stop");
    EXPECT_EQ(tables()[21].GetName(), "Stop");

    // An emptied name becomes "ST <number>" on leaving; the list row goes with it.
    open(45);
    // SetName bypasses the form, so FormActivate is called to make the edit show the new name.
    tables()[45].SetName("D3 to A3");
    form->FormActivate(form);
    form->Name_Edit->setText("");
    form->Name_EditExit(form->Name_Edit);
    // The empty name becomes "ST " plus the table number, here 45.
    EXPECT_EQ(tables()[45].GetName(), "ST 45");
    EXPECT_EQ(form->Name_Edit->text(), "ST 45");
    // Still the single box from the duplicate above.
    EXPECT_EQ(dialogs().count(dlg::Shown::MessageBox), 1) << "no warning for a unique name";

    // Emptied and typed anew, a listed table keeps its list row.
    open(21);
    // The row is looked up before emptying. An empty intermediate name must not cost table 21 its
    // row in the list.
    const int stopRow = listRowOf("Stop");
    form->Name_Edit->setText("");
    form->Name_Edit->setText("S");
    form->Name_Edit->setText("St");
    EXPECT_EQ(Form1->SoundTables_ListBox->item(stopRow)->text(), "St");
    EXPECT_EQ(Form1->Stop_Panel->Caption(), "St");
}

// Slots accept drops only from the sound list. A drop stores the sound's name, and its slot
// number, in the record.
TEST_F(SoundTableFormTest, SlotsTakeRowsOfTheSoundListOnly)
{
    open(24);
    listSound(4, "horn.wav");
    StringGrid* files = Form1->ListFiles_StringGrid;

    struct Over {
        QObject* source;
        bool accept;
    };
    // Only ListFiles_StringGrid is accepted; the second file grid, the RND grid, a scheme panel
    // and the table list are refused.
    const Over overs[] = {{files, true}, {Form1->RND_StringGrid, false}, {Form1->ListFiles2_StringGrid, false},
                          {Form1->D1_Panel, false}, {Form1->SoundTables_ListBox, false}};
    for (const Over& o : overs) {
        // accept starts true, so a false result proves the handler cleared it.
        bool accept = true;
        form->Init1_Edit_DragOver(form->Init1_Edit, o.source, 0, 0, accept);
        EXPECT_EQ(accept, o.accept) << o.source->objectName().toStdString();
    }

    // Slots 0 and 11 are the first and last, Init1 and End4.
    for (int k : {0, 11}) {
        form->SlotEdit_DragDrop(k, files);
        QLineEdit* e = form->slotEdit(k);
        EXPECT_EQ(e->text(), "horn.wav");
        EXPECT_EQ(Tag(e), 5) << "the edit keeps the list row";
        EXPECT_EQ(tables()[24].SlotNames[k], "horn.wav");
    }
    EXPECT_EQ(tables()[24].Init1, 4) << "the record keeps the file slot of that row";
    EXPECT_EQ(tables()[24].End4, 4);

    // An empty row ("...") changes nothing.
    files->setCell(0, 8, "...");
    // Row 8 holds "...", which marks an empty list row. Dropping it leaves Loop1 at 255, the value
    // for no sound.
    files->setCurrent(0, 8);
    form->SlotEdit_DragDrop(1, files);
    EXPECT_EQ(form->Loop1_Edit->text(), "");
    EXPECT_EQ(tables()[24].Loop1, 255);

    // Backspace and Delete empty a slot, End4 included.
    int key = 46;
    // 46 and 8 are the Windows key codes for Delete and Backspace. Either key clears the name,
    // sets the slot to 255 and sets the edit's tag to 255.
    form->SlotEdit_KeyDown(11, key);
    EXPECT_EQ(form->End4_Edit->text(), "");
    EXPECT_TRUE(tables()[24].SlotNames[11].isEmpty());
    EXPECT_EQ(tables()[24].End4, 255);
    key = 8;
    form->SlotEdit_KeyDown(0, key);
    EXPECT_EQ(tables()[24].Init1, 255);
    EXPECT_EQ(Tag(form->Init1_Edit), 255);
    key = 'A';
    files->setCurrent(0, 5);
    form->SlotEdit_DragDrop(2, files);
    form->SlotEdit_KeyDown(2, key);
    EXPECT_EQ(tables()[24].SlotNames[2], "horn.wav") << "other keys leave the slot";
}

// Links take scheme panels only. A drop stores the panel's table number and redraws the scheme,
// and key 8 clears a link back to table 0.
TEST_F(SoundTableFormTest, LinksTakeSchemePanelsAndRedrawTheDiagram)
{
    open(24);
    struct Over {
        QObject* source;
        bool accept;
    };
    const Over overs[] = {{Form1->Bremse_Panel, true}, {Form1->MS_Panel, true}, {Form1->A1_Panel, true},
                          {Form1->Panel1, false}, {Form1->Panel17, false}, {Form1->ListFiles_StringGrid, false},
                          {Form1->SoundTables_ListBox, false}};
    for (const Over& o : overs) {
        bool accept = true;
        form->SoundTableOver_EditDragOver(form->SMaxOver_Edit, o.source, 0, 0, accept);
        EXPECT_EQ(accept, o.accept) << o.source->objectName().toStdString();
    }

    // The first scheme tab is made current before the drop that the diagram check follows.
    Form1->Sound_TabbedNotebook->setCurrentIndex(0);
    // Link index 0 is SMaxOver. The A1 panel stands for table 27.
    form->LinkEdit_DragDrop(0, Form1->A1_Panel);
    EXPECT_EQ(tables()[24].SMaxOver, 27);
    EXPECT_EQ(form->SMaxOver_Edit->text(), "A1");
    EXPECT_EQ(form->SMaxOver_Label->text(), "27");
    // A point on the right edge of the D1 panel, where the arrow from table 24 is expected to be
    // drawn in red.
    const QPoint start(Form1->D1_Panel->x() + Form1->D1_Panel->width(), Form1->D1_Panel->y());
    EXPECT_EQ(Form1->SchemeBitmap->pixelColor(start), QColor(255, 0, 0)) << "the diagram is redrawn";

    // A panel names its table even when another table carries the same name.
    tables()[27].SetName("Stop");
    // Index 4 is NextSound. It still gets 27 after table 27 was renamed "Stop", so the panel is
    // matched by its table and not by its name.
    form->LinkEdit_DragDrop(4, Form1->A1_Panel);
    EXPECT_EQ(tables()[24].NextSound, 27);
    EXPECT_EQ(form->NextSound_Label->text(), "27");

    // Panel3 is refused, and AccTresholdOver (index 2) keeps 0.
    form->LinkEdit_DragDrop(2, Form1->Panel3);  // an extra sound: refused
    EXPECT_EQ(tables()[24].AccTresholdOver, 0);
    form->LinkEdit_DragDrop(3, Form1->Bremse_Panel);
    EXPECT_EQ(tables()[24].DecTresholdOver, 19);

    int key = 8;
    form->LinkEdit_KeyDown(0, key);
    EXPECT_EQ(tables()[24].SMaxOver, 0);
    EXPECT_EQ(form->SMaxOver_Edit->text(), "");
    EXPECT_EQ(form->SMaxOver_Label->text(), "0");
    // Clearing the link also redraws the scheme without the arrow.
    EXPECT_NE(Form1->SchemeBitmap->pixelColor(start), QColor(255, 0, 0)) << "its arrow is gone";
}

// Only bit 7 follows the box: 0x05 becomes 0x85 and goes back to 0x05, keeping the low bits.
TEST_F(SoundTableFormTest, RequireEngineSetsOnlyBitSeven)
{
    tables()[24].Flags = 0x05;
    open(24);
    EXPECT_FALSE(form->RequireEngine_CheckBox->isChecked());
    form->RequireEngine_CheckBox->setChecked(true);
    EXPECT_EQ(tables()[24].Flags, 0x85);
    form->RequireEngine_CheckBox->setChecked(false);
    EXPECT_EQ(tables()[24].Flags, 0x05);
}

// The whole road of a drop: a press on a scheme panel of the main window, a move across to the
// editor window, a release over a link edit.
TEST_F(SoundTableFormTest, PanelDraggedFromTheMainWindowLandsOnALinkEdit)
{
    // Side by side on the (800 x 600) offscreen screen.
    Form1->setGeometry(0, 0, 380, 500);
    // The windows must not overlap, otherwise the drop target found at the point would be the
    // wrong widget. The assertion below checks that.
    Form1->show();
    open(24);
    form->move(400, 0);
    QApplication::processEvents();
    Panel* src = Form1->Stop_Panel;
    QLineEdit* dst = form->SMinOver_Edit;
    ASSERT_EQ(DragManager::targetAt(dst->mapToGlobal(QPoint(5, 5))), dst);

    // The mouse-down handler starts a drag from the cursor position, so that drag is cancelled and
    // started again from a point on the panel.
    Form1->DopPanelXMouseDown(src, Qt::LeftButton, 5, 5);
    DragManager::cancel();  // the press above used the cursor's position; start again from the panel
    DragManager::beginDragAt(src, src->mapToGlobal(QPoint(5, 5)));
    // running() is checked only after this first move away from the press.
    DragManager::moveTo(src->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(DragManager::running());
    DragManager::moveTo(dst->mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(DragManager::releaseAt(dst->mapToGlobal(QPoint(5, 5))));
    // The Stop panel stands for table 21, and the drop links it as SMinOver.
    EXPECT_EQ(tables()[24].SMinOver, 21);
    EXPECT_EQ(dst->text(), "Stop");
}

// Uses the project fixture alone, with no editor window.
class TableNameTest : public ProjectTest {};

TEST_F(TableNameTest, FindTableByNameAndClampText)
{
    // Loads the program's default table names, such as D1 for table 24.
    startAsTheProgram();
    EXPECT_EQ(project().FindTableByName("D1"), 24);
    EXPECT_EQ(project().FindTableByName("d1"), 0) << "case-sensitive";
    EXPECT_EQ(project().FindTableByName("D"), 0) << "whole string";
    EXPECT_EQ(project().FindTableByName(""), 0) << "unused tables are not found by their empty name";
    tables()[25].SetName("D1");
    EXPECT_EQ(project().FindTableByName("D1"), 24) << "the first one";

    // Text that is not an integer gives the lower bound: "x" gives 3, and a number too large for
    // int gives 0. Surrounding spaces are ignored, so " 12 " gives 12.
    EXPECT_EQ(TSoundTable_Form::ClampText("x", 3, 9), 3);
    EXPECT_EQ(TSoundTable_Form::ClampText("99999999999", 0, 255), 0) << "out of int range is no integer";
    EXPECT_EQ(TSoundTable_Form::ClampText(" 12 ", 0, 255), 12);
}

// ------------------------------------------------------------------------------ scheme type

class SoundTypeFormTest : public ::testing::Test {
protected:
    // The current dialog script is saved and replaced by this fixture's, so showModal runs the
    // queued functions. TearDown deletes the form before restoring the saved script.
    void SetUp() override
    {
        previous = dlg::script();
        dlg::setScript(&script);
        SoundType_Form = new TSoundType_Form;
    }
    void TearDown() override
    {
        delete SoundType_Form;
        SoundType_Form = nullptr;
        dlg::setScript(previous);
    }
    // Each function pushed onto script.modal handles one showModal call, receiving the dialog.
    dlg::Script script;
    dlg::Script* previous = nullptr;
};

// The result is the scheme number plus 256 times the generation. With the default generation 2,
// Steam gives 0x201 (1 + 512), Disel 514 and Electro 0x203.
TEST_F(SoundTypeFormTest, ResultIsSchemePlusGenerationTimes256)
{
    struct Case {
        std::function<QRadioButton*(TSoundType_Form*)> radio;
        int result;
    };
    const Case cases[] = {
        {[](TSoundType_Form* f) { return f->Steam_RadioButton; }, 0x201},
        {[](TSoundType_Form* f) { return f->Disel_RadioButton; }, 514},
        {[](TSoundType_Form* f) { return f->Electro_RadioButton; }, 0x203},
    };
    for (const Case& c : cases) {
        // Capturing c by reference works because the function runs inside showModal, in the same
        // loop pass.
        script.modal.push_back([&c](QDialog* d) {
            auto* f = static_cast<TSoundType_Form*>(d);
            // 255 is the unanswered value, reset at each showing.
            EXPECT_EQ(f->Scheme, 255) << "each showing starts unanswered";
            c.radio(f)->setChecked(true);
            f->Ok_Button->click();
            EXPECT_FALSE(f->isVisible()) << "OK closes";
            return 0;
        });
        EXPECT_EQ(dlg::showModal(SoundType_Form), c.result);
    }
}

TEST_F(SoundTypeFormTest, ClosingWithoutOkGivesMinusOne)
{
    script.modal.push_back([](QDialog* d) {
        d->close();
        return 0;
    });
    EXPECT_EQ(dlg::showModal(SoundType_Form), -1);
    script.modal.push_back([](QDialog* d) {
        d->reject();  // Esc
        return 0;
    });
    EXPECT_EQ(dlg::showModal(SoundType_Form), -1);

    // With no generation checked, OK leaves the window open.
    script.modal.push_back([](QDialog* d) {
        auto* f = static_cast<TSoundType_Form*>(d);
        // Qt will not uncheck an auto-exclusive radio button, so exclusivity is turned off first
        // to leave no generation checked.
        f->DevoderVer_RadioButton->setAutoExclusive(false);
        f->DevoderVer_RadioButton->setChecked(false);
        f->Ok_Button->click();
        EXPECT_TRUE(f->isVisible());
        // The window stays open after OK, so the function closes it itself, which gives -1.
        f->close();
        return 0;
    });
    EXPECT_EQ(dlg::showModal(SoundType_Form), -1);
}
