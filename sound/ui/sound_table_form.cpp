#include "sound/ui/sound_table_form.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "platform/convert.h"
#include "platform/cp1251.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/widgets/drag_manager.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/tag.h"
#include "platform/ui/widgets/vcl.h"
#include "session/session.h"
#include "sound/sound_project.h"
#include "sound/sound_table.h"

TSoundTable_Form* SoundTable_Form = nullptr;

namespace {

constexpr int VK_BACK = 8;
constexpr int VK_DELETE = 46;

const QString kEmptySoundRow = QStringLiteral("...");

void setTextIfDifferent(QLineEdit* e, const QString& text)
{
    if (e->text() != text)
        e->setText(text);
}

} // namespace

TSoundTable_Form::TSoundTable_Form(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    setupUi(this);
    // Sounds and panels are dragged onto it from the main window, so it floats above that
    // window as its tool window. It is not put above every window: the program's modal dialogs
    // and questions (and other programs' windows) must be able to come over it, which a
    // stay-on-top window would forbid them on most window managers.
    setWindowFlags(Qt::Tool);
    // A table's flags shown while the editor holds that table.
    connect(&session.Project(), &SoundProject::tableFlagsChanged, this, [this](const SOUNDTABLE& t) {
        if (TableNo == t.Number)
            vcl::setChecked(RequireEngine_CheckBox, (t.Flags & 0x80) != 0);
    });
    using platform::connectGuarded;

    QLineEdit* const slotList[12] = {Init1_Edit, Loop1_Edit, End1_Edit, Init2_Edit, Loop2_Edit, End2_Edit,
                                  Init3_Edit, Loop3_Edit, End3_Edit, Init4_Edit, Loop4_Edit, End4_Edit};
    QLineEdit* const links[5] = {SMaxOver_Edit, SMinOver_Edit, AccTresholdOver_Edit, DecTresholdOver_Edit,
                                 NextSound_Edit};
    QLabel* const labels[5] = {SMaxOver_Label, SMinOver_Label, AccTresholdOver_Label, DecTresholdOver_Label,
                               NextSound_Label};
    for (int k = 0; k < 12; ++k) {
        QLineEdit* e = slotEdits_[k] = slotList[k];
        DragManager::setTarget(
            e, [this, e](QObject* source, int x, int y, bool& accept) { Init1_Edit_DragOver(e, source, x, y, accept); },
            [this, k](QObject* source, int, int) { SlotEdit_DragDrop(k, source); });
        vcl::onKeyDown(e, [this, k](int& key) { SlotEdit_KeyDown(k, key); });
    }
    for (int l = 0; l < 5; ++l) {
        QLineEdit* e = linkEdits_[l] = links[l];
        linkLabels_[l] = labels[l];
        DragManager::setTarget(
            e,
            [this, e](QObject* source, int x, int y, bool& accept) { SoundTableOver_EditDragOver(e, source, x, y, accept); },
            [this, l](QObject* source, int, int) { LinkEdit_DragDrop(l, source); });
        vcl::onKeyDown(e, [this, l](int& key) { LinkEdit_KeyDown(l, key); });
    }
    // The tables the transitions lead to stand in the column "на таблицу " beside their row's
    // threshold, which the row's caption names: each is named by its row and that column.
    QLabel* const rows[4] = {SMaxCaption_Label, SMinCaption_Label, AccTresholdCaption_Label, DecTresholdCaption_Label};
    for (int l = 0; l < 4; ++l)
        platform::nameByRowAndColumn(links[l], rows[l], ToTable_Label);

    connectGuarded(SMax_Edit, &QLineEdit::textChanged, this, [this] { SMax_EditChange(SMax_Edit); });
    connectGuarded(SMin_Edit, &QLineEdit::textChanged, this, [this] { SMin_EditChange(SMin_Edit); });
    connectGuarded(AccTreshold_Edit, &QLineEdit::textChanged, this, [this] { AccTreshold_EditChange(AccTreshold_Edit); });
    connectGuarded(DecTreshold_Edit, &QLineEdit::textChanged, this, [this] { DecTreshold_EditChange(DecTreshold_Edit); });
    connectGuarded(ASpeed_Edit, &QLineEdit::textChanged, this, [this] { ASpeed_EditChange(ASpeed_Edit); });
    connectGuarded(MinPlay_Edit, &QLineEdit::textChanged, this, [this] { MinPlay_EditChange(MinPlay_Edit); });
    connectGuarded(MaxPlay_Edit, &QLineEdit::textChanged, this, [this] { MaxPlay_EditChange(MaxPlay_Edit); });
    connectGuarded(Volume_Edit, &QLineEdit::textChanged, this, [this] { Volume_EditChange(Volume_Edit); });
    connectGuarded(Name_Edit, &QLineEdit::textChanged, this, [this] { Name_EditChange(Name_Edit); });
    vcl::onExit(Name_Edit, [this] { Name_EditExit(Name_Edit); });
    vcl::onClick(RequireEngine_CheckBox, [this] { RequireEngine_CheckBoxClick(RequireEngine_CheckBox); });
}

