/*
 * Holds a two-slot locomotive table whose DCC packets are rebuilt at each state change, hands them
 * out one per call in a fixed rotation, and keeps a fixed-size queue of packets sent once. Each
 * setter finds the slot by address, changes its fields and calls the builders for the packets
 * holding them, and each builder starts its packet with the bytes from addressBytes. Release, also
 * reached from Add when both slots are taken, pushes its stop into the queue given to the
 * constructor.
 */
#include "station/locs.h"

#include "platform/clock.h"

#include <cstring>

// ---------------------------------------------------------------------------------------------
// One-shot queue

T_DCC_Queue::T_DCC_Queue() = default;

// Entries are used in place: Length 0 marks a free entry and Count tracks the others, so a push
// after a middle pop fills that gap.
int T_DCC_Queue::Push(const uint8_t* Bytes, int Length)
{
    // An empty entry means "free", so an empty packet could never be taken out again.
    if (!Bytes || Length < 1 || Length > T_DCC_Packet::MaxBytes)
        return -1;
    for (int i = 0; i < Capacity; ++i) {
        T_DCC_Packet& e = Entries[i];
        if (e.Length != 0)
            continue;
        std::memcpy(e.Bytes, Bytes, size_t(Length));
        e.Length = uint8_t(Length);
        ++Count;
        return i;
    }
    return -1;
}

