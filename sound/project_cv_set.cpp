#include "sound/project_cv_set.h"

#include <algorithm>
#include <utility>

#include "sound/cv_handlers.h"

namespace {

constexpr int kNumCVs = 1024;

} // namespace

// ------------------------------------------------------------------------------- T_CV

void T_CV::Reset()
{
    Known = 0;
    InProject = 0;
    Value = 255;
    if (!Owner)
        return;
    emit Owner->rowChanged(Number);
    if (OnChange)
        emit Owner->cvChanged(Number, -1);
}

int T_CV::SetValue(int v)
{
    if (v < 0)
        return -1;
    if (v > 255)
        v = 255;
    // The mirrors are told before the value is stored: they see whether it is the CV's first.
    const int stored = OnChange ? OnChange->StoredValue(static_cast<int16_t>(v)) & 0xFF : v;
    if (OnChange && Owner)
        emit Owner->cvChanged(Number, stored);
    Value = static_cast<uint8_t>(stored);
    Known = 1;
    if (Owner)
        emit Owner->rowChanged(Number);
    return Value;
}

// ------------------------------------------------------------------------------- T_CVs

T_CVs::T_CVs()
{
    for (int i = 0; i < kNumCVs; ++i) {
        Cv[i].Number = i + 1;
        Cv[i].Owner = this;
    }
    installRows(0);
}

void T_CVs::SetCount(uint16_t count)
{
    Count = count;
    emit countChanged();
}

void T_CVs::SetHandlersForType(uint8_t type)
{
    if (type == 0)
        return;
    for (int i = 0; i < kNumCVs; ++i)
        Cv[i].OnChange = nullptr;
    if (type == 1 || type == 2) {
        installRows(0);
        installRows(type);
    }
}

const CVHandlerRow* T_CVs::HandlerRow(int number) const
{
    if (number < 1 || number > kNumCVs)
        return nullptr;
    return Cv[number - 1].OnChange;
}

void T_CVs::installRows(uint8_t set)
{
    const std::vector<CVHandlerRow>& rows = set == 0 ? BasicHandlerRows() : HandlerRows(set);
    for (const CVHandlerRow& row : rows) {
        for (int n = row.first; n <= row.last && n <= kNumCVs; n += row.step) {
            if (n >= 1)
                Cv[n - 1].OnChange = &row;
        }
    }
}

void T_CVs::SetBasicDescriptions()
{
    static const std::pair<int, int> values[] = {
        {29, 6}, {1, 3}, {3, 15}, {4, 10}, {5, 255}, {17, 192}, {18, 0}, {19, 0},
    };
    static const char* const texts[] = {
        "КОНФИГУРАЦИЯ", "Адрес декодера", "Задержка ускорения", "Задержка торможения",
        "Максимальная скорость", "Старший байт Long Address", "Младший байт Long Address",
        "Адрес состава (0-не исп.)",
    };
    for (size_t i = 0; i < std::size(values); ++i) {
        T_CV& cv = Cv[values[i].first - 1];
        cv.Description = QString::fromUtf8(texts[i]);
        cv.SetValue(values[i].second);
    }
}

