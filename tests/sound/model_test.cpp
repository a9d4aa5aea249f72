// The project model: sound tables, the fixed scheme, clearing, file slots, the sound list's
// delete, drag start and volume dialog.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QCheckBox>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/ui/main_form.h"
#include "platform/ui/widgets/drag_manager.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/tag.h"
#include "sound/pcm_file.h"
#include "sound/ui/pcmfile_params_form.h"
#include "sound/sound_project.h"
#include "sound/sound_table.h"
#include "sound/ui/sound_table_form.h"
#include "support/main_window_fixture.h"
#include "project_fixture.h"

namespace dlg = platform::dialogs;

// Checks the sound-table record, the slot helpers of the session's project and the main form's
// views of them. SOUNDTABLE keeps twelve raw bytes from Init1 on, numeric fields and names, and
// PackImage lays these into Image. SoundProject owns the numbered tables and the hundred PCMFILE
// slots, and reports renames, flag changes and volume changes through its signals. Form1 follows
// those signals in its panels, random-sound grid, key edits and file list. The ModelTest and
// SlotTest fixtures fill slots through putSoundInto, so the project and its list rows change
// together.
TEST(SoundTable, ResetValuesAndWhatResetKeeps)
{
    SOUNDTABLE t;
    const uint8_t fresh[12] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 254};
    // The twelve bytes from Init1 onward are compared as one block, so the test relies on them
    // being laid out contiguously in the record.
    EXPECT_EQ(std::memcmp(&t.Init1, fresh, 12), 0);
    EXPECT_EQ(t.Volume, 100);

    t.Number = 42;
    t.Init1 = 3;
    t.End4 = 7;
    t.SMax = 9;
    t.AccTreshold = -5;
    t.MaxPlay = 4;
    t.Flags = 0x80;
    t.Volume = 50;
    t.SlotNames[11] = "x.wav";
    t.Name = "Stop";
    t.Image[5] = 0x12;
    // Reset restores the block and the counters, but Number and Image stay as they were; the two
    // last checks pin that down.
    t.Reset();
    EXPECT_EQ(std::memcmp(&t.Init1, fresh, 12), 0);
    EXPECT_EQ(t.SMax, 0);
    EXPECT_EQ(t.AccTreshold, 0);
    EXPECT_EQ(t.MaxPlay, 0);
    EXPECT_EQ(t.Flags, 0);
    EXPECT_EQ(t.Volume, 100);
    EXPECT_TRUE(t.SlotNames[11].isEmpty());
    EXPECT_TRUE(t.Name.isEmpty());
    EXPECT_EQ(t.Number, 42) << "the number stays";
    EXPECT_EQ(t.Image[5], 0x12) << "the packed image is not touched";
}

TEST(SoundTable, PackImageCopiesTheRecordAndPacksPlaysAndFlags)
{
    SOUNDTABLE t;
    // Writes 1 to 12 through a byte pointer into the same contiguous block that PackImage copies
    // to the start of Image.
    uint8_t* bytes = &t.Init1;
    for (int i = 0; i < 12; ++i)
        bytes[i] = uint8_t(i + 1);
    t.SMax = 20; t.SMaxOver = 21; t.SMin = 22; t.SMinOver = 23;
    t.AccTreshold = -3; t.AccTresholdOver = 25; t.DecTreshold = 26; t.DecTresholdOver = 27;
    t.NextSound = 28; t.ASpeed = 29;
    t.Volume = 77;  // not part of the image

    struct Case {
        uint8_t minPlay, maxPlay, flags, byte22;
    };
    // Byte 22 packs MaxPlay into the high nibble and MinPlay into the low one: 3 and 5 give 0x53,
    // and 15 and 15 give 0xFF; MaxPlay 17 is cut to its low nibble, so 1 and 17 give 0x11. Byte 23
    // is the flags byte as set.
    const Case cases[] = {{3, 5, 0x80, 0x53}, {0, 0, 0, 0}, {15, 15, 0x7F, 0xFF}, {1, 17, 0x01, 0x11}};
    for (const Case& c : cases) {
        t.MinPlay = c.minPlay;
        t.MaxPlay = c.maxPlay;
        // SetFlags returns the value it stored, which lets the flags column of each case double as
        // the expected result.
        EXPECT_EQ(t.SetFlags(c.flags), c.flags);
        EXPECT_EQ(t.PackImage(), 1);
        EXPECT_EQ(t.Image[22], c.byte22) << int(c.minPlay) << "/" << int(c.maxPlay);
        EXPECT_EQ(t.Image[23], c.flags);
    }
    // After the twelve raw bytes come the ten fields in declaration order, each one byte;
    // AccTreshold -3 lands as its two's-complement byte 0xFD, and Volume appears nowhere in the
    // image.
    const uint8_t head[22] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 20, 21, 22, 23, 0xFD, 25, 26, 27, 28, 29};
    EXPECT_EQ(std::memcmp(t.Image, head, 22), 0);
}

