// The names of the copies kept before a decoder's memory is erased: when each was taken, and
// their order.
#include <gtest/gtest.h>

#include "app/stamped_copy.h"

TEST(StampedCopy, TheTimeAndNumberOfACopyAreReadFromItsName)
{
    const QDateTime taken(QDate(2024, 3, 15), QTime(10, 20, 30));
    const struct {
        const char* name;
        bool isCopy;
        int number;
    } cases[] = {
        {"CVImage-20240315-102030.bin", true, 1},
        {"CVImage-20240315-102030-2.bin", true, 2},
        {"CVImage-20240315-102030-12.bin", true, 12},
        {"CVImage-20240315-102030-0.bin", false, 0},
        {"CVImage-20241315-102030.bin", false, 0},     // month 13
        {"CVImage-20240315-1020.bin", false, 0},
        {"CVImage-20240315-102030.bin.XXXXXX", false, 0},   // the writer's temporary file
        {"DnHeader-20240315-102030.bin", false, 0},
        {"CVImage-20240315-102030-x.bin", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<CopyStamp> stamp = StampOfCopy(QString::fromLatin1(c.name), QStringLiteral("CVImage"));
        ASSERT_EQ(stamp.has_value(), c.isCopy);
        if (c.isCopy) {
            EXPECT_EQ(stamp->taken, taken);
            EXPECT_EQ(stamp->number, c.number);
        }
    }
    // Within a second the numbers count, not their text: -12 is later than -2.
    const auto stamp = [](const char* name) { return *StampOfCopy(QString::fromLatin1(name), QStringLiteral("CVImage")); };
    EXPECT_TRUE(stamp("CVImage-20240315-102030.bin") < stamp("CVImage-20240315-102030-2.bin"));
    EXPECT_TRUE(stamp("CVImage-20240315-102030-2.bin") < stamp("CVImage-20240315-102030-12.bin"));
    EXPECT_TRUE(stamp("CVImage-20240315-102030-12.bin") < stamp("CVImage-20240315-102031.bin"));
}
