// The CV list model: the change-hook contract of SetValue and SetUndef, the run and rows that
// ShowInGrid lays out and its grid shows, a list started over, and the PTV2 clean-up.
#include <gtest/gtest.h>

#include <vector>

#include "cvs_fixture.h"

namespace {

using cvstest::CvForm;

// A derived list as the decoder forms make them: hooks installed by its constructor, each one
// recording the values it is handed.
class HookedCVs : public T_BASIC_CVs {
public:
    // The hooks are installed once, by the constructor; the Reset test later relies on them
    // surviving Reset, when cv5.SetValue(10) still comes back as 16.
    HookedCVs()
    {
        SetHook(5, &HookedCVs::AtLeast16);
        // Refusing means returning -1; the cases show the hook is then called a second time with
        // the previously stored value (20, or -1 when undefined), which is how that value is put
        // back.
        SetHook(6, &HookedCVs::RefuseBelow16);
        // Turning 5 into 300 shows that a hook result above 255 counts as a refusal, so CV7 keeps
        // 40 and the calls are {5, 40}.
        SetHook(7, &HookedCVs::Above255);
    }
    // Every value handed to any hook, in order; it is cleared after set-up so each case sees only
    // the step under test.
    std::vector<int> calls;

    int16_t AtLeast16(T_BASIC_CV&, int16_t v) { calls.push_back(v); return v < 16 ? 16 : v; }
    int16_t RefuseBelow16(T_BASIC_CV&, int16_t v) { calls.push_back(v); return v < 16 ? -1 : v; }
    int16_t Above255(T_BASIC_CV&, int16_t v) { calls.push_back(v); return v == 5 ? 300 : v; }
};

TEST(CVList, SetValueFollowsTheHookContract)
{
    struct Case {
        const char* what;
        int cv;
        int before;      // stored first; -1: undefined
        int asked;
        int result;      // negative: refused
        int stored;      // -1: undefined afterwards
        std::vector<int> hookCalls;   // after the set-up
    };
    // The last two cases show that 65636 neither wraps to 100 nor passes the range check: without
    // a hook it is refused outright, and with a hook the hook sees it saturated to 32767, refuses
    // it, and is then called with 20.
    const Case cases[] = {
        {"no hook, in range", 3, -1, 200, 200, 200, {}},
        {"no hook, 256 refused", 3, 7, 256, -1, 7, {}},
        {"no hook, -1 refused", 3, -1, -1, -1, -1, {}},
        {"clamping hook", 5, -1, 10, 16, 16, {10}},
        {"refusal puts the stored value back", 6, 20, 10, -1, 20, {10, 20}},
        {"refusal of an undefined CV", 6, -1, 10, -1, -1, {10, -1}},
        {"a result above 255 is a refusal", 7, 40, 5, -1, 40, {5, 40}},
        {"beyond 16 bits never wraps into a byte", 3, 7, 65536 + 100, -1, 7, {}},
        {"a hook sees a saturated value", 6, 20, 65536 + 100, -1, 20, {32767, 20}},
    };
    // One form serves all cases, since newList drops the previous list and its adapter before
    // making the next.
    CvForm form;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HookedCVs* list = form.newList<HookedCVs>();
        // Cv is indexed from zero, so CV n is Cv[n - 1].
        T_BASIC_CV& cv = list->Cv[c.cv - 1];
        if (c.before >= 0) {
            ASSERT_EQ(cv.SetValue(c.before), c.before);
        }
        // CV1 and CV10 keep every CV under test inside the run, so each has a row.
        list->Cv[0].SetValue(1);
        // With CV1 and CV10 defined, the run spans CV1..CV10, so CV3, CV5, CV6 and CV7 all get
        // grid rows whatever the case.
        list->Cv[9].SetValue(1);
        list->ShowInGrid();
        list->calls.clear();

        const int16_t result = cv.SetValue(c.asked);
        if (c.result < 0) {
            EXPECT_LT(result, 0);
        } else {
            EXPECT_EQ(result, c.result);
        }
        EXPECT_EQ(cv.Defined, c.stored >= 0 ? 1 : 0);
        // An undefined CV always reads 255 in Value, and its grid cell is empty.
        EXPECT_EQ(cv.Value, c.stored >= 0 ? c.stored : 255);
        EXPECT_EQ(list->calls, c.hookCalls);
        // The row shows what is stored, never what was asked for.
        ASSERT_GE(cv.Row, 1);
        EXPECT_EQ(form.grid->Cell(kCVColDec, cv.Row), c.stored >= 0 ? QString::number(c.stored) : QString());
    }
}