// A slot of the project filled as an import leaves it.
void putSoundInto(SoundProject& project, int slot, const QString& name, int size, uint8_t volume)
{
    // The buffer is filled with one constant byte, so only its size and pointer matter to the
    // tests that use it.
    auto* data = static_cast<uint8_t*>(std::malloc(size_t(size)));
    std::memset(data, 0x80, size_t(size));
    project.StoreSound(slot, data, size, name);
    // SetVolume takes the slot index first and rejects indices outside 0..99, so the slot passed
    // here must match the record's place in Files.
    project.Files[slot].SetVolume(slot, volume);
}

// The records of the session's project tell their changes through the project's signals, to
// whichever window follows them; a record of no project keeps a change to itself.
class SoundModelViews : public ProjectTest {};

TEST_F(SoundModelViews, ChangesAreToldThroughTheProjectsSignals)
{
    std::vector<std::string> seen;
    SoundProject& p = project();
    // Each connection turns a signal into a string, so one vector comparison checks both which
    // signals fired and the order in which they fired.
    QObject::connect(&p, &SoundProject::tableNameChanged, [&](const SOUNDTABLE& t) {
        seen.push_back("name " + std::to_string(t.Number) + " " + t.Name.toStdString());
    });
    QObject::connect(&p, &SoundProject::tableFlagsChanged,
                     [&](const SOUNDTABLE& t) { seen.push_back("flags " + std::to_string(t.Flags)); });
    QObject::connect(&p, &SoundProject::volumeChanged, [&](int slot, int percent) {
        seen.push_back("volume " + std::to_string(slot) + " " + std::to_string(percent));
    });
    SOUNDTABLE& t = tables()[5];
    EXPECT_EQ(t.Number, 5) << "the project numbers its tables";
    t.SetName("Гудок");
    t.SetFlags(0x80);
    PCMFILE& f = p.Files[99];
    EXPECT_EQ(f.SetVolume(99, 70), 70);
    // Index 100 is one past the last slot, and -1 is before the first; both return 0, leave Volume
    // at 70 and emit nothing.
    EXPECT_EQ(f.SetVolume(100, 20), 0);
    EXPECT_EQ(f.SetVolume(-1, 20), 0);
    EXPECT_EQ(f.Volume, 70);
    EXPECT_EQ(seen, (std::vector<std::string>{"name 5 Гудок", "flags 128", "volume 99 70"}));

    // These records belong to no project, so their setters still store values but emit nothing;
    // the count of seen stays at three.
    SOUNDTABLE alone;
    alone.Number = 5;
    alone.SetName("Stop");
    alone.SetFlags(0x01);
    PCMFILE loose;
    EXPECT_EQ(loose.SetVolume(0, 40), 40);
    EXPECT_EQ(alone.GetName(), "Stop");
    EXPECT_EQ(alone.Flags, 0x01);
    EXPECT_EQ(loose.Volume, 40);
    EXPECT_EQ(seen.size(), 3u);
}

