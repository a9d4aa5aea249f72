// The PTV2 window's decoder side on its own, on a PTV2 list with an in-memory PTV2 in place of
// the programmer: what it asks of the programmer and what it says through its signals, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "decoders/ptv2_cvs.h"
#include "decoders/ptv2_decoder.h"
#include "support/memory_programmer.h"

namespace {

using Line = T_PTV2_Decoder::Line;

// The rate chosen for decoder links: automatic; the configured station time-out word.
constexpr LinkSettings kAutomatic{SciBaud::Auto, 976};

class PTV2DecoderSide : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The programmer logs its own calls into the same vector as the signals, so one sequence
        // shows the order of what the side asks and what it says.
        decoder.calls = &calls;
        const auto said = [this](const std::string& what) { calls.push_back(what); };
        // Each signal becomes one string. For example, lineChanged(UpInfo, "x", true) becomes
        // "line up 'x' painted".
        QObject::connect(&side, &T_PTV2_Decoder::lineChanged, [said](Line line, const QString& text, bool paint) {
            const char* name = line == Line::UpInfo ? "up" : line == Line::ReadStatus ? "read" : "write";
            said(std::string("line ") + name + " '" + text.toStdString() + "'" + (paint ? " painted" : ""));
        });
        QObject::connect(&side, &T_PTV2_Decoder::decoderButtonsEnabled,
                         [said](bool on) { said(on ? "buttons on" : "buttons off"); });
        QObject::connect(&side, &T_PTV2_Decoder::busy, [said](bool on) { said(on ? "busy on" : "busy off"); });
        QObject::connect(&side, &T_PTV2_Decoder::stationStopWanted, [said] { said("station stop"); });
        QObject::connect(&side, &T_PTV2_Decoder::decoderIdentified, [said] { said("identified"); });
        QObject::connect(&side, &T_PTV2_Decoder::decoderLinkLost,
                         [said](const QString& text) { said("lost " + text.toStdString()); });
        QObject::connect(&side, &T_PTV2_Decoder::messageWanted, [said](const QString& text, const QString& caption) {
            said("box " + caption.toStdString() + ": " + text.toStdString());
        });
    }

    T_PTV2_CVs list;
    // The side is built on list, so list must stay declared above it.
    T_PTV2_Decoder side{list};
    testsupport::MemoryProgrammer decoder;
    std::vector<std::string> calls;   // the link's calls and the signals, in order
};

TEST_F(PTV2DecoderSide, ConnectingStopsTheStationBeforeTheLinkThenShowsTheIdentity)
{
    // On the first Connect, the station stop is signalled before the programmer's purge and link
    // calls. The automatic rate ends up as a link at 57600.
    side.Connect(decoder, kAutomatic);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "line up 'Коннектимся.' painted", "station stop", "purge", "link 57600", "identity",
                         "identified", "line up 'PTV2 v2.2.0'", "buttons on"}));

    // Linked already: only the identity again, the station left alone.
    calls.clear();
    // The programmer is already linked, so only the identity is read again.
    side.Connect(decoder, kAutomatic);
    EXPECT_EQ(calls, (std::vector<std::string>{"identity", "identified", "line up 'PTV2 v2.2.0'", "buttons on"}));

    // A sound decoder linked: the line says why the buttons stay off, and a new link is tried.
    decoder.kind = 2;
    decoder.name = QStringLiteral("Quorix 16Mb");
    calls.clear();
    side.Connect(decoder, kAutomatic);
    const std::string notOurs = "line up 'Подключен декодер Quorix 16Mb: это не PTV2 и не WZN Micro'";
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 6),
              (std::vector<std::string>{"identity", "identified", notOurs, "buttons off",
                                        "line up 'Коннектимся.' painted", "station stop"}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "buttons on"), 0);
    EXPECT_EQ(calls.back(), notOurs) << "the last identity read says it too";
}

TEST_F(PTV2DecoderSide, AReadThatFailsForgetsTheLinkAndSaysSoEverywhere)
{
    decoder.linked = 1;
    // The image address is the memory's size, so the read finds no bytes.
    decoder.imageAddress = int(decoder.memory.size());   // nothing answers there
    side.ReadCVs(decoder);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "line read '' painted", "busy on", "identity", "line read 'Читаем 167 CVs' painted", "read",
                         "forget", "lost Нет связи с декодером", "line up 'Нет связи с декодером'", "buttons off",
                         "line read 'Неудача' painted", "busy off"}));
    // The forget call has cleared the programmer's link.
    EXPECT_EQ(decoder.linked, 0);
}

TEST_F(PTV2DecoderSide, ReadingWithoutALinkAsksNothing)
{
    list.CV(3)->SetValue(7);
    // Without a link there is no busy signal and no call to the programmer, and the list keeps its
    // 7.
    side.ReadCVs(decoder);
    EXPECT_EQ(calls, (std::vector<std::string>{"line read '' painted", "line up 'Нет связи с декодером'"}));
    EXPECT_EQ(list.CV(3)->Value, 7);
}

// A PTV2 of five CVs, linked; the list holds CV2 as the decoder does, CV3 changed, CV4
// read-only, CV5 (the image's last) changed and CV200 beyond the decoder's image.
class PTV2DecoderWrite : public PTV2DecoderSide {
protected:
    void SetUp() override
    {
        PTV2DecoderSide::SetUp();
        decoder.cvCount = 5;
        decoder.linked = 1;
        for (const auto& [n, v] : {std::pair{2, 1}, {3, 20}, {4, 9}, {5, 30}, {200, 9}})
            list.CV(n)->SetValue(v);
        // A read-only CV is left out of the write.
        list.CV(4)->ReadOnly = 1;
        list.ShowInGrid();
    }
    // What the write does before its first service-mode step.
    static std::vector<std::string> readFirst(int count)
    {
        return {"line write '' painted", "busy on", "line write 'Чтение текущих настроек декодера' painted", "identity",
                "line write 'Читаем " + std::to_string(count) + " CVs' painted", "read",
                "line write 'Текущие настройки считаны успешно' painted", "buttons off"};
    }
};