TEST(CVList, SetUndefForgetsValueAndMarksButKeepsTheDescription)
{
    CvForm form;
    HookedCVs* list = form.newList<HookedCVs>();
    T_BASIC_CV& cv = list->Cv[4];
    cv.Description = QStringLiteral("Скорость");
    cv.SetValue(40);
    cv.Flag2 = 1;
    cv.ReadOnly = 1;
    list->ShowInGrid();
    ASSERT_EQ(form.grid->Cell(kCVColHex, cv.Row), "28");
    list->calls.clear();

    // SetUndef goes through the hook with -1, the same value the hook receives when an undefined
    // CV's old state is restored.
    cv.SetUndef();
    EXPECT_EQ(list->calls, std::vector<int>{-1});
    EXPECT_EQ(cv.Defined, 0);
    EXPECT_EQ(cv.Value, 255);
    EXPECT_EQ(cv.Flag2, 0);
    EXPECT_EQ(cv.ReadOnly, 0);
    EXPECT_EQ(cv.Description, QStringLiteral("Скорость"));
    for (int c = kCVColDec; c <= kCVColBin; ++c)
        EXPECT_EQ(form.grid->Cell(c, cv.Row), "");
    EXPECT_EQ(form.grid->Cell(kCVColDescription, cv.Row), QStringLiteral("Скорость"));
}

TEST(CVList, ShowInGridLaysOutTheRunFromFirstToLastDefined)
{
    CvForm form;
    T_BASIC_CVs* list = form.newList();
    StringGrid* g = form.grid;
    list->Cv[2].Description = QStringLiteral("Задержка ускорения\r\nвторая строка");
    list->Cv[2].SetValue(5);
    list->Cv[6].SetValue(255);
    list->ShowInGrid();

    // First is a zero-based index: CV3 is Cv[2], so First is 2, and Count 5 covers CV3..CV7,
    // giving five data rows under the header row.
    EXPECT_EQ(list->First, 2);
    EXPECT_EQ(list->Count, 5);
    EXPECT_EQ(g->RowCount(), 6);
    EXPECT_EQ(g->Row(), 1);
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(g->Cell(kCVColNumber, r), QString::number(r + 2));
        // Rows start at 1 below the header, so Cv[r + 1], which is CV r + 2, sits on row r; CVs
        // outside the run keep Row -1.
        EXPECT_EQ(list->Cv[r + 1].Row, r);
    }
    EXPECT_EQ(list->Cv[1].Row, -1);
    EXPECT_EQ(list->Cv[7].Row, -1);
    const QStringList cv3 = {"5", "05", "00000101", QStringLiteral("Задержка ускорения")};
    const QStringList cv7 = {"255", "FF", "11111111", ""};
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(g->Cell(c, 1), cv3[c - 1]);
        EXPECT_EQ(g->Cell(c, 5), cv7[c - 1]);
        EXPECT_EQ(g->Cell(c, 3), "") << "CV5 is inside the run without a value";
    }

    // Emptied again: one row, and nothing in it that names a CV.
    list->Cv[2].SetUndef();
    list->Cv[6].SetUndef();
    list->ShowInGrid();
    EXPECT_EQ(list->First, -1);
    EXPECT_EQ(list->Count, 0);
    // With nothing defined the grid keeps one blank data row under the header, so RowCount is 2,
    // not 1.
    EXPECT_EQ(g->RowCount(), 2);
    for (int c = 0; c < kCVColumns; ++c)
        EXPECT_EQ(g->Cell(c, 1), "");
    EXPECT_EQ(list->Cv[2].Row, -1);
}