class ModelTest : public testsupport::MainWindowTest {
protected:
    SoundProject& project() { return session().Project(); }
    SOUNDTABLE* tables() { return session().SoundTable(); }
    void TearDown() override
    {
        // Ends any drag left by a test and deletes the two global forms, setting them to null so
        // the next test does not reuse a dangling pointer; the base teardown runs last.
        DragManager::cancel();
        delete Form_PCMFILE_params;
        Form_PCMFILE_params = nullptr;
        delete SoundTable_Form;
        SoundTable_Form = nullptr;
        testsupport::MainWindowTest::TearDown();
    }

    // A slot filled as an import leaves it, with its list row.
    void putSound(int slot, const QString& name, int size, uint8_t volume = 100)
    {
        putSoundInto(project(), slot, name, size, volume);
    }

    QStringList listedTables() const
    {
        QStringList names;
        // Reads the visible rows of the table list box, which holds only the scheme's listed
        // tables, not all 44.
        for (int i = 0; i < Form1->SoundTables_ListBox->count(); ++i)
            names << Form1->SoundTables_ListBox->item(i)->text();
        return names;
    }
};

TEST_F(ModelTest, SchemeSetUpNumbersNamesBindsAndLists)
{
    makeForm();
    // The fixed scheme has 44 sound tables and one speed step; 25 of them appear in the list box,
    // in the order given below.
    EXPECT_EQ(project().NumSoundTables, 44);
    EXPECT_EQ(project().NumSpeedSteps, 1);
    const QStringList expected = {"M to S", "S to M", "Stop", "Stop to D1", "D1 to Stop", "D1", "D1 to A1",
                                  "A1 to D1", "A1", "D1 to CX1", "CX1 to D1", "CX1", "CX1 to Stop",
                                  "_Start", "_End", "_Stop", "_Stop to D1", "_D1 to Stop", "_D1",
                                  "_D1 to D2", "_D2 to D1", "_D2", "_D2 to D3", "_D3 to D2", "_D3"};
    EXPECT_EQ(listedTables(), expected);

    // Every entry from 1 to 127 carries its own index as Number, whether the scheme uses it or
    // not.
    for (int n = 1; n <= 127; ++n)
        EXPECT_EQ(tables()[n].Number, n);

    struct Case {
        int table;
        const char* name;
        const char* panel;
        bool visible;
    };
    // Each case ties a table number to its name, panel object name and visibility; higher speed
    // steps such as D1 to D2 or CX2 have panels that start hidden.
    const Case cases[] = {
        {1, "M to S", "MS_Panel", true},
        {2, "Доп. Звук 1", "Panel1", true},
        {18, "Доп. Звук 17", "Panel17", true},
        {19, "Тормозные колодки", "Bremse_Panel", true},
        {31, "CX1 to Stop", "CX1toS_Panel", true},
        {32, "D1 to D2", "D1toD2_Panel", false},
        {33, "D2 to D1", "D2toD1_Panel", false},
        {38, "A1 to A2", "A1toA2_Panel", false},
        {41, "CX2", "CX2_Panel", false},
        {71, "CX5", "CX5_Panel", false},
        {81, "CX6", "CX6_Panel", false},
        {85, "_Start", "F_Start_Panel", true},
        {96, "_D3", "F_D3_Panel", true},
        {100, "Переключение передач", "Gear_Panel", true},
        {102, "D6 to D7", "D6toD7_Panel", false},
        {108, "A6 to A7", "A6toA7_Panel", false},
        {111, "CX7", "CX7_Panel", false},
    };
    for (const Case& c : cases) {
        const SOUNDTABLE& t = tables()[c.table];
        const Panel* panel = Form1->TablePanels[c.table];
        EXPECT_EQ(t.GetName(), QString::fromUtf8(c.name)) << c.table;
        ASSERT_NE(panel, nullptr) << c.table;
        EXPECT_EQ(panel->objectName(), c.panel) << c.table;
        EXPECT_EQ(panel->Caption(), QString::fromUtf8(c.name)) << c.table;
        EXPECT_EQ(!panel->isHidden(), c.visible) << c.table;
        EXPECT_EQ(Tag(panel), c.table) << "a panel's Tag is its table number";
    }
    // Numbers the scheme leaves out have no panel and an empty name.
    for (int unused : {82, 84, 97, 99, 101, 112, 127}) {
        EXPECT_EQ(Form1->TablePanels[unused], nullptr) << unused;
        EXPECT_TRUE(tables()[unused].GetName().isEmpty()) << unused;
    }

    EXPECT_EQ(Form1->PaintBox1->width(), 800);
    // The paint box is 800 wide and 20 shorter than its scroll box.
    EXPECT_EQ(Form1->PaintBox1->height(), Form1->SSheme_ScrollBox->height() - 20);
    EXPECT_EQ(Form1->AddSpeedStep_Button->pos(), QPoint(700, 100));
    EXPECT_EQ(Form1->DelSpeedStep_Button->pos(), QPoint(700, 140));
}

