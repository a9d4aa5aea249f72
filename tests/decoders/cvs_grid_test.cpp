// The grid helpers as a CV form wires them: the key filter, taking a typed value when the
// selection moves, read-only rows, the description memo, and the save-as procedure's naming.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <vector>

#include "app/config.h"
#include "cvs_fixture.h"
#include "decoders/ui/cvs_list_dialogs.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/widgets/tag.h"

namespace {

using cvstest::CvForm;

// CV3 = 5, CV4 undefined, CV5 = 20 read-only, CV6 undefined read-only, CV7 = 42: rows 1..5.
T_BASIC_CVs* smallList(CvForm& form)
{
    T_BASIC_CVs* list = form.newList();
    list->Cv[2].SetValue(5);
    list->Cv[4].SetValue(20);
    list->Cv[4].ReadOnly = 1;
    list->Cv[5].ReadOnly = 1;
    list->Cv[6].SetValue(42);
    list->ShowInGrid();
    return list;
}

QStringList valueCells(const StringGrid* g, int row)
{
    return {g->Cell(kCVColDec, row), g->Cell(kCVColHex, row), g->Cell(kCVColBin, row)};
}

TEST(CVsGrid, KeyFilter)
{
    CvForm form;
    T_BASIC_CVs* list = smallList(form);
    StringGrid* g = form.grid;
    g->setRowCount(7);   // row 6 holds no CV number
    struct Case {
        int col, row;
        QString cell;
        char key;
        bool passes;
    };
    const Case cases[] = {
        {1, 1, "12", '7', true},
        {1, 1, "123", '0', true},
        {1, 1, "1234", '0', false},   // a fifth character
        {1, 1, "1234", 8, true},      // backspace
        {1, 1, "", 'a', false},
        {1, 1, "", '-', false},
        {1, 1, "", 13, false},        // Enter types nothing here
        {1, 1, "", 9, true},          // Tab moves the focus on
        {0, 1, "", '5', false},
        {2, 1, "", '5', false},
        {4, 1, "", 'x', false},
        {1, 6, "", '5', false},       // a row without a CV number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "col " << c.col << " row " << c.row << " cell '"
                                        << c.cell.toStdString() << "' key " << int(c.key));
        g->setCurrent(c.col, c.row);
        g->setCell(1, c.row, c.cell);
        char key = c.key;
        CVs_StringGridKeyPress(g, key, list);
        EXPECT_EQ(key, c.passes ? c.key : 0);
    }
    char key = '5';
    g->setCurrent(1, 1);
    CVs_StringGridKeyPress(g, key, nullptr);
    EXPECT_EQ(key, 0) << "no list, nothing to type into";
}

TEST(CVsGrid, TypedValueIsTakenWhenTheSelectionMoves)
{
    CvForm form;
    T_BASIC_CVs* list = smallList(form);
    StringGrid* g = form.grid;

    form.type(1, QStringLiteral("17"));
    EXPECT_EQ(valueCells(g, 1), (QStringList{"17", "11", "00010001"})) << "shown while typing";
    EXPECT_EQ(list->Cv[2].Value, 5) << "stored only when the selection moves";
    g->setRow(5);
    EXPECT_EQ(list->Cv[2].Value, 17);
    EXPECT_EQ(valueCells(g, 1), (QStringList{"17", "11", "00010001"}));

    // 300 without a hook: shown as typed (three hex digits, the low byte's bits), refused on
    // leaving the cell, the old value back.
    form.type(1, QStringLiteral("300"));
    EXPECT_EQ(valueCells(g, 1), (QStringList{"300", "12C", "00101100"}));
    g->setRow(2);
    EXPECT_EQ(list->Cv[2].Value, 17);
    EXPECT_EQ(valueCells(g, 1), (QStringList{"17", "11", "00010001"}));

    // A CV without a value gets its value columns emptied again; leaving the grid takes it too.
    form.type(2, QStringLiteral("300"));
    form.other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(list->Cv[3].Defined, 0);
    EXPECT_EQ(valueCells(g, 2), (QStringList{"", "", ""}));
    form.type(2, QStringLiteral("9"));
    form.other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(list->Cv[3].Value, 9);
}

// CV3 clamps to at least 1, CV17 recodes, like the locomotive decoders' hooks.
class ClampingCVs : public T_BASIC_CVs {
public:
    ClampingCVs()
    {
        SetHook(3, &ClampingCVs::AtLeast1);
        SetHook(17, &ClampingCVs::LongAddressHigh);
    }
    std::vector<int> calls;
    int16_t AtLeast1(T_BASIC_CV&, int16_t v) { calls.push_back(v); return v < 1 ? 1 : v; }
    int16_t LongAddressHigh(T_BASIC_CV&, int16_t v)
    {
        calls.push_back(v);
        if ((v & 0xC0) != 0xC0)
            return 192;
        return (v & 63) > 39 ? 231 : v;
    }
};

TEST(CVsGrid, AnEmptiedCellStoresNothingEvenThroughAClampingHook)
{
    CvForm form;
    ClampingCVs* list = form.newList<ClampingCVs>();
    list->Cv[1].SetValue(1);
    list->Cv[16].SetValue(0xC5);
    list->ShowInGrid();   // rows 1..16: CV2..CV17, CV3 without a value
    StringGrid* g = form.grid;
    list->calls.clear();

    for (const int row : {2, 16}) {
        SCOPED_TRACE(row);
        g->setCell(kCVColDec, row, QString());
        CVs_ApplyGridCell(row, g, list);
        g->setCell(kCVColDec, row, QStringLiteral("12x"));
        CVs_ApplyGridCell(row, g, list);
    }
    EXPECT_TRUE(list->calls.empty());
    EXPECT_EQ(list->Cv[2].Defined, 0);
    EXPECT_EQ(list->Cv[16].Value, 0xC5);
    EXPECT_EQ(valueCells(g, 2), (QStringList{"", "", ""}));
    EXPECT_EQ(valueCells(g, 16), (QStringList{"197", "C5", "11000101"}));
}

