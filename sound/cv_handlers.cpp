/*
 * Holds the handler rules of the CV set per decoder type. A basic list of address and
 * configuration rows is shared by every set, and two further sets are built once, on first use,
 * from small row makers. Each maker fills only the fields it names; the rest keep the struct
 * defaults (step 1, bounds 0..255, Edit). StoredValue turns a requested value into the stored one
 * by the row's form. OutputTabOfCV and OutputCV map between light-output CVs and tabs in both
 * directions, and EffectParamLabels gives each effect's caption for the eight parameter rows.
 */
#include "sound/cv_handlers.h"

// ------------------------------------------------------------------------------- the rules

int16_t CVHandlerRow::StoredValue(int16_t value) const
{
    switch (form) {
    case CVForm::Edit:
    case CVForm::Output:
    case CVForm::ShortAddress:
        // Clamp to the row's bounds: 300 with hi 127 gives 127, and a reset's -1 with lo 1 gives
        // 1.
        return int16_t(value < lo ? lo : value > hi ? hi : value);
    case CVForm::Combo:
        // The combos offer "Нет" and F1..F20; anything else means no key.
        return value > 20 || value < 0 ? int16_t(0) : value;
    case CVForm::Effect:
        // Only values above 9 are replaced, so a reset's -1 passes unchanged.
        return value > 9 ? int16_t(0) : value;
    case CVForm::LongHigh:
        // A long address's high byte is 0b11xxxxxx and the address at most 10239 (0x27FF).
        if ((value & 0xC0) != 0xC0)
            return 192;
        // 231 is 0xC0 | 39, the highest legal high byte: with CV18 at 255 it gives 39 * 256 + 255
        // = 10239.
        if ((value & 0x3F) > 39)
            return 231;
        return value;
    case CVForm::Checks:
    case CVForm::TimePair:
    case CVForm::Mapping:
    case CVForm::TableName:
    case CVForm::LongLow:
    case CVForm::Config:
        // These forms keep the value exactly as asked.
        break;
    }
    return value;
}

// ------------------------------------------------------------------------------- the tables

const std::vector<CVHandlerRow>& BasicHandlerRows()
{
    // Built on the first call only; the returned reference stays valid for the program's life.
    static const std::vector<CVHandlerRow> rows = {
        {.first = 1, .last = 1, .form = CVForm::ShortAddress, .lo = 1, .hi = 127},
        {.first = 3, .last = 3, .lo = 1},
        {.first = 4, .last = 4, .lo = 1},
        {.first = 5, .last = 5, .lo = 16},
        {.first = 17, .last = 17, .form = CVForm::LongHigh},
        {.first = 18, .last = 18, .form = CVForm::LongLow},
        {.first = 19, .last = 19, .hi = 127},
        {.first = 29, .last = 29, .form = CVForm::Config},
    };
    return rows;
}

namespace {

CVHandlerRow comboRow(int cv)
{
    return {.first = cv, .last = cv, .form = CVForm::Combo};
}

CVHandlerRow editRow(int cv, int lo, int hi)
{
    return {.first = cv, .last = cv, .lo = lo, .hi = hi};
}

CVHandlerRow checksRow(int cv)
{
    return {.first = cv, .last = cv, .form = CVForm::Checks};
}

// The bounds of the eight parameters of a light output, in the order of their rows on the page.
struct OutputBounds {
    int lo;
    int hi;
};

// Indexed by parameter row p (0..7), the same columns as EffectParamLabels.
constexpr OutputBounds kOutputBounds[EffectParamCount] = {
    {0, 128}, {0, 128}, {1, 64}, {1, 255}, {1, 255}, {0, 120}, {0, 255}, {0, 255},
};

CVHandlerRow outputRow(int first, int last, int step, int p)
{
    // One row serves parameter p of every output at once: first, first + step, ... up to last.
    return {.first = first, .last = last, .step = step, .form = CVForm::Output, .lo = kOutputBounds[p].lo,
            .hi = kOutputBounds[p].hi};
}

// Rows common to both types, apart from the CVs of the three disable keys.
void addSoundRows(std::vector<CVHandlerRow>& rows, int stopKeyCV)
{
    // The three disable keys sit on consecutive CVs: 14..16 for type 1 and 25..27 for type 2.
    for (int cv : {12, 13, stopKeyCV, stopKeyCV + 1, stopKeyCV + 2})
        rows.push_back(comboRow(cv));
    rows.push_back(checksRow(30));
    rows.push_back(editRow(31, 30, 255));
    rows.push_back(editRow(32, 1, 255));
    rows.push_back(editRow(33, 1, 255));
    rows.push_back(checksRow(50));
}

std::vector<CVHandlerRow> makeType1()
{
    std::vector<CVHandlerRow> rows;
    addSoundRows(rows, 14);
    // Four light outputs, ten CVs apart: effect number, then its eight parameters.
    rows.push_back({.first = 60, .last = 90, .step = 10, .form = CVForm::Effect});
    for (int p = 0; p < EffectParamCount; ++p)
        rows.push_back(outputRow(61 + p, 91 + p, 10, p));
    rows.push_back({.first = 104, .last = 139, .form = CVForm::Mapping});
    rows.push_back({.first = 140, .last = 145, .form = CVForm::TableName});
    rows.push_back({.first = 156, .last = 179, .form = CVForm::TableName, .keyRows = true});
    return rows;
}

std::vector<CVHandlerRow> makeType2()
{
    std::vector<CVHandlerRow> rows;
    addSoundRows(rows, 25);
    // Back EMF: no bounds, "?" while unknown.
    rows.push_back({.first = 38, .last = 46, .resetText = "?"});
    rows.push_back(checksRow(53));
    rows.push_back({.first = 54, .last = 55, .form = CVForm::TimePair, .resetText = "?"});
    rows.push_back({.first = 56, .last = 57, .form = CVForm::TimePair, .resetText = "?"});
    // Six light outputs: the output is the CV's last digit.
    rows.push_back({.first = 60, .last = 69, .form = CVForm::Effect});
    // Each parameter's row covers its own block of CVs, the output being the offset within the
    // block.
    const int ranges[EffectParamCount][2] = {{70, 79},   {80, 88},   {90, 99},   {150, 159},
                                             {160, 169}, {170, 179}, {180, 189}, {190, 199}};
    for (int p = 0; p < EffectParamCount; ++p)
        rows.push_back(outputRow(ranges[p][0], ranges[p][1], 1, p));
    // CV140..CV145 map F18..F20; their check lists follow the table like the others.
    rows.push_back({.first = 100, .last = 145, .form = CVForm::Mapping});
    return rows;
}

} // namespace