TEST_F(ModelTest, RenamingATableReachesPanelRandomRowsAndKeyEdits)
{
    makeForm();
    // AddRandomSound returns the grid row it filled; the same table may be added twice, here at
    // rows 0 and 2.
    ASSERT_EQ(project().AddRandomSound(5), 0);
    ASSERT_EQ(project().AddRandomSound(6), 1);
    ASSERT_EQ(project().AddRandomSound(5), 2);
    ASSERT_GE(Form1->NumKeyEdits, 3);
    QLineEdit* bound = Form1->KeyEdits[1];
    QLineEdit* other = Form1->KeyEdits[2];
    // SetKeyTable binds key edit 1 to table 5 and key edit 2 to table 6. The texts set right after
    // are overwritten only by a rename of the bound table.
    project().SetKeyTable(1, 5);
    bound->setText("old");
    project().SetKeyTable(2, 6);
    other->setText("Доп. Звук 5");

    // One SetName updates the panel caption, both grid rows showing table 5 and the key edit bound
    // to it. Table 6's row and edit keep their text even though it matches table 5's old name.
    tables()[5].SetName("Гудок");
    EXPECT_EQ(Form1->TablePanels[5]->Caption(), "Гудок");
    EXPECT_EQ(Form1->RND_StringGrid->Cell(1, 0), "Гудок");
    EXPECT_EQ(Form1->RND_StringGrid->Cell(1, 1), "Доп. Звук 5") << "table 6 keeps its name";
    EXPECT_EQ(Form1->RND_StringGrid->Cell(1, 2), "Гудок");
    EXPECT_EQ(bound->text(), "Гудок");
    EXPECT_EQ(other->text(), "Доп. Звук 5");
}

TEST_F(ModelTest, RandomListHoldsSeventeenTablesAndRefusesForeignNumbers)
{
    makeForm();
    StringGrid* g = Form1->RND_StringGrid;
    // Numbers outside 1..127 are refused both by the project and by the key-edit update, each with
    // -1.
    for (int t : {0, -1, 128, 255}) {
        EXPECT_EQ(project().AddRandomSound(t), -1) << t;
        EXPECT_EQ(Form1->UpdateKeyEditsForTable(t), -1) << t;
    }
    EXPECT_EQ(g->RowCount(), 1);
    // Tables 2 to 18 fill rows 0 to 16; row 16 shows table 18 by number and name, and row 17 stays
    // empty as the end of the list.
    for (int i = 0; i < 17; ++i)
        ASSERT_EQ(project().AddRandomSound(2 + i), i);
    EXPECT_EQ(g->RowCount(), 18);
    EXPECT_EQ(g->Cell(0, 16), "18");
    EXPECT_EQ(g->Cell(1, 16), "Доп. Звук 17");
    EXPECT_EQ(g->Cell(0, 17), "") << "the list ends with an empty row";
    // An eighteenth entry is refused with -1, and the row count stays at 18.
    EXPECT_EQ(project().AddRandomSound(2), -1);
    EXPECT_EQ(g->RowCount(), 18);
}