namespace {

struct Text {
    int cv;
    const char* text;
};

// Descriptions of decoder type 1 that are not per output.
const Text kTexts1[] = {
    {1, "Адрес декодера"},
    {3, "Задержка ускорения"},
    {4, "Задержка торможения"},
    {5, "Максимальная скорость"},
    {12, "Включение Shunting Mode"},
    {13, "Включение Half Speed Mode"},
    {14, "Кнопка отмены звука для \"Стоим\""},
    {15, "Кнопка отмены звука для \"Едем\""},
    {16, "Кнопка отмены звука для \"Свет\""},
    {17, "Старший байт Long Address"},
    {18, "Младший байт Long Address"},
    {19, "Адрес состава (0-не исп.)"},
    {29, "КОНФИГУРАЦИЯ"},
    {30, "Параметры звука"},
    {31, "Громкость"},
    {32, "минимальное время между случайными звуками"},
    {33, "максимальное время между случайными звуками"},
    {50, "КОНФИГУРАЦИЯ 2"},
    {140, "Звуковая таблица для 'Стоим вперед'"},
    {141, "Звуковая таблица для 'Стоим назад'"},
    {142, "Звуковая таблица для 'Едем вперед'"},
    {143, "Звуковая таблица для 'Едем назад'"},
    {144, "Звуковая таблица для 'Свет вперед'"},
    {145, "Звуковая таблица для 'Свет назад'"},
};

// Descriptions of decoder type 2 that are not per output or per function key.
const Text kTexts2[] = {
    {1, "Адрес декодера"},
    {2, "напряжения мин. хода"},
    {3, "Задержка ускорения"},
    {4, "Задержка торможения"},
    {5, "Максимальная скорость"},
    {6, "Младший байт версии софта"},
    {7, "Версия софта в hex формате"},
    {8, "Производитель. 255 - Veltrona"},
    {9, "Регулировка кривой разгона (Speed curve) с версии 2.6.4"},
    {10, "Задержка ускорения в Shunting Mode"},
    {11, "Задержка торможения в Shunting Mode"},
    {12, "Включение Shunting Mode"},
    {13, "Включение Half Speed Mode"},
    {17, "Старший байт Long Address"},
    {18, "Младший байт Long Address"},
    {19, "Адрес состава (0-не исп.)"},
    {20, "время перехода в AnalogMode из DCC (ед.13мс)"},
    {21, "Время между продувками цилиндров паровоза. Позволяет синхронизировать звук и вращение "
         "колес. Чем меньше значение тем быстрее звук"},
    {25, "Кнопка отмены звука для \"Стоим\""},
    {26, "Кнопка отмены звука для \"Едем\""},
    {27, "Кнопка отмены звука для \"Свет\""},
    {29, "КОНФИГУРАЦИЯ"},
    {30, "Параметры звука"},
    {31, "Громкость"},
    {32, "минимальное время между случайными звуками"},
    {33, "максимальное время между случайными звуками"},
    {38, "Kp slow"},
    {39, "Kd slow"},
    {40, "Ki slow"},
    {41, "Kp high"},
    {42, "Kd high"},
    {43, "Ki high"},
    {44, "Время EMF slow"},
    {45, "Время EMF high"},
    {46, "Инервал замеров"},
    {50, "КОНФИГУРАЦИЯ 2"},
    {52, "порог асимметричного сигнала"},
    {53, "отключения при пропадании питания"},
    {54, "HB время начала отключений 1 в DCC"},
    {55, "LB время начала отключений 1 в DCC"},
    {56, "HB время начала отключений 1 в Analog"},
    {57, "LB время начала отключений 1 в Analog"},
    {100, "Stop F Function Mapping"},
    {101, "Stop R Function Mapping"},
    {102, "Drive F Function Mapping"},
    {103, "Drive R Function Mapping"},
    {104, "HL1 F Function Mapping"},
    {105, "HL2 R Function Mapping"},
};

const char* const kOutputs1[] = {"HL1", "HL2", "FL1", "FL2"};
const char* const kOutputs2[] = {"HL1", "HL2", "FL1", "FL2", "FL3", "FL4"};

// Type 1: CV60+10k .. CV68+10k of output k.
const char* const kOutputTexts1[] = {
    "Эффекты на выходе \"Свет вперед\"",
    "Максимальная яркость",
    "Минимальная яркость",
    "Скорость эффекта",
    "Продолжительность вкл.",
    "Продолжительность выкл.",
    "Время мига в MARS",
    "Добавка напряжения при движении",
    "Зависимоть напряжения от скорости",
};

// Type 2: the CV of output j is base + j.
const Text kOutputTexts2[] = {
    {60, "Номер зффекта"},
    {70, "Макс. яркость"},
    {80, "Мин. яркость"},
    {90, "Скорость эффекта"},
    {150, "Параметр ON"},
    {160, "Параметр OFF"},
    {170, "Время мига в MARS"},
    {180, "Добавка напряжения при движении"},
    {190, "Зависимоть напряжения от скорости"},
};

} // namespace

void T_CVs::SetDescriptions(uint8_t type)
{
    const int count = std::min<int>(Count, kNumCVs);
    auto set = [this](int cv, const QString& text) { Cv[cv - 1].Description = text; };
    if (type == 1 || type == 2) {
        for (int i = 0; i < count; ++i)
            Cv[i].Description.clear();
    }
    if (type == 1) {
        for (const Text& t : kTexts1)
            set(t.cv, QString::fromUtf8(t.text));
        for (int k = 0; k < 4; ++k)
            for (int p = 0; p < 9; ++p)
                set(60 + 10 * k + p, QString::fromUtf8(kOutputs1[k]) + QLatin1Char(' ')
                                         + QString::fromUtf8(kOutputTexts1[p]));
        // The sound tables of function keys F8..F12 (forward, reverse).
        for (int f = 8; f <= 12; ++f) {
            const QString key = QStringLiteral("Звуковая таблица для F%1 ").arg(f);
            set(170 + 2 * (f - 8), key + QStringLiteral("вперед"));
            set(171 + 2 * (f - 8), key + QStringLiteral("назад"));
        }
    } else if (type == 2) {
        for (const Text& t : kTexts2)
            set(t.cv, QString::fromUtf8(t.text));
        for (int j = 0; j < 6; ++j)
            for (const Text& t : kOutputTexts2)
                set(t.cv + j, QString::fromUtf8(kOutputs2[j]) + QLatin1Char(' ')
                                  + QString::fromUtf8(t.text));
        for (int n = 1; n <= 20; ++n) {
            set(104 + 2 * n, QStringLiteral("F%1 F Function Mapping").arg(n));
            set(105 + 2 * n, QStringLiteral("F%1 R Function Mapping").arg(n));
        }
    }
    emit descriptionsChanged();
}

