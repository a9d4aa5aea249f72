// The PTV2 / WZN Micro CV list on its own: the limits every hook holds, what each tells the
// window through its signals, the address rules, the output and function-map tables and the
// texts.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "decoders/ptv2_cvs.h"

namespace {

// Records the last thing each control would show, as the window takes the list's signals: an
// output's edits and effect only while that output is on display.
class RecordingView {
public:
    int output = 0;
    std::map<int, QString> edits;   // edit key -> text
    std::map<int, int> bits;        // 29 / 50 -> boxes
    int effect = -2;                // -2: never shown
    std::map<int, int> maps;        // CV -> items

    void watch(T_PTV2_CVs& list)
    {
        QObject::connect(&list, &T_PTV2_CVs::editChanged, [this](int cv, int of, const QString& text) {
            if (of < 0 || of == output)
                edits[cv] = text;
        });
        QObject::connect(&list, &T_PTV2_CVs::configBitsChanged, [this](int cv, uint8_t value) { bits[cv] = value; });
        QObject::connect(&list, &T_PTV2_CVs::effectChanged, [this](int of, int code) {
            if (of == output)
                effect = code;
        });
        QObject::connect(&list, &T_PTV2_CVs::functionMapChanged, [this](int cv, uint8_t mask) { maps[cv] = mask; });
    }
};

class PTV2CVsTest : public ::testing::Test {
protected:
    RecordingView view;
    std::unique_ptr<T_PTV2_CVs> list = watched();

    std::unique_ptr<T_PTV2_CVs> watched()
    {
        auto made = std::make_unique<T_PTV2_CVs>();
        view.watch(*made);
        return made;
    }

    T_BASIC_CV& cv(int n) { return *list->CV(n); }
    // -1: undefined.
    int stored(int n) { return cv(n).Defined ? cv(n).Value : -1; }
};

constexpr int kNone = -1;   // refused / undefined / nothing shown

TEST_F(PTV2CVsTest, EditHooksHoldTheirLimitsAndShowWhatIsStored)
{
    struct Case {
        int cv, value, stored;  // stored kNone: refused, the CV stays undefined
        int edit;               // edit key that shows it
    };
    const Case cases[] = {
        {2, 0, 0, 2},       {2, 127, 127, 2},   {2, 128, kNone, 2},
        {3, 0, kNone, 3},   {3, 1, 1, 3},       {4, 128, kNone, 4},
        {5, 15, kNone, 5},  {5, 16, 16, 5},     {5, 255, 255, 5},   {5, 256, kNone, 5},
        {19, 0, 0, 19},     {19, 128, kNone, 19},
        {38, 0, kNone, 38}, {38, 255, 255, 38}, {46, 0, kNone, 46}, {46, 80, 80, 46},
        // Output parameters of output 0, the one on display: clamped or refused above the top.
        {66, 200, 128, 66}, {66, 0, 0, 66},     {72, 129, 128, 72}, {78, 100, 64, 78},
        {84, 0, 0, 84},     {84, 256, kNone, 84}, {90, 300, kNone, 90},
        {150, 121, 120, 150}, {156, 255, 255, 156}, {162, 256, kNone, 162},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "CV" << c.cv << " = " << c.value);
        list = watched();
        view.edits.clear();
        cv(c.cv).SetValue(c.value);
        EXPECT_EQ(stored(c.cv), c.stored);
        ASSERT_TRUE(view.edits.count(c.edit));
        EXPECT_EQ(view.edits[c.edit], c.stored == kNone ? QString() : QString::number(c.stored));
    }
}