TEST_F(ModelTest, SetFlagsMirrorsRequireEngineIntoTheEditorOfThatTable)
{
    makeForm();
    SoundTable_Form = new TSoundTable_Form(session());
    // The editor follows only the table whose number is in TableNo, so a change to table 22 leaves
    // the check box as table 21 set it.
    SoundTable_Form->TableNo = 21;
    tables()[21].SetFlags(0x81);
    // Bit 0x80 of the flags drives the RequireEngine check box: 0x81 checks it, and 0x01 clears
    // it.
    EXPECT_TRUE(SoundTable_Form->RequireEngine_CheckBox->isChecked());
    tables()[22].SetFlags(0x00);
    EXPECT_TRUE(SoundTable_Form->RequireEngine_CheckBox->isChecked()) << "another table leaves the box";
    tables()[21].SetFlags(0x01);
    EXPECT_FALSE(SoundTable_Form->RequireEngine_CheckBox->isChecked());
    EXPECT_EQ(tables()[21].Flags, 0x01);
}

TEST_F(ModelTest, ClearingEmptiesTheModelAndSetUpRebuildsIt)
{
    makeForm();
    project().SchemeType = 1;
    putSound(0, "a.wav", 500, 40);
    putSound(3, "b.wav", 300);
    project().AddRandomSound(4);
    tables()[24].SMax = 50;
    tables()[127].SMax = 9;
    tables()[127].Name = "keep";
    project().SetKeyTable(5, 24);
    ASSERT_EQ(Form1->KeyEdits[5]->text(), "D1");

    // NumSoundTables is set to zero first, so the cleared model is seen with no scheme in place
    // before InitSoundScheme rebuilds it.
    project().NumSoundTables = 0;
    project().ClearProjectData();
    EXPECT_EQ(Form1->SoundTables_ListBox->count(), 0);
    for (int slot : {0, 3}) {
        // Unlike FreeFileSlot, clearing also resets the volume to 100, while Index keeps the slot
        // number.
        EXPECT_EQ(project().Files[slot].Data, nullptr);
        EXPECT_EQ(project().Files[slot].Size, 0);
        EXPECT_EQ(project().Files[slot].Volume, 100);
        EXPECT_EQ(project().Files[slot].Index, slot) << "the index stays";
        // The list shows slot n in row n+1; an empty slot shows "..." in column 0 and blanks in
        // columns 1 and 3.
        EXPECT_EQ(Form1->ListFiles_StringGrid->Cell(0, slot + 1), "...");
        EXPECT_EQ(Form1->ListFiles_StringGrid->Cell(1, slot + 1), "");
        EXPECT_EQ(Form1->ListFiles_StringGrid->Cell(3, slot + 1), "");
    }
    EXPECT_EQ(project().NumFiles, 0);
    EXPECT_EQ(Form1->NumFiles_Label->text(), "0");
    EXPECT_EQ(Form1->NumST_Label->text(), "0");
    EXPECT_EQ(tables()[24].SMax, 0);
    EXPECT_TRUE(tables()[24].GetName().isEmpty());
    // Entry 127 keeps both its SMax and its name through the clear.
    EXPECT_EQ(tables()[127].SMax, 9) << "table 127 is never reset";
    EXPECT_EQ(Form1->RND_StringGrid->RowCount(), 1);
    EXPECT_EQ(Form1->RND_StringGrid->Cell(0, 0), "");
    // Key binding 5 returns to 0, and its edit is emptied.
    EXPECT_EQ(project().KeyTable(5), 0);
    EXPECT_EQ(Form1->KeyEdits[5]->text(), "");
    // Binding 0 keeps table 1, but its edit shows nothing because the clear emptied table 1's
    // name; InitSoundScheme names the table again, and both F1 edits show "M to S".
    EXPECT_EQ(project().KeyTable(0), 1) << "F1 forward";
    EXPECT_EQ(Form1->F1_F_Edit->text(), "");

    project().InitSoundScheme();
    EXPECT_EQ(project().NumSoundTables, 44);
    EXPECT_EQ(Form1->SoundTables_ListBox->count(), 25);
    EXPECT_EQ(Form1->F1_F_Edit->text(), "M to S");
    EXPECT_EQ(Form1->F1_R_Edit->text(), "M to S");
}

