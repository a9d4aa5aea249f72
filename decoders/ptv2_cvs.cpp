/*
 * Holds the PTV2 CV tables (which CVs exist, which are read-only, their descriptions and the
 * effect-parameter captions) and the T_PTV2_CVs hooks that check each value set on the list and
 * tell the form about it. The constructor attaches a hook to CV1, 17, 18, 29 and 50, to each
 * output's effect CV, to every CV an edit rule covers and to the function-map CVs. A hook returns
 * the value to store, a changed value, or -1 to refuse it, and emits editChanged,
 * configBitsChanged, effectChanged or functionMapChanged so the form's controls follow the list.
 * The address edit is fed from CV1, CV17, CV18 and CV29 bit 5 together, so those hooks read the
 * other CVs through Cv.
 */
#include "decoders/ptv2_cvs.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kLongAddressBit = 0x20;   // CV29 bit 5

// Both ends are included: {1, 14} covers CV1 through CV14.
struct CVRange {
    int from, to;
};

// The CVs the decoders have: 114 in all.
constexpr CVRange kPTV2CVs[] = {
    {1, 14}, {17, 21}, {29, 29}, {36, 46}, {50, 52}, {60, 95}, {104, 129}, {150, 167},
};

// Matched by exact number in PTV2_IsReadOnly; CVs not listed are writable.
constexpr int kReadOnlyCVs[] = {6, 7, 8, 9, 14};

struct Description {
    int cv;
    const char* text;
};

// The CVs with texts of their own; the other outputs' CVs and the function map follow rules.
constexpr Description kDescriptions[] = {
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
    {20, "Время перехода в аналоговый режим из цифрового.\r\n"
        "Если в течении этого времени декодер не примет ни одну DCC команду от станции,\r\n"
        "он перейдет в аналоговый режим, в котором \r\n"
        "управление двигателем осуществляется в зависимости от полярности напряжения на рельсах."},
    {21, "Регулировка кривой разгона с версии 2.2.0\r\n"
        "При ее увеличении разгон ускоряется на меньших скоростях и замедляется на больших,\r\n"
        "средняя скорость достигается при положении ручки скорости ближе к 0.\r\n"
        "И соответственно при уменьшении CV21 все наоборот, на малых скоростях надо крутить ручку больше, на больших - меньше."},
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
    {60, "Выбор светового эффекта на выходе 'свет вперед' (HL1 - белый).\r\n"
        "0 - Эффекты выключены. Continues current\r\n"
        "1 - continues с регулировкой напряжения (яркости)\r\n"
        "2 - gyralite\r\n"
        "3 - flashing (мигание)\r\n"
        "4 - mars light\r\n"
        "5 - плавное включение/выключение с регулировкой яркости\r\n"
        "6 - управление парогенератором\r\n"
        "7 - управление сцепкой\r\n"
        "8 - управление сцепкой с отъездом\r\n"
        "9 - управление сцепкой с обратным ходом (позволяет ослабить натяжение для уверенного расцепления) и отъездом"},
    {66, "Максимальная яркость HL1.\r\nПрименяется при активированных эффектах 1,2,3,4,5,6,7,8,9\r\n"
        "Диапазон 0...128"},
    {72, "Минимальная яркость HL1.\r\n"
        "В режиме управления парогенератором - напряжение на дымогенераторе на холостом ходу.\r\n"
        "В режиме управления сцепкой  - напряжения удержания"
        "Для диммера - напряжение при нажатой кнопке диммера"
        "Диапазон 0...128"},
    {78, "Скорость эффекта на HL1.\r\n"
        "Если выбраны эффекты 8 или 9: скорость отъезда и обратного хода\r\n"
        "Диапазон 1...64"},
    {84, "Время включения выхода HL1 в режиме flashing.\r\n"
        "В режиме управления цепкой - время включения,\r\nв течении которого на выход подается повышенное напряжение,\r\n"
        "заданное в CV 'максимальная яркость' для этого выхода.\r\n"
        "По истечении этого времени напряжение уменьшается до значения в CV 'минимальная яркость' для этого выхода\r\n"
        "Диапазон 1...255"},
    {90, "Время выключения выхода HL1 в режиме flashing.\r\n"
        "Если выбраны эффекты 8 или 9:\r\n"
        "время отъезда после открытия сцепки. В этом случае время измеряется в единицах по 52мс\r\n"
        "Диапазон 1...255"},
    {150, "Время яркого горения HL1 в режиме MARS light.\r\nДиапазон 0...120"},
    {156, "Для HL1, в режиме управления парогенератором - добавочное значение к CV72 если паровоз начал движение.\r\n"
        "Для эффекта 9: время обратного хода, измеряется в единицах по 0.052сек\r\n"
        "Для эффекта 5: номер функциональной кнопки  'диммера'\r\n"
        "Диапазон 0…127 (но не больше CV66)"},
    {162, "Для HL1, в режиме управления парогенератором - коэффициент пропорциональности"
        " напряжения на парогенераторе в зависимости от скорости движения.\r\n"
        "Чем больше это значение, тем больше напряжение будет подаваться на парогенератор при увеличении скорости.\r\n"
        "0 - не зависит от скорости. Во время разгона на парогенератор подается максимальное напряжение в соответствии с CV66.\r\n"
        "127 - пропорционально половине скорости.\r\n"
        "255 - прямо пропорционально.\r\n"
        "Диапазон 0...255"},
};

