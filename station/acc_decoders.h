#pragma once
// Accessory decoders of the test station: a table of decoders with the state of each output and
// the ready-made basic accessory packet that puts it there, and a ring of switching commands
// that the station timer sends one per tick, each once. The page follows the outputs through the
// table's signal.
#include "station/locs.h"

#include <QObject>

// One accessory decoder.
struct T_AccDecoder {
    static constexpr int MaxOutputs = 8;
    static constexpr int SwitchableOutputs = 4;  // the page has buttons for outputs 0..3

    T_AccDecoder();

    // Switches output k (0..3) to its other state and makes the packet that sets it. The new
    // state (0 or 1), or -1 for another output (nothing changes).
    int Toggle(int k);

    uint8_t Free = 1;
    uint8_t Kind = 2;
    int Address = -1;     // 0..511 without 64..127, -1 when free
    int NumOutputs = 0;
    uint8_t State[MaxOutputs] = {};
    T_DCC_Packet Packets[MaxOutputs];  // empty until the output is first switched
};

class T_AccDecoders : public QObject {
    Q_OBJECT
public:
    static constexpr int Capacity = 100;
    static constexpr int RingSize = 400;
    static constexpr uint8_t AccKind = 2;

    // First taken entry with this kind and address, or -1.
    int Find(int kind, int address) const;
    // Enters a decoder with n outputs (1..8), all shown off. The entry index, or -1 for an
    // address outside 0..511 or in 64..127, a bad output count, or a full table. Entries stay
    // for the whole run.
    int Add(int address, int n);

    // Appends a command for an output of a taken entry: the new write position, or -1 when the
    // ring is full or the entry / output does not exist.
    int PutCommand(int index, int output);
    // Takes the oldest command: 0, or -1 when the ring is empty.
    int GetCommand(int& index, int& output);
    // The packet of the oldest command's output as it is now: its length, or -1 when no
    // command waits.
    int GetNextPacket(T_DCC_Buffer& Bytes);

    // An output button press: toggles the output, shows it and queues its command as one step.
    // When the ring is full nothing changes (state, packet and glyph stay). The new state (0/1),
    // -1 for a bad entry or an output above 3, -2 for a full ring.
    int SwitchOutput(int index, int output);
    // Shows outputs 0..3 of the entry (the page's decoder changed to it).
    void ShowOutputs(int index);

    T_AccDecoder Decoder[Capacity];
    struct Command {
        int Index = 0;
        int Output = 0;
    };
    Command Ring[RingSize];
    int ReadIdx = 0;
    int WriteIdx = 0;
    int Count = 0;

signals:
    // Output 0..3 of the decoder just worked with is in state 0/1: the page shows it on the
    // output's button (green for 1, red for 0).
    void outputShown(int output, int state);

private:
    void showOutput(const T_AccDecoder& d, int k);
};
