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
        decoder.calls = &calls;
        const auto said = [this](const std::string& what) { calls.push_back(what); };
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
    }

    T_PTV2_CVs list;
    T_PTV2_Decoder side{list};
    testsupport::MemoryProgrammer decoder;
    std::vector<std::string> calls;   // the link's calls and the signals, in order
};

TEST_F(PTV2DecoderSide, ConnectingStopsTheStationBeforeTheLinkThenShowsTheIdentity)
{
    side.Connect(decoder, kAutomatic);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "line up 'Коннектимся.' painted", "station stop", "purge", "link 57600", "identity",
                         "identified", "line up 'PTV2 v2.2.0'", "buttons on"}));

    // Linked already: only the identity again, the station left alone.
    calls.clear();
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
    decoder.imageAddress = int(decoder.memory.size());   // nothing answers there
    side.ReadCVs(decoder);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "line read '' painted", "busy on", "identity", "line read 'Читаем 167 CVs' painted", "read",
                         "forget", "lost Нет связи с декодером", "line up 'Нет связи с декодером'", "buttons off",
                         "line read 'Неудача' painted", "busy off"}));
    EXPECT_EQ(decoder.linked, 0);
}

TEST_F(PTV2DecoderSide, ReadingWithoutALinkAsksNothing)
{
    list.CV(3)->SetValue(7);
    side.ReadCVs(decoder);
    EXPECT_EQ(calls, (std::vector<std::string>{"line read '' painted", "line up 'Нет связи с декодером'"}));
    EXPECT_EQ(list.CV(3)->Value, 7);
}

} // namespace