TSoundTable_Form::~TSoundTable_Form()
{
    // It goes with the main window when that goes first.
    if (SoundTable_Form == this)
        SoundTable_Form = nullptr;
}

bool TSoundTable_Form::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        platform::guarded([this] { FormActivate(this); });
    return QDialog::event(e);
}

SOUNDTABLE* TSoundTable_Form::table() const
{
    if (TableNo < 1 || TableNo > 127)
        return nullptr;
    return &session_.SoundTable()[TableNo];
}

// ------------------------------------------------------------------------------ helpers

uint8_t TSoundTable_Form::ClampText(const QString& text, int min, int max)
{
    int v = platform::StrToIntDef(text, 0);
    if (v < min)
        v = min;
    if (v > max)
        v = max;
    return uint8_t(v);
}

bool TSoundTable_Form::GetDraggedName(QObject* source, QString& name, int& index) const
{
    const QString cls = vclClassName(source);
    if (cls == QLatin1String("TStringGrid")) {
        const auto* g = static_cast<const StringGrid*>(source);
        const int r = g->Row();
        if (r < 0 || r > 100)
            return false;
        const QString text = g->Cell(0, r);
        // A row never filled is as empty as one showing "...".
        if (text == kEmptySoundRow || text.isEmpty())
            return false;
        name = text;
        index = r;
        return true;
    }
    if (cls == QLatin1String("TPanel")) {
        const int t = Tag(source);
        if (t < 1 || (t >= 2 && t <= 18) || t > 127)
            return false;
        name = session_.SoundTable()[t].GetName();
        return true;
    }
    return false;
}

// ------------------------------------------------------------------------------ loading

void TSoundTable_Form::FormActivate(QObject*)
{
    SOUNDTABLE* st = table();
    if (!st)
        return;
    const int t = TableNo;
    Nom_Label->setText(QString::number(t));
    Name_Edit->setText(st->GetName());
    for (int k = 0; k < 12; ++k) {
        slotEdits_[k]->setText(st->SlotNames[k]);
        SetTag(slotEdits_[k], st->*kSlotBytes[k]);
    }
    SMax_Edit->setText(QString::number(st->SMax));
    SMin_Edit->setText(QString::number(st->SMin));
    AccTreshold_Edit->setText(QString::number(st->AccTreshold));
    DecTreshold_Edit->setText(QString::number(int8_t(st->DecTreshold)));
    for (int l = 0; l < 5; ++l) {
        const int target = st->*kLinkBytes[l];
        linkEdits_[l]->setText(target <= 127 ? session_.SoundTable()[target].GetName() : QString());
        linkLabels_[l]->setText(QString::number(target));
    }
    ASpeed_Edit->setText(QString::number(st->ASpeed));
    MinPlay_Edit->setText(QString::number(st->MinPlay));
    MaxPlay_Edit->setText(QString::number(st->MaxPlay));
    Volume_Edit->setText(QString::number(st->Volume));
    st->SetFlags(st->Flags);
}

// ------------------------------------------------------------------------------ sound slots

void TSoundTable_Form::Init1_Edit_DragOver(QObject*, QObject* Source, int, int, bool& Accept)
{
    Accept = vclClassName(Source) == QLatin1String("TStringGrid") && Source->objectName() == QLatin1String("ListFiles_StringGrid");
}

void TSoundTable_Form::SlotEdit_DragDrop(int k, QObject* Source)
{
    SOUNDTABLE* st = table();
    if (!st || k < 0 || k > 11)
        return;
    QString name;
    int index = 0;
    if (!GetDraggedName(Source, name, index))
        return;
    slotEdits_[k]->setText(name);
    SetTag(slotEdits_[k], index);
    // List row r shows file slot r - 1 (row 0 is the header): the record keeps the slot.
    st->*kSlotBytes[k] = index >= 1 ? uint8_t(index - 1) : uint8_t(255);
    st->SlotNames[k] = name;
}

void TSoundTable_Form::SlotEdit_KeyDown(int k, int& Key)
{
    SOUNDTABLE* st = table();
    if (!st || k < 0 || k > 11 || (Key != VK_BACK && Key != VK_DELETE))
        return;
    slotEdits_[k]->clear();
    st->SlotNames[k].clear();
    SetTag(slotEdits_[k], 255);
    st->*kSlotBytes[k] = 255;
}

// ------------------------------------------------------------------------------ parameters

void TSoundTable_Form::parameterChange(QLineEdit* edit, int min, int max, bool isSigned, uint8_t& field)
{
    const uint8_t v = ClampText(edit->text(), min, max);
    field = v;
    if (!edit->text().isEmpty())
        setTextIfDifferent(edit, isSigned ? QString::number(int8_t(v)) : QString::number(v));
}

void TSoundTable_Form::SMax_EditChange(QObject*)
{
    if (SOUNDTABLE* st = table())
        parameterChange(SMax_Edit, 0, 255, false, st->SMax);
}

