#include "platform/cp1251.h"

#include <cstring>

namespace platform {

namespace {

// Windows-1251, bytes 0x80..0xFF. 0x98 is unassigned in the code page; it maps to the C1
// control U+0098 so that every byte survives a round trip.
constexpr char16_t kHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// The byte for a UTF-16 unit, or -1 when the code page has none.
int encodeUnit(char16_t u)
{
    if (u < 0x80)
        return u;
    if (u >= 0x0410 && u <= 0x044F)  // А..я, the common case
        return 0xC0 + (u - 0x0410);
    for (int i = 0; i < 128; ++i)
        if (kHigh[i] == u)
            return 0x80 + i;
    return -1;
}

} // namespace

QByteArray toCp1251(const QString& text, bool* ok)
{
    // Written in place: names and descriptions are encoded on every save and file read.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* o = out.data();
    const QChar* in = text.constData();
    const qsizetype n = text.size();
    bool all = true;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = in[i].unicode();
        int b;
        if (u < 0x80) {
            b = u;
        } else if (in[i].isHighSurrogate() && i + 1 < n && in[i + 1].isLowSurrogate()) {
            b = -1;   // a character outside the BMP is one character, however many units it takes
            ++i;
        } else {
            b = encodeUnit(u);
        }
        all = all && b >= 0;
        *o++ = b < 0 ? '?' : char(b);
    }
    out.truncate(o - out.constData());
    if (ok)
        *ok = all;
    return out;
}

QString firstNonCp1251(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            return text.mid(i, 2);
        if (encodeUnit(c.unicode()) < 0)
            return text.mid(i, 1);
    }
    return QString();
}

bool fitsCp1251(const QString& text)
{
    return firstNonCp1251(text).isEmpty();
}

QString fromCp1251(const char* data, qsizetype n)
{
    if (!data || n <= 0)
        return QString();
    QString out(n, Qt::Uninitialized);
    QChar* o = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        o[i] = QChar(b < 0x80 ? char16_t(b) : kHigh[b - 0x80]);
    }
    return out;
}

QString fromCp1251(const QByteArray& bytes)
{
    return fromCp1251(bytes.constData(), bytes.size());
}

QString fromCp1251Field(const unsigned char* field, qsizetype n)
{
    if (!field || n <= 0)
        return QString();
    const void* zero = std::memchr(field, 0, size_t(n));
    const qsizetype len = zero ? static_cast<const unsigned char*>(zero) - field : n;
    return fromCp1251(reinterpret_cast<const char*>(field), len);
}

} // namespace platform
