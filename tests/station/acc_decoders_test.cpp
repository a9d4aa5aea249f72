// Accessory decoders: their packets, the table and the command ring.
#include "station/acc_decoders.h"
#include "support/dcc_bytes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using testsupport::Bytes;
using testsupport::packetOf;

// Hands GetNextPacket a zeroed buffer and keeps only the length it returns, so the test compares
// exactly the bytes written.
Bytes nextPacket(T_AccDecoders& acc)
{
    T_DCC_Buffer buf = {};
    const int n = acc.GetNextPacket(buf);
    return testsupport::bytesOf(buf, n);
}

// Records what the page would show.
class AccDecodersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every outputShown signal is appended in order, so a test can check both which outputs
        // were shown and in what sequence. Tests clear the list before the step they check.
        QObject::connect(&acc, &T_AccDecoders::outputShown,
                         [this](int output, int state) { shown.emplace_back(output, state); });
    }

    T_AccDecoders acc;
    std::vector<std::pair<int, int>> shown;
};

struct AccPacketCase {
    int address;
    int output;
    int toggles;
    Bytes expect;
};

TEST_F(AccDecodersTest, PacketEncodings)
{
    // The second byte's low bit is the output's state after the toggles. Bits 2..1 hold the output
    // number. Bits 6..4 hold the complement of address bits 8..6. For example, address 200 is
    // 0xC8: the first byte is 0x80 | (200 & 0x3F) = 0x88. Then 200 >> 6 = 3, complemented to 4, so
    // the second byte is 0x80 | 0x40 | 0x08 | (2 << 1) | 1 = 0xCD.
    const AccPacketCase cases[] = {
        {3, 0, 1, {0x83, 0xF9}},
        {3, 0, 2, {0x83, 0xF8}},
        {200, 2, 1, {0x88, 0xCD}},
        {511, 3, 1, {0xBF, 0x8F}},
        {0, 1, 1, {0x80, 0xFB}},
        {128, 0, 1, {0x80, 0xD9}},
        {63, 3, 2, {0xBF, 0xFE}},
    };
    for (const AccPacketCase& c : cases) {
        // A fresh table per case keeps an earlier case's entries and states out of this one.
        T_AccDecoders a;
        const int i = a.Add(c.address, 4);
        ASSERT_GE(i, 0) << c.address;
        int state = -1;
        for (int t = 0; t < c.toggles; ++t)
            state = a.Decoder[i].Toggle(c.output);
        // Toggle returns the new state, so an odd number of toggles ends at 1 and an even number
        // at 0.
        EXPECT_EQ(state, c.toggles % 2);
        EXPECT_EQ(packetOf(a.Decoder[i].Packets[c.output]), c.expect)
            << "address " << c.address << " output " << c.output;
    }
}

TEST_F(AccDecodersTest, AddressRange)
{
    // Addresses 0..63 and 128..511 are accepted; 64..127 and anything outside 0..511 are refused.
    // Find with 2 locates exactly the addresses Add accepted.
    const std::pair<int, bool> cases[] = {
        {0, true}, {63, true}, {64, false}, {100, false}, {127, false},
        {128, true}, {511, true}, {512, false}, {-1, false}, {9999, false},
    };
    for (const auto& [address, accepted] : cases) {
        T_AccDecoders a;
        EXPECT_EQ(a.Add(address, 4) >= 0, accepted) << address;
        EXPECT_EQ(a.Find(2, address) >= 0, accepted) << address;
    }
}

TEST_F(AccDecodersTest, AddShowsOutputsOffAndFindSkipsFreeEntries)
{
    // Free entries hold address -1, yet searching for -1 must not match one of them.
    EXPECT_EQ(acc.Find(2, -1), -1);  // free entries carry address -1
    EXPECT_EQ(acc.Add(3, 4), 0);
    // Adding a decoder with four outputs shows each output, 0 to 3, as off.
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(acc.Add(5, 4), 1);
    EXPECT_EQ(acc.Find(2, 5), 1);
    // The first argument of Find has to match as well; 1 does not find a decoder added here.
    EXPECT_EQ(acc.Find(1, 5), -1);
    EXPECT_EQ(acc.Find(2, -1), -1);
    // Output counts of 0 and 9 are refused.
    EXPECT_EQ(acc.Add(7, 0), -1);
    EXPECT_EQ(acc.Add(7, 9), -1);
}

TEST_F(AccDecodersTest, TableHoldsOneHundredDecoders)
{
    int address = 0;
    // Addresses run from 0 and jump over the refused band 64..127, so every Add up to Capacity
    // succeeds and returns the next index.
    for (int i = 0; i < T_AccDecoders::Capacity; ++i) {
        if (address == 64)
            address = 128;
        ASSERT_EQ(acc.Add(address++, 4), i);
    }
    EXPECT_EQ(acc.Add(address, 4), -1);
}

TEST_F(AccDecodersTest, ASwitchShowsTheNewStateAndOutputsAboveThreeAreRefused)
{
    const int i = acc.Add(3, 4);
    shown.clear();
    EXPECT_EQ(acc.SwitchOutput(i, 2), 1);
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{2, 1}}));
    shown.clear();
    // Outputs outside 0..3 are refused without touching the state, the packet or the signal.
    EXPECT_EQ(acc.Decoder[i].Toggle(4), -1);
    EXPECT_EQ(acc.Decoder[i].Toggle(-1), -1);
    EXPECT_EQ(acc.SwitchOutput(i, 4), -1);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(acc.Decoder[i].Packets[4].Empty());
    EXPECT_EQ(acc.Decoder[i].State[4], 0);
    // A decoder found again keeps its outputs, and shows them as they are.
    EXPECT_EQ(acc.Find(2, 3), i);
    EXPECT_EQ(acc.Decoder[i].State[2], 1);
    // ShowOutputs emits all four outputs again with their current states.
    acc.ShowOutputs(i);
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 0}}));
}