TEST_F(ModelTest, ShowSoundTypeNamesEachType)
{
    makeForm();
    // Types 0 to 2 have their own names; -1 and 7, outside that range, share the undefined text.
    const std::pair<int, const char*> cases[] = {
        {-1, "Не определена"}, {0, "Паровоз"}, {1, "Дизель"}, {2, "Электро"}, {7, "Не определена"}};
    for (const auto& [type, text] : cases) {
        Form1->ShowSoundType(int8_t(type));
        EXPECT_EQ(Form1->SoundType_Label->text(), QString::fromUtf8(text)) << type;
    }
}

// The sound slots of the session's project.
class SlotTest : public ProjectTest {
protected:
    void putSound(int slot, const QString& name, int size, uint8_t volume = 100)
    {
        putSoundInto(project(), slot, name, size, volume);
    }
};

TEST_F(SlotTest, SlotsFillTheLowestHoleAndFreeingKeepsTheVolume)
{
    // FindFreeFileSlot returns the lowest slot whose Data is null; slot 3 freed among five filled
    // slots is found before slot 5.
    EXPECT_EQ(project().FindFreeFileSlot(), 0);
    for (int i = 0; i < 5; ++i)
        putSound(i, QString("s%1.wav").arg(i), 100 + i, uint8_t(60 + i));
    EXPECT_EQ(project().FindFreeFileSlot(), 5);
    project().FreeFileSlot(3);
    EXPECT_EQ(project().Files[3].Data, nullptr);
    EXPECT_EQ(project().Files[3].Size, 0);
    EXPECT_TRUE(project().Files[3].Name.isEmpty());
    // FreeFileSlot releases the data and the name but keeps the volume; only Clear brings it back
    // to 100.
    EXPECT_EQ(project().Files[3].Volume, 63) << "freeing keeps the volume";
    EXPECT_EQ(project().FindFreeFileSlot(), 3);
    project().Files[3].Clear();
    EXPECT_EQ(project().Files[3].Volume, 100) << "clearing resets it";
    // Indices outside 0..99 are ignored, so nothing changes.
    project().FreeFileSlot(-1);
    project().FreeFileSlot(100);  // outside the slots: nothing happens

    // Fills every slot still empty; with all 100 slots used, FindFreeFileSlot returns -1.
    for (int i = 0; i < 100; ++i)
        if (!project().Files[i].Data)
            putSound(i, QString("f%1").arg(i), 1);
    EXPECT_EQ(project().FindFreeFileSlot(), -1);
}