// How the other five outputs' CVs of a group name their output, after "для ".
constexpr const char* kOtherOutputs[kPTV2Outputs - 1] = {
    "выхода 'свет назад' (HL2 - желт.)",
    "доп. выхода  1 (F1 - зеленый)",
    "доп. выхода  2 (F2 - фиол.)",
    "доп. выхода  3 (F3)",
    "доп. выхода  4 (F4)",
};

QString functionMapDescription(int number)
{
    // The map CVs come in pairs per key, forward then backward: offset 0 and 1 are the lights key,
    // 2 and 3 are F1, so offset 5 gives F2 backward.
    const int k = (number - kPTV2FirstMapCV) / 2;
    const QString key = k == 0 ? QStringLiteral("освещение") : QStringLiteral("F") + QString::number(k);
    const bool forward = (number - kPTV2FirstMapCV) % 2 == 0;
    return QStringLiteral("Активация выхода по кнопке '") + key
        + (forward ? QStringLiteral("'. Направление вперед") : QStringLiteral("'. Направление назад"));
}

QString otherOutputDescription(int first, int output)
{
    // output must be 1..5, one of the five entries, since index output - 1 is read.
    QString where = QString::fromUtf8(kOtherOutputs[output - 1]);
    // The one text that was written with a single blank.
    if (first == 60 && output == 2)
        where = QStringLiteral("доп. выхода 1 (F1 - зеленый)");
    // For a group starting at CV66, CV68 reads "аналогично CV66 для " followed by the text of
    // output 2.
    return QStringLiteral("аналогично CV") + QString::number(first) + QStringLiteral(" для ") + where;
}

} // namespace

// For each effect code, one caption per parameter edit; a missing entry or nullptr leaves that
// edit without a caption: effect 0 has none, effect 1 only the first.
const char* const kPTV2EffectParamCaptions[kPTV2EffectCodes][kPTV2ParamEdits] = {
    {},
    {"Яркость"},
    {"Максимальная яркость", "Минимальная яркость", "Скорость эффекта"},
    {"Яркость при вкл.", "Яркость при выкл.", nullptr, "Продолжительность вкл.", "Продолжительность выкл."},
    {"Максимальная яркость", "Минимальная яркость", "Скорость эффекта", nullptr, nullptr, "время мига"},
    {"Яркость", "Яркость с диммером", "Скорость эффекта", nullptr, nullptr, nullptr,
     "Номер F кнопки - диммера (3-F3)"},
    {"Максимальное напряжение", "Напряжение при торможении и ХХ", nullptr, nullptr, nullptr, nullptr,
     "Добавка напряжения при движении", "Зависимость напряжения от скорости"},
    {"Напряжение включения", "Напряжение удержания", nullptr, "Продолжительность вкл. (ед.52мс)"},
    {"Напряжение включения", "Напряжение удержания", "Скорость отъезда (1 - мин)",
     "Продолжительность вкл. (ед.52мс)", "Время отъезжания (ед.52мс)"},
    {"Напряжение включения", "Напряжение удержания", "Скорость отъезда (1 - мин)",
     "Продолжительность вкл. (ед.52мс)", "Время отъезжания (ед.52мс)", nullptr,
     "Время обратного хода (ед.52мс)"},
};

const T_PTV2_EditRule* PTV2_EditRule(int number)
{
    for (const T_PTV2_EditRule& rule : kPTV2EditRules) {
        // A per-output rule covers kPTV2Outputs consecutive CVs from rule.cv, any other rule only
        // rule.cv; the first rule that matches is returned.
        const int span = rule.perOutput ? kPTV2Outputs : 1;
        if (number >= rule.cv && number < rule.cv + span)
            return &rule;
    }
    return nullptr;
}

bool PTV2_HasCV(int number)
{
    // Linear scan over the ranges; a CV in no range has no description and no place on the form.
    return std::any_of(std::begin(kPTV2CVs), std::end(kPTV2CVs),
                       [number](const CVRange& r) { return number >= r.from && number <= r.to; });
}

