// The project CV set: values and flags of a CV, its grid row, descriptions, defaults and
// project flags of both decoder types, and the loader's pairs; then the set the main window
// holds, whose handlers show values on its controls.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/ui/main_form.h"
#include "platform/ui/widgets/string_grid.h"
#include "sound/project_cv_set.h"
#include "sound/ui/cv_grid_view.h"
#include "support/main_window_fixture.h"

namespace {

// A project's CV set on its own, shown on a grid but in no window: 200 CVs shown.
class CVSetTest : public ::testing::Test {
protected:
    // The tests address rows by CV number, so CV n sits on row n; 202 rows give CV1..CV200 a row
    // each, plus row 201 just past Count, which stays blank.
    void SetUp() override
    {
        grid.setColumnCount(5);
        grid.setRowCount(202);
        // The record array still holds 1024 CVs. Count only limits which records the set writes to
        // the grid, as the description test shows.
        cvs->Count = 200;
    }

    // A project of the given decoder type, as a new project sets it up.
    void newProject(uint8_t type)
    {
        // Handlers come first, so the basic values and defaults that follow pass through this
        // type's handlers. The Type1Defaults case shows the effect: defaults that are not keys end
        // up stored as 0.
        cvs->SetHandlersForType(type);
        cvs->SetBasicDescriptions();
        cvs->SetDescriptions(type);
        cvs->SetDefaultValues(type);
        cvs->MarkProjectCVs(type);
    }
    // CV numbers are 1-based and not range-checked here: n must be 1..1024, and cv(1) is Cv[0].
    T_CV& cv(int n) { return cvs->Cv[n - 1]; }
    // Columns 1 to 4 hold the decimal value, two-digit hex, eight-digit binary and the
    // description, as the setter test reads them.
    QString cell(int c, int r) { return grid.Cell(c, r); }