TEST_F(ModelTest, DeleteAsksAndLeavesTheOtherSlotsWhereTheyAre)
{
    makeForm();
    for (int i = 0; i < 5; ++i)
        putSound(i, QString("s%1.wav").arg(i), 1000 * (i + 1));
    StringGrid* g = Form1->ListFiles_StringGrid;
    // Row 4 of the list is slot 3, holding s3.wav of 4000 bytes.
    ASSERT_TRUE(g->setCurrent(0, 4));

    // Each answer in dlgAnswers is used by the next message dialog; mrNo leaves the slot filled.
    dialogs().dlgAnswers = {dlg::mrNo};
    Form1->DelFile_ButtonClick(nullptr);
    ASSERT_EQ(dialogs().count(dlg::Shown::MessageDlg), 1);
    EXPECT_EQ(dialogs().last(dlg::Shown::MessageDlg)->text, "В самом деле удалить файл\ns3.wav");
    EXPECT_NE(project().Files[3].Data, nullptr) << "No keeps the file";

    dialogs().dlgAnswers = {dlg::mrOk};
    Form1->DelFile_ButtonClick(nullptr);
    EXPECT_EQ(project().Files[3].Data, nullptr);
    EXPECT_EQ(project().NumFiles, 4);
    EXPECT_EQ(Form1->NumFiles_Label->text(), "4");
    // The five sounds total 1000+2000+3000+4000+5000 = 15000 bytes; removing slot 3 leaves 11000,
    // and the flash label shows that same number.
    EXPECT_EQ(project().TotalWavBytes, 15000 - 4000);
    EXPECT_EQ(Form1->FlashMemUsed_Label->text(), "11000");
    EXPECT_EQ(g->Cell(0, 4), "...");
    EXPECT_EQ(g->Cell(1, 4), "");
    // Deleting leaves the volume column's text, so the emptied row still shows 100%.
    EXPECT_EQ(g->Cell(3, 4), "100%") << "the volume column keeps its text";
    // Slot 4 stays in row 5: deleting never moves the rows below up.
    EXPECT_EQ(g->Cell(0, 5), "s4.wav");
    EXPECT_NE(project().Files[4].Data, nullptr);
    EXPECT_EQ(project().FindFreeFileSlot(), 3);

    // The empty row asks nothing.
    Form1->DelFile_ButtonClick(nullptr);
    // The click on the now empty row adds no dialog, so the count stays at the two from before.
    EXPECT_EQ(dialogs().count(dlg::Shown::MessageDlg), 2);
}

TEST_F(ModelTest, DragStartsOnlyFromTheSelectedFilledRow)
{
    makeForm();
    putSound(0, "a.wav", 200);
    StringGrid* g = Form1->ListFiles_StringGrid;
    // Two pixels below a row's top edge lands inside that row, so the press is taken as being on
    // row r.
    const auto rowY = [&](int r) { return g->rowViewportPosition(r) + 2; };

    // Row 2 is slot 1, which is empty; only row 1 holds a sound.
    ASSERT_TRUE(g->setCurrent(0, 2));
    Form1->ListFiles_StringGridMouseDown(g, Qt::LeftButton, 5, rowY(2));
    EXPECT_FALSE(DragManager::dragging()) << "an empty row is no source";

    ASSERT_TRUE(g->setCurrent(0, 1));
    Form1->ListFiles_StringGridMouseDown(g, Qt::RightButton, 5, rowY(1));
    EXPECT_FALSE(DragManager::dragging());
    // SkipNextDrag swallows exactly one left press and returns to 0, so the following press starts
    // the drag.
    Form1->SkipNextDrag = 1;
    Form1->ListFiles_StringGridMouseDown(g, Qt::LeftButton, 5, rowY(1));
    EXPECT_FALSE(DragManager::dragging()) << "the press after a double click starts nothing";
    EXPECT_EQ(Form1->SkipNextDrag, 0);
    Form1->ListFiles_StringGridMouseDown(g, Qt::LeftButton, 5, rowY(1));
    EXPECT_TRUE(DragManager::dragging());
    EXPECT_EQ(DragManager::source(), g);

    int row = -7;
    // For the grid with a filled current row, GetDragSourceRow returns 1 and writes the row. With
    // an empty current row, another widget or a null source, it returns 0.
    EXPECT_EQ(Form1->GetDragSourceRow(g, &row), 1);
    EXPECT_EQ(row, 1);
    ASSERT_TRUE(g->setCurrent(0, 2));
    EXPECT_EQ(Form1->GetDragSourceRow(g, &row), 0);
    EXPECT_EQ(Form1->GetDragSourceRow(Form1->MS_Panel, &row), 0);
    EXPECT_EQ(Form1->GetDragSourceRow(nullptr, &row), 0);
}

