#include "platform/convert.h"

#include <climits>
#include <cstdint>

namespace platform {

namespace {

std::string convertMessage(const QString& text)
{
    return (QStringLiteral("'") + text + QStringLiteral("' is not a valid integer value")).toStdString();
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

enum class Parsed { Number, TooLarge, NoNumber };

// The whole conversion. A whole number beyond int's range is TooLarge, with int's nearest
// limit in *out.
Parsed parseNumber(const QString& text, int* out)
{
    qsizetype i = 0, end = text.size();
    while (i < end && isBlank(text[i]))
        ++i;
    while (end > i && isBlank(text[end - 1]))
        --end;
    if (i == end)
        return Parsed::NoNumber;

    bool negative = false;
    if (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }

    int base = 10;
    if (i < end && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (end - i >= 2 && text[i] == QLatin1Char('0')
               && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i == end)
        return Parsed::NoNumber;

    // Magnitude limit: INT_MAX, or one more for a negative number.
    const int64_t limit = negative ? int64_t(INT_MAX) + 1 : int64_t(INT_MAX);
    int64_t value = 0;
    bool tooLarge = false;
    for (; i < end; ++i) {
        const int d = hexDigit(text[i]);
        if (d < 0 || d >= base)
            return Parsed::NoNumber;
        if (!tooLarge)
            value = value * base + d;
        if (value > limit) {
            tooLarge = true;
            value = limit;
        }
    }
    if (out)
        *out = int(negative ? -value : value);
    return tooLarge ? Parsed::TooLarge : Parsed::Number;
}

// False for anything that is not a whole number in int's range.
bool parse(const QString& text, int* out)
{
    int v = 0;
    if (parseNumber(text, &v) != Parsed::Number)
        return false;
    if (out)
        *out = v;
    return true;
}

} // namespace

EConvertError::EConvertError(const QString& text)
    : std::runtime_error(convertMessage(text))
{
}

QString EConvertError::message() const
{
    return QString::fromUtf8(what());
}

int StrToInt(const QString& text)
{
    int v = 0;
    if (!parse(text, &v))
        throw EConvertError(text);
    return v;
}

int StrToIntDef(const QString& text, int def)
{
    int v = 0;
    return parse(text, &v) ? v : def;
}

int StrToIntClampedDef(const QString& text, int def)
{
    int v = 0;
    return parseNumber(text, &v) == Parsed::NoNumber ? def : v;
}

bool TryStrToInt(const QString& text, int* out)
{
    int v = 0;
    if (!parse(text, &v))
        return false;
    if (out)
        *out = v;
    return true;
}

TypedInt TypedInt::of(const QString& text)
{
    TypedInt t;
    t.text = text;
    t.valid = parse(text, &t.value);
    return t;
}

int TypedInt::strict() const
{
    if (!valid)
        throw EConvertError(text);
    return value;
}

} // namespace platform
