#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/port_list.h"

namespace {

class PortListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("ports"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("dev/serial/by-id"));
        platform::setPortsFolder(dir.path());
        platform::setSystemPortFallback(false);
        platform::setSystemPortSource({});
    }
    void TearDown() override
    {
        platform::setSystemPortFallback(true);
        platform::setSystemPortSource({});
        platform::setPortsFolder({});
    }
    // A stand-in device: an ordinary file is enough for resolving names.
    QString device(const QString& name)
    {
        const QString path = dir.filePath("dev/" + name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return QFileInfo(path).canonicalFilePath();
    }
    void link(const QString& target, const QString& name)
    {
        ASSERT_TRUE(QFile::link(target, dir.filePath(name)));
    }
    static std::vector<int> numbers(const std::vector<platform::PortEntry>& list)
    {
        std::vector<int> out;
        for (const auto& e : list)
            out.push_back(e.number);
        return out;
    }

    QTemporaryDir dir;
};

TEST_F(PortListTest, LinksInPortsFolderAreThePortsAndOddNamesAreIgnored)
{
    const QString a = device("a"), b = device("b");
    link(a, "ports/COM7");
    link(b, "ports/COM1");
    link(a, "ports/COM300");
    link(a, "ports/COM07");
    link(a, "ports/COMX");
    link(a, "ports/COM0");
    link(a, "ports/notes");

    const auto list = platform::listSerialPorts();
    ASSERT_EQ(numbers(list), (std::vector<int>{1, 7}));
    EXPECT_EQ(list[0].name, "COM1");
    EXPECT_EQ(list[0].path, b);
    EXPECT_EQ(list[1].name, "COM7");
    EXPECT_EQ(list[1].path, a);
}

TEST_F(PortListTest, ResolveAcceptsOnlyComNamesWithinRange)
{
    const QString a = device("a");
    link(a, "ports/COM7");
    link(a, "ports/COM255");
    struct Case { const char* name; bool found; };
    const Case cases[] = {
        {"COM7", true}, {"com7", true}, {"COM255", true},
        {"COM8", false}, {"COM07", false}, {"COM0", false}, {"COM256", false}, {"COM2550", false},
        {"COM", false}, {"", false}, {"COM7x", false}, {"LPT7", false}, {"COM-7", false}, {" COM7", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!platform::resolvePort(c.name).isEmpty(), c.found) << c.name;
    EXPECT_EQ(platform::resolvePort("COM7"), a);
}

TEST_F(PortListTest, DanglingLinkOffersNothingAndKeepsItsNumberFromTheSystem)
{
    const QString s0 = device("ttyS0");
    link(dir.filePath("dev/gone"), "ports/COM1");
    platform::setSystemPortFallback(true);
    platform::setSystemPortSource([s0] { return std::vector<QString>{s0}; });

    EXPECT_TRUE(platform::resolvePort("COM1").isEmpty());
    const auto list = platform::listSerialPorts();
    ASSERT_EQ(numbers(list), (std::vector<int>{2}));
    EXPECT_EQ(list[0].path, s0);
}

TEST_F(PortListTest, SystemPortsFillFreeNumbersInStableOrderWithoutDuplicates)
{
    const QString usb2 = device("ttyUSB2"), usb10 = device("ttyUSB10"), acm = device("ttyACM0");
    const QString s0 = device("ttyS0"), s1 = device("ttyS1"), other = device("ttyAMA0");
    const QString byId = dir.filePath("dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
    link("../../ttyUSB2", "dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
    link(s1, "ports/COM1");   // the user's own link takes the device and the number
    link(acm, "ports/COM3");  // and another number in the middle
    platform::setSystemPortFallback(true);
    platform::setSystemPortSource([=, this] {
        return std::vector<QString>{s1, s0, other, usb10, acm, usb2, dir.filePath("dev/vanished"), byId, usb2};
    });

    const auto list = platform::listSerialPorts();
    ASSERT_EQ(numbers(list), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    const QString expected[] = {s1, byId, acm, usb10, s0, other};
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].path, expected[i]) << i;
        EXPECT_EQ(list[i].name, QString("COM%1").arg(list[i].number));
    }
    EXPECT_EQ(platform::resolvePort("COM2"), byId);
}

TEST_F(PortListTest, NumbersStopAt255)
{
    std::vector<QString> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(device(QString("ttyUSB%1").arg(i)));
    const QString sim = device("sim");
    link(sim, "ports/COM255");
    platform::setSystemPortFallback(true);
    platform::setSystemPortSource([many] { return many; });

    const auto list = platform::listSerialPorts();
    ASSERT_EQ(list.size(), 255u);
    EXPECT_EQ(list.front().path, many[0]);
    EXPECT_EQ(list[253].number, 254);
    EXPECT_EQ(list[253].path, many[253]);
    EXPECT_EQ(list.back().number, 255);
    EXPECT_EQ(list.back().path, sim);
}

} // namespace
