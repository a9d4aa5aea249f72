// The function-key map: drops of extra-sound panels on the key edits, Delete, the start-sound
// key and the light-output tabs, for both decoder generations and without one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QStackedWidget>

#include "app/ui/main_form.h"
#include "platform/ui/widgets/combo_box.h"
#include "platform/ui/widgets/drag_manager.h"
#include "platform/ui/widgets/panel.h"
#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/tag.h"
#include "sound/project_cv_set.h"
#include "sound/sound_project.h"
#include "sound/sound_table.h"
#include "support/main_window_fixture.h"

namespace dlg = platform::dialogs;

namespace {

// The fixed start of the refusal text; each case appends the generation, as in "0.xx.xx\"".
const QString kGenerationText = QStringLiteral("Эта программа не может создавать проекты для декодеров\nверсии ");

// Every test starts with a built main window. TearDown cancels any drag still open so it cannot
// reach the next test.
class KeyMapTest : public testsupport::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeForm();
    }
    void TearDown() override
    {
        DragManager::cancel();
        MainWindowTest::TearDown();
    }
    // Sets the project's generation and the CV set's handlers together, so the CV rules match the
    // generation being tested.
    void generation(uint8_t g)
    {
        session().Project().DecoderVersion = g;
        session().CVs().SetHandlersForType(g);
    }
    // Takes a 1-based CV number; the set's array is 0-based.
    T_CV& cv(int n) { return session().CVs().Cv[n - 1]; }
    // The table the project binds to the key of a key edit (the edit shows its name).
    int keyTable(const QLineEdit* e)
    {
        // Finds the edit's index in KeyEdits and reads the project's table at that index. Anything
        // that is not a key edit records a failure and gives -1.
        for (int i = 0; i < Form1->NumKeyEdits; ++i)
            if (Form1->KeyEdits[i] == e)
                return session().Project().KeyTable(i);
        ADD_FAILURE() << "not a key edit";
        return -1;
    }
    // Calls the drop handler directly at position (1, 1), bypassing the drag machinery.
    void drop(QLineEdit* e, QObject* source) { Form1->F1_F_EditDragDrop(e, source, 1, 1); }
    void pressKey(QLineEdit* e, int key) { Form1->F1_F_EditKeyDown(e, key); }
    // Calls the change handler explicitly after setting the index, so the test does not depend on
    // setItemIndex raising the change itself.
    void chooseStartKey(int index)
    {
        Form1->Start_Sound_ComboBox->setItemIndex(index);
        Form1->Start_Sound_ComboBoxChange(Form1->Start_Sound_ComboBox);
    }
};

TEST_F(KeyMapTest, OnlyExtraSoundPanelsAreAccepted)
{
    struct Case {
        QObject* source;
        bool accepted;
    } const cases[] = {
        {Form1->Panel1, true},                  // table 2
        {Form1->Panel17, true},                 // table 18
        {Form1->Bremse_Panel, false},           // table 19
        {Form1->MS_Panel, false},               // table 1
        {Form1->D1_Panel, false},               // a scheme table
        {Form1->ListFiles_StringGrid, false},   // not a panel
        {nullptr, false},
    };
    for (const Case& c : cases) {
        // Starts as true so that a refusal only shows if the handler clears it.
        bool accept = true;
        Form1->F1_F_EditDragOver(Form1->F2_F_Edit, c.source, 0, 0, accept);
        EXPECT_EQ(accept, c.accepted) << (c.source ? c.source->objectName().toStdString() : "null");
    }
}

TEST_F(KeyMapTest, SecondGenerationBindsInTheTagsAndDeleteClearsEvenTheStartKey)
{
    generation(2);
    session().SoundTable()[6].SetName(QStringLiteral("Гудок"));
    drop(Form1->F3_F_Edit, Form1->Panel5);   // Panel5 is table 6
    drop(Form1->HL_R_Edit, Form1->Panel5);   // one table on several keys
    EXPECT_EQ(keyTable(Form1->F3_F_Edit), 6);
    EXPECT_EQ(Form1->F3_F_Edit->text(), QStringLiteral("Гудок"));
    EXPECT_EQ(keyTable(Form1->HL_R_Edit), 6);

    drop(Form1->F4_F_Edit, Form1->D1_Panel);   // a scheme panel binds nothing
    EXPECT_EQ(keyTable(Form1->F4_F_Edit), 0);
    EXPECT_EQ(Form1->F4_F_Edit->text(), QString());

    // Renaming the table reaches every key bound to it.
    session().SoundTable()[6].SetName(QStringLiteral("Свисток"));
    EXPECT_EQ(Form1->F3_F_Edit->text(), QStringLiteral("Свисток"));
    EXPECT_EQ(Form1->HL_R_Edit->text(), QStringLiteral("Свисток"));

    // The start key on F1; Backspace leaves it, Delete removes it.
    chooseStartKey(0);
    ASSERT_EQ(keyTable(Form1->F1_F_Edit), 1);
    // 8 is Backspace and 46 is Delete, the key codes the handler receives.
    pressKey(Form1->F1_F_Edit, 8);
    EXPECT_EQ(keyTable(Form1->F1_F_Edit), 1);
    pressKey(Form1->F1_F_Edit, 46);
    EXPECT_EQ(keyTable(Form1->F1_F_Edit), 0);
    EXPECT_EQ(Form1->F1_F_Edit->text(), QString());
    // A drop overwrites a start-key binding.
    drop(Form1->F1_R_Edit, Form1->Panel5);
    EXPECT_EQ(keyTable(Form1->F1_R_Edit), 6);
    EXPECT_EQ(dialogs().count(dlg::Shown::MessageBox), 0);
}

