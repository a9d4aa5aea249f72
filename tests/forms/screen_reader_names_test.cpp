// The main window's settings, sound and station pages and the "Sound Table" window as a screen
// reader names their edits: each by the label beside it (or, in a grid of edits, by its row and
// column), none by its group's title or by nothing.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QGroupBox>
#include <QLineEdit>
#include <memory>

#include "app/ui/main_form.h"
#include "sound/ui/sound_table_form.h"
#include "support/main_window_fixture.h"

namespace {

class ScreenReaderNames : public testsupport::MainWindowTest {};

QString described(QWidget* w, QAccessible::Text t = QAccessible::Name)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(t) : QString();
}

TEST_F(ScreenReaderNames, EveryEditIsNamedByItsOwnLabels)
{
    makeForm();
    auto table = std::make_unique<TSoundTable_Form>(session());
    TForm1* f = Form1;
    const struct {
        QWidget* area;
        int edits;
    } areas[] = {
        {f->Decoder_Page, 13},  {f->Decoder2_Page, 11}, {f->Extra_Page, 48}, {f->Params_Page, 5},
        {f->Brake_Page, 4},     {f->Gear_Page, 1},      {f->Station_Panel, 2}, {f->StationCV_Panel, 11},
        {table.get(), 26},
    };
    for (const auto& a : areas) {
        const QList<QLineEdit*> edits = a.area->findChildren<QLineEdit*>();
        EXPECT_EQ(edits.size(), a.edits) << a.area->objectName().toStdString();
        for (QLineEdit* e : edits) {
            SCOPED_TRACE(e->objectName().toStdString());
            EXPECT_FALSE(described(e).isEmpty());
            if (auto* group = qobject_cast<QGroupBox*>(e->parentWidget())) {
                EXPECT_NE(described(e), group->title());
            }
        }
    }

    const std::pair<QLineEdit*, const char*> names[] = {
        {f->LocAddr_Edit, "Адрес декодера"},
        {f->CV_ConsistAddr_Edit, "Адрес состава (0-не исп.)"},
        {f->Kp_Slow_Edit, "Kp slow"},
        {f->Inter_Meashure_Tite_Edit, "Интервал"},
        {f->TIME_DCC_NO_VOLTAGE_TO_LIGHT_OFF_Edit, "DCC"},
        {f->TIME_ANALOG_NO_VOLTAGE_TO_LIGHT_OFF_Edit, "Analog"},
        {f->CV_Volume_Edit, "Громкость"},
        {f->F1_F_Edit, "F1, вперед"},
        {f->F20_R_Edit, "F20, назад"},
        {f->HL_R_Edit, "Свет, Назад"},
        {f->LocAddress_MaskEdit, "Адрес"},
        {f->CV_Nom_MaskEdit, "CV"},
        {f->NewValCV_MaskEdit, "Dec"},
        {f->CVHex_Edit, "Hex"},
        {f->CVBit_0_Edit, "Бит 0"},
        {f->CVBit_7_Edit, "Бит 7"},
        {table->Init1_Edit, "Init 1"},
        {table->End4_Edit, "End 4"},
        {table->SMax_Edit, "Max скорость"},
        {table->SMaxOver_Edit, "Max скорость, на таблицу"},
        {table->DecTresholdOver_Edit, "Max замедление, на таблицу"},
        {table->NextSound_Edit, "Окончание"},
    };
    for (const auto& [edit, name] : names)
        EXPECT_EQ(described(edit), QString::fromUtf8(name)) << edit->objectName().toStdString();
    // The time edits' labels say only which power; the line over them says what the numbers are.
    EXPECT_EQ(described(f->TIME_DCC_NO_VOLTAGE_TO_LIGHT_OFF_Edit, QAccessible::Description), f->PowerLoss_Label->text());
}

} // namespace
