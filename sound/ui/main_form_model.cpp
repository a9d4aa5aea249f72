// The main window's project model: the file slots, the fixed numbering of the sound tables
// with their panels and default names, and clearing the whole model.
#include "app/ui/main_form.h"

#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include "session/globals.h"
#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/paint_box.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/tag.h"
#include "sound/sound_table.h"
#include "sound/ui/sound_table_form.h"

namespace {

struct FixedTable {
    int number;
    const char* panel;
    const char* name;
};

// Speed step 1 with "M to S" and "S to M": listed and counted.
const FixedTable kStep1[] = {
    {1, "MS_Panel", "M to S"},          {20, "SM_Panel", "S to M"},
    {21, "Stop_Panel", "Stop"},         {22, "StoD_Panel", "Stop to D1"},
    {23, "DtoS_Panel", "D1 to Stop"},   {24, "D1_Panel", "D1"},
    {25, "D1toA1_Panel", "D1 to A1"},   {26, "A1toD1_Panel", "A1 to D1"},
    {27, "A1_Panel", "A1"},             {28, "D1toCX1_Panel", "D1 to CX1"},
    {29, "CX1toD1_Panel", "CX1 to D1"}, {30, "CX1_Panel", "CX1"},
    {31, "CX1toS_Panel", "CX1 to Stop"},
};

// The extra scheme: listed and counted.
const FixedTable kExtraScheme[] = {
    {85, "F_Start_Panel", "_Start"},      {86, "F_End_Panel", "_End"},
    {87, "F_S_Panel", "_Stop"},           {88, "F_StoD1_Panel", "_Stop to D1"},
    {89, "F_D1toS_Panel", "_D1 to Stop"}, {90, "F_D1_Panel", "_D1"},
    {91, "F_D1toD2_Panel", "_D1 to D2"},  {92, "F_D2toD1_Panel", "_D2 to D1"},
    {93, "F_D2_Panel", "_D2"},            {94, "F_D2toD3_Panel", "_D2 to D3"},
    {95, "F_D3toD2_Panel", "_D3 to D2"},  {96, "F_D3_Panel", "_D3"},
};

// The ten tables of speed step k, in table order: name and panel-name patterns with
// 'k' for the step and 'p' for the step below it.
const char* const kStepNamePatterns[10] = {
    "Dp to Dk", "Dk to Dp", "Dk", "Dk to Ak", "Ak to Dk", "Ak", "Ap to Ak", "Dk to CXk", "CXk to Dk", "CXk",
};
const char* const kStepPanelPatterns[10] = {
    "DptoDk_Panel", "DktoDp_Panel", "Dk_Panel", "DktoAk_Panel", "AktoDk_Panel", "Ak_Panel",
    "AptoAk_Panel", "DktoCXk_Panel", "CXktoDk_Panel", "CXk_Panel",
};

QString expandStep(const char* pattern, int k)
{
    QString s = QString::fromLatin1(pattern);
    s.replace(QLatin1Char('k'), QString::number(k));
    s.replace(QLatin1Char('p'), QString::number(k - 1));
    return s;
}

int stepBase(int k) { return k == 7 ? 102 : 32 + 10 * (k - 2); }

} // namespace

int TForm1::FindFreeFileSlot()
{
    for (int i = 0; i < 100; ++i)
        if (!Files[i].Data)
            return i;
    return -1;
}

void TForm1::FreeFileSlot(int slot)
{
    if (slot < 0 || slot >= 100)
        return;
    PCMFILE& f = Files[slot];
    f.Name.clear();
    std::free(f.Data);
    f.Data = nullptr;
    f.Size = 0;
}

void TForm1::InitSoundScheme()
{
    auto bind = [this](int t, const QString& panelName, const QString& name) {
        SOUNDTABLE& st = SoundTable[t];
        st.Panel = findChild<Panel*>(panelName);
        st.SetName(name);
        return st.Panel;
    };

    for (int n = 1; n <= 127; ++n)
        SoundTable[n].Number = n;

    for (const FixedTable& t : kStep1) {
        bind(t.number, QString::fromLatin1(t.panel), QString::fromUtf8(t.name));
        SoundTables_ListBox->addItem(QString::fromUtf8(t.name));
        ++NumSoundTables;
    }

    for (int k = 2; k <= 7; ++k) {
        for (int i = 0; i < 10; ++i) {
            if (Panel* p = bind(stepBase(k) + i, expandStep(kStepPanelPatterns[i], k),
                                expandStep(kStepNamePatterns[i], k)))
                p->hide();
        }
    }

    for (int t = 2; t <= 18; ++t)
        bind(t, QStringLiteral("Panel") + QString::number(t - 1),
             QStringLiteral("Доп. Звук ") + QString::number(t - 1));
    bind(19, QStringLiteral("Bremse_Panel"), QStringLiteral("Тормозные колодки"));
    bind(100, QStringLiteral("Gear_Panel"), QStringLiteral("Переключение передач"));
    NumSoundTables += 19;

    for (const FixedTable& t : kExtraScheme) {
        bind(t.number, QString::fromLatin1(t.panel), QString::fromUtf8(t.name));
        SoundTables_ListBox->addItem(QString::fromUtf8(t.name));
        ++NumSoundTables;
    }

    NumSpeedSteps = 1;

    PaintBox1->resize(800, SSheme_ScrollBox->height() - 20);
    SSheme_ScrollBox->horizontalScrollBar()->setValue(0);
    AddSpeedStep_Button->move(700, 100);
    DelSpeedStep_Button->move(700, 140);
}

void TForm1::ClearProjectData()
{
    // The table editor shows a table of the project that goes: closed first, so that nothing
    // typed into it (nor a name it commits as it loses focus) lands in the next project.
    if (SoundTable_Form)
        SoundTable_Form->close();

    SoundTables_ListBox->clear();

    for (int i = 0; i < 100; ++i) {
        Files[i].Clear();
        ListFiles_StringGrid->setCell(0, i + 1, QStringLiteral("..."));
        for (int c = 1; c <= 3; ++c)
            ListFiles_StringGrid->setCell(c, i + 1, QString());
    }

    NumFiles = 0;
    NumFiles_Label->setText(QStringLiteral("0"));

    // Table 127 belongs to no scheme and is left alone.
    for (int t = 1; t <= 126; ++t)
        SoundTable[t].Reset();

    NumSoundTables = 0;
    NumST_Label->setText(QStringLiteral("0"));

    for (int r = 0; r < RND_StringGrid->RowCount() - 1; ++r) {
        RND_StringGrid->setCell(0, r, QString());
        RND_StringGrid->setCell(1, r, QString());
    }
    RND_StringGrid->setRowCount(1);

    RedrawSchemeDiagrams();

    for (int i = 0; i < NumKeyEdits && i < 100; ++i) {
        if (!KeyEdits[i])
            continue;
        SetTag(KeyEdits[i], 0);
        KeyEdits[i]->clear();
    }

    Start_Sound_ComboBox->setItemIndex(0);

    // A new project binds F1, both directions, to table 1; its name arrives with the
    // scheme set-up that follows.
    SetTag(F1_F_Edit, 1);
    F1_F_Edit->setText(SoundTable[1].GetName());
    SetTag(F1_R_Edit, 1);
    F1_R_Edit->setText(SoundTable[1].GetName());
}

void TForm1::ShowSoundType(int8_t type)
{
    static const char* const names[] = {"Паровоз", "Дизель", "Электро"};
    SoundType_Label->setText(type >= 0 && type <= 2 ? QString::fromUtf8(names[type])
                                                    : QStringLiteral("Не определена"));
}