TEST_F(KeyMapTest, SecondGenerationStartKeyMovesTableOne)
{
    generation(2);
    // Start key index 2 is F3. Key edits 4 and 5 are F3 forward and reverse, and they alone hold
    // table 1 afterwards.
    chooseStartKey(2);   // "F3"
    for (int i = 0; i < Form1->NumKeyEdits; ++i) {
        const bool f3 = i == 4 || i == 5;
        EXPECT_EQ(keyTable(Form1->KeyEdits[i]), f3 ? 1 : 0) << i;
        EXPECT_EQ(Form1->KeyEdits[i]->text(), f3 ? QStringLiteral("M to S") : QString()) << i;
    }
    // Moving the start key takes table 1 off F3.
    chooseStartKey(11);  // "F12": the last key the combo offers
    EXPECT_EQ(keyTable(Form1->F12_F_Edit), 1);
    EXPECT_EQ(keyTable(Form1->F12_R_Edit), 1);
    EXPECT_EQ(keyTable(Form1->F3_F_Edit), 0);
}

TEST_F(KeyMapTest, FirstGenerationKeyCVs)
{
    generation(1);
    struct Case {
        const char* edit;
        int cv;
    } const cases[] = {
        {"STOP_F_Edit", 140}, {"STOP_R_Edit", 141}, {"DRIVE_F_Edit", 142}, {"HL_R_Edit", 145},
        {"F1_F_Edit", 156},   {"F1_R_Edit", 157},   {"F11_F_Edit", 176},   {"F11_R_Edit", 177},
        {"F12_F_Edit", 178},  {"F12_R_Edit", 179},  {"F13_F_Edit", -1},    {"F20_R_Edit", -1},
        {"Gear_interval_Edit", -1},
    };
    // In generation 1 each key Fn has a forward and reverse CV from 156 + 2*(n-1): F1 is 156/157,
    // F4 is 162/163, F11 is 176/177, F12 is 178/179. F13 to F20 and edits that are not keys give
    // -1.
    for (const Case& c : cases)
        EXPECT_EQ(Form1->KeyEditCV(QString::fromLatin1(c.edit)), c.cv) << c.edit;
    // F11 and F12 never share a CV.
    EXPECT_NE(Form1->KeyEditCV(QStringLiteral("F11_F_Edit")), Form1->KeyEditCV(QStringLiteral("F12_F_Edit")));

    generation(2);
    EXPECT_EQ(Form1->KeyEditCV(QStringLiteral("F1_F_Edit")), -1);
}

TEST_F(KeyMapTest, FirstGenerationBindsInCVsAndKeepsTheStartKey)
{
    generation(1);
    cv(156).SetValue(1);   // F1 forward is the start key
    cv(157).SetValue(1);
    cv(162).SetValue(0);

    // Generation 1 writes the panel's table number into the key's CV and leaves the project's key
    // map untouched.
    drop(Form1->F4_F_Edit, Form1->Panel2);   // table 3 -> CV 162
    EXPECT_EQ(cv(162).GetValue(), 3);
    EXPECT_EQ(keyTable(Form1->F4_F_Edit), 0) << "generation 1 keeps no binding in the key map";
    drop(Form1->F12_F_Edit, Form1->Panel3);  // table 4 -> CV 178, not F11's 176
    EXPECT_EQ(cv(178).GetValue(), 4);
    EXPECT_NE(cv(176).GetValue(), 4);

    drop(Form1->F1_F_Edit, Form1->Panel2);   // the start key is locked
    EXPECT_EQ(cv(156).GetValue(), 1);
    // With CV156 holding table 1, asking to put table 3 there gives -1, while CV162 gives 0.
    EXPECT_EQ(Form1->StartKeyLocked(3, 156), -1);
    EXPECT_EQ(Form1->StartKeyLocked(3, 162), 0);

    const int before = keyTable(Form1->F15_F_Edit);
    // F15 has no CV in generation 1, so the drop changes neither a CV nor the key map.
    drop(Form1->F15_F_Edit, Form1->Panel2);   // no CV for F13..F20
    EXPECT_EQ(keyTable(Form1->F15_F_Edit), before);

    pressKey(Form1->F4_F_Edit, 46);
    EXPECT_EQ(cv(162).GetValue(), 0);
    pressKey(Form1->F1_F_Edit, 46);
    EXPECT_EQ(cv(156).GetValue(), 1) << "Delete does not remove the start key in generation 1";

    // Moving the start key clears both CVs of F1 and writes 1 to F4's pair, overwriting the 3
    // dropped earlier.
    chooseStartKey(3);   // "F4": CV 162 / 163
    EXPECT_EQ(cv(156).GetValue(), 0);
    EXPECT_EQ(cv(157).GetValue(), 0);
    EXPECT_EQ(cv(162).GetValue(), 1);
    EXPECT_EQ(cv(163).GetValue(), 1);
    EXPECT_EQ(dialogs().count(dlg::Shown::MessageBox), 0);
}