TEST(CVsGrid, ReadOnlyRowsDropWhatIsTyped)
{
    CvForm form;
    T_BASIC_CVs* list = smallList(form);
    StringGrid* g = form.grid;

    form.type(3, QStringLiteral("99"));
    g->setRow(1);
    EXPECT_EQ(list->Cv[4].Value, 20);
    EXPECT_EQ(valueCells(g, 3), (QStringList{"20", "14", "00010100"}));

    form.type(4, QStringLiteral("99"));
    g->setRow(1);
    EXPECT_EQ(list->Cv[5].Defined, 0);
    EXPECT_EQ(valueCells(g, 4), (QStringList{"", "", ""}));
}

TEST(CVsGrid, SelectingARowShowsItsCVBesideTheGrid)
{
    CvForm form;
    T_BASIC_CVs* list = smallList(form);
    list->Cv[6].Description = QStringLiteral("Макс. скорость\r\nвторая строка");
    list->ShowInGrid();
    StringGrid* g = form.grid;

    EXPECT_EQ(g->Cell(kCVColDescription, 5), QStringLiteral("Макс. скорость"));
    g->setCurrent(kCVColDescription, 5);
    EXPECT_EQ(form.box->title(), "CV 7");
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("Макс. скорость\nвторая строка"));
    EXPECT_EQ(CVs_DescriptionFromMemo(form.memo), list->Cv[6].Description);
    EXPECT_EQ(Tag(form.memo), 7);
    EXPECT_EQ(g->Tag(), 5);
    EXPECT_FALSE(form.readOnly->isChecked());

    // The read-only box marks the CV the memo shows.
    form.readOnly->setChecked(true);
    CVs_ReadOnlyCheckBoxMouseUp(form.memo, form.readOnly, list);
    EXPECT_EQ(list->Cv[6].ReadOnly, 1);
    g->setRow(3);
    EXPECT_EQ(form.box->title(), "CV 5");
    EXPECT_TRUE(form.readOnly->isChecked());
}

class CVsSaveAsTest : public cvstest::CVsTest {};

TEST_F(CVsSaveAsTest, ChosenNamesGetTheExtensionAndTheTemplateFolderIsRefused)
{
    const T_Config config(path(QString()));
    ASSERT_TRUE(QDir().mkpath(config.TemplatesCVsDir + QStringLiteral("/QGB")));
    ASSERT_TRUE(QDir().mkpath(config.MyCVsDir));
    ASSERT_TRUE(QDir().mkpath(config.TemplatesCVsDir + QStringLiteral("Old")));
    ASSERT_TRUE(QFile::link(config.TemplatesCVsDir, path(QStringLiteral("shortcut"))));
    const QString my = config.MyCVsDir + QLatin1Char('/');
    const QString before = QStringLiteral("before.cvs");

    struct Case {
        QString chosen;
        QString written;     // empty: nothing written
        QString fileName;    // the form's file name afterwards: it takes a written path only once
                             // the list is written, and a refusal's proposal at once
    };
    const QString refusedName = my + QStringLiteral("QRM.cvs");
    const Case cases[] = {
        {my + "a", my + "a.cvs", before},
        {my + "b.cvs", my + "b.cvs", before},
        {my + "c.txt", my + "c.txt.cvs", before},
        {my + "v1.0", my + "v1.0.cvs", before},
        {"", "", before},   // cancelled
        {config.TemplatesCVsDir + "/QGB/QRM.cvs", "", refusedName},
        {config.TemplatesCVsDir + "/QRM", "", refusedName},
        {path("shortcut/QGB/QRM.cvs"), "", refusedName},
        {config.TemplatesCVsDir + "/../TemplatesCVs/QRM.cvs", "", refusedName},
        // A folder whose name merely starts with the template folder's is not inside it.
        {config.TemplatesCVsDir + "Old/QRM.cvs", config.TemplatesCVsDir + "Old/QRM.cvs", before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        dialogs().shown.clear();
        dialogs().files = {c.chosen};
        platform::FileDialog dialog(platform::FileDialog::Save);
        dialog.Filter = QStringLiteral("CVS files|*.cvs");
        QString fileName = before;
        EXPECT_EQ(CVs_ChooseSaveAsPath(dialog, config, fileName), c.written);
        EXPECT_EQ(fileName, c.fileName);
        const bool refused = c.written.isEmpty() && !c.chosen.isEmpty();
        ASSERT_EQ(dialogs().count(platform::dialogs::Shown::MessageBox), refused ? 1 : 0);
        if (refused) {
            const auto* box = dialogs().last(platform::dialogs::Shown::MessageBox);
            EXPECT_EQ(box->caption, QStringLiteral("Предупреждение. Файл не сохранен"));
            EXPECT_EQ(box->text, QStringLiteral("Пожалуйста, не изменяйте файлы в папке:\n")
                                     + config.TemplatesCVsDir
                                     + QStringLiteral("\nэто исходные описания, они могут еще "
                                                      "пригодиться.\n\nсохраняйте измененные файлы "
                                                      "в папке:\n")
                                     + config.MyCVsDir);
        }
    }
}

} // namespace