const std::vector<CVHandlerRow>& HandlerRows(uint8_t set)
{
    static const std::vector<CVHandlerRow> type1 = makeType1();
    static const std::vector<CVHandlerRow> type2 = makeType2();
    static const std::vector<CVHandlerRow> none;
    // Any set other than 1 or 2 gets the empty list, so callers may iterate without checking.
    return set == 1 ? type1 : set == 2 ? type2 : none;
}

int OutputTabOfCV(int cv, uint8_t decoderType)
{
    if (decoderType == 1) {
        if (cv >= 60 && cv <= 99)
            return (cv - 60) / 10;
        return -1;
    }
    if (decoderType == 2) {
        if ((cv >= 60 && cv <= 99) || (cv >= 150 && cv <= 199))
            return cv % 10;
        return -1;
    }
    return -1;
}

int OutputCV(int p, int t, uint8_t decoderType)
{
    // Type 2 keeps each parameter of its six outputs in a block of ten: the output is the last digit.
    static constexpr int kType2Base[EffectParamCount] = {70, 80, 90, 150, 160, 170, 180, 190};
    // p = -1 is let through for the effect number.
    if (p < -1 || p >= EffectParamCount)
        return -1;
    if (decoderType == 1 && t >= 0 && t <= 3)
        return 61 + p + 10 * t;
    if (decoderType == 2 && t >= 0 && t <= 5)
        return p < 0 ? 60 + t : kType2Base[p] + t;
    return -1;
}

// Row index is the effect number 0..9; effect 0 labels no row, so none of its parameter rows are
// shown.
const char* const EffectParamLabels[EffectCount][EffectParamCount] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"Яркость", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"Максимальная яркость", "Минимальная яркость", "Скорость эффекта", nullptr, nullptr,
     nullptr, nullptr, nullptr},
    {"Яркость при вкл.", "Яркость при выкл.", nullptr, "Продолжительность вкл.",
     "Продолжительность выкл.", nullptr, nullptr, nullptr},
    {"Максимальная яркость", "Минимальная яркость", "Скорость эффекта", nullptr, nullptr,
     "время мига", nullptr, nullptr},
    {"Яркость", "Яркость с диммером", "Скорость эффекта", nullptr, nullptr, nullptr,
     "Номер F кнопки - диммера (3-F3)", nullptr},
    {"Максимальное напряжение", "Напряжение при торможении и ХХ", nullptr, nullptr, nullptr,
     nullptr, "Добавка напряжения при движении", "Зависимость напряжения от скорости"},
    {"Напряжение включения", "Напряжение удержания", nullptr,
     "Продолжительность вкл. (ед.52мс)", nullptr, nullptr, nullptr, nullptr},
    {"Напряжение включения", "Напряжение удержания", "Скорость отъезда (1 - мин)",
     "Продолжительность вкл. (ед.52мс)", "Время отъезжания (ед.52мс)", nullptr, nullptr,
     nullptr},
    {"Напряжение включения", "Напряжение удержания", "Скорость отъезда (1 - мин)",
     "Продолжительность вкл. (ед.52мс)", "Время отъезжания (ед.52мс)", nullptr,
     "Время обратного хода (ед.52мс)", nullptr},
};
