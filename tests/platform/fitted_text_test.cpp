// A text that names a file by its path, fitted to a room: the path's folders give way in their
// middle, nothing else does.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>

#include "platform/ui/fitted_text.h"

namespace {

using platform::fittedText;

TEST(FittedText, ThePathsFoldersGiveWayAsLittleAsTheRoomNeeds)
{
    const QString file = QStringLiteral("Файл /home/user/Soft/fw.bim загружен.");   // 37 characters
    struct Case {
        const char* what;
        QString text;
        int room;   // characters
        QString shown;
    };
    const Case cases[] = {
        {"fits", file, 37, file},
        {"one character too long", file, 36, QStringLiteral("Файл /home/u…r/Soft/fw.bim загружен.")},
        {"half the folders", file, 30, QStringLiteral("Файл /hom…oft/fw.bim загружен.")},
        {"the folders whole", file, 23, QStringLiteral("Файл /…/fw.bim загружен.")},
        {"not even then: the folders whole", file, 10, QStringLiteral("Файл /…/fw.bim загружен.")},
        {"no path", QStringLiteral("Загрузка кода длинного файла"), 10, QStringLiteral("Загрузка кода длинного файла")},
        {"a file in the root", QStringLiteral("Файл /fw.bim"), 5, QStringLiteral("Файл /fw.bim")},
        {"a title", QStringLiteral("Файл :/a/bb/ccc/dddd/fw.bim"), 20, QStringLiteral("Файл :/a/…ddd/fw.bim")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fittedText(c.text, [&](const QString& t) { return t.size() <= c.room; }), c.shown);
    }
}

TEST(FittedText, ControlsShowTheFittedTextAndKeepTheWholeInTheirTooltip)
{
    const QString path = QStringLiteral("/home/someone/Загрузки/Обновления Fonarix2 за 2024 год/Soft/Quorix_16Mb_2.10.4.bim");
    const QString status = QStringLiteral("Файл ") + path + QStringLiteral(" не подходит для этого декодера");
    QLabel label;
    label.setWordWrap(true);
    label.resize(350, 34);   // two lines
    platform::setFittedText(&label, status);
    EXPECT_TRUE(label.text().startsWith(QStringLiteral("Файл /home/")));
    EXPECT_TRUE(label.text().endsWith(QStringLiteral("/Quorix_16Mb_2.10.4.bim не подходит для этого декодера")));
    EXPECT_EQ(label.toolTip(), status);
    const QRect need = label.fontMetrics().boundingRect(QRect(0, 0, 350 - platform::kTextSlack, 1000), Qt::TextWordWrap,
                                                        label.text());
    EXPECT_LE(need.height(), 34);

    // A text that fits is shown as it is, without a tooltip.
    platform::setFittedText(&label, QStringLiteral("Загрузка кода"));
    EXPECT_EQ(label.text(), QStringLiteral("Загрузка кода"));
    EXPECT_EQ(label.toolTip(), QString());

    QGroupBox box;
    box.resize(320, 168);
    platform::setFittedTitle(&box, QStringLiteral("Файл :") + path);
    EXPECT_TRUE(box.title().startsWith(QStringLiteral("Файл :/home/")));
    EXPECT_TRUE(box.title().endsWith(QStringLiteral("/Quorix_16Mb_2.10.4.bim")));
    EXPECT_LT(box.fontMetrics().horizontalAdvance(box.title()), 320);
    EXPECT_EQ(box.toolTip(), QStringLiteral("Файл :") + path);
    platform::setFittedTitle(&box, QStringLiteral("Файл не открыт"));
    EXPECT_EQ(box.title(), QStringLiteral("Файл не открыт"));
    EXPECT_EQ(box.toolTip(), QString());
}

} // namespace
