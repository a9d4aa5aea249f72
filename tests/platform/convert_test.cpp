#include <gtest/gtest.h>

#include <climits>

#include "platform/convert.h"

using namespace platform;

namespace {

struct Good { const char16_t* text; int value; };

const Good kGood[] = {
    {u"0", 0},
    {u"42", 42},
    {u"  42  ", 42},
    {u"\t5", 5},
    {u"+7", 7},
    {u"-7", -7},
    {u"007", 7},
    {u"$1F", 31},
    {u"$ff", 255},
    {u"0x1F", 31},
    {u"0X10", 16},
    {u"-$10", -16},
    {u" -0x10 ", -16},
    {u"2147483647", INT_MAX},
    {u"-2147483648", INT_MIN},
    {u"$7FFFFFFF", INT_MAX},
};

const char16_t* const kBad[] = {
    u"", u"   ", u"12a", u"a12", u"1 2", u"1.5", u"+", u"-", u"+-1", u"- 5",
    u"$", u"0x", u"$G", u"0x1G", u"x10", u"2147483648", u"-2147483649",
    u"99999999999999999999", u"$80000000", u"\u0661\u0662",  // Arabic-Indic digits
    u"12\n",
};

} // namespace

TEST(Convert, AcceptsTheOriginalsForms)
{
    for (const Good& g : kGood) {
        const QString text = QString::fromUtf16(g.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(StrToInt(text), g.value);
        EXPECT_EQ(StrToIntDef(text, -99), g.value);
        int v = -99;
        EXPECT_TRUE(TryStrToInt(text, &v));
        EXPECT_EQ(v, g.value);
    }
}

TEST(Convert, RefusesEverythingElseTheSameWayInAllThreeForms)
{
    for (const char16_t* t : kBad) {
        const QString text = QString::fromUtf16(t);
        SCOPED_TRACE(text.toStdString());
        EXPECT_THROW(StrToInt(text), EConvertError);
        EXPECT_EQ(StrToIntDef(text, -99), -99);
        int v = 1234;
        EXPECT_FALSE(TryStrToInt(text, &v));
        EXPECT_EQ(v, 1234) << "a refused text leaves the output alone";
    }
}

TEST(Convert, ErrorTextQuotesTheInputAsGiven)
{
    const QString inputs[] = {QStringLiteral("12a"), QStringLiteral(" x "), QString(),
                              QStringLiteral("абв")};
    for (const QString& in : inputs) {
        try {
            StrToInt(in);
            ADD_FAILURE() << "no exception for " << in.toStdString();
        } catch (const EConvertError& e) {
            const QString expected = "'" + in + "' is not a valid integer value";
            EXPECT_EQ(e.message(), expected);
            EXPECT_EQ(QString::fromUtf8(e.what()), expected);
        }
    }
}

TEST(Convert, ClampedReadingTakesANumberTooLargeAsIntsNearestLimit)
{
    const struct {
        const char16_t* text;
        int value;
    } cases[] = {
        {u"42", 42},
        {u"2147483648", INT_MAX},
        {u" 99999999999999999999 ", INT_MAX},
        {u"-2147483649", INT_MIN},
        {u"-99999999999", INT_MIN},
        {u"$80000000", INT_MAX},
        {u"99999999999x", -99},   // no number at all, however long
        {u"", -99},
        {u"1.5", -99},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(StrToIntClampedDef(text, -99), c.value) << text.toStdString();
    }
}
