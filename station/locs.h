#pragma once
// The test command station's locomotive side: the DCC packets it sends, the two-slot
// locomotive table with each locomotive's packets kept ready-made, the refresh rotation over
// them, and the one-shot queue of packets that go out once ahead of everything else.
//
// Packets hold the address and instruction bytes only; the programmer appends the
// error-detection byte.
#include <cstdint>

// One DCC packet without its error-detection byte.
struct T_DCC_Packet {
    static constexpr int MaxBytes = 5;  // at most 4 are used: 2 address + 2 instruction bytes
    uint8_t Bytes[MaxBytes] = {};
    uint8_t Length = 0;  // bytes in use; 0 = empty

    bool Empty() const { return Length == 0; }
};

// Every "buffer for the bytes" of the packet sources is one of these.
using T_DCC_Buffer = uint8_t[T_DCC_Packet::MaxBytes];

// Packets that go out once, before the accessory ring and the locomotive refresh.
class T_DCC_Queue {
public:
    static constexpr int Capacity = 50;

    T_DCC_Queue();

    // Stores a copy in the lowest free entry. The entry index, or -1 when all entries are in
    // use or the packet is empty or longer than T_DCC_Packet::MaxBytes.
    int Push(const uint8_t* Bytes, int Length);
    // Takes the lowest-indexed waiting packet out: its length, or -1 when nothing waits.
    // A packet pushed after a pop may reuse a lower index and so leave before older ones.
    int Pop(T_DCC_Buffer& Bytes);

    T_DCC_Packet Entries[Capacity];
    int Count = 0;  // entries in use
};

// The packet kinds every locomotive keeps, in the order the refresh sends them.
enum T_LocPacketKind {
    LocPacket_Speed = 0,
    LocPacket_Group1 = 1,     // F0 (28/128 steps), F1..F4
    LocPacket_Group2 = 2,     // F5..F8
    LocPacket_Group3 = 3,     // F9..F12
    LocPacket_F13_F20 = 4,
    LocPacket_Kinds = 5
};

// One locomotive slot.
struct T_Loc {
    T_Loc() { Clear(); }
    void Clear();  // back to a free slot

    uint8_t Free;       // 1 while free
    uint8_t Kind;       // 1 locomotive, 255 none
    int Address;        // 0..9999, -1 when free
    int Speed;          // 0 stop, 1..14 / 1..28 / 1..126 by mode, -1 emergency stop; -1 when free
    int Direction;      // 1 forward, 0 reverse; -1 when free
    int Light;          // F0: 1 on, 0 off; -1 when free
    uint32_t Functions; // bit n-1 is Fn, n = 1..20
    T_DCC_Packet Packets[LocPacket_Kinds];
    uint8_t Active;     // 1 while the slot takes part in the refresh
    int64_t TimeAdded;  // platform clock, ms, when the locomotive was entered
    uint64_t AddOrder;  // entry order; tells apart locomotives entered at the same clock time
};

class T_Locs {
public:
    static constexpr int Slots = 2;
    static constexpr int MaxAddress = 9999;
    static constexpr uint8_t LocKind = 1;

    // queue: where a released locomotive's emergency stop goes.
    explicit T_Locs(T_DCC_Queue& queue);

    // The slot holding the locomotive, or -1.
    int Find(int kind, int address) const;
    // Enters a locomotive (callers Find it first). When both slots are taken the locomotive
    // entered earliest leaves (its emergency stop is queued). Slot index, or -1 for an address
    // outside 0..9999.
    int Add(int address);
    // Queues an emergency stop for the locomotive and frees its slot.
    void Release(int address, int kind);

    // State changes; each rebuilds the packets holding that state. 0 (ToggleDirection: the
    // slot index), or -1 when the address is not in the table.
    // SetSpeed also refuses (-1) a step outside -1..MaxSpeed() and then changes nothing.
    int SetSpeed(int address, int speed);
    int ToggleDirection(int address);
    int LightOn(int address);
    int LightOff(int address);
    // Fn for n = 1..20; on == 1 switches it on, any other value off. -1 also for n outside 1..20.
    int SetFunction(int address, int n, int on);
    // Emergency stop of every locomotive in the table; nothing is queued, the refresh carries it.
    void StopAll();

    // Switches all locomotives to 14, 28 or 128 speed steps. Every locomotive in the table is
    // set to speed 0 and its speed and group-one packets are rebuilt, so that no packet carries
    // a step of the old mode. 0, or -1 for any other step count (nothing changes).
    int SetSpeedStepMode(int steps);
    // The mode in force (14, 28 or 128) and its highest speed step (14, 28 or 126).
    int StepMode() const;
    int MaxSpeed() const;

    // The next packet of the refresh rotation (every non-empty packet of slot 0 in kind order,
    // then slot 1, then again): its length, or -1 when no locomotive has a packet. Never
    // hands out an empty packet.
    int NextRefreshPacket(T_DCC_Buffer& Bytes);

    // Packet builders for one slot: 0, or -1 for a slot index or address out of range (the
    // packet then stays as it was).
    int BuildSpeedPacket(int slot);
    int BuildFunctionGroup1(int slot);
    int BuildFunctionGroup2(int slot);
    int BuildFunctionGroup3(int slot);
    int BuildFunctionExpansion(int slot);

    T_Loc Loc[Slots];
    int CurSlot = -1;    // slot whose packet goes out next, -1 none
    int CurPacket = -1;  // packet kind that goes out next, -1 before the first

    // The speed-step mode; exactly one is 1. Change it through SetSpeedStepMode so that the
    // packets follow; the builders tolerate direct writes (first set flag of 14, 28, 128 wins,
    // none means 28).
    uint8_t SpeedStep14 = 0;
    uint8_t SpeedStep28 = 1;
    uint8_t SpeedStep128 = 0;

private:
    bool SlotInRange(int slot) const { return slot >= 0 && slot < Slots; }
    bool InRefresh(int slot) const;
    // Moves CurSlot/CurPacket to the first non-empty packet after (slot, kind); CurSlot -1
    // when there is none. Later slots start from their first kind.
    void AdvanceFrom(int slot, int kind);

    T_DCC_Queue& queue_;
    uint64_t addCounter_ = 0;
};