TEST_F(AccDecodersTest, TwoQuickPressesBothCarryTheLatestPacket)
{
    const int i = acc.Add(3, 4);
    // Both presses queue a command that names the output, not a copy of its packet. Both sends
    // therefore carry the packet built by the second press: 0xF8, with state 0.
    EXPECT_EQ(acc.SwitchOutput(i, 0), 1);
    EXPECT_EQ(acc.SwitchOutput(i, 0), 0);
    EXPECT_EQ(acc.SwitchOutput(i, 5), -1);
    EXPECT_EQ(acc.SwitchOutput(i + 1, 0), -1);  // free entry
    // The two refused switches queued nothing, so only two commands wait.
    EXPECT_EQ(acc.Count, 2);
    EXPECT_EQ(nextPacket(acc), (Bytes{0x83, 0xF8}));
    EXPECT_EQ(nextPacket(acc), (Bytes{0x83, 0xF8}));
    T_DCC_Buffer buf = {};
    EXPECT_EQ(acc.GetNextPacket(buf), -1);
}

TEST_F(AccDecodersTest, RingWrapsAndKeepsItsOrder)
{
    const int a = acc.Add(3, 4);
    const int b = acc.Add(200, 4);
    // Move the positions close to the end of the ring.
    for (int n = 0; n < T_AccDecoders::RingSize - 2; ++n) {
        // Each put is taken straight back out, so the ring stays empty while its indices advance.
        // PutCommand returns the write position after the put, here n + 1.
        ASSERT_EQ(acc.PutCommand(a, 0), n + 1);
        int i = -1, o = -1;
        ASSERT_EQ(acc.GetCommand(i, o), 0);
    }
    EXPECT_EQ(acc.PutCommand(a, 1), T_AccDecoders::RingSize - 1);
    // The write position wraps from RingSize - 1 to 0, yet the commands come back out in the order
    // they were put.
    EXPECT_EQ(acc.PutCommand(b, 2), 0);  // wraps
    EXPECT_EQ(acc.PutCommand(a, 3), 1);
    EXPECT_EQ(acc.Count, 3);
    const std::pair<int, int> expect[] = {{a, 1}, {b, 2}, {a, 3}};
    for (const auto& [ei, eo] : expect) {
        int i = -1, o = -1;
        ASSERT_EQ(acc.GetCommand(i, o), 0);
        EXPECT_EQ(i, ei);
        EXPECT_EQ(o, eo);
    }
    int i = -1, o = -1;
    EXPECT_EQ(acc.GetCommand(i, o), -1);
    // Once drained, the read position has caught up with the write position.
    EXPECT_EQ(acc.ReadIdx, acc.WriteIdx);
}

TEST_F(AccDecodersTest, FullRingRefusesAndLeavesTheOutputAsItWas)
{
    const int i = acc.Add(3, 4);
    // Each switch toggles output 1 and queues one command, so RingSize switches fill the ring.
    for (int n = 0; n < T_AccDecoders::RingSize; ++n)
        ASSERT_GE(acc.SwitchOutput(i, 1), 0);
    EXPECT_EQ(acc.PutCommand(i, 1), -1);
    const uint8_t stateBefore = acc.Decoder[i].State[0];
    const Bytes packetBefore = packetOf(acc.Decoder[i].Packets[0]);
    shown.clear();

    // When the ring is full, SwitchOutput returns -2 before toggling. The state, the packet and
    // the display therefore stay as they were.
    EXPECT_EQ(acc.SwitchOutput(i, 0), -2);
    EXPECT_EQ(acc.Decoder[i].State[0], stateBefore);
    EXPECT_EQ(packetOf(acc.Decoder[i].Packets[0]), packetBefore);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(acc.Count, T_AccDecoders::RingSize);

    // One sent frees one place.
    EXPECT_EQ(nextPacket(acc), (Bytes{0x83, 0xFA}));
    EXPECT_EQ(acc.SwitchOutput(i, 0), 1);
}

TEST_F(AccDecodersTest, CommandsWithoutAPacketAreSkippedNotSentEmpty)
{
    const int i = acc.Add(3, 4);
    // Output 2 was never toggled, so its packet is empty. GetNextPacket passes over that command
    // and sends the next one, leaving both consumed.
    ASSERT_GE(acc.PutCommand(i, 2), 0);  // output never switched: no packet yet
    ASSERT_GE(acc.SwitchOutput(i, 1), 0);
    EXPECT_EQ(nextPacket(acc), (Bytes{0x83, 0xFB}));
    EXPECT_EQ(acc.Count, 0);
    // PutCommand refuses negative indices, indices at or beyond Capacity, outputs outside the
    // decoder and free entries.
    EXPECT_EQ(acc.PutCommand(-1, 0), -1);
    EXPECT_EQ(acc.PutCommand(T_AccDecoders::Capacity, 0), -1);
    EXPECT_EQ(acc.PutCommand(i, 8), -1);
    EXPECT_EQ(acc.PutCommand(i + 1, 0), -1);  // free entry
}

} // namespace