void TSoundTable_Form::SMin_EditChange(QObject*)
{
    if (SOUNDTABLE* st = table())
        parameterChange(SMin_Edit, 0, 255, false, st->SMin);
}

void TSoundTable_Form::AccTreshold_EditChange(QObject*)
{
    if (SOUNDTABLE* st = table())
        parameterChange(AccTreshold_Edit, -128, 127, true, reinterpret_cast<uint8_t&>(st->AccTreshold));
}

void TSoundTable_Form::DecTreshold_EditChange(QObject*)
{
    if (SOUNDTABLE* st = table())
        parameterChange(DecTreshold_Edit, -128, 127, true, st->DecTreshold);
}

void TSoundTable_Form::ASpeed_EditChange(QObject*)
{
    SOUNDTABLE* st = table();
    if (!st)
        return;
    // "Stop" never speeds its sound up.
    if (TableNo == 21)
        setTextIfDifferent(ASpeed_Edit, QStringLiteral("0"));
    parameterChange(ASpeed_Edit, 0, 127, false, st->ASpeed);
}

void TSoundTable_Form::MinPlay_EditChange(QObject*)
{
    if (SOUNDTABLE* st = table())
        parameterChange(MinPlay_Edit, 0, 15, false, st->MinPlay);
}

void TSoundTable_Form::MaxPlay_EditChange(QObject*)
{
    if (SOUNDTABLE* st = table())
        parameterChange(MaxPlay_Edit, 0, 15, false, st->MaxPlay);
}

void TSoundTable_Form::Volume_EditChange(QObject*)
{
    if (SOUNDTABLE* st = table())
        parameterChange(Volume_Edit, 0, 255, false, st->Volume);
}

// ------------------------------------------------------------------------------ name

void TSoundTable_Form::Name_EditChange(QObject*)
{
    SOUNDTABLE* st = table();
    if (!st)
        return;
    const QString oldName = st->GetName();
    const QString newName = Name_Edit->text();
    // A name the project file cannot hold is not taken; leaving the edit says so.
    if (oldName == newName || !platform::fitsCp1251(newName))
        return;
    // The main window renames the table where it lists it.
    session_.Project().RenameTable(TableNo, newName);
}

void TSoundTable_Form::Name_EditExit(QObject*)
{
    SOUNDTABLE* st = table();
    if (!st)
        return;
    const int t = TableNo;
    if (!platform::fitsCp1251(Name_Edit->text())) {
        platform::dialogs::messageBox(QStringLiteral("Недопустимое имя таблицы ") + Name_Edit->text(),
                                      QStringLiteral("Ошибка"));
        Name_Edit->setText(st->GetName());
        Name_Edit->setFocus();
        return;
    }
    if (st->GetName().isEmpty()) {
        const QString name = QStringLiteral("ST ") + QString::number(t);
        Name_Edit->setText(name);
        st->SetName(name);
    }
    const QString name = st->GetName();
    for (int other = 1; other <= 126; ++other) {
        if (other == t || session_.SoundTable()[other].GetName() != name)
            continue;
        platform::dialogs::messageBox(QStringLiteral("Имя таблицы \"") + name + QStringLiteral("\" уже есть\nИзмените имя"),
                                      QStringLiteral("Ошибка"));
        Name_Edit->setFocus();
        break;
    }
}

// ------------------------------------------------------------------------------ links

void TSoundTable_Form::SoundTableOver_EditDragOver(QObject*, QObject* Source, int, int, bool& Accept)
{
    const int t = Tag(Source);
    Accept = vclClassName(Source) == QLatin1String("TPanel") && (t < 2 || t >= 19);
}

void TSoundTable_Form::setLink(int l, int t)
{
    if (!table())
        return;
    linkEdits_[l]->setText(t > 0 ? session_.SoundTable()[t].GetName() : QString());
    linkLabels_[l]->setText(QString::number(t));
    // The main window draws the scheme's arrows anew.
    session_.Project().SetTableLink(TableNo, l, t);
}

void TSoundTable_Form::LinkEdit_DragDrop(int l, QObject* Source)
{
    if (l < 0 || l > 4 || !table())
        return;
    bool accept = true;
    SoundTableOver_EditDragOver(linkEdits_[l], Source, 0, 0, accept);
    QString name;
    int index = 0;
    if (!accept || !GetDraggedName(Source, name, index))
        return;
    // The panel says which table it is; its name need not be unique.
    setLink(l, Tag(Source));
}

void TSoundTable_Form::LinkEdit_KeyDown(int l, int& Key)
{
    if (l < 0 || l > 4 || (Key != VK_BACK && Key != VK_DELETE))
        return;
    setLink(l, 0);
}

// ------------------------------------------------------------------------------ flag

void TSoundTable_Form::RequireEngine_CheckBoxClick(QObject*)
{
    SOUNDTABLE* st = table();
    if (!st)
        return;
    const uint8_t flags = RequireEngine_CheckBox->isChecked() ? uint8_t(st->Flags | 0x80) : uint8_t(st->Flags & 0x7F);
    st->SetFlags(flags);
}
