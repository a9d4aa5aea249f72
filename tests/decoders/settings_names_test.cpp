// The settings pages of the QRM, PTV and PTV2 windows as a screen reader names their edits:
// each by the label beside it (a label whose text changes with the output names the edit with
// its text of the moment), the back-EMF grid's by row and column, none by its group's title.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <map>

#include "decoders/ptv_cvs.h"
#include "decoders/qrm_cvs.h"
#include "decoders/ui/ptv2_form.h"
#include "decoders/ui/ptv_form.h"
#include "decoders/ui/qrm_form.h"
#include "support/main_window_fixture.h"

namespace {

class SettingsPageNames : public testsupport::MainWindowTest {};

QString nameOf(QWidget* w)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    return i ? i->text(QAccessible::Name) : QString();
}

// The text of the label whose buddy the edit is, or "".
QString buddyText(const QLineEdit* edit)
{
    for (const QLabel* label : edit->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == edit)
            return label->text();
    return {};
}

TEST_F(SettingsPageNames, EveryEditIsNamedByItsLabel)
{
    TForm_QRM qrm(session());
    TForm_PTV ptv(session());
    TForm_PTV2 ptv2(session());
    // The edits a label cannot name alone: by row and column.
    const std::map<QString, QString> byTable = {
        {"Kp_Slow_Edit", "Kp, Для малых скоростей"},
        {"Kp_Hi_Edit", "Kp, Для больших скоростей"},
        {"Kd_Slow_Edit", "Kd, Для малых скоростей"},
        {"Kd_Hi_Edit", "Kd, Для больших скоростей"},
        {"Ki_Slow_Edit", "Ki, Для малых скоростей"},
        {"Ki_Hi_Edit", "Ki, Для больших скоростей"},
        {"Meashure_EMF_Time_Edit", "Время замера EMF, Для малых скоростей"},
        {"Meashure_EMF_Time_Hi_Edit", "Время замера EMF, Для больших скоростей"},
    };
    const struct {
        QWidget* page;
        int edits;
    } pages[] = {{qrm.Settings_TabSheet, 2}, {ptv.Settings_TabSheet, 16}, {ptv2.Setup_TabSheet, 23}};
    for (const auto& p : pages) {
        const QList<QLineEdit*> edits = p.page->findChildren<QLineEdit*>();
        EXPECT_EQ(edits.size(), p.edits) << p.page->window()->objectName().toStdString();
        for (QLineEdit* e : edits) {
            SCOPED_TRACE(e->objectName().toStdString() + " of " + e->window()->objectName().toStdString());
            const auto table = byTable.find(e->objectName());
            const QString expected = table != byTable.end() ? table->second : buddyText(e);
            EXPECT_FALSE(expected.isEmpty());
            EXPECT_EQ(nameOf(e), expected);
            if (auto* group = qobject_cast<QGroupBox*>(e->parentWidget())) {
                EXPECT_NE(nameOf(e), group->title());
            }
        }
    }

    EXPECT_EQ(nameOf(qrm.LocAddr_Edit), QStringLiteral("Адрес декодера"));
    EXPECT_EQ(nameOf(ptv.LocAddr_Edit), QStringLiteral("Адрес декодера"));
    EXPECT_EQ(nameOf(ptv2.LocAddr_Edit), QStringLiteral("Адрес декодера"));
    EXPECT_EQ(nameOf(ptv.CV_ConsistAddr_Edit), QStringLiteral("Адрес состава  (0 - не исп.)"));
    EXPECT_EQ(nameOf(ptv2.Inter_Meashure_Time_Edit), QStringLiteral("Время между замерами"));
    // The QRM time edit is named as its label reads for the output's mode, not by the
    // output's group.
    qrm.QRM_CVs->CV(515)->SetValue(120);
    EXPECT_EQ(nameOf(qrm.CV515_Edit), QStringLiteral("Время мигания"));
    ptv.PTV_CVs->CV(60)->SetValue(4);   // mars
    EXPECT_EQ(nameOf(ptv.CV66_Edit), QStringLiteral("время мига"));
}

} // namespace