// Count only short-cuts the empty case; the scan over the entries decides which packet leaves.
int T_DCC_Queue::Pop(T_DCC_Buffer& Bytes)
{
    if (Count < 1)
        return -1;
    for (T_DCC_Packet& e : Entries) {
        if (e.Length == 0)
            continue;
        // Entries are public, so the copy is capped at MaxBytes whatever Length holds.
        const int n = e.Length > T_DCC_Packet::MaxBytes ? T_DCC_Packet::MaxBytes : e.Length;
        std::memcpy(Bytes, e.Bytes, size_t(n));
        e.Length = 0;
        --Count;
        return n;
    }
    // Count said something waits but no entry holds a packet: trust the entries.
    Count = 0;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Locomotive slot

void T_Loc::Clear()
{
    Free = 1;
    Kind = 255;
    Address = -1;
    Speed = -1;
    Direction = -1;
    Light = -1;
    Functions = 0;
    for (T_DCC_Packet& p : Packets)
        p.Length = 0;
    Active = 0;
    TimeAdded = 0;
    AddOrder = 0;
}

// ---------------------------------------------------------------------------------------------
// Locomotive table

namespace {

// The address bytes every locomotive packet starts with: one byte for 0..127 (0 being the
// broadcast address), two for the long addresses 128..9999. Their count, or -1.
int addressBytes(int address, uint8_t* out)
{
    if (address < 0 || address > T_Locs::MaxAddress)
        return -1;
    if (address <= 127) {
        out[0] = uint8_t(address);
        return 1;
    }
    // Long form is 0xC0 plus the high bits, then the low byte: 1000 (0x3E8) gives 0xC3 0xE8.
    out[0] = uint8_t(0xC0 + (address >> 8));
    out[1] = uint8_t(address & 0xFF);
    return 2;
}

} // namespace

T_Locs::T_Locs(T_DCC_Queue& queue) : queue_(queue) {}

int T_Locs::StepMode() const
{
    if (SpeedStep14)
        return 14;
    if (SpeedStep28)
        return 28;
    if (SpeedStep128)
        return 128;
    return 28;
}

int T_Locs::MaxSpeed() const
{
    const int mode = StepMode();
    // At 128 steps speed s is sent as s+1 after stop (0) and emergency stop (1), so 126 is the top
    // step, code 127.
    return mode == 128 ? 126 : mode;
}

int T_Locs::Find(int kind, int address) const
{
    for (int s = 0; s < Slots; ++s)
        if (!Loc[s].Free && Loc[s].Kind == kind && Loc[s].Address == address)
            return s;
    return -1;
}

int T_Locs::Add(int address)
{
    if (address < 0 || address > MaxAddress)
        return -1;

    int slot = -1;
    for (int s = 0; s < Slots && slot < 0; ++s)
        if (Loc[s].Free)
            slot = s;

    if (slot < 0) {
        // Both taken: the locomotive entered earliest makes room (lower slot on a full tie).
        int oldest = 0;
        for (int s = 1; s < Slots; ++s) {
            const T_Loc& a = Loc[s];
            const T_Loc& b = Loc[oldest];
            if (a.TimeAdded < b.TimeAdded || (a.TimeAdded == b.TimeAdded && a.AddOrder < b.AddOrder))
                oldest = s;
        }
        // Release frees every slot with that address and kind, so with the same address in both
        // slots both empty and the search takes slot 0.
        Release(Loc[oldest].Address, Loc[oldest].Kind);
        if (!Loc[oldest].Free)
            Loc[oldest].Clear();
        for (int s = 0; s < Slots && slot < 0; ++s)
            if (Loc[s].Free)
                slot = s;
    }

    T_Loc& l = Loc[slot];
    l.Clear();
    l.Kind = LocKind;
    l.Free = 0;
    l.Active = 0;
    l.Address = address;
    l.Speed = 0;
    l.Direction = 1;
    l.Light = 0;
    l.Functions = 0;
    // Only these two packets are built; the other three stay empty from Clear, so the refresh
    // skips them until SetFunction touches a function above F4.
    BuildSpeedPacket(slot);
    BuildFunctionGroup1(slot);
    l.Active = 1;
    // TimeAdded and AddOrder choose the slot Add evicts; AddOrder breaks clock ties.
    l.TimeAdded = platform::clock().nowMs();
    l.AddOrder = ++addCounter_;
    return slot;
}

void T_Locs::Release(int address, int kind)
{
    // The loop does not stop at the first match: every matching slot is stopped and cleared.
    for (int s = 0; s < Slots; ++s) {
        T_Loc& l = Loc[s];
        if (l.Free || l.Kind != kind || l.Address != address)
            continue;
        // Speed -1 encodes an emergency stop; it goes into the queue because the cleared slot
        // leaves the refresh.
        l.Speed = -1;
        if (BuildSpeedPacket(s) == 0) {
            // A full queue drops the stop: the locomotive leaves the table regardless.
            queue_.Push(l.Packets[LocPacket_Speed].Bytes, l.Packets[LocPacket_Speed].Length);
        }
        l.Clear();
    }
}

int T_Locs::SetSpeed(int address, int speed)
{
    const int s = Find(LocKind, address);
    // -1 is stored as an emergency stop; 27 fails at 14 steps.
    if (s < 0 || speed < -1 || speed > MaxSpeed())
        return -1;
    Loc[s].Speed = speed;
    BuildSpeedPacket(s);
    return 0;
}

int T_Locs::ToggleDirection(int address)
{
    const int s = Find(LocKind, address);
    if (s < 0)
        return -1;
    Loc[s].Direction = Loc[s].Direction ? 0 : 1;
    BuildSpeedPacket(s);
    return s;
}

int T_Locs::LightOn(int address)
{
    const int s = Find(LocKind, address);
    if (s < 0)
        return -1;
    Loc[s].Light = 1;
    // F0 sits in the speed byte at 14 steps and in group one otherwise; each builder puts it only
    // in its own place.
    BuildSpeedPacket(s);
    BuildFunctionGroup1(s);
    return 0;
}

int T_Locs::LightOff(int address)
{
    const int s = Find(LocKind, address);
    if (s < 0)
        return -1;
    Loc[s].Light = 0;
    BuildSpeedPacket(s);
    BuildFunctionGroup1(s);
    return 0;
}

int T_Locs::SetFunction(int address, int n, int on)
{
    const int s = Find(LocKind, address);
    if (s < 0 || n < 1 || n > 20)
        return -1;
    // Fn is bit n-1: F6 is bit 5 (0x20), which group two carries.
    const uint32_t bit = 1u << (n - 1);
    if (on == 1)
        Loc[s].Functions |= bit;
    else
        Loc[s].Functions &= ~bit;
    if (n <= 4)
        BuildFunctionGroup1(s);
    else if (n <= 8)
        BuildFunctionGroup2(s);
    else if (n <= 12)
        BuildFunctionGroup3(s);
    else
        BuildFunctionExpansion(s);
    return 0;
}

void T_Locs::StopAll()
{
    for (int s = 0; s < Slots; ++s) {
        if (Loc[s].Free || Loc[s].Kind != LocKind)
            continue;
        Loc[s].Speed = -1;
        BuildSpeedPacket(s);
    }
}

int T_Locs::SetSpeedStepMode(int steps)
{
    if (steps != 14 && steps != 28 && steps != 128)
        return -1;
    SpeedStep14 = steps == 14;
    SpeedStep28 = steps == 28;
    SpeedStep128 = steps == 128;
    // A step of the old mode may not exist in the new one (or mean another speed): stop every
    // locomotive. F0 moves between the speed byte (14 steps) and group one, so both are rebuilt.
    for (int s = 0; s < Slots; ++s) {
        if (Loc[s].Free)
            continue;
        Loc[s].Speed = 0;
        BuildSpeedPacket(s);
        BuildFunctionGroup1(s);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Packet builders

int T_Locs::BuildSpeedPacket(int slot)
{
    if (!SlotInRange(slot))
        return -1;
    T_Loc& l = Loc[slot];
    uint8_t b[T_DCC_Packet::MaxBytes] = {};
    int n = addressBytes(l.Address, b);
    if (n < 0)
        return -1;

    // Never encode a step the mode does not have; anything below stop is an emergency stop.
    int speed = l.Speed;
    if (speed > MaxSpeed())
        speed = MaxSpeed();
    if (speed < -1)
        speed = -1;

    switch (StepMode()) {
    case 14: {
        // Speed 14 forward with light on: code 15 gives 0x4F, forward adds 0x20 (0x6F), light 0x10
        // (0x7F).
        const int code = speed > 0 ? speed + 1 : (speed == 0 ? 0 : 1);
        uint8_t v = uint8_t(0x40 + code);
        if (l.Direction == 1)
            v |= 0x20;
        if (l.Light != 0)
            v |= 0x10;
        b[n++] = v;
        break;
    }
    case 28: {
        // The five-bit step value with its lowest bit moved up into bit 4.
        uint8_t v;
        // Speed 1 gives 0x42, speed 2 gives 0x52, speed 28 gives 0x5F; forward adds 0x20.
        if (speed > 0)
            v = uint8_t(0x40 | (((speed + 1) >> 1) + 1) | (((speed - 1) & 1) << 4));
        else
            v = speed == 0 ? 0x40 : 0x41;
        if (l.Direction == 1)
            v |= 0x20;
        b[n++] = v;
        break;
    }
    // 128 steps use the instruction byte 0x3F, then the s+1 code with direction in bit 7: speed
    // 126 forward is 0x3F 0xFF.
    default: {
        uint8_t v = uint8_t(speed > 0 ? speed + 1 : (speed == 0 ? 0 : 1));
        if (l.Direction != 0)
            v |= 0x80;
        b[n++] = 0x3F;
        b[n++] = v;
        break;
    }
    }

    T_DCC_Packet& p = l.Packets[LocPacket_Speed];
    std::memcpy(p.Bytes, b, sizeof b);
    p.Length = uint8_t(n);
    return 0;
}

namespace {

// Shared tail of the function builders: address bytes, then one or two instruction bytes, stored
// under the given packet kind.
int storeFunctionPacket(T_Loc& l, int kind, const uint8_t* instr, int instrLen)
{
    uint8_t b[T_DCC_Packet::MaxBytes] = {};
    int n = addressBytes(l.Address, b);
    if (n < 0)
        return -1;
    for (int i = 0; i < instrLen; ++i)
        b[n++] = instr[i];
    T_DCC_Packet& p = l.Packets[kind];
    std::memcpy(p.Bytes, b, sizeof b);
    p.Length = uint8_t(n);
    return 0;
}

} // namespace

int T_Locs::BuildFunctionGroup1(int slot)
{
    if (!SlotInRange(slot))
        return -1;
    T_Loc& l = Loc[slot];
    // Bits 0..3 are F1..F4: F1 and F3 with the light on at 28 steps give 0x85 | 0x10 = 0x95.
    uint8_t v = uint8_t(0x80 | (l.Functions & 0x0F));
    // At 14 steps F0 rides in the speed byte instead.
    if (StepMode() != 14)
        v |= uint8_t((l.Light & 1) << 4);
    return storeFunctionPacket(l, LocPacket_Group1, &v, 1);
}

int T_Locs::BuildFunctionGroup2(int slot)
{
    if (!SlotInRange(slot))
        return -1;
    T_Loc& l = Loc[slot];
    const uint8_t v = uint8_t(0xB0 | ((l.Functions & 0xF0) >> 4));
    return storeFunctionPacket(l, LocPacket_Group2, &v, 1);
}

int T_Locs::BuildFunctionGroup3(int slot)
{
    if (!SlotInRange(slot))
        return -1;
    T_Loc& l = Loc[slot];
    const uint8_t v = uint8_t(0xA0 | ((l.Functions & 0xF00) >> 8));
    return storeFunctionPacket(l, LocPacket_Group3, &v, 1);
}

int T_Locs::BuildFunctionExpansion(int slot)
{
    if (!SlotInRange(slot))
        return -1;
    T_Loc& l = Loc[slot];
    // F13..F20 are bits 12..19, F13 lowest: F13 alone gives 0xDE 0x01.
    const uint8_t v[2] = {0xDE, uint8_t((l.Functions & 0xFF000) >> 12)};
    return storeFunctionPacket(l, LocPacket_F13_F20, v, 2);
}

// ---------------------------------------------------------------------------------------------
// Refresh rotation

bool T_Locs::InRefresh(int slot) const
{
    return SlotInRange(slot) && !Loc[slot].Free && Loc[slot].Active;
}

void T_Locs::AdvanceFrom(int slot, int kind)
{
    if (slot < 0) {
        slot = 0;
        kind = -1;
    }
    // kind is reset after the first slot: from (0, 1) the search covers slot 0 kinds 2..4, then
    // slot 1 kinds 0..4.
    for (int s = slot; s < Slots; ++s, kind = -1) {
        if (!InRefresh(s))
            continue;
        const int first = kind < -1 ? 0 : kind + 1;
        for (int k = first; k < LocPacket_Kinds; ++k) {
            if (!Loc[s].Packets[k].Empty()) {
                CurSlot = s;
                CurPacket = k;
                return;
            }
        }
    }
    CurSlot = -1;
    CurPacket = -1;
}

int T_Locs::NextRefreshPacket(T_DCC_Buffer& Bytes)
{
    const bool current = InRefresh(CurSlot) && CurPacket >= 0 && CurPacket < LocPacket_Kinds
                         && !Loc[CurSlot].Packets[CurPacket].Empty();
    if (!current) {
        // The slot pointed at was released or refilled since the last call: go on from there
        // in the rotation, and start over when nothing follows.
        if (CurSlot >= 0)
            AdvanceFrom(CurSlot, CurPacket);
        if (CurSlot < 0)
            AdvanceFrom(-1, -1);
        if (CurSlot < 0)
            return -1;
    }
    const T_DCC_Packet& p = Loc[CurSlot].Packets[CurPacket];
    const int n = p.Length > T_DCC_Packet::MaxBytes ? T_DCC_Packet::MaxBytes : p.Length;
    std::memcpy(Bytes, p.Bytes, size_t(n));
    // With speed and group one in both slots the calls give (0,0), (0,1), (1,0), (1,1), then (0,0)
    // again.
    AdvanceFrom(CurSlot, CurPacket);
    return n;
}