TEST(CVList, SetUndefNonPTV2KeepsOnlyTheCVsThePTV2Uses)
{
    CvForm form;
    T_BASIC_CVs* list = form.newList();
    for (int n = 1; n <= 200; ++n)
        list->Cv[n - 1].SetValue(1);
    list->Cv[2999].SetValue(1);
    list->ShowInGrid();
    // CVs defined after the run was last shown go as well.
    list->Cv[1999].SetValue(1);

    EXPECT_EQ(list->SetUndefNonPTV2(), 0);
    // Inclusive ranges of CV numbers that must end undefined; every other CV from 1 to 167 keeps
    // its value 1.
    const int unused[][2] = {{15, 16}, {22, 28}, {30, 35}, {47, 49}, {53, 59}, {96, 103}, {130, 149},
                             {168, 3000}};
    for (int n = 1; n <= 3000; ++n) {
        bool isUnused = false;
        for (const auto& r : unused)
            isUnused = isUnused || (n >= r[0] && n <= r[1]);
        ASSERT_EQ(list->Cv[n - 1].Defined, isUnused ? 0 : 1) << "CV" << n;
    }
}

TEST(CVList, ResetMakesANewListThatKeepsItsHooksAndTheGridStartsOver)
{
    CvForm form;
    HookedCVs* list = form.newList<HookedCVs>();
    for (int n : {3, 5, 9})
        list->Cv[n - 1].SetValue(20);
    T_BASIC_CV& cv5 = list->Cv[4];
    cv5.Description = QStringLiteral("Скорость");
    cv5.Flag2 = 1;
    cv5.ReadOnly = 1;
    list->DecoderName = QStringLiteral("PTV");
    list->Manufacturer = QStringLiteral("Veltrona");
    list->Author = QStringLiteral("Me");
    list->ShowInGrid();
    // A Tag of 3 with row 5 current stands for an edit that has not been applied yet; after Reset
    // the Tag must be 1, so that edit is not written into the new list.
    form.grid->setTag(3);
    form.grid->setCurrent(kCVColDec, 5);
    list->calls.clear();

    list->Reset();
    // Reset clears the records directly rather than through SetUndef, which would have called the
    // CV5 hook with -1.
    EXPECT_TRUE(list->calls.empty()) << "nothing is asked of the hooks";
    EXPECT_EQ(list->First, -1);
    EXPECT_EQ(list->Count, 0);
    EXPECT_TRUE(list->DecoderName.isEmpty() && list->Manufacturer.isEmpty() && list->Author.isEmpty());
    for (const T_BASIC_CV& cv : list->Cv) {
        ASSERT_EQ(cv.Defined, 0) << cv.Number;
        ASSERT_EQ(cv.Value, 255) << cv.Number;
        ASSERT_EQ(cv.Flag2 | cv.ReadOnly, 0) << cv.Number;
        ASSERT_TRUE(cv.Description.isEmpty()) << cv.Number;
        ASSERT_EQ(cv.Row, -1) << cv.Number;
    }
    // One empty row, selected without the old row's value being taken into the new list.
    EXPECT_EQ(form.grid->Tag(), 1);
    EXPECT_EQ(form.grid->RowCount(), 2);
    EXPECT_EQ(form.grid->Row(), 1);
    for (int c = 0; c < kCVColumns; ++c)
        EXPECT_EQ(form.grid->Cell(c, 1), "") << c;

    // The hooks stay with the records.
    EXPECT_EQ(cv5.SetValue(10), 16);
    EXPECT_EQ(list->calls, std::vector<int>{10});
}

TEST(CVList, WithoutAViewTheRecordsAreNumberedAndTheRunIsLaidOut)
{
    // With no adapter, ShowInGrid still works out First, Count and each Row, and returns 0.
    T_BASIC_CVs list;
    EXPECT_EQ(list.Cv[0].Number, 1);
    EXPECT_EQ(list.Cv[2999].Number, 3000);
    list.Cv[9].SetValue(3);
    EXPECT_EQ(list.ShowInGrid(), 0);
    EXPECT_EQ(list.First, 9);
    EXPECT_EQ(list.Count, 1);
    EXPECT_EQ(list.Cv[9].Row, 1);
}

} // namespace