TEST_F(PTV2DecoderWrite, OnlyWhatDiffersFromTheDecoderIsWrittenEachCVTold)
{
    // 2 is the number of changed CVs, 3 and 5. CV2 equals the decoder's value, so it is announced
    // but not sent. CV4 is read-only and CV200 lies beyond the image, so neither is announced.
    EXPECT_EQ(side.WriteCVs(decoder), 2);
    std::vector<std::string> expected = readFirst(5);
    for (const char* call : {"station off", "service mode", "line write 'Запись измененных настроек' painted",
                             "line write 'Запись CV2=1 (значение не изменялось)' painted",
                             "line write 'Запись CV3=20' painted", "write CV3=20",
                             "line write 'Запись CV5=30' painted", "write CV5=30",
                             "line write 'Ok, Записано 5 CVs.  Из них изменено 2 CVs' painted", "busy off"})
        expected.push_back(call);
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(decoder.cv(3), 20);
    EXPECT_EQ(decoder.cv(4), 1) << "read-only";
    EXPECT_EQ(decoder.cv(5), 30) << "the image's last CV";
    // The image was read once: five bytes at 0x100.
    EXPECT_EQ(decoder.reads, (std::vector<std::pair<int, int>>{{0x100, 5}}));
    // Every busy step the programmer took has been undone.
    EXPECT_EQ(decoder.busyDepth, 0);
}

// The decoder's addresses are 16 bits: an image may end on the last of them, not past it (that
// case is among the refusals below).
TEST_F(PTV2DecoderWrite, AnImageEndingOnTheControllersLastByteIsWritten)
{
    // The whole 64 KiB holds 1. The image covers 0xFFFB to 0xFFFF, so CV5 sits on 0xFFFF.
    decoder.memory.assign(0x10000, 1);
    decoder.imageAddress = 0x10000 - 5;
    EXPECT_EQ(side.WriteCVs(decoder), 2);
    EXPECT_EQ(decoder.reads, (std::vector<std::pair<int, int>>{{0xFFFB, 5}}));
    EXPECT_EQ(decoder.memory[0xFFFF], 30);
    EXPECT_EQ(decoder.cv(3), 20);
}

TEST_F(PTV2DecoderWrite, AWriteThatCannotGoThroughSaysWhyAndWritesNothingMore)
{
    struct Case {
        const char* what;
        void (*fault)(testsupport::MemoryProgrammer&);
        std::vector<std::string> tail;   // the last calls
        size_t writes = 0;               // service-mode writes sent
    };
    const std::string box = "box ОШИБКА: При записи CV3=20\nпроизошла ошибка, возможно это значение вне допустимого "
                            "диапазона\nдля этой версии декодера";
    // In the image-past-memory case, 0x10000 - 4 = 0xFFFC plus five bytes reaches 0x10000, one
    // past the last address, so it is refused before any read. In the unread-image case, 0xFFFF -
    // 5 = 0xFFFA fits the addresses, yet the expected tail shows the read failing and the link
    // being forgotten. Only the refused-CV case sends a write, and the write stops after CV3's
    // error box.
    const Case cases[] = {
        {"not linked", [](testsupport::MemoryProgrammer& p) { p.linked = 0; },
         {"line write 'Чтение текущих настроек декодера' painted",
          "line up 'Нет связи с декодером. Необходимо установить связь'", "buttons off", "busy off"}},
        {"the identity lost", [](testsupport::MemoryProgrammer& p) { p.linkWorks = false; },
         {"identity", "line up 'Потеряна связь с декодером. Необходимо установить связь'", "buttons off", "busy off"}},
        {"a CV count that cannot be right", [](testsupport::MemoryProgrammer& p) { p.cvCount = 0xFFFF; },
         {"line write 'Читаем 65535 CVs' painted", "line write 'Неудача' painted", "busy off"}},
        {"an image running past the controller's memory", [](testsupport::MemoryProgrammer& p) { p.imageAddress = 0x10000 - 4; },
         {"line write 'Читаем 5 CVs' painted", "line write 'Неудача' painted", "busy off"}},
        {"the decoder's image not read", [](testsupport::MemoryProgrammer& p) { p.imageAddress = 0xFFFF - 5; },
         {"read", "forget", "lost Нет связи с декодером", "line up 'Нет связи с декодером'", "buttons off", "busy off"}},
        {"no service mode", [](testsupport::MemoryProgrammer& p) { p.resetWorks = false; },
         {"buttons off", "station off", "service mode", "line up 'Нет связи с декодером'", "busy off"}},
        {"a CV the decoder does not take", [](testsupport::MemoryProgrammer& p) { p.refusedCV = 3; },
         {"line write 'Запись CV3=20' painted", "write CV3=20", box, "busy off"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh programmer for each case, logging into the fixture's calls vector.
        testsupport::MemoryProgrammer p;
        p.calls = &calls;
        p.cvCount = 5;
        p.linked = 1;
        c.fault(p);
        calls.clear();
        // Every failure returns -1.
        EXPECT_EQ(side.WriteCVs(p), -1);
        ASSERT_GE(calls.size(), c.tail.size());
        EXPECT_EQ(std::vector<std::string>(calls.end() - std::ptrdiff_t(c.tail.size()), calls.end()), c.tail);
        // The buttons are never turned back on after a failure.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "buttons on"), 0);
        EXPECT_EQ(p.writes.size(), c.writes);
    }
}

} // namespace