TEST_F(PTV2CVsTest, ARefusalPutsTheOldValueBackAndNoEntryDefinesNothing)
{
    cv(5).SetValue(100);
    cv(5).SetValue(15);
    EXPECT_EQ(stored(5), 100);
    EXPECT_EQ(view.edits[5], "100");
    cv(5).SetValue(-1);   // an emptied edit
    EXPECT_EQ(stored(5), 100);
    EXPECT_EQ(view.edits[5], "100");

    // Neither the recoding CV17 nor CV29 turns "no value" into one.
    cv(17).SetValue(0xC5);
    cv(17).SetValue(-1);
    EXPECT_EQ(stored(17), 0xC5);
    cv(29).SetValue(-1);
    EXPECT_EQ(stored(29), kNone);
    cv(29).SetValue(0x22);
    cv(29).SetValue(-1);
    EXPECT_EQ(stored(29), 0x22);
    EXPECT_EQ(view.bits[29], 0x22);

    // "Any value" CVs still take bytes only.
    for (int n : {18, 84, 90, 104, 156, 162}) {
        cv(n).SetValue(7);
        cv(n).SetValue(300);
        EXPECT_EQ(stored(n), 7) << "CV" << n;
    }
}

TEST_F(PTV2CVsTest, UndefiningBlanksEditsAndCV29ButNotCV50)
{
    cv(2).SetValue(10);
    cv(29).SetValue(0x0F);
    cv(50).SetValue(7);
    cv(2).SetUndef();
    cv(29).SetUndef();
    cv(50).SetUndef();
    EXPECT_EQ(view.edits[2], "");
    EXPECT_EQ(view.bits[29], 0);
    EXPECT_EQ(view.bits[50], 7);
}

TEST_F(PTV2CVsTest, CV17KeepsTheLongAddressForm)
{
    const struct { int value, stored; } cases[] = {
        {0x80, 0xC0}, {0x00, 0xC0}, {0xF0, 0xE7}, {0xE8, 0xE7}, {0xE7, 0xE7}, {0xC5, 0xC5}, {300, kNone},
    };
    for (const auto& c : cases) {
        list = watched();
        cv(17).SetValue(c.value);
        EXPECT_EQ(stored(17), c.stored) << c.value;
    }
}

TEST_F(PTV2CVsTest, TheAddressEditShowsTheAddressInUse)
{
    // A short address while nobody knows whether it is the one in use shows nothing.
    cv(1).SetValue(3);
    EXPECT_EQ(view.edits[kPTV2AddressEdit], "");
    for (int refused : {0, 128}) {
        cv(1).SetValue(refused);
        EXPECT_EQ(stored(1), 3);
    }
    cv(29).SetValue(0x06);
    EXPECT_EQ(view.edits[kPTV2AddressEdit], "3");

    // Long address 300: CV17 0xC1, CV18 44, shown as soon as CV29 bit 5 says it is in use.
    cv(17).SetValue(0xC1);
    cv(18).SetValue(44);
    EXPECT_EQ(view.edits[kPTV2AddressEdit], "3");
    cv(29).SetValue(0x26);
    EXPECT_EQ(view.edits[kPTV2AddressEdit], "300");
    cv(18).SetValue(45);
    EXPECT_EQ(view.edits[kPTV2AddressEdit], "301");
    cv(17).SetValue(0xC2);
    EXPECT_EQ(view.edits[kPTV2AddressEdit], "557");
    cv(1).SetValue(5);   // not the address in use
    EXPECT_EQ(view.edits[kPTV2AddressEdit], "557");
    cv(29).SetValue(0x06);
    EXPECT_EQ(view.edits[kPTV2AddressEdit], "5");
}

TEST_F(PTV2CVsTest, ConfigurationBoxesFollowCV29AndCV50)
{
    cv(29).SetValue(0x2F);
    EXPECT_EQ(view.bits[29], 0x2F);
    cv(29).SetValue(256);
    EXPECT_EQ(stored(29), 0x2F);
    cv(50).SetValue(5);
    EXPECT_EQ(view.bits[50], 5);
}

TEST_F(PTV2CVsTest, OutputCVsShowOnlyOnTheOutputOnDisplay)
{
    // CV60 + output: unknown effects are none.
    cv(60).SetValue(12);
    EXPECT_EQ(stored(60), 0);
    EXPECT_EQ(view.effect, 0);
    cv(60).SetValue(9);
    EXPECT_EQ(view.effect, 9);

    view.edits.clear();
    view.effect = -2;
    cv(63).SetValue(4);    // output 3
    cv(69).SetValue(200);  // output 3's brightness, clamped though not shown
    EXPECT_EQ(stored(63), 4);
    EXPECT_EQ(stored(69), 128);
    EXPECT_EQ(view.effect, -2);
    EXPECT_TRUE(view.edits.empty());

    view.output = 3;
    cv(63).SetUndef();
    cv(69).SetUndef();
    EXPECT_EQ(view.effect, -1);
    EXPECT_EQ(view.edits[66], "");
}