TEST_F(ModelTest, DoubleClickSetsTheVolumeFromTheDialog)
{
    makeForm();
    Form_PCMFILE_params = new TForm_PCMFILE_params;
    putSound(2, "c.wav", 300, 80);
    StringGrid* g = Form1->ListFiles_StringGrid;
    ASSERT_TRUE(g->setCurrent(0, 3));

    struct Case {
        const char* typed;
        int result;
        int volume;
    };
    // The cases run in order, each starting from the volume the one before left. 0 is raised to 1
    // and 300 lowered to 255. Text that is not a number, and -4, keep 150. A dialog result of -1
    // discards the typed 90.
    const Case cases[] = {
        {"0", 1, 1}, {"300", 1, 255}, {"150", 1, 150}, {"x", 1, 150}, {"-4", 1, 150}, {"90", -1, 150},
    };
    for (const Case& c : cases) {
        const uint8_t* seenData = nullptr;
        QString seenName, seenVolume;
        // The modal hook runs in place of the dialog; it records what the form was given, types
        // the case's text and returns the case's result.
        dialogs().modal.push_back([&](QDialog*) {
            seenData = Form_PCMFILE_params->PCMData;
            seenName = Form_PCMFILE_params->FileName_Label->text();
            seenVolume = Form_PCMFILE_params->Volume_Edit->text();
            Form_PCMFILE_params->Volume_Edit->setText(c.typed);
            return c.result;
        });
        const int before = project().Files[2].Volume;
        Form1->SkipNextDrag = 0;
        Form1->ListFiles_StringGridDblClick(g);
        // Opening the dialog sets SkipNextDrag, so the press that follows a double click starts no
        // drag.
        EXPECT_EQ(Form1->SkipNextDrag, 1);
        EXPECT_EQ(seenData, project().Files[2].Data);
        EXPECT_EQ(Form_PCMFILE_params->PCMSize, 300);
        EXPECT_EQ(seenName, "c.wav");
        EXPECT_EQ(seenVolume, QString::number(before));
        EXPECT_EQ(project().Files[2].Volume, c.volume) << c.typed;
        // The volume column shows the slot's volume with a percent sign after each attempt,
        // whether or not the value changed.
        EXPECT_EQ(g->Cell(3, 3), QString::number(c.volume) + "%") << c.typed;
    }

    // An empty row opens nothing.
    const int shown = dialogs().count(dlg::Shown::Modal);
    ASSERT_TRUE(g->setCurrent(0, 1));
    Form1->ListFiles_StringGridDblClick(g);
    EXPECT_EQ(dialogs().count(dlg::Shown::Modal), shown);
}

TEST_F(SlotTest, SetVolumeOutsideTheListChangesNothing)
{
    std::vector<std::pair<int, int>> told;
    QObject::connect(&project(), &SoundProject::volumeChanged,
                     [&](int slot, int percent) { told.push_back({slot, percent}); });
    PCMFILE& f = project().Files[0];
    EXPECT_EQ(f.SetVolume(0, 70), 70);
    EXPECT_EQ(f.Volume, 70);
    // One signal carries the slot index and the new percent; the two out-of-range calls after it
    // add none.
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{0, 70}})) << "the list shows 70% in the slot's row";
    EXPECT_EQ(f.SetVolume(100, 20), 0);
    EXPECT_EQ(f.SetVolume(-1, 20), 0);
    EXPECT_EQ(f.Volume, 70);
    EXPECT_EQ(told.size(), 1u);
}