    StringGrid grid;
    std::unique_ptr<T_CVs> cvs = std::make_unique<T_CVs>();
    // view binds references to grid and *cvs, so it must stay declared after both; moving it up
    // would hand it unconstructed members.
    CVGridView view{*cvs, grid};
};

// The CV set the main window holds: the handlers show values on its controls.
class CVSetOnTheWindowTest : public testsupport::MainWindowTest {
protected:
    void SetUp() override
    {
        // The base fixture's setup must run before makeForm, and Form1 must exist before cv or
        // cell is used.
        MainWindowTest::SetUp();
        makeForm();
    }
    // The set the session holds is the one the window's handlers write to, unlike the fixture
    // above.
    T_CV& cv(int n) { return session().CVs().Cv[n - 1]; }
    QString cell(int c, int r) { return Form1->CVs_StringGrid->Cell(c, r); }
};

TEST(CVSetConstruction, RecordsStartUnknownWithTheBasicHandlers)
{
    // The set is built without a grid, a view or a window.
    auto cvs = std::make_unique<T_CVs>();
    EXPECT_EQ(cvs->Count, 1024);
    for (int i = 0; i < 1024; ++i) {
        const T_CV& c = cvs->Cv[i];
        ASSERT_EQ(c.Number, i + 1);
        EXPECT_EQ(c.Value, 255);
        EXPECT_EQ(c.Known, 0);
        EXPECT_EQ(c.InProject, 0);
        EXPECT_TRUE(c.Description.isEmpty());
        const bool basic = c.Number == 1 || c.Number == 3 || c.Number == 4 || c.Number == 5
                           || c.Number == 17 || c.Number == 18 || c.Number == 19 || c.Number == 29;
        // Only the eight basic CVs carry a handler on a new set; every other record's OnChange is
        // null.
        EXPECT_EQ(c.OnChange != nullptr, basic) << "CV" << c.Number;
    }
    // The handlers work without a main window: they still clamp.
    EXPECT_EQ(cvs->Cv[4].SetValue(10), 16);
    EXPECT_EQ(cvs->Cv[16].SetValue(100), 192);
}

TEST_F(CVSetTest, SetValueClampsRefusesNegativesAndWritesTheRow)
{
    T_CV& c = cv(7);
    c.Description = QStringLiteral("Тест");
    // CV7 has no handler, so the setter alone caps 300 at 255, marks the value known and fills the
    // whole row.
    EXPECT_EQ(c.SetValue(300), 255);
    EXPECT_EQ(c.Value, 255);
    EXPECT_EQ(c.Known, 1);
    EXPECT_EQ(cell(1, 7), "255");
    EXPECT_EQ(cell(2, 7), "FF");
    EXPECT_EQ(cell(3, 7), "11111111");
    EXPECT_EQ(cell(4, 7), "Тест");

    // Short values are zero-padded: 10 shows as "0A" and "00001010".
    EXPECT_EQ(c.SetValue(10), 10);
    EXPECT_EQ(cell(1, 7), "10");
    EXPECT_EQ(cell(2, 7), "0A");
    EXPECT_EQ(cell(3, 7), "00001010");

    // A negative value is refused and leaves everything as it was.
    EXPECT_EQ(c.SetValue(-5), -1);
    EXPECT_EQ(c.Value, 10);
    EXPECT_EQ(c.Known, 1);
    EXPECT_EQ(cell(1, 7), "10");

    // The same value as the row shows leaves the row alone, description included.
    c.Description = QStringLiteral("Новое");
    EXPECT_EQ(c.SetValue(10), 10);
    // The row still shows the old description, because an unchanged value skips the grid write
    // altogether.
    EXPECT_EQ(cell(4, 7), "Тест");
    c.SetValue(11);
    EXPECT_EQ(cell(4, 7), "Новое");

    // InProject is not the setter's business.
    c.InProject = 1;
    c.SetValue(12);
    EXPECT_EQ(c.InProject, 1);
}

TEST_F(CVSetOnTheWindowTest, ResetForgetsTheValueKeepsTheDescriptionAndBlanksTheControls)
{
    T_CV& c = cv(3);
    c.SetValue(20);
    c.InProject = 1;
    // This checks that CV3's handler put 20 on the acceleration edit, so the blanking below is
    // visible.
    ASSERT_EQ(Form1->Acceleration_Edit->text(), "20");
    // Reset also clears InProject, which SetValue never touches.
    c.Reset();
    EXPECT_EQ(c.Value, 255);
    EXPECT_EQ(c.Known, 0);
    EXPECT_EQ(c.InProject, 0);
    EXPECT_EQ(cell(1, 3), "");
    EXPECT_EQ(cell(2, 3), "");
    EXPECT_EQ(cell(3, 3), "");
    // The description column survives the reset; only the three value columns are blanked.
    EXPECT_EQ(cell(4, 3), "Задержка ускорения");
    EXPECT_EQ(Form1->Acceleration_Edit->text(), "");
}

TEST_F(CVSetOnTheWindowTest, BasicDescriptionsSetTheirValuesThroughTheHandlers)
{
    // The window's set already went through SetBasicDescriptions when the form was made. Each row
    // pairs a CV with the value and text it must hold.
    const struct {
        int cv;
        int value;
        const char* text;
    } rows[] = {
        {29, 6, "КОНФИГУРАЦИЯ"},
        {1, 3, "Адрес декодера"},
        {3, 15, "Задержка ускорения"},
        {4, 10, "Задержка торможения"},
        {5, 255, "Максимальная скорость"},
        {17, 192, "Старший байт Long Address"},
        {18, 0, "Младший байт Long Address"},
        {19, 0, "Адрес состава (0-не исп.)"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(cv(r.cv).Value, r.value) << "CV" << r.cv;
        EXPECT_EQ(cv(r.cv).Known, 1) << "CV" << r.cv;
        EXPECT_EQ(cell(4, r.cv), QString::fromUtf8(r.text));
    }
    // CV29 came first, so the short address reached the edit.
    EXPECT_EQ(Form1->LocAddr_Edit->text(), "3");
    // CV5's handler shows its value on the max-speed edit in the same way.
    EXPECT_EQ(Form1->MaxSpeed_Edit->text(), "255");
}

// An empty text means the type gives that CV no description.
struct DescriptionCase {
    int type;
    int cv;
    const char* text;
};

TEST_F(CVSetTest, DescriptionsPerTypeAtFirstAndLastOutput)
{
    // All 1024 records are within Count, so every described row is written; the cases stay below
    // row 202.
    cvs->Count = 1024;
    const DescriptionCase cases[] = {
        {1, 1, "Адрес декодера"},
        {1, 2, ""},
        {1, 12, "Включение Shunting Mode"},
        {1, 14, "Кнопка отмены звука для \"Стоим\""},
        {1, 16, "Кнопка отмены звука для \"Свет\""},
        {1, 25, ""},
        {1, 50, "КОНФИГУРАЦИЯ 2"},
        {1, 60, "HL1 Эффекты на выходе \"Свет вперед\""},
        {1, 90, "FL2 Эффекты на выходе \"Свет вперед\""},
        {1, 61, "HL1 Максимальная яркость"},
        {1, 91, "FL2 Максимальная яркость"},
        {1, 63, "HL1 Скорость эффекта"},
        {1, 96, "FL2 Время мига в MARS"},
        {1, 68, "HL1 Зависимоть напряжения от скорости"},
        {1, 98, "FL2 Зависимоть напряжения от скорости"},
        {1, 69, ""},
        {1, 140, "Звуковая таблица для 'Стоим вперед'"},
        {1, 145, "Звуковая таблица для 'Свет назад'"},
        {1, 156, ""},
        {1, 170, "Звуковая таблица для F8 вперед"},
        {1, 179, "Звуковая таблица для F12 назад"},
        {1, 106, ""},
        {2, 2, "напряжения мин. хода"},
        {2, 9, "Регулировка кривой разгона (Speed curve) с версии 2.6.4"},
        {2, 14, ""},
        {2, 21, "Время между продувками цилиндров паровоза. Позволяет синхронизировать звук и "
                "вращение колес. Чем меньше значение тем быстрее звук"},
        {2, 25, "Кнопка отмены звука для \"Стоим\""},
        {2, 27, "Кнопка отмены звука для \"Свет\""},
        {2, 38, "Kp slow"},
        {2, 46, "Инервал замеров"},
        {2, 57, "LB время начала отключений 1 в Analog"},
        {2, 60, "HL1 Номер зффекта"},
        {2, 65, "FL4 Номер зффекта"},
        {2, 72, "FL1 Макс. яркость"},
        {2, 75, "FL4 Макс. яркость"},
        {2, 80, "HL1 Мин. яркость"},
        {2, 85, "FL4 Мин. яркость"},
        {2, 90, "HL1 Скорость эффекта"},
        {2, 95, "FL4 Скорость эффекта"},
        {2, 66, ""},
        {2, 150, "HL1 Параметр ON"},
        {2, 155, "FL4 Параметр ON"},
        {2, 160, "HL1 Параметр OFF"},
        {2, 165, "FL4 Параметр OFF"},
        {2, 170, "HL1 Время мига в MARS"},
        {2, 175, "FL4 Время мига в MARS"},
        {2, 180, "HL1 Добавка напряжения при движении"},
        {2, 185, "FL4 Добавка напряжения при движении"},
        {2, 190, "HL1 Зависимоть напряжения от скорости"},
        {2, 195, "FL4 Зависимоть напряжения от скорости"},
        {2, 196, ""},
        {2, 100, "Stop F Function Mapping"},
        {2, 105, "HL2 R Function Mapping"},
        {2, 106, "F1 F Function Mapping"},
        {2, 107, "F1 R Function Mapping"},
        {2, 144, "F20 F Function Mapping"},
        {2, 145, "F20 R Function Mapping"},
    };
    // Type 2 runs on the set type 1 just described. Its expected empty texts, such as CV14, show
    // that each call also clears the other type's descriptions.
    for (int type : {1, 2}) {
        cvs->SetDescriptions(static_cast<uint8_t>(type));
        int texts = 0;
        for (int i = 0; i < 1024; ++i)
            texts += cvs->Cv[i].Description.isEmpty() ? 0 : 1;
        // These are counts of non-empty descriptions over all 1024 records after each call.
        EXPECT_EQ(texts, type == 1 ? 70 : 142);
        for (const DescriptionCase& c : cases) {
            if (c.type != type)
                continue;
            EXPECT_EQ(cv(c.cv).Description, QString::fromUtf8(c.text)) << "type " << type << " CV" << c.cv;
            EXPECT_EQ(cell(4, c.cv), QString::fromUtf8(c.text)) << "type " << type << " CV" << c.cv;
        }
    }
}

TEST_F(CVSetTest, DescriptionsOfOtherTypesOnlyRewriteTheGridWithinCount)
{
    // Type 2 describes CV38 ("Kp slow"); the line after it overwrites that text by hand.
    cvs->SetDescriptions(2);
    cv(38).Description = QStringLiteral("своё");
    // Type 0 is neither type. It keeps every record's text but still rewrites the grid from the
    // records, so the hand-set text reaches row 38.
    cvs->SetDescriptions(0);
    EXPECT_EQ(cv(38).Description, "своё");
    EXPECT_EQ(cell(4, 38), "своё");
    // Row 201 is past Count 200, so it is not written.
    EXPECT_EQ(cell(4, 201), "");
    // Beyond Count the records keep their texts but the grid is not written.
    cvs->Count = 200;
    // CV300 is past Count, and also past the grid's 202 rows.
    cv(300).Description = QStringLiteral("x");
    cvs->SetDescriptions(1);
    EXPECT_EQ(cell(4, 300), "");
    // Type 1 has no text for CV38, so the hand-set one is cleared.
    EXPECT_EQ(cv(38).Description, "");
}

struct DefaultCase {
    int cv;
    int value;
};

TEST_F(CVSetTest, Type1Defaults)
{
    // Type 1 runs the full new-project sequence before the defaults are checked.
    newProject(1);
    const DefaultCase cases[] = {
        {1, 3}, {3, 15}, {4, 10}, {5, 255}, {17, 192}, {18, 0}, {19, 0}, {29, 6},
        // 32 and 64 are no keys: the key handlers store them as 0.
        {12, 0}, {13, 0}, {14, 0}, {16, 0}, {30, 129}, {31, 192}, {32, 20}, {33, 30}, {50, 1},
        {60, 5}, {70, 5}, {80, 6}, {90, 7},
        {61, 127}, {71, 127}, {81, 100}, {91, 100},
        {62, 5}, {72, 5}, {82, 60}, {92, 60},
        {63, 5}, {93, 5}, {64, 76}, {94, 76}, {65, 76}, {95, 76},
        {66, 10}, {96, 10}, {67, 15}, {97, 15}, {68, 100}, {98, 100},
        {140, 0}, {145, 0}, {156, 1}, {157, 1}, {158, 0}, {179, 0},
    };
    for (const DefaultCase& c : cases) {
        EXPECT_EQ(cv(c.cv).Value, c.value) << "CV" << c.cv;
        EXPECT_EQ(cv(c.cv).Known, 1) << "CV" << c.cv;
    }
    // These CVs get no type-1 default and stay unknown after the whole sequence.
    for (int n : {2, 69, 99, 100, 104, 139, 146, 155, 180})
        EXPECT_EQ(cv(n).Known, 0) << "CV" << n;
}

TEST_F(CVSetTest, Type2Defaults)
{
    newProject(2);
    const DefaultCase cases[] = {
        {1, 3}, {2, 0}, {3, 40}, {4, 35}, {5, 255}, {12, 6}, {13, 0}, {17, 192}, {18, 0},
        {19, 0}, {25, 0}, {27, 0}, {29, 6}, {30, 129}, {31, 255}, {32, 20}, {33, 30}, {50, 1},
        {60, 5}, {63, 7}, {65, 5}, {70, 128}, {75, 128}, {80, 20}, {83, 0}, {85, 20},
        {90, 10}, {92, 1}, {95, 10}, {150, 77}, {153, 40}, {155, 77}, {160, 77}, {163, 60},
        {165, 77}, {170, 5}, {175, 5}, {180, 0}, {183, 25}, {185, 0}, {190, 100}, {195, 100},
        {100, 0}, {103, 0}, {104, 1}, {105, 2}, {106, 4}, {116, 16}, {117, 16}, {118, 4},
        {123, 16}, {124, 0}, {139, 0},
    };
    for (const DefaultCase& c : cases) {
        EXPECT_EQ(cv(c.cv).Value, c.value) << "CV" << c.cv;
        EXPECT_EQ(cv(c.cv).Known, 1) << "CV" << c.cv;
    }
    // The same holds for type 2: these CVs are left unknown.
    for (int n : {14, 38, 54, 66, 89, 140, 196})
        EXPECT_EQ(cv(n).Known, 0) << "CV" << n;
}

TEST_F(CVSetTest, ProjectFlagsPerTypeAreOnlyEverSet)
{
    // This returns the 1-based numbers of flagged records in ascending order, so the expected
    // vectors must be sorted too.
    auto flagged = [&] {
        std::vector<int> out;
        for (int i = 0; i < 1024; ++i)
            if (cvs->Cv[i].InProject)
                out.push_back(i + 1);
        return out;
    };
    // Both ends of the range are included: range(v, 14, 16) adds 14, 15 and 16.
    auto range = [](std::vector<int>& v, int a, int b) {
        for (int n = a; n <= b; ++n)
            v.push_back(n);
    };
    std::vector<int> type1;
    range(type1, 14, 16);
    range(type1, 30, 33);
    range(type1, 140, 145);
    range(type1, 156, 179);

    cvs->MarkProjectCVs(1);
    EXPECT_EQ(flagged(), type1);
    // Type 3 marks nothing, and does not clear type 1's flags.
    cvs->MarkProjectCVs(3);
    EXPECT_EQ(flagged(), type1);
    // Type 2 adds its own and clears nothing.
    cv(500).InProject = 1;
    cvs->MarkProjectCVs(2);
    std::vector<int> both = type1;
    range(both, 25, 27);
    both.push_back(500);
    // Sorting is needed because 25..27 and 500 were appended after type 1's later ranges.
    std::sort(both.begin(), both.end());
    EXPECT_EQ(flagged(), both);
}

TEST_F(CVSetTest, HandlerSetsFollowTheType)
{
    // A CV counts as handled when its OnChange is non-null.
    auto handled = [&](int n) { return cv(n).OnChange != nullptr; };
    cvs->SetHandlersForType(1);
    for (int n : {1, 3, 12, 14, 30, 50, 60, 61, 68, 90, 98, 104, 139, 140, 145, 156, 179})
        EXPECT_TRUE(handled(n)) << "type 1 CV" << n;
    for (int n : {2, 25, 38, 53, 54, 69, 79, 89, 99, 100, 103, 146, 155, 150, 180})
        EXPECT_FALSE(handled(n)) << "type 1 CV" << n;

    cvs->SetHandlersForType(0);  // keeps the set
    EXPECT_TRUE(handled(156));

    cvs->SetHandlersForType(2);
    // Type 2 replaces type 1's set: CV14, CV16 and CV146 lose their handlers, and CV25 and CV38
    // gain one.
    for (int n : {1, 29, 25, 27, 38, 46, 53, 57, 60, 69, 70, 88, 90, 99, 100, 145, 150, 199})
        EXPECT_TRUE(handled(n)) << "type 2 CV" << n;
    for (int n : {14, 16, 89, 146, 149, 200})
        EXPECT_FALSE(handled(n)) << "type 2 CV" << n;

    // Any other type removes every handler, the basic ones too.
    cvs->SetHandlersForType(7);
    for (int i = 0; i < 1024; ++i)
        ASSERT_FALSE(cvs->Cv[i].OnChange) << "CV" << i + 1;
    // With no handler left, CV5 stores 3 unclamped, where a new set would raise it to 16.
    EXPECT_EQ(cv(5).SetValue(3), 3);
}

TEST_F(CVSetTest, LoadPairsResetsOrStoresEachRecord)
{
    // CV10 starts known and in the project, so the (0, 255) pair can be seen clearing both.
    cv(10).SetValue(77);
    cv(10).InProject = 1;
    // Records 9..12 (CV10..CV13): (0,255) resets, (1,0) stores 0, (1,200) stores 200,
    // (2,40) stores 40 (any nonzero first byte means known).
    const uint8_t pairs[] = {0, 255, 1, 0, 1, 200, 2, 40};
    // Indexes are 0-based and inclusive: 9..12 covers CV10..CV13 and takes two bytes per record.
    // The call returns 0.
    EXPECT_EQ(cvs->LoadPairs(9, 12, pairs), 0);
    EXPECT_EQ(cv(10).Known, 0);
    EXPECT_EQ(cv(10).Value, 255);
    EXPECT_EQ(cv(10).InProject, 0);
    // A reset record's value cell is blanked, while a stored 0 shows as "0".
    EXPECT_EQ(cell(1, 10), "");
    EXPECT_EQ(cv(11).Known, 1);
    EXPECT_EQ(cv(11).Value, 0);
    EXPECT_EQ(cell(1, 11), "0");
    EXPECT_EQ(cv(12).Value, 200);
    EXPECT_EQ(cv(13).Value, 40);

    // Nothing when first > last; indexes outside CV1..CV1024 are never reached.
    EXPECT_EQ(cvs->LoadPairs(12, 11, pairs), 0);
    EXPECT_EQ(cv(13).Value, 40);
    const uint8_t edge[] = {1, 9, 1, 8};
    // Index 1023 is CV1024 and takes 9. The second pair, for index 1024, falls outside the records
    // and is not applied.
    EXPECT_EQ(cvs->LoadPairs(1023, 1024, edge), 0);
    EXPECT_EQ(cv(1024).Value, 9);
}

} // namespace