bool PTV2_IsReadOnly(int number)
{
    return std::find(std::begin(kReadOnlyCVs), std::end(kReadOnlyCVs), number) != std::end(kReadOnlyCVs);
}

QString PTV2_CVDescription(int number)
{
    // The order matters: table text first, then the function map, then the outputs' CVs that refer
    // back to their group's first CV.
    if (!PTV2_HasCV(number))
        return QString();
    for (const Description& d : kDescriptions)
        if (d.cv == number)
            return QString::fromUtf8(d.text);
    if (number >= kPTV2FirstMapCV && number < kPTV2FirstMapCV + kPTV2MapCVs)
        return functionMapDescription(number);
    // OutputIndex 0 is the group's own CV, whose text is in the table; 1..5 refer back to it, and
    // -1 (no group) gives an empty text.
    const int output = T_PTV2_CVs::OutputIndex(number);
    if (output > 0)
        return otherOutputDescription(number - output, output);
    return QString();
}

// ------------------------------------------------------------------------------- T_PTV2_CVs

T_PTV2_CVs::T_PTV2_CVs()
{
    // CV1, 17, 18, 29 and 50 get hooks of their own for the address and configuration controls.
    SetHook(1, &T_PTV2_CVs::OnCV1Change);
    SetHook(17, &T_PTV2_CVs::OnCV17Change);
    SetHook(18, &T_PTV2_CVs::OnCV18Change);
    SetHook(29, &T_PTV2_CVs::OnConfigChange);
    SetHook(50, &T_PTV2_CVs::OnCV50Change);
    // The first group holds each output's effect selector, one CV per output.
    for (int output = 0; output < kPTV2Outputs; ++output)
        SetHook(kPTV2GroupFirstCV[0] + output, &T_PTV2_CVs::OnEffectChange);
    // Each CV an edit rule covers gets OnEditChange, kPTV2Outputs of them for a per-output rule.
    for (const T_PTV2_EditRule& rule : kPTV2EditRules)
        for (int k = 0; k < (rule.perOutput ? kPTV2Outputs : 1); ++k)
            SetHook(rule.cv + k, &T_PTV2_CVs::OnEditChange);
    for (int k = 0; k < kPTV2MapCVs; ++k)
        SetHook(kPTV2FirstMapCV + k, &T_PTV2_CVs::OnFunctionMapChange);
}

// The position of number within the first group that contains it, 0..kPTV2Outputs - 1; -1 when no
// group holds it.
int T_PTV2_CVs::OutputIndex(int number)
{
    for (int first : kPTV2GroupFirstCV)
        if (number >= first && number < first + kPTV2Outputs)
            return number - first;
    return -1;
}

bool T_PTV2_CVs::LongAddressInUse() const
{
    // Cv is indexed from 0: Cv[28] is CV29, and Cv[0], Cv[16], Cv[17] below are CV1, CV17 and
    // CV18.
    const T_BASIC_CV& cv29 = Cv[28];
    return cv29.Defined && (cv29.Value & kLongAddressBit);
}

void T_PTV2_CVs::ShowAddress(const QString& text)
{
    emit editChanged(kPTV2AddressEdit, -1, text);
}

void T_PTV2_CVs::ShowLongAddress(int cv17, int cv18)
{
    // The long address from the low 6 bits of CV17 and all of CV18: CV17 195 (0xC3) and CV18 232
    // give 3 * 256 + 232 = 1000.
    ShowAddress(QString::number(((cv17 & 63) << 8) + (cv18 & 0xFF)));
}

// A negative value is an undefining (the record is then undefined: blank the control) or an
// empty entry; it is never stored, and a refusal makes the list show the old value again.

int16_t T_PTV2_CVs::OnCV1Change(T_BASIC_CV& cv, int16_t value)
{
    // An undefined CV1 blanks the address edit; a negative value while CV1 is still defined falls
    // through and is refused by the range test.
    if (value < 0 && !cv.Defined) {
        ShowAddress(QString());
        return value;
    }
    if (value < 1 || value > 127)
        return -1;
    // CV29 decides what CV1 shows: set bit 5 leaves the edit to the long address, so nothing is
    // shown here.
    const T_BASIC_CV& cv29 = Cv[28];
    // Without CV29 nobody knows whether the short address is the one in use.
    if (!cv29.Defined)
        ShowAddress(QString());
    else if (!(cv29.Value & kLongAddressBit))
        ShowAddress(QString::number(value));
    return value;
}

