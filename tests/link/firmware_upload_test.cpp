// The link's writing of record images and of the info page, against the simulated decoder in
// virtual time: which pages are erased and which blocks go out, what a damaged image or a
// failed write leaves in the decoder.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "devsim/decoder_presets.h"
#include "platform/clock.h"
#include "devsim/sim_log.h"
#include "firmware_fixture.h"
#include "support/link_fixture.h"

using devsim::FaultRule;
using devsim::ResidentDecoder;
namespace command = devsim::command;
using namespace fwtest;

namespace {

class FirmwareUploadTest : public testsupport::LinkTest {
protected:
    int programRecords(const Bytes& image)
    {
        return prog().ProgramRecords(image.data(), int(image.size()), {LinkField::CodeProgress, 0x1000, 0xFFFF});
    }
    // The controller addresses of the decoder's commands of this kind, in order.
    static std::vector<uint16_t> addresses(const ResidentDecoder& d, uint8_t c)
    {
        std::vector<uint16_t> out;
        for (const devsim::DecoderLogEntry& e : d.commands(c))
            out.push_back(uint16_t(e.bytes[2] << 8 | e.bytes[3]));
        return out;
    }
    // A linked sound decoder whose loader runs (the mark stands), so that it takes code anywhere.
    ResidentDecoder& decoderInLoader()
    {
        devsim::ResidentDecoderConfig c = devsim::soundDecoderConfig(16);
        c.startInLoader = true;
        ResidentDecoder& d = linkDecoder(c);
        d.setMemory(0xF001, code(300, 4));   // the loader's code after its mark
        return d;
    }
};

// A record whose last data byte sits at page offset 0x1FD ends inside its page: the page after
// it (here the loader's, with the mark) is not erased. A record without data sends nothing.
TEST_F(FirmwareUploadTest, RecordsEraseOnlyThePagesTheirDataTouch)
{
    ResidentDecoder& d = decoderInLoader();
    const Bytes loaderPage = d.memory(0xF000, 512);
    Bytes image = record(0xEE00, code(16));
    append(image, record(0xEF02, code(252, 5)));   // data 0xEF02..0xEFFD
    append(image, record(0xEF40, {}));
    ASSERT_EQ(programRecords(image), 1);

    EXPECT_EQ(addresses(d, command::ErasePage), (std::vector<uint16_t>{0xEE00}));
    std::vector<int> loads;
    for (const devsim::DecoderLogEntry& e : d.commands(command::LoadBuffer))
        loads.push_back(int(e.data.size()));
    EXPECT_EQ(loads, (std::vector<int>{16, 252}));
    EXPECT_EQ(addresses(d, command::ProgramBuffer), (std::vector<uint16_t>{0xEE00, 0xEF02}));
    EXPECT_EQ(d.memory(0xEF02, 252), code(252, 5));
    EXPECT_EQ(d.memory(0xF000, 512), loaderPage);
    EXPECT_EQ(view.callsFor(LinkField::CodeProgress),
              (std::vector<std::string>{"progress CodeProgress 4096", "progress CodeProgress 60928",
                                        "progress CodeProgress 61186", "progress CodeProgress 65535"}));
}

// A record that does not read back stops the image at once.
TEST_F(FirmwareUploadTest, ARecordThatDoesNotTakeStopsTheImage)
{
    ResidentDecoder& d = decoderInLoader();
    d.addFault(FaultRule::noEffect(command::ProgramBuffer, 2));
    ASSERT_EQ(programRecords(records(0x2000, code(96))), 0);
    EXPECT_EQ(d.commands(command::ProgramBuffer).size(), 2u);
    EXPECT_EQ(d.commands(command::ReadMemory).size(), 2u);
}

// The image is read whole before anything is erased: a fault anywhere in it, or a file that is
// no record image at all (a firmware file with its title, given to the debug panel), sends
// nothing.
TEST_F(FirmwareUploadTest, ADamagedImageIsRefusedBeforeAnyErase)
{
    const Bytes good = records(0x2000, code(96));
    Bytes truncated = good;
    append(truncated, record(0x3000, code(20)));
    truncated.pop_back();
    Bytes badChecksum = good;
    append(badChecksum, record(0x3000, code(20), 1));
    Bytes shortCount = good;
    append(shortCount, {0x00, 0x02, 0x30, 0x00});
    Bytes titled = text(title("Quorix", "12", "1"));
    append(titled, good);
    const struct {
        const char* what;
        Bytes image;
    } cases[] = {
        {"the last record cut short", truncated},
        {"the last record's checksum", badChecksum},
        {"a count below 3", shortCount},
        {"a firmware file with its title", titled},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResidentDecoder& d = decoderInLoader();
        EXPECT_EQ(programRecords(c.image), 0);
        EXPECT_TRUE(d.commands(command::ErasePage).empty());
        EXPECT_TRUE(d.commands(command::LoadBuffer).empty());
    }
}

class DecoderHeaderTest : public FirmwareUploadTest {
protected:
    ResidentDecoder& linked()
    {
        ResidentDecoder& d = linkDecoder(devsim::soundDecoderConfig(16));
        prog().DecoderLinked = 1;
        d.setMemory(0xFF00, code(256, 11));   // the page's second half holds more than the block
        page = d.memory(0xFE00, 512);
        return d;
    }
    Bytes page;
};

// The name is cut to 19 characters and ends with a zero; the assembly number goes into bytes 60
// and 61; everything else on the page is written back as it was, in three blocks after one
// erase.
TEST_F(DecoderHeaderTest, RewritesNameAndAssemblyAndKeepsTheRest)
{
    ResidentDecoder& d = linked();
    ASSERT_EQ(prog().WriteDecoderHeader(QStringLiteral(" 0x1234 "), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")), 0);
    Bytes expected = page;
    const std::string name = "ABCDEFGHIJKLMNOPQRS";
    std::copy(name.begin(), name.end(), expected.begin());
    expected[19] = 0;
    expected[60] = 0x12;
    expected[61] = 0x34;
    EXPECT_EQ(d.memory(0xFE00, 512), expected);
    EXPECT_EQ(addresses(d, command::ErasePage), (std::vector<uint16_t>{0xFE00}));
    EXPECT_EQ(addresses(d, command::ProgramBuffer), (std::vector<uint16_t>{0xFE00, 0xFEC8, 0xFF90}));
    std::vector<uint8_t> lengths;
    for (const devsim::DecoderLogEntry& e : d.commands(command::ProgramBuffer))
        lengths.push_back(e.bytes[1]);
    EXPECT_EQ(lengths, (std::vector<uint8_t>{200, 200, 112}));
}

// A copy is never written over another: two rewrites within the same second keep both pages.
TEST_F(DecoderHeaderTest, ACopyNeverReplacesAnEarlierOne)
{
    linked();
    // Whatever second the copy is taken in, a copy of that second is already there.
    const QDir dir(env.programDir());
    const QDateTime now = platform::clock().localDateTime();
    QStringList earlier;
    for (int s = 0; s < 30; ++s) {
        const QString name = QStringLiteral("DnHeader-%1.bin").arg(now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss")));
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
        earlier << name;
    }
    ASSERT_EQ(prog().WriteDecoderHeader(QStringLiteral("77"), QStringLiteral("Quorix 16Mb")), 0);
    for (const QString& name : earlier) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("earlier")) << name.toStdString();
    }
    const QStringList all = dir.entryList({QStringLiteral("DnHeader-*")});
    ASSERT_EQ(all.size(), earlier.size() + 1);
    QFile copy(prog().DnHeaderCopy);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QFileInfo(copy).fileName().endsWith(QStringLiteral("-2.bin")));
    EXPECT_EQ(copy.readAll(), QByteArray(reinterpret_cast<const char*>(page.data()), int(page.size())));
}

// A block that fails is written again; one that keeps failing puts the page read before back,
// so the decoder keeps its identity.
TEST_F(DecoderHeaderTest, AFailedBlockIsRetriedThenThePageIsPutBack)
{
    {
        ResidentDecoder& d = linked();
        d.addFault(FaultRule::refuse(command::ProgramBuffer, 2));
        EXPECT_EQ(prog().WriteDecoderHeader(QStringLiteral("77"), QStringLiteral("Quorix 16Mb")), 0);
        EXPECT_EQ(d.memory(0xFE00 + 60, 2), (Bytes{0x00, 77}));
        EXPECT_EQ(addresses(d, command::ProgramBuffer), (std::vector<uint16_t>{0xFE00, 0xFEC8, 0xFEC8, 0xFF90}));
    }
    {
        ResidentDecoder& d = linked();
        for (int n = 2; n <= 5; ++n)   // the second block, its first try and three more
            d.addFault(FaultRule::noEffect(command::ProgramBuffer, n));
        EXPECT_EQ(prog().WriteDecoderHeader(QStringLiteral("77"), QStringLiteral("Other")), -1);
        EXPECT_EQ(d.memory(0xFE00, 512), page);
        EXPECT_EQ(addresses(d, command::ErasePage), (std::vector<uint16_t>{0xFE00, 0xFE00}));
    }
}

// What cannot be written is refused before the page is erased, and before its copy is kept.
TEST_F(DecoderHeaderTest, RefusalsEraseNothing)
{
    const struct {
        const char* what;
        std::function<void(PROG&, ResidentDecoder&)> setUp;
        const char* assembly;
        const char* name;
        int result;
    } cases[] = {
        {"no decoder linked", [](PROG& p, ResidentDecoder&) { p.DecoderLinked = 0; }, "12", "Q", -100},
        {"an erased info page", [](PROG&, ResidentDecoder& d) { d.setMemory(0xFE00, Bytes(512, 0xFF)); }, "12", "Q", -1},
        {"the page is not the info block",
         [](PROG&, ResidentDecoder& d) { d.addFault(FaultRule::replace(command::ReadInfoBlock, Bytes(100, 0x41))); },
         "12", "Q", -1},
        {"no info block", [](PROG&, ResidentDecoder& d) { d.addFault(FaultRule::silence(command::ReadInfoBlock)); },
         "12", "Q", -1},
        {"no number", [](PROG&, ResidentDecoder&) {}, "twelve", "Q", -1},
        {"a number above 65535", [](PROG&, ResidentDecoder&) {}, "65536", "Q", -1},
        {"a negative number", [](PROG&, ResidentDecoder&) {}, "-1", "Q", -1},
        {"a name code page 1251 cannot hold", [](PROG&, ResidentDecoder&) {}, "12", "Quorix \xe2\x9c\x93", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResidentDecoder& d = linked();
        c.setUp(prog(), d);
        const Bytes before = d.memory(0xFE00, 512);
        EXPECT_EQ(prog().WriteDecoderHeader(QString::fromUtf8(c.assembly), QString::fromUtf8(c.name)), c.result);
        EXPECT_TRUE(d.commands(command::ErasePage).empty());
        EXPECT_EQ(d.memory(0xFE00, 512), before);
        EXPECT_EQ(QDir(env.programDir()).entryList({QStringLiteral("DnHeader-*")}), QStringList());
    }
}

} // namespace
