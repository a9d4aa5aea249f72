// The main window's view of the project's scheme: the panel of each sound table, what the
// scheme set-up and a loaded project show, and the sound type.
#include "app/ui/main_form.h"

#include <QHash>

#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/paint_box.h"
#include "platform/ui/widgets/panel.h"
#include "session/session.h"
#include "sound/sound_project.h"
#include "sound/sound_table.h"

namespace {

struct TablePanel {
    int number;
    const char* panel;
};

// Speed step 1 with "M to S" and "S to M", then the extra scheme: the tables the list names.
const TablePanel kStep1[] = {
    {1, "MS_Panel"},        {20, "SM_Panel"},       {21, "Stop_Panel"},     {22, "StoD_Panel"},
    {23, "DtoS_Panel"},     {24, "D1_Panel"},       {25, "D1toA1_Panel"},   {26, "A1toD1_Panel"},
    {27, "A1_Panel"},       {28, "D1toCX1_Panel"},  {29, "CX1toD1_Panel"},  {30, "CX1_Panel"},
    {31, "CX1toS_Panel"},
};
const TablePanel kExtraScheme[] = {
    {85, "F_Start_Panel"},  {86, "F_End_Panel"},    {87, "F_S_Panel"},      {88, "F_StoD1_Panel"},
    {89, "F_D1toS_Panel"},  {90, "F_D1_Panel"},     {91, "F_D1toD2_Panel"}, {92, "F_D2toD1_Panel"},
    {93, "F_D2_Panel"},     {94, "F_D2toD3_Panel"}, {95, "F_D3toD2_Panel"}, {96, "F_D3_Panel"},
};

// The panels of the ten tables of speed step k, in table order: 'k' for the step and 'p' for
// the step below it.
const char* const kStepPanelPatterns[10] = {
    "DptoDk_Panel", "DktoDp_Panel", "Dk_Panel", "DktoAk_Panel", "AktoDk_Panel", "Ak_Panel",
    "AptoAk_Panel", "DktoCXk_Panel", "CXktoDk_Panel", "CXk_Panel",
};

// The table list as the scheme set-up makes it: speed step 1, then the extra scheme.
void listFixedTables(TForm1& form, const SOUNDTABLE* tables)
{
    for (const TablePanel& t : kStep1)
        form.SoundTables_ListBox->addItem(tables[t.number].GetName());
    for (const TablePanel& t : kExtraScheme)
        form.SoundTables_ListBox->addItem(tables[t.number].GetName());
}

} // namespace

void TForm1::BindTablePanels()
{
    // One walk over the window's panels: a search by name for each of them would walk the
    // whole window a hundred times at every start.
    QHash<QString, Panel*> byName;
    for (Panel* p : findChildren<Panel*>())
        byName.insert(p->objectName(), p);
    auto bind = [&](int t, const QString& panelName) { TablePanels[t] = byName.value(panelName); };
    for (const TablePanel& t : kStep1)
        bind(t.number, QString::fromLatin1(t.panel));
    for (int k = 2; k <= 7; ++k)
        for (int i = 0; i < 10; ++i)
            bind(SoundProject::SpeedStepBase(k) + i, SoundProject::StepName(kStepPanelPatterns[i], k));
    for (int t = 2; t <= 18; ++t)
        bind(t, QStringLiteral("Panel") + QString::number(t - 1));
    bind(19, QStringLiteral("Bremse_Panel"));
    bind(100, QStringLiteral("Gear_Panel"));
    for (const TablePanel& t : kExtraScheme)
        bind(t.number, QString::fromLatin1(t.panel));
}

void TForm1::ShowSchemeSetUp()
{
    listFixedTables(*this, session_.SoundTable());
    // Speed steps 2..7 come when the user adds them.
    for (int k = 2; k <= 7; ++k)
        for (int i = 0; i < 10; ++i)
            if (Panel* p = TablePanels[SoundProject::SpeedStepBase(k) + i])
                p->hide();
    PaintBox1->resize(800, SSheme_ScrollBox->height() - 20);
    SSheme_ScrollBox->horizontalScrollBar()->setValue(0);
    AddSpeedStep_Button->move(700, 100);
    DelSpeedStep_Button->move(700, 140);
}

void TForm1::ShowLoadedProject()
{
    const SoundProject& project = session_.Project();
    ShowSoundType(project.SchemeType);
    NumST_Label->setText(QString::number(project.NumSoundTables));
    if (project.NumSpeedSteps == 7)
        AddSpeedStep_Button->setEnabled(false);
    // The table list as the scheme set-up makes it, with the loaded names; each further speed
    // step appends its own tables when it is created below.
    SoundTables_ListBox->clear();
    listFixedTables(*this, session_.SoundTable());
    // The start key is the first function key bound to table 1.
    for (int i = 0; i < 40 && i < NumKeyEdits; ++i) {
        if (project.KeyTable(i) == 1) {
            Start_Sound_ComboBox->setItemIndex(i / 2 < Start_Sound_ComboBox->count() ? i / 2 : -1);
            break;
        }
    }
    for (int k = 2; k <= project.NumSpeedSteps; ++k)
        CreateSpeedStep(k);
    RedrawSchemeDiagrams();
    FlashMemUsed_Label->setText(QString::number(project.TotalWavBytes));
    ShowProjectPath();
}

void TForm1::ShowSoundType(int8_t type)
{
    static const char* const names[] = {"Паровоз", "Дизель", "Электро"};
    SoundType_Label->setText(type >= 0 && type <= 2 ? QString::fromUtf8(names[type])
                                                    : QStringLiteral("Не определена"));
}
