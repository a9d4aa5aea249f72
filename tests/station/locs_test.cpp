// Locomotive table, its packet encodings, the refresh rotation and the one-shot queue.
#include "station/locs.h"
#include "platform/clock.h"
#include "session/session.h"
#include "support/dcc_bytes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

namespace {

using testsupport::Bytes;
using testsupport::bytesOf;
using testsupport::packetOf;

Bytes popQueue(T_DCC_Queue& q)
{
    T_DCC_Buffer buf = {};
    // Pop hands out the entry with the lowest index and returns its length.
    const int n = q.Pop(buf);
    return bytesOf(buf, n);
}

Bytes nextRefresh(T_Locs& locs)
{
    T_DCC_Buffer buf = {};
    const int n = locs.NextRefreshPacket(buf);
    // A zero length would mean the rotation handed out an empty packet, which must never happen.
    EXPECT_NE(n, 0) << "an empty packet was handed out";
    return bytesOf(buf, n);
}

class LocsTest : public ::testing::Test {
protected:
    // Installing the virtual clock makes TimeAdded follow clock.advanceTo, which decides eviction
    // order. TearDown removes the clock so other tests do not see it.
    void SetUp() override { platform::setClock(&clock); }
    void TearDown() override { platform::setClock(nullptr); }

    platform::VirtualClock clock;
    T_DCC_Queue queue;
    // Members are built in declaration order, so queue exists before locs takes a reference to it.
    T_Locs locs{queue};
};

// ---------------------------------------------------------------------------------------------
// Encodings

struct SpeedCase {
    int mode;
    int address;
    int speed;
    bool reverse;
    bool light;
    Bytes expect;
};

TEST_F(LocsTest, SpeedPacketEncodings)
{
    // In 28-step mode, step s is encoded as s + 3. Its lowest bit goes to bit 4 and the rest shift
    // down into bits 0..3; bit 5 is the direction. For example, speed 2 gives 5 = 0b00101, so the
    // byte is 0x60 | 0x10 | 0x02 = 0x72. Speed -1 is the emergency stop, 0x41 in reverse. In
    // 14-step mode, s + 1 fills bits 0..3. In 128-step mode, s + 1 follows 0x3F, with direction in
    // bit 7.
    const SpeedCase cases[] = {
        // 28 steps: the step value's lowest bit sits in bit 4; light never in the speed byte.
        {28, 3, 1, false, false, {0x03, 0x62}},
        {28, 3, 2, false, false, {0x03, 0x72}},
        {28, 3, 3, false, false, {0x03, 0x63}},
        {28, 3, 28, false, true, {0x03, 0x7F}},
        {28, 3, 0, false, false, {0x03, 0x60}},
        {28, 3, -1, true, false, {0x03, 0x41}},
        // 14 steps: F0 in bit 4 of the speed byte.
        {14, 3, 14, false, true, {0x03, 0x7F}},
        {14, 3, 0, true, false, {0x03, 0x40}},
        {14, 3, 1, false, false, {0x03, 0x62}},
        {14, 3, -1, false, false, {0x03, 0x61}},
        // 128 steps: 0x3F then direction in bit 7.
        {128, 3, 126, false, false, {0x03, 0x3F, 0xFF}},
        {128, 3, -1, true, false, {0x03, 0x3F, 0x01}},
        {128, 3, 0, false, false, {0x03, 0x3F, 0x80}},
        {128, 3, 1, true, true, {0x03, 0x3F, 0x02}},
        // Address forms: 0..127 one byte, 128..9999 two bytes from 0xC0.
        {28, 0, 0, false, false, {0x00, 0x60}},
        {28, 127, 0, false, false, {0x7F, 0x60}},
        {28, 128, 0, false, false, {0xC0, 0x80, 0x60}},
        {28, 1000, 0, false, false, {0xC3, 0xE8, 0x60}},
        {128, 9999, 5, false, false, {0xE7, 0x0F, 0x3F, 0x86}},
    };
    for (const SpeedCase& c : cases) {
        T_DCC_Queue q;
        T_Locs l(q);
        ASSERT_EQ(l.SetSpeedStepMode(c.mode), 0);
        const int slot = l.Add(c.address);
        ASSERT_GE(slot, 0);
        if (c.reverse) {
            // ToggleDirection returns the slot it changed; a new locomotive starts forward, so one
            // toggle means reverse.
            ASSERT_EQ(l.ToggleDirection(c.address), slot);
        }
        if (c.light) {
            ASSERT_EQ(l.LightOn(c.address), 0);
        }
        ASSERT_EQ(l.SetSpeed(c.address, c.speed), 0);
        EXPECT_EQ(packetOf(l.Loc[slot].Packets[LocPacket_Speed]), c.expect)
            << "mode " << c.mode << " address " << c.address << " speed " << c.speed;
    }
}

struct FunctionCase {
    int mode;
    int address;
    bool light;
    std::vector<int> on;  // functions switched on
    int kind;
    Bytes expect;
};

TEST_F(LocsTest, FunctionPacketEncodings)
{
    // Group two (0xB0) and group three (0xA0) put the lowest function of the group in bit 0.
    // F13..F20 follows 0xDE with F13 in bit 0, so F14, F15 and F16 give 0x0E. Group one (0x80)
    // carries F1..F4 in bits 0..3 and the light in bit 4, except in 14-step mode.
    const FunctionCase cases[] = {
        {28, 3, false, {13, 20}, LocPacket_F13_F20, {0x03, 0xDE, 0x81}},
        {28, 3, false, {5}, LocPacket_Group2, {0x03, 0xB1}},
        {28, 3, false, {8}, LocPacket_Group2, {0x03, 0xB8}},
        {28, 3, false, {9}, LocPacket_Group3, {0x03, 0xA1}},
        {28, 1000, false, {12}, LocPacket_Group3, {0xC3, 0xE8, 0xA8}},
        {28, 3, true, {1}, LocPacket_Group1, {0x03, 0x91}},
        {128, 3, true, {4}, LocPacket_Group1, {0x03, 0x98}},
        {14, 3, true, {1}, LocPacket_Group1, {0x03, 0x81}},  // F0 rides in the speed byte
        {28, 200, false, {14, 15, 16}, LocPacket_F13_F20, {0xC0, 0xC8, 0xDE, 0x0E}},
    };
    for (const FunctionCase& c : cases) {
        T_DCC_Queue q;
        T_Locs l(q);
        ASSERT_EQ(l.SetSpeedStepMode(c.mode), 0);
        const int slot = l.Add(c.address);
        ASSERT_GE(slot, 0);
        if (c.light) {
            ASSERT_EQ(l.LightOn(c.address), 0);
        }
        for (int n : c.on)
            ASSERT_EQ(l.SetFunction(c.address, n, 1), 0);
        EXPECT_EQ(packetOf(l.Loc[slot].Packets[c.kind]), c.expect)
            << "mode " << c.mode << " address " << c.address << " kind " << c.kind;
    }
}

TEST_F(LocsTest, FunctionsSwitchOffWithAnyValueButOneAndTouchOnlyTheirGroup)
{
    const int slot = locs.Add(3);
    ASSERT_EQ(locs.SetFunction(3, 6, 1), 0);
    ASSERT_EQ(locs.SetFunction(3, 7, 1), 0);
    EXPECT_EQ(packetOf(locs.Loc[slot].Packets[LocPacket_Group2]), (Bytes{0x03, 0xB6}));
    // Only the value 1 switches a function on; 2 switches it off. F6 and F7 give 0xB6, and with F6
    // off it becomes 0xB4.
    ASSERT_EQ(locs.SetFunction(3, 6, 2), 0);  // "on" is exactly 1
    EXPECT_EQ(packetOf(locs.Loc[slot].Packets[LocPacket_Group2]), (Bytes{0x03, 0xB4}));
    // Functions keeps Fn at bit n - 1, so F7 alone is 1u << 6.
    EXPECT_EQ(locs.Loc[slot].Functions, 1u << 6);
    // Groups never touched stay empty and out of the refresh.
    EXPECT_TRUE(locs.Loc[slot].Packets[LocPacket_Group3].Empty());
    EXPECT_TRUE(locs.Loc[slot].Packets[LocPacket_F13_F20].Empty());

    // F0 and F21 are refused and leave Functions unchanged.
    EXPECT_EQ(locs.SetFunction(3, 0, 1), -1);
    EXPECT_EQ(locs.SetFunction(3, 21, 1), -1);
    EXPECT_EQ(locs.Loc[slot].Functions, 1u << 6);
}

TEST_F(LocsTest, LightRebuildsSpeedAndGroupOne)
{
    const int slot = locs.Add(3);
    ASSERT_EQ(locs.SetSpeedStepMode(14), 0);
    ASSERT_EQ(locs.LightOn(3), 0);
    // In 14-step mode the light is bit 4 of the speed byte. Group one is still rebuilt, without
    // the light.
    EXPECT_EQ(packetOf(locs.Loc[slot].Packets[LocPacket_Speed]), (Bytes{0x03, 0x70}));
    ASSERT_EQ(locs.LightOff(3), 0);
    EXPECT_EQ(packetOf(locs.Loc[slot].Packets[LocPacket_Speed]), (Bytes{0x03, 0x60}));
    EXPECT_EQ(packetOf(locs.Loc[slot].Packets[LocPacket_Group1]), (Bytes{0x03, 0x80}));
}

// ---------------------------------------------------------------------------------------------
// The table

TEST_F(LocsTest, AddFillsTheSlotWithSpeedAndGroupOneOnly)
{
    EXPECT_EQ(locs.Add(3), 0);
    const T_Loc& l = locs.Loc[0];
    EXPECT_EQ(l.Free, 0);
    // A new locomotive has kind 1, speed 0 and direction 1, which is the forward encoding 0x60.
    // Only the speed and group-one packets are built.
    EXPECT_EQ(l.Kind, 1);
    EXPECT_EQ(l.Active, 1);
    EXPECT_EQ(l.Speed, 0);
    EXPECT_EQ(l.Direction, 1);
    EXPECT_EQ(l.Light, 0);
    EXPECT_EQ(packetOf(l.Packets[LocPacket_Speed]), (Bytes{0x03, 0x60}));
    EXPECT_EQ(packetOf(l.Packets[LocPacket_Group1]), (Bytes{0x03, 0x80}));
    for (int k : {LocPacket_Group2, LocPacket_Group3, LocPacket_F13_F20})
        EXPECT_TRUE(l.Packets[k].Empty());
    EXPECT_EQ(locs.Find(1, 3), 0);
    EXPECT_EQ(locs.Find(2, 3), -1);
    EXPECT_EQ(locs.Add(5), 1);
}

TEST_F(LocsTest, AddressesOutsideTheRangeNeverReachTheTable)
{
    // Addresses outside 0..9999 are refused before any slot is taken.
    EXPECT_EQ(locs.Add(-1), -1);
    EXPECT_EQ(locs.Add(10000), -1);
    EXPECT_TRUE(locs.Loc[0].Free);
    EXPECT_TRUE(locs.Loc[1].Free);
    EXPECT_EQ(locs.Add(9999), 0);

    // Builders refuse slots out of range and free slots, and leave the packet as it was.
    EXPECT_EQ(locs.BuildSpeedPacket(2), -1);
    EXPECT_EQ(locs.BuildSpeedPacket(-1), -1);
    EXPECT_EQ(locs.BuildFunctionGroup1(1), -1);
    EXPECT_EQ(locs.BuildFunctionExpansion(1), -1);
    EXPECT_TRUE(locs.Loc[1].Packets[LocPacket_Group1].Empty());
    // An address changed to one out of range makes the builder refuse and keep the packet it had.
    locs.Loc[0].Address = 10000;
    const Bytes before = packetOf(locs.Loc[0].Packets[LocPacket_Speed]);
    EXPECT_EQ(locs.BuildSpeedPacket(0), -1);
    EXPECT_EQ(packetOf(locs.Loc[0].Packets[LocPacket_Speed]), before);
}

TEST_F(LocsTest, OperationsOnAnAbsentAddressDoNothing)
{
    locs.Add(3);
    const T_Loc before = locs.Loc[0];
    EXPECT_EQ(locs.SetSpeed(4, 5), -1);
    EXPECT_EQ(locs.ToggleDirection(4), -1);
    EXPECT_EQ(locs.LightOn(4), -1);
    EXPECT_EQ(locs.LightOff(4), -1);
    EXPECT_EQ(locs.SetFunction(4, 1, 1), -1);
    // Release does nothing unless both the address and the kind match.
    locs.Release(4, 1);
    locs.Release(3, 2);  // wrong kind
    EXPECT_EQ(locs.Loc[0].Speed, before.Speed);
    EXPECT_EQ(locs.Loc[0].Light, before.Light);
    EXPECT_EQ(locs.Loc[0].Free, 0);
    EXPECT_EQ(queue.Count, 0);
}

TEST_F(LocsTest, ReleaseQueuesAnEmergencyStopAndFreesTheSlot)
{
    locs.Add(1000);
    locs.ToggleDirection(1000);  // reverse
    locs.SetSpeed(1000, 10);
    locs.SetFunction(1000, 13, 1);
    locs.Release(1000, 1);

    // Release queues an emergency stop in the locomotive's current direction (0x41 in reverse)
    // before wiping the slot.
    EXPECT_EQ(popQueue(queue), (Bytes{0xC3, 0xE8, 0x41}));
    const T_Loc& l = locs.Loc[0];
    EXPECT_EQ(l.Free, 1);
    EXPECT_EQ(l.Kind, 255);
    EXPECT_EQ(l.Address, -1);
    EXPECT_EQ(l.Speed, -1);
    EXPECT_EQ(l.Direction, -1);
    EXPECT_EQ(l.Light, -1);
    EXPECT_EQ(l.Functions, 0u);
    EXPECT_EQ(l.Active, 0);
    for (const T_DCC_Packet& p : l.Packets)
        EXPECT_TRUE(p.Empty());
    EXPECT_EQ(locs.Find(1, 1000), -1);
}

TEST_F(LocsTest, TheSessionsTableReleasesIntoTheSessionsQueue)
{
    QTemporaryDir dir;
    Session session(dir.path());
    T_Locs& table = session.Locs();
    table.Add(3);
    table.Release(3, 1);
    // The session's table hands its release stops to the session's own queue.
    EXPECT_EQ(popQueue(session.DCC_Queue()), (Bytes{0x03, 0x61}));
    EXPECT_EQ(table.Find(1, 3), -1);
}

TEST_F(LocsTest, ReleaseWithAFullQueueStillFreesTheSlot)
{
    const uint8_t filler[] = {0x00, 0x00};
    // With the queue full, the stop is dropped: Count stays at Capacity while the slot is still
    // freed.
    for (int i = 0; i < T_DCC_Queue::Capacity; ++i)
        ASSERT_EQ(queue.Push(filler, 2), i);
    locs.Add(3);
    locs.Release(3, 1);
    EXPECT_EQ(locs.Find(1, 3), -1);
    EXPECT_EQ(queue.Count, T_DCC_Queue::Capacity);
}

TEST_F(LocsTest, ThirdLocomotiveEvictsTheOneEnteredEarliest)
{
    clock.advanceTo(1000);
    ASSERT_EQ(locs.Add(3), 0);
    clock.advanceTo(2000);
    ASSERT_EQ(locs.Add(4), 1);
    clock.advanceTo(3000);
    // With both slots taken, Add evicts the locomotive with the earliest TimeAdded. It queues that
    // one's stop, forward 0x61, and reuses its slot with the new time.
    EXPECT_EQ(locs.Add(5), 0);  // takes the slot of address 3
    EXPECT_EQ(popQueue(queue), (Bytes{0x03, 0x61}));
    EXPECT_EQ(locs.Find(1, 3), -1);
    EXPECT_EQ(locs.Find(1, 4), 1);
    EXPECT_EQ(locs.Loc[0].TimeAdded, 3000);

    clock.advanceTo(4000);
    EXPECT_EQ(locs.Add(6), 1);  // now address 4 is the oldest
    EXPECT_EQ(popQueue(queue), (Bytes{0x04, 0x61}));
    EXPECT_EQ(locs.Find(1, 5), 0);
}

TEST_F(LocsTest, LocomotivesEnteredAtTheSameTimeLeaveInTheOrderEntered)
{
    // The clock does not move: entry order alone decides, never the slot number.
    locs.Add(3);
    locs.Add(4);
    locs.Add(5);
    locs.Add(6);
    EXPECT_EQ(popQueue(queue), (Bytes{0x03, 0x61}));
    EXPECT_EQ(popQueue(queue), (Bytes{0x04, 0x61}));
    EXPECT_EQ(locs.Find(1, 5), 0);
    EXPECT_EQ(locs.Find(1, 6), 1);
}

TEST_F(LocsTest, StopAllSetsEmergencyStopWithoutQueueing)
{
    locs.Add(3);
    locs.Add(200);
    locs.SetSpeed(3, 10);
    locs.SetSpeed(200, 20);
    // StopAll sets each speed to -1 and rebuilds the speed packets as emergency stops. Those go
    // out only through the refresh; nothing is queued.
    locs.StopAll();
    EXPECT_EQ(locs.Loc[0].Speed, -1);
    EXPECT_EQ(locs.Loc[1].Speed, -1);
    EXPECT_EQ(packetOf(locs.Loc[0].Packets[LocPacket_Speed]), (Bytes{0x03, 0x61}));
    EXPECT_EQ(packetOf(locs.Loc[1].Packets[LocPacket_Speed]), (Bytes{0xC0, 0xC8, 0x61}));
    EXPECT_EQ(queue.Count, 0);
}

// ---------------------------------------------------------------------------------------------
// Speed-step mode

TEST_F(LocsTest, ModeChangeStopsEveryLocomotiveAndRebuildsItsPackets)
{
    ASSERT_EQ(locs.SetSpeedStepMode(128), 0);
    locs.Add(3);
    locs.Add(4);
    locs.SetSpeed(3, 126);
    locs.SetSpeed(4, 60);
    locs.LightOn(4);

    // A mode change resets every speed to 0 and rebuilds the packets. Going to 14 steps moves the
    // light from group one into the speed byte (0x70, group one 0x80), and going back to 28
    // returns it to group one (0x90).
    ASSERT_EQ(locs.SetSpeedStepMode(14), 0);
    EXPECT_EQ(locs.SpeedStep14, 1);
    EXPECT_EQ(locs.SpeedStep28, 0);
    EXPECT_EQ(locs.SpeedStep128, 0);
    EXPECT_EQ(locs.MaxSpeed(), 14);
    EXPECT_EQ(locs.Loc[0].Speed, 0);
    EXPECT_EQ(locs.Loc[1].Speed, 0);
    EXPECT_EQ(packetOf(locs.Loc[0].Packets[LocPacket_Speed]), (Bytes{0x03, 0x60}));
    // F0 moves from group one into the speed byte.
    EXPECT_EQ(packetOf(locs.Loc[1].Packets[LocPacket_Speed]), (Bytes{0x04, 0x70}));
    EXPECT_EQ(packetOf(locs.Loc[1].Packets[LocPacket_Group1]), (Bytes{0x04, 0x80}));

    ASSERT_EQ(locs.SetSpeedStepMode(28), 0);
    EXPECT_EQ(packetOf(locs.Loc[1].Packets[LocPacket_Group1]), (Bytes{0x04, 0x90}));
}

TEST_F(LocsTest, NoSpeedBeyondTheModeIsAcceptedOrEncoded)
{
    const int slot = locs.Add(3);
    ASSERT_EQ(locs.SetSpeedStepMode(28), 0);
    // Speeds above the mode's maximum, and below -1, are refused and leave the speed as it was.
    EXPECT_EQ(locs.SetSpeed(3, 29), -1);
    EXPECT_EQ(locs.SetSpeed(3, -2), -1);
    EXPECT_EQ(locs.Loc[slot].Speed, 0);
    EXPECT_EQ(locs.SetSpeed(3, 28), 0);
    // Modes other than 14, 28 and 128 are refused and keep the current mode.
    EXPECT_EQ(locs.SetSpeedStepMode(0), -1);
    EXPECT_EQ(locs.SetSpeedStepMode(126), -1);
    EXPECT_EQ(locs.StepMode(), 28);

    // Flags written directly (bypassing the mode change): the builder still encodes no step
    // the mode lacks.
    locs.SpeedStep28 = 0;
    locs.SpeedStep14 = 1;
    ASSERT_EQ(locs.BuildSpeedPacket(slot), 0);
    // The builder limits the stored 28 to the 14-step maximum: 14 + 1 = 15, so the byte is 0x60 |
    // 0x0F = 0x6F.
    EXPECT_EQ(packetOf(locs.Loc[slot].Packets[LocPacket_Speed]), (Bytes{0x03, 0x6F}));
}

// ---------------------------------------------------------------------------------------------
// Refresh rotation

TEST_F(LocsTest, RefreshWithAnEmptyTableHasNothing)
{
    T_DCC_Buffer buf = {};
    EXPECT_EQ(locs.NextRefreshPacket(buf), -1);
    // With no locomotive, the rotation returns -1 and its slot pointer stays at -1.
    EXPECT_EQ(locs.CurSlot, -1);
}

TEST_F(LocsTest, RefreshAlternatesSpeedAndGroupOneOfOneLocomotive)
{
    locs.Add(3);
    const Bytes speed{0x03, 0x60}, group1{0x03, 0x80};
    for (int round = 0; round < 3; ++round) {
        // The rotation sends a slot's packets in kind order and skips the kinds that are empty.
        EXPECT_EQ(nextRefresh(locs), speed);
        EXPECT_EQ(nextRefresh(locs), group1);
    }
}

TEST_F(LocsTest, RefreshSendsSlotZeroThenSlotOneInKindOrder)
{
    locs.Add(3);
    locs.Add(4);
    locs.SetFunction(4, 20, 1);
    locs.SetFunction(4, 9, 1);
    // For slot 1, F9 builds group three (0xA1) and F20 sets bit 7 after 0xDE. Group two stays
    // empty and is skipped.
    const std::vector<Bytes> cycle = {
        {0x03, 0x60}, {0x03, 0x80},
        {0x04, 0x60}, {0x04, 0x80}, {0x04, 0xA1}, {0x04, 0xDE, 0x80},
    };
    for (int round = 0; round < 2; ++round)
        for (const Bytes& b : cycle)
            EXPECT_EQ(nextRefresh(locs), b);
}

TEST_F(LocsTest, RefreshAfterEvictionCarriesOnlyTheTwoInTheTable)
{
    clock.advanceTo(10);
    locs.Add(3);
    clock.advanceTo(20);
    locs.Add(4);
    EXPECT_EQ(nextRefresh(locs), (Bytes{0x03, 0x60}));
    clock.advanceTo(30);
    locs.Add(5);  // evicts 3; its stop goes through the one-shot queue, not the refresh
    EXPECT_EQ(popQueue(queue), (Bytes{0x03, 0x61}));
    std::vector<Bytes> sent;
    for (int i = 0; i < 8; ++i)
        sent.push_back(nextRefresh(locs));
    // The pointer stood at slot 0's group one, which now belongs to address 5.
    const std::vector<Bytes> expect = {
        {0x05, 0x80}, {0x04, 0x60}, {0x04, 0x80},
        {0x05, 0x60}, {0x05, 0x80}, {0x04, 0x60}, {0x04, 0x80}, {0x05, 0x60},
    };
    EXPECT_EQ(sent, expect);
}

TEST_F(LocsTest, RefreshNeverHandsOutAReleasedOrEmptiedPacket)
{
    locs.Add(3);
    locs.SetFunction(3, 5, 1);  // slot 0: speed, group one, group two
    locs.Add(4);                // slot 1: speed, group one
    EXPECT_EQ(nextRefresh(locs), (Bytes{0x03, 0x60}));
    EXPECT_EQ(nextRefresh(locs), (Bytes{0x03, 0x80}));
    // Next would be slot 0's group two; the slot is released and refilled with a locomotive
    // that has no group-two packet.
    locs.Release(3, 1);
    // The released slot is refilled with address 7, whose group-two packet is empty. The rotation
    // passes it over and moves on to slot 1.
    ASSERT_EQ(locs.Add(7), 0);
    EXPECT_EQ(nextRefresh(locs), (Bytes{0x04, 0x60}));
    EXPECT_EQ(nextRefresh(locs), (Bytes{0x04, 0x80}));
    // The rotation starts over next; slot 0 leaves first, slot 1 remains.
    locs.Release(7, 1);
    EXPECT_EQ(nextRefresh(locs), (Bytes{0x04, 0x60}));
    // Pointer at slot 1's group one; slot 1 leaves too: nothing left at all.
    locs.Release(4, 1);
    T_DCC_Buffer buf = {};
    // Once every slot is free, the rotation has nothing to hand out and returns -1.
    EXPECT_EQ(locs.NextRefreshPacket(buf), -1);
}

TEST_F(LocsTest, RefreshWrapsToSlotZeroWhenTheLastSlotPointedAtLeaves)
{
    locs.Add(3);
    locs.Add(4);
    nextRefresh(locs);
    nextRefresh(locs);
    // After slot 0's two packets, the pointer has already moved to slot 1. When slot 1 is freed,
    // the rotation wraps back to slot 0's speed packet.
    ASSERT_EQ(locs.CurSlot, 1);
    locs.Release(4, 1);
    EXPECT_EQ(nextRefresh(locs), (Bytes{0x03, 0x60}));
}

// ---------------------------------------------------------------------------------------------
// One-shot queue

TEST(DccQueueTest, PopTakesTheLowestIndexAndPushReusesFreedEntries)
{
    T_DCC_Queue q;
    const uint8_t a[] = {0x01, 0x61}, b[] = {0x02, 0x61}, c[] = {0xC3, 0xE8, 0x3F, 0x01}, d[] = {0x04, 0x41};
    EXPECT_EQ(q.Push(a, 2), 0);
    EXPECT_EQ(q.Push(b, 2), 1);
    EXPECT_EQ(q.Push(c, 4), 2);
    EXPECT_EQ(popQueue(q), (Bytes{0x01, 0x61}));
    // Push takes the lowest free entry, so the freed entry 0 is reused. Pop then returns it before
    // the older entries 1 and 2.
    EXPECT_EQ(q.Push(d, 2), 0);  // the freed entry comes first again
    EXPECT_EQ(q.Count, 3);
    EXPECT_EQ(popQueue(q), (Bytes{0x04, 0x41}));  // newer, but lower index
    EXPECT_EQ(popQueue(q), (Bytes{0x02, 0x61}));
    EXPECT_EQ(popQueue(q), (Bytes{0xC3, 0xE8, 0x3F, 0x01}));
    T_DCC_Buffer buf = {};
    EXPECT_EQ(q.Pop(buf), -1);
    EXPECT_EQ(q.Count, 0);
}

TEST(DccQueueTest, FiftyFirstPushIsRefused)
{
    T_DCC_Queue q;
    for (int i = 0; i < 50; ++i) {
        const uint8_t p[] = {uint8_t(i), 0x61};
        ASSERT_EQ(q.Push(p, 2), i);
    }
    const uint8_t extra[] = {0x7F, 0x61};
    // The fifty-first push is refused without overwriting anything, so the fifty come out in their
    // index order.
    EXPECT_EQ(q.Push(extra, 2), -1);
    EXPECT_EQ(q.Count, 50);
    // Nothing was overwritten: all fifty come out in order.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(popQueue(q), (Bytes{uint8_t(i), 0x61}));
}

TEST(DccQueueTest, EmptyOrOversizedPacketsAreRefused)
{
    T_DCC_Queue q;
    const uint8_t p[6] = {1, 2, 3, 4, 5, 6};
    // Lengths of 1 to 5 are accepted; a length of 0, -1 or 6, or a null pointer, is refused and
    // queues nothing.
    EXPECT_EQ(q.Push(p, 0), -1);
    EXPECT_EQ(q.Push(p, -1), -1);
    EXPECT_EQ(q.Push(p, 6), -1);
    EXPECT_EQ(q.Push(nullptr, 2), -1);
    EXPECT_EQ(q.Count, 0);
    EXPECT_EQ(q.Push(p, 5), 0);
    EXPECT_EQ(popQueue(q), (Bytes{1, 2, 3, 4, 5}));
}

} // namespace