void T_CVs::SetDefaultValues(uint8_t type)
{
    auto set = [this](int cv, int v) { Cv[cv - 1].SetValue(v); };
    auto range = [&](int from, int to, int v) {
        for (int cv = from; cv <= to; ++cv)
            set(cv, v);
    };
    if (type == 1) {
        static const std::pair<int, int> head[] = {
            {3, 15}, {4, 10}, {5, 255}, {12, 32}, {13, 64}, {14, 0}, {15, 0}, {16, 0},
            {30, 129}, {31, 192}, {32, 20}, {33, 30}, {50, 1},
        };
        for (const auto& [cv, v] : head)
            set(cv, v);
        // Per output: the eight parameters first, then the effect number, so that the effect
        // layout is drawn over values that are already in place.
        static const int maxBright[4] = {127, 127, 100, 100};
        static const int minBright[4] = {5, 5, 60, 60};
        static const int effect[4] = {5, 5, 6, 7};
        for (int k = 0; k < 4; ++k) {
            const int base = 60 + 10 * k;
            const int params[8] = {maxBright[k], minBright[k], 5, 76, 76, 10, 15, 100};
            for (int p = 0; p < 8; ++p)
                set(base + 1 + p, params[p]);
            set(base, effect[k]);
        }
        range(140, 145, 0);
        set(156, 1);
        set(157, 1);
        range(158, 179, 0);
    } else if (type == 2) {
        static const std::pair<int, int> head[] = {
            {1, 3}, {2, 0}, {3, 40}, {4, 35}, {5, 255}, {12, 6}, {13, 0}, {17, 192},
            {18, 0}, {19, 0}, {25, 0}, {26, 0}, {27, 0}, {29, 6}, {30, 129}, {31, 255},
            {32, 20}, {33, 30}, {50, 1},
        };
        for (const auto& [cv, v] : head)
            set(cv, v);
        static const int effect[6] = {5, 5, 6, 7, 5, 5};
        static const int minBright[6] = {20, 20, 60, 0, 20, 20};
        static const int speed[6] = {10, 10, 1, 1, 10, 10};
        static const int on[6] = {77, 77, 60, 40, 77, 77};
        static const int off[6] = {77, 77, 77, 60, 77, 77};
        static const int addition[6] = {0, 0, 15, 25, 0, 0};
        for (int j = 0; j < 6; ++j) {
            set(60 + j, effect[j]);
            set(70 + j, 128);
            set(80 + j, minBright[j]);
            set(90 + j, speed[j]);
            set(150 + j, on[j]);
            set(160 + j, off[j]);
            set(170 + j, 5);
            set(180 + j, addition[j]);
            set(190 + j, 100);
        }
        static const int mapping[] = {
            0, 0, 0, 0, 1, 2, 4, 4, 8, 8, 2, 2, 4, 4, 8, 8, 16, 16, 4, 4, 8, 8, 16, 16,
        };
        for (size_t i = 0; i < std::size(mapping); ++i)
            set(100 + static_cast<int>(i), mapping[i]);
        range(124, 139, 0);
    }
}

void T_CVs::MarkProjectCVs(uint8_t type)
{
    auto mark = [this](int from, int to) {
        for (int cv = from; cv <= to; ++cv)
            Cv[cv - 1].InProject = 1;
    };
    if (type == 1) {
        mark(14, 16);
        mark(30, 33);
        mark(140, 145);
        mark(156, 179);
    } else if (type == 2) {
        mark(25, 27);
        mark(30, 33);
    }
}

int T_CVs::LoadPairs(int first, int last, const uint8_t* pairs)
{
    if (!pairs)
        return 0;
    // Record indexes outside the set are skipped, never reached.
    for (int i = std::max(first, 0); i <= last && i < kNumCVs; ++i) {
        const int k = i - first;
        T_CV& cv = Cv[i];
        if (pairs[2 * k] != 0) {
            cv.Known = 1;
            cv.SetValue(pairs[2 * k + 1]);
        } else {
            cv.Reset();
        }
    }
    return 0;
}