int16_t T_PTV2_CVs::OnCV17Change(T_BASIC_CV&, int16_t value)
{
    // Only a byte is recoded: a missing value would otherwise become 0xE7, 300 would become 0xC0.
    if (value < 0 || value > 255)
        return -1;
    // Bits 6 and 7 are always set; the high part of a long address is at most 39 (9999 >> 8).
    int16_t result = value;
    // Examples: 0x12 lacks bits 6 and 7 and becomes 0xC0; 0xFF has 63 > 39 and becomes 0xE7 (0xC0
    // + 39); 0xC5 is kept.
    if ((value & 0xC0) != 0xC0)
        result = 0xC0;
    else if ((value & 63) > 39)
        result = 0xE7;
    // The edit follows only while CV29 selects the long address and the other byte, CV18, is
    // defined; the corrected value, not the entered one, is shown.
    if (LongAddressInUse() && Cv[17].Defined)
        ShowLongAddress(result, Cv[17].Value);
    return result;
}

int16_t T_PTV2_CVs::OnCV18Change(T_BASIC_CV&, int16_t value)
{
    if (value < 0 || value > 255)
        return -1;
    // Cv[16] is CV17; the same condition as in OnCV17Change, with the roles of the two bytes
    // swapped.
    if (LongAddressInUse() && Cv[16].Defined)
        ShowLongAddress(Cv[16].Value, value);
    return value;
}

int16_t T_PTV2_CVs::OnConfigChange(T_BASIC_CV&, int16_t value)
{
    // A negative value passes this test: it still updates the controls below and is refused at the
    // end.
    if (value > 255)
        return -1;
    // Undefined (or no entry) reads as a configuration of 0: the boxes go blank and the short
    // address is the one shown, so that leaving the address edit does not bring back a long
    // address nothing says is in use. Nothing is stored, though: an empty cell never turns
    // into a configuration of 0.
    const int config = std::max<int>(value, 0);
    // The boxes for CV29 get the value, or 0 for a negative one.
    emit configBitsChanged(29, uint8_t(config));
    // With bit 5 set the long address is shown only when both bytes are defined; otherwise the
    // edit keeps its text.
    if (config & kLongAddressBit) {
        if (Cv[16].Defined && Cv[17].Defined)
            ShowLongAddress(Cv[16].Value, Cv[17].Value);
    } else {
        ShowAddress(Cv[0].Defined ? QString::number(Cv[0].Value) : QString());
    }
    // The controls were updated for a negative value as well, but -1 keeps it from being stored.
    return value < 0 ? -1 : value;
}

int16_t T_PTV2_CVs::OnCV50Change(T_BASIC_CV&, int16_t value)
{
    // Undefining leaves the boxes as they are.
    if (value < 0 || value > 255)
        return -1;
    // The CV50 boxes follow each accepted byte.
    emit configBitsChanged(50, uint8_t(value));
    return value;
}

int16_t T_PTV2_CVs::OnEffectChange(T_BASIC_CV& cv, int16_t value)
{
    // Values 10..255 are stored as 0.
    if (value > 9)
        value = 0;   // an unknown effect is none
    const int output = OutputIndex(cv.Number);
    // effectChanged with -1 blanks the output's effect; a negative value while the CV is still
    // defined emits nothing, and the negative value is returned as it came.
    if (value >= 0)
        emit effectChanged(output, value);
    else if (!cv.Defined)
        emit effectChanged(output, -1);
    return value;
}

int16_t T_PTV2_CVs::OnEditChange(T_BASIC_CV& cv, int16_t value)
{
    // The rule for this CV; a CV with no rule has every value refused.
    const T_PTV2_EditRule* rule = PTV2_EditRule(cv.Number);
    if (!rule)
        return -1;
    // -1 as output marks a rule that covers a single CV.
    const int output = rule->perOutput ? OutputIndex(cv.Number) : -1;
    if (value < 0) {
        if (!cv.Defined)
            emit editChanged(rule->cv, output, QString());
        return -1;
    }
    // With clampHigh a value above max is stored as max (max 127 and 200 store 127); a value below
    // min is still refused.
    if (rule->clampHigh && value > rule->max)
        value = rule->max;
    if (value < rule->min || value > rule->max)
        return -1;
    // The edit is given the stored value, so a clamped entry shows as max.
    emit editChanged(rule->cv, output, QString::number(value));
    return value;
}

int16_t T_PTV2_CVs::OnFunctionMapChange(T_BASIC_CV& cv, int16_t value)
{
    // Reached only through hooks set on the map CVs; any other CV gets 0.
    if (cv.Number < kPTV2FirstMapCV || cv.Number >= kPTV2FirstMapCV + kPTV2MapCVs)
        return 0;
    if (value < 0) {
        if (!cv.Defined)
            emit functionMapChanged(cv.Number, 0);
        return -1;
    }
    // Values up to 255 are stored whole, bits 6 and 7 included; only the signal drops them.
    if (value > 255)
        return -1;
    // Bits 6 and 7 are kept with the value but belong to no output.
    emit functionMapChanged(cv.Number, uint8_t(value & 0x3F));
    return value;
}
