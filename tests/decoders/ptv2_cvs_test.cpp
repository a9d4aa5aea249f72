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
    // The output whose page is on display. Edit and effect signals for any other output are
    // dropped here, as the window drops them.
    int output = 0;
    std::map<int, QString> edits;   // edit key -> text
    std::map<int, int> bits;        // 29 / 50 -> boxes
    // The list itself sends -1 for "no effect" when an output's effect CV is undefined, so -2 is
    // the marker for "no effect signal arrived at all".
    int effect = -2;                // -2: never shown
    std::map<int, int> maps;        // CV -> items

    // Connects the list's four signals to lambdas that capture this view. There is no context
    // object, so the connections end with the list, and replacing the fixture's list drops the old
    // list's connections along with it.
    void watch(T_PTV2_CVs& list)
    {
        QObject::connect(&list, &T_PTV2_CVs::editChanged, [this](int cv, int of, const QString& text) {
            // A negative output index marks a CV that belongs to no output, so its edit is
            // recorded whichever output is on display.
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
    // Built through watched(), which uses view, so view must stay declared above this member to be
    // constructed first.
    std::unique_ptr<T_PTV2_CVs> list = watched();

    std::unique_ptr<T_PTV2_CVs> watched()
    {
        auto made = std::make_unique<T_PTV2_CVs>();
        view.watch(*made);
        return made;
    }

    // Goes through the current list, so after list = watched() it reaches the fresh list's CVs.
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
    // Each row writes one value into a fresh list. For example, {5, 15, kNone, 5}: 15 is below
    // CV5's lowest accepted value of 16, so CV5 stays undefined and edit 5 shows an empty text.
    // {66, 200, 128, 66}: an output brightness above 128 is clamped to 128. {84, 256, kNone, 84}:
    // a value beyond a byte is refused instead.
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
        // A fresh list per case, so no earlier case's value or refusal carries over.
        list = watched();
        // Cleared, so the check below proves that this write itself signalled the edit.
        view.edits.clear();
        cv(c.cv).SetValue(c.value);
        EXPECT_EQ(stored(c.cv), c.stored);
        ASSERT_TRUE(view.edits.count(c.edit));
        // A refusal still signals the edit, with an empty text, which blanks whatever the user
        // typed.
        EXPECT_EQ(view.edits[c.edit], c.stored == kNone ? QString() : QString::number(c.stored));
    }
}

TEST_F(PTV2CVsTest, ARefusalPutsTheOldValueBackAndNoEntryDefinesNothing)
{
    cv(5).SetValue(100);
    // 15 is below CV5's floor of 16, so it is refused. The stored value stays 100 and the edit is
    // told "100" again.
    cv(5).SetValue(15);
    EXPECT_EQ(stored(5), 100);
    EXPECT_EQ(view.edits[5], "100");
    cv(5).SetValue(-1);   // an emptied edit
    // An empty entry neither undefines CV5 nor changes its value.
    EXPECT_EQ(stored(5), 100);
    EXPECT_EQ(view.edits[5], "100");

    // Neither the recoding CV17 nor CV29 turns "no value" into one.
    cv(17).SetValue(0xC5);
    // The -1 leaves 0xC5 as it is; it is not put through CV17's range correction.
    cv(17).SetValue(-1);
    EXPECT_EQ(stored(17), 0xC5);
    // On a CV29 that was never defined, the -1 leaves it undefined.
    cv(29).SetValue(-1);
    EXPECT_EQ(stored(29), kNone);
    cv(29).SetValue(0x22);
    cv(29).SetValue(-1);
    EXPECT_EQ(stored(29), 0x22);
    // The boxes are told the value that was kept, 0x22.
    EXPECT_EQ(view.bits[29], 0x22);

    // "Any value" CVs still take bytes only.
    for (int n : {18, 84, 90, 104, 156, 162}) {
        // 7 is taken. 300 does not fit a byte, so it is refused and 7 stays.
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
    // Undefining CV29 clears its boxes to 0, while CV50's boxes keep showing 7.
    cv(50).SetUndef();
    EXPECT_EQ(view.edits[2], "");
    EXPECT_EQ(view.bits[29], 0);
    EXPECT_EQ(view.bits[50], 7);
}

TEST_F(PTV2CVsTest, CV17KeepsTheLongAddressForm)
{
    // Values below 0xC0 come back as 0xC0, values above 0xE7 come back as 0xE7, values from 0xC0
    // to 0xE7 pass unchanged, and 300 is refused.
    const struct { int value, stored; } cases[] = {
        {0x80, 0xC0}, {0x00, 0xC0}, {0xF0, 0xE7}, {0xE8, 0xE7}, {0xE7, 0xE7}, {0xC5, 0xC5}, {300, kNone},
    };
    for (const auto& c : cases) {
        // A fresh list, so each case starts from an undefined CV17.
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
    // 0 and 128 lie outside the values CV1 takes, so 3 stays stored.
    for (int refused : {0, 128}) {
        cv(1).SetValue(refused);
        EXPECT_EQ(stored(1), 3);
    }
    // 0x06 has bit 5 (0x20) clear, so the short address from CV1 is the one in use, and it is
    // shown.
    cv(29).SetValue(0x06);
    EXPECT_EQ(view.edits[kPTV2AddressEdit], "3");

    // Long address 300: CV17 0xC1, CV18 44, shown as soon as CV29 bit 5 says it is in use.
    cv(17).SetValue(0xC1);
    cv(18).SetValue(44);
    // CV29 is still 0x06, so the long address is not shown yet.
    EXPECT_EQ(view.edits[kPTV2AddressEdit], "3");
    // 0x26 sets bit 5. The address shown is (0xC1 & 0x3F) * 256 + 44 = 1 * 256 + 44 = 300.
    cv(29).SetValue(0x26);
    EXPECT_EQ(view.edits[kPTV2AddressEdit], "300");
    cv(18).SetValue(45);
    EXPECT_EQ(view.edits[kPTV2AddressEdit], "301");
    // (0xC2 & 0x3F) * 256 + 45 = 2 * 256 + 45 = 557.
    cv(17).SetValue(0xC2);
    EXPECT_EQ(view.edits[kPTV2AddressEdit], "557");
    cv(1).SetValue(5);   // not the address in use
    EXPECT_EQ(view.edits[kPTV2AddressEdit], "557");
    // Clearing bit 5 switches the edit back to CV1, which now holds 5.
    cv(29).SetValue(0x06);
    EXPECT_EQ(view.edits[kPTV2AddressEdit], "5");
}

TEST_F(PTV2CVsTest, ConfigurationBoxesFollowCV29AndCV50)
{
    cv(29).SetValue(0x2F);
    EXPECT_EQ(view.bits[29], 0x2F);
    // 256 does not fit a byte, so it is refused and 0x2F stays.
    cv(29).SetValue(256);
    EXPECT_EQ(stored(29), 0x2F);
    cv(50).SetValue(5);
    EXPECT_EQ(view.bits[50], 5);
}

TEST_F(PTV2CVsTest, OutputCVsShowOnlyOnTheOutputOnDisplay)
{
    // CV60 + output: unknown effects are none.
    cv(60).SetValue(12);
    // 12 names no known effect, so 0 is stored and 0 is sent for output 0, the output on display.
    EXPECT_EQ(stored(60), 0);
    EXPECT_EQ(view.effect, 0);
    cv(60).SetValue(9);
    EXPECT_EQ(view.effect, 9);

    view.edits.clear();
    view.effect = -2;
    // CV63 = 60 + 3 is output 3's effect. The view still shows output 0, so neither signal reaches
    // it, though both values are stored and CV69 is clamped.
    cv(63).SetValue(4);    // output 3
    cv(69).SetValue(200);  // output 3's brightness, clamped though not shown
    EXPECT_EQ(stored(63), 4);
    EXPECT_EQ(stored(69), 128);
    EXPECT_EQ(view.effect, -2);
    EXPECT_TRUE(view.edits.empty());

    // With output 3 on display, undefining its CVs sends effect -1 and an empty edit keyed by the
    // group's first CV, 66.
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
    // 0x45 is stored whole, but the view is told 0x45 & 0x3F = 5, only the six output bits.
    cv(106).SetValue(0x45);
    EXPECT_EQ(stored(106), 0x45);
    EXPECT_EQ(view.maps[106], 5);
    cv(129).SetValue(0x3F);
    // Undefining sends an empty mask.
    cv(129).SetUndef();
    EXPECT_EQ(view.maps[129], 0);
}

TEST(PTV2CVSet, OutputIndexCoversTheNineGroups)
{
    // CVs 60 to 95 run in groups of six, one CV per output, so output = (cv - 60) % 6; for example
    // 95 gives 35 % 6 = 5. CVs 150 to 167 work the same way from 150, so 160 gives 10 % 6 = 4. The
    // CVs between 96 and 149, including the function-map CVs from 104, belong to no output.
    const struct { int cv, output; } cases[] = {
        {59, -1}, {60, 0}, {65, 5}, {66, 0}, {71, 5}, {95, 5}, {96, -1}, {104, -1},
        {149, -1}, {150, 0}, {160, 4}, {167, 5}, {168, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(T_PTV2_CVs::OutputIndex(c.cv), c.output) << "CV" << c.cv;
}

TEST(PTV2CVSet, TheDecodersCVsAndTheirMarks)
{
    int count = 0;
    // Each CV the decoder lacks must have no text. Each CV it has must have a text, except CV14.
    for (int n = 1; n <= T_BASIC_CVs::kMaxCVs; ++n) {
        if (!PTV2_HasCV(n)) {
            EXPECT_TRUE(PTV2_CVDescription(n).isEmpty()) << "CV" << n;
            continue;
        }
        ++count;
        EXPECT_EQ(PTV2_CVDescription(n).isEmpty(), n == 14) << "CV" << n;
    }
    EXPECT_EQ(count, 114);
    // Exactly CVs 6, 7, 8, 9 and 14 are read-only.
    for (int n = 1; n <= 200; ++n)
        EXPECT_EQ(PTV2_IsReadOnly(n), n == 6 || n == 7 || n == 8 || n == 9 || n == 14) << "CV" << n;
}

TEST(PTV2CVSet, EveryCVsDescriptionWhole)
{
    // The CVs with texts of their own.
    const std::map<int, const char*> own = {
        {1, "Адрес в режиме short address"},
        {2, "Минимальная скорость"},
        {3, "Задержка ускорения.\r\nЧем больше число тем медленнее разгон"},
        {4, "Задержка торможения.\r\nЧем больше число тем медленнее торможение"},
        {5, "Максимальная скорость. Максимальное значение: 255"},
        {6, "Младшая цифра версии софта"},
        {7, "Старшая и средняя цифры версии софта в hex формате.\r\nНапример значение 20hex означает версию 2.0.х"},
        {8, "Код производителя и сброс декодера.\r\nДля сброса всех настроек 'по умолчанию' записать 0 в CV8.\r\nДля сброса используйте вкладку 'Станция и CVs'."},
        {9, "ID декодера.\r\n10 - WZN Micro\r\n20 - PTV2"},
        {10, "Задержка ускорения, в режиме Shunting Mode"},
        {11, "Задержка торможения, в режиме Shunting Mode"},
        {12, "Номер кнопки, включающий режим Shunting Mode.\r\nДопустимый диапазон 1...12.\r\n0 - никогда."},
        {13, "Номер кнопки, включающий режим половины скорости (Half Speed).\r\nДопустимый диапазон 1...12.\r\n0 - никогда."},
        {17, "Старшие 6 бит адреса декодера в режиме Long Address,\r\nбиты 6 и 7 всегда =1."},
        {18, "Младшие 8 бит адреса декодера в режиме Long Address"},
        {19, "Адрес состава.\r\nЕсли значение не =0, то декодер игнорирует команды на свой основной адрес и выполняет команды на этот адрес.\r\nДопустимый диапазон 1...127"},
        {20, "Время перехода в аналоговый режим из цифрового.\r\n" "Если в течении этого времени декодер не примет ни одну DCC команду от станции,\r\n" "он перейдет в аналоговый режим, в котором \r\n" "управление двигателем осуществляется в зависимости от полярности напряжения на рельсах."},
        {21, "Регулировка кривой разгона с версии 2.2.0\r\n" "При ее увеличении разгон ускоряется на меньших скоростях и замедляется на больших,\r\n" "средняя скорость достигается при положении ручки скорости ближе к 0.\r\n" "И соответственно при уменьшении CV21 все наоборот, на малых скоростях надо крутить ручку больше, на больших - меньше."},
        {29, "Конфигурация декодера"},
        {36, "Не менять эту CV,\r\nвлияет на работу Back EMF. CV36 должна быть =1"},
        {37, "Не менять эту CV,\r\nвлияет на работу Back EMF. CV37 должна быть =1"},
        {38, "Kp для малых скоростей"},
        {39, "Kd для малых скоростей"},
        {40, "Ki для малых скоростей"},
        {41, "Kp для больших скоростей"},
        {42, "Kd для больших скоростей"},
        {43, "Ki для больших скоростей"},
        {44, "Время замера EMF для малых скоростей"},
        {45, "Время замера EMF для больших скоростей"},
        {46, "время между замерами EMF,\r\nчем меньше эта CV тем чаще происходят замеры EMF.\r\nДиапазон 80…255.\r\nНе менять значение по умолчанию"},
        {50, "Конфигурация 2 декодера"},
        {51, "Пройденное расстояние для системы CBD с момента распознавания красного сигнала ABC до полной остановки (с версии 2.2.0)"},
        {52, "Порог асимметричного сигнала для ABC.\r\nЧем меньше значение тем декодер более чувствительный к асимметрии.\r\nНе изменяйте эту CV без крайней необходимости."},
        {60, "Выбор светового эффекта на выходе 'свет вперед' (HL1 - белый).\r\n" "0 - Эффекты выключены. Continues current\r\n" "1 - continues с регулировкой напряжения (яркости)\r\n" "2 - gyralite\r\n" "3 - flashing (мигание)\r\n" "4 - mars light\r\n" "5 - плавное включение/выключение с регулировкой яркости\r\n" "6 - управление парогенератором\r\n" "7 - управление сцепкой\r\n" "8 - управление сцепкой с отъездом\r\n" "9 - управление сцепкой с обратным ходом (позволяет ослабить натяжение для уверенного расцепления) и отъездом"},
        {66, "Максимальная яркость HL1.\r\nПрименяется при активированных эффектах 1,2,3,4,5,6,7,8,9\r\n" "Диапазон 0...128"},
        {72, "Минимальная яркость HL1.\r\n" "В режиме управления парогенератором - напряжение на дымогенераторе на холостом ходу.\r\n" "В режиме управления сцепкой  - напряжения удержания" "Для диммера - напряжение при нажатой кнопке диммера" "Диапазон 0...128"},
        {78, "Скорость эффекта на HL1.\r\n" "Если выбраны эффекты 8 или 9: скорость отъезда и обратного хода\r\n" "Диапазон 1...64"},
        {84, "Время включения выхода HL1 в режиме flashing.\r\n" "В режиме управления цепкой - время включения,\r\nв течении которого на выход подается повышенное напряжение,\r\n" "заданное в CV 'максимальная яркость' для этого выхода.\r\n" "По истечении этого времени напряжение уменьшается до значения в CV 'минимальная яркость' для этого выхода\r\n" "Диапазон 1...255"},
        {90, "Время выключения выхода HL1 в режиме flashing.\r\n" "Если выбраны эффекты 8 или 9:\r\n" "время отъезда после открытия сцепки. В этом случае время измеряется в единицах по 52мс\r\n" "Диапазон 1...255"},
        {150, "Время яркого горения HL1 в режиме MARS light.\r\nДиапазон 0...120"},
        {156, "Для HL1, в режиме управления парогенератором - добавочное значение к CV72 если паровоз начал движение.\r\n" "Для эффекта 9: время обратного хода, измеряется в единицах по 0.052сек\r\n" "Для эффекта 5: номер функциональной кнопки  'диммера'\r\n" "Диапазон 0…127 (но не больше CV66)"},
        {162, "Для HL1, в режиме управления парогенератором - коэффициент пропорциональности" " напряжения на парогенераторе в зависимости от скорости движения.\r\n" "Чем больше это значение, тем больше напряжение будет подаваться на парогенератор при увеличении скорости.\r\n" "0 - не зависит от скорости. Во время разгона на парогенератор подается максимальное напряжение в соответствии с CV66.\r\n" "127 - пропорционально половине скорости.\r\n" "255 - прямо пропорционально.\r\n" "Диапазон 0...255"},
    };
    // The other outputs' CVs of each parameter group, after the group's first CV.
    const char* const others[kPTV2Outputs - 1] = {
        " для выхода 'свет назад' (HL2 - желт.)", " для доп. выхода  1 (F1 - зеленый)",
        " для доп. выхода  2 (F2 - фиол.)", " для доп. выхода  3 (F3)", " для доп. выхода  4 (F4)",
    };
    // The first CV of each of the nine parameter groups. The next five CVs of each group belong to
    // the other outputs, in the order of others[].
    const int groups[] = {60, 66, 72, 78, 84, 90, 150, 156, 162};
    std::map<int, QString> expected;
    for (const auto& [cv, text] : own)
        expected[cv] = QString::fromUtf8(text);
    // For example, CV61 gets "аналогично CV60" followed by the first suffix.
    for (int first : groups)
        for (int k = 1; k < kPTV2Outputs; ++k)
            expected[first + k] = QStringLiteral("аналогично CV%1").arg(first) + QString::fromUtf8(others[k - 1]);
    // Replaces the text the loop built for CV62, whose suffix has two blanks before the digit.
    expected[62] = QStringLiteral("аналогично CV60 для доп. выхода 1 (F1 - зеленый)");   // one blank only
    // Thirteen keys with two CVs each: key 12 takes 104 + 24 = 128 and 129, so the map runs from
    // CV104 to CV129.
    for (int key = 0; key <= 12; ++key) {
        const QString name = key == 0 ? QStringLiteral("освещение") : QStringLiteral("F%1").arg(key);
        expected[104 + 2 * key] = "Активация выхода по кнопке '" + name + "'. Направление вперед";
        expected[105 + 2 * key] = "Активация выхода по кнопке '" + name + "'. Направление назад";
    }
    // CV14 is one of the decoder's CVs, but its text is empty.
    expected[14] = QString();

    // 42 own texts + 9 groups × 5 other outputs + 26 function-map CVs + CV14 = 114. CV62 is
    // overwritten, not added, so it does not change the count.
    ASSERT_EQ(own.size(), 42u);
    ASSERT_EQ(expected.size(), 114u);
    for (const auto& [cv, text] : expected) {
        EXPECT_TRUE(PTV2_HasCV(cv)) << "CV" << cv;
        EXPECT_EQ(PTV2_CVDescription(cv), text) << "CV" << cv;
    }
}

} // namespace