TEST_F(PTV2CVsTest, FunctionMapShowsTheSixOutputBitsAndKeepsTheRest)
{
    cv(106).SetValue(5);
    EXPECT_EQ(view.maps[106], 5);
    cv(106).SetValue(0x45);
    EXPECT_EQ(stored(106), 0x45);
    EXPECT_EQ(view.maps[106], 5);
    cv(129).SetValue(0x3F);
    cv(129).SetUndef();
    EXPECT_EQ(view.maps[129], 0);
}

TEST(PTV2CVSet, OutputIndexCoversTheNineGroups)
{
    const struct { int cv, output; } cases[] = {
        {59, -1}, {60, 0}, {65, 5}, {66, 0}, {71, 5}, {95, 5}, {96, -1}, {104, -1},
        {149, -1}, {150, 0}, {160, 4}, {167, 5}, {168, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(T_PTV2_CVs::OutputIndex(c.cv), c.output) << "CV" << c.cv;
}

TEST(PTV2CVSet, TheDecodersCVsTheirMarksAndTheirTexts)
{
    int count = 0;
    for (int n = 1; n <= T_BASIC_CVs::kMaxCVs; ++n) {
        if (!PTV2_HasCV(n)) {
            EXPECT_TRUE(PTV2_CVDescription(n).isEmpty()) << "CV" << n;
            continue;
        }
        ++count;
        EXPECT_EQ(PTV2_CVDescription(n).isEmpty(), n == 14) << "CV" << n;
    }
    EXPECT_EQ(count, 114);
    for (int n = 1; n <= 200; ++n)
        EXPECT_EQ(PTV2_IsReadOnly(n), n == 6 || n == 7 || n == 8 || n == 9 || n == 14) << "CV" << n;

    const struct { int cv; const char* text; } texts[] = {
        {3, "Задержка ускорения.\r\nЧем больше число тем медленнее разгон"},
        {61, "аналогично CV60 для выхода 'свет назад' (HL2 - желт.)"},
        {62, "аналогично CV60 для доп. выхода 1 (F1 - зеленый)"},
        {68, "аналогично CV66 для доп. выхода  1 (F1 - зеленый)"},
        {167, "аналогично CV162 для доп. выхода  4 (F4)"},
        {104, "Активация выхода по кнопке 'освещение'. Направление вперед"},
        {111, "Активация выхода по кнопке 'F3'. Направление назад"},
        {129, "Активация выхода по кнопке 'F12'. Направление назад"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(PTV2_CVDescription(t.cv), QString::fromUtf8(t.text)) << "CV" << t.cv;
    // Three pieces without a break between them.
    EXPECT_TRUE(PTV2_CVDescription(72).contains(QStringLiteral("напряжения удержанияДля диммера")));
}

TEST(PTV2CVSet, EffectCaptionsOfEachCode)
{
    // Which parameters each effect uses (bit p: group CV66 + 6p ...).
    const int used[kPTV2EffectCodes] = {0x00, 0x01, 0x07, 0x1B, 0x27, 0x47, 0xC3, 0x0B, 0x1F, 0x5F};
    for (int code = 0; code < kPTV2EffectCodes; ++code) {
        int mask = 0;
        for (int p = 0; p < kPTV2ParamEdits; ++p)
            if (kPTV2EffectParamCaptions[code][p])
                mask |= 1 << p;
        EXPECT_EQ(mask, used[code]) << "code " << code;
    }
    EXPECT_STREQ(kPTV2EffectParamCaptions[5][6], "Номер F кнопки - диммера (3-F3)");
    EXPECT_STREQ(kPTV2EffectParamCaptions[4][5], "время мига");
}

} // namespace
