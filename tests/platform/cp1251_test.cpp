#include <gtest/gtest.h>

#include "platform/cp1251.h"

using namespace platform;

TEST(Cp1251, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = fromCp1251(all);
    ASSERT_EQ(text.size(), 256);
    bool ok = false;
    EXPECT_EQ(toCp1251(text, &ok), all);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(fitsCp1251(text));
}

TEST(Cp1251, KnownCharacters)
{
    struct Case { const char16_t* text; QByteArray bytes; };
    const Case cases[] = {
        {u"Привет", QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2")},
        {u"АЯая", QByteArray("\xC0\xDF\xE0\xFF")},
        {u"Ёё", QByteArray("\xA8\xB8")},
        {u"№", QByteArray("\xB9")},
        {u"€", QByteArray("\x88")},
        {u"«»—", QByteArray("\xAB\xBB\x97")},
        {u"ЎўІіЇїҐґ", QByteArray("\xA1\xA2\xB2\xB3\xAF\xBF\xA5\xB4")},
        {u"Ab1 ~", QByteArray("Ab1 ~")},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        bool ok = false;
        EXPECT_EQ(toCp1251(text, &ok), c.bytes);
        EXPECT_TRUE(ok);
        EXPECT_EQ(fromCp1251(c.bytes), text);
    }
}

TEST(Cp1251, UnmappableCharactersBecomeOneQuestionMarkEach)
{
    struct Case { const char16_t* text; const char* bytes; };
    const Case cases[] = {
        {u"a中b", "a?b"},
        {u"\U0001F600", "?"},  // one character in two UTF-16 units
        {u"Ωж", "?\xE6"},
        {u"ä", "?"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        bool ok = true;
        EXPECT_EQ(toCp1251(text, &ok), QByteArray(c.bytes));
        EXPECT_FALSE(ok);
        EXPECT_FALSE(fitsCp1251(text));
    }
}

TEST(Cp1251, FieldsEndAtTheFirstZeroOrTheirLength)
{
    const unsigned char field[] = {0xCF, 'a', 0, 'x', 'y'};
    EXPECT_EQ(fromCp1251Field(field, 5), QStringLiteral("Пa"));
    EXPECT_EQ(fromCp1251Field(field, 2), QStringLiteral("Пa"));
    EXPECT_EQ(fromCp1251Field(field, 1), QStringLiteral("П"));
    EXPECT_EQ(fromCp1251Field(field, 0), QString());
    EXPECT_EQ(fromCp1251Field(nullptr, 5), QString());
    EXPECT_EQ(fromCp1251(nullptr, 3), QString());
    EXPECT_EQ(fromCp1251("ab", -1), QString());
}