TEST_F(KeyMapTest, WithoutAGenerationEveryChangeIsRefused)
{
    // The drop, the Delete and the start-key change below each raise one refusal box, three in
    // all, and none of them changes a binding.
    generation(0);
    const int tag = keyTable(Form1->F1_F_Edit);
    drop(Form1->F2_F_Edit, Form1->Panel1);
    pressKey(Form1->F1_F_Edit, 46);
    chooseStartKey(4);
    ASSERT_EQ(dialogs().count(dlg::Shown::MessageBox), 3);
    for (const dlg::Shown& s : dialogs().shown) {
        EXPECT_EQ(s.caption, QStringLiteral("Ошибка"));
        EXPECT_EQ(s.text, kGenerationText + QStringLiteral("0.xx.xx\""));
    }
    EXPECT_EQ(keyTable(Form1->F2_F_Edit), 0);
    EXPECT_EQ(keyTable(Form1->F1_F_Edit), tag);
    EXPECT_EQ(keyTable(Form1->F5_F_Edit), 0);

    // Delete is the only key that does anything, so other keys stay silent.
    pressKey(Form1->F1_F_Edit, 65);
    EXPECT_EQ(dialogs().count(dlg::Shown::MessageBox), 3);
}

TEST_F(KeyMapTest, LightOutputTabsSetTheCaptionAndRefreshTheOutputCVs)
{
    // Uses the group named CV_FL1_GroupBox when the window has one, and otherwise the effect
    // group.
    QGroupBox* group = Form1->findChild<QGroupBox*>(QStringLiteral("CV_FL1_GroupBox"));
    if (!group)
        group = Form1->Effect_GroupBox;
    const QString before = group->title();

    generation(1);
    // Tab 4 has no output in generation 1: the tab index still follows, but the caption stays as
    // it was.
    Form1->Fn_TabControl->setCurrentIndex(4);   // no output of its own in generation 1
    EXPECT_EQ(Form1->FnTabIndex, 4);
    EXPECT_EQ(group->title(), before);
    Form1->Fn_TabControl->setCurrentIndex(1);
    EXPECT_EQ(group->title(), QStringLiteral("Выход \"Свет назад\""));

    generation(2);
    // Switching to FL3's tab stores its CVs again. A known value keeps its number and an unknown
    // one stays unknown.
    cv(74).SetValue(128);   // FL3's maximum brightness
    Form1->Fn_TabControl->setCurrentIndex(4);
    EXPECT_EQ(Form1->FnTabIndex, 4);
    EXPECT_EQ(group->title(), QStringLiteral("Выход FL3"));
    EXPECT_EQ(cv(74).GetValue(), 128) << "a refresh stores the value it found";
    EXPECT_FALSE(cv(64).Known) << "an unknown CV stays unknown";
    Form1->Fn_TabControl->setCurrentIndex(2);
    EXPECT_EQ(group->title(), QStringLiteral("Выход FL1"));
}

TEST_F(KeyMapTest, DragsAndKeysReachTheEditsThroughTheirEvents)
{
    generation(2);
    // The window is shown at a fixed size so that the points mapped to global coordinates land on
    // real, visible widgets.
    Form1->resize(1012, 718);
    Form1->show();
    QLineEdit* target = Form1->F6_R_Edit;
    // Every page on the way to the key edits and the extra-sound panels in front.
    for (QWidget* w : {static_cast<QWidget*>(target), static_cast<QWidget*>(Form1->Panel7)})
        for (; w && w != Form1; w = w->parentWidget())
            if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
                stack->setCurrentWidget(w);
    ASSERT_TRUE(target->isVisible() && Form1->Panel7->isVisible());
    ASSERT_TRUE(DragManager::isTarget(target));
    // Press at (3, 3) inside Panel7 and release at (4, 4) inside the edit. Panel7 is table 8, as
    // each PanelN here binds table N+1.
    DragManager::beginDragAt(Form1->Panel7, Form1->Panel7->mapToGlobal(QPoint(3, 3)), true);
    EXPECT_TRUE(DragManager::releaseAt(target->mapToGlobal(QPoint(4, 4))));
    EXPECT_EQ(keyTable(target), 8);

    // sendEvent delivers the key press synchronously, so the binding is already cleared when the
    // next line checks it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    EXPECT_EQ(keyTable(target), 0);
    EXPECT_EQ(target->text(), QString());
}

} // namespace
