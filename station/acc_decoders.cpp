#include "station/acc_decoders.h"

#include <cstring>

// ---------------------------------------------------------------------------------------------
// One decoder

T_AccDecoder::T_AccDecoder() = default;

int T_AccDecoder::Toggle(int k)
{
    if (k < 0 || k >= SwitchableOutputs || Address < 0)
        return -1;
    const uint8_t s = State[k] ? 0 : 1;
    // Basic accessory packet: the low six address bits in the first byte; the upper three,
    // inverted, in bits 6..4 of the second; bit 3 (activate) always set; the output pair in
    // bits 2..1 and the output of the pair in bit 0.
    T_DCC_Packet& p = Packets[k];
    p.Bytes[0] = uint8_t(0x80 | (Address & 0x3F));
    p.Bytes[1] = uint8_t(0x80 + 16 * (((~Address) >> 6) & 7) + 0x08 + 2 * k + s);
    p.Length = 2;
    State[k] = s;
    return s;
}

// ---------------------------------------------------------------------------------------------
// The table and the command ring

int T_AccDecoders::Find(int kind, int address) const
{
    for (int i = 0; i < Capacity; ++i) {
        const T_AccDecoder& d = Decoder[i];
        if (!d.Free && d.Kind == kind && d.Address == address)
            return i;
    }
    return -1;
}

int T_AccDecoders::Add(int address, int n)
{
    if (address < 0 || address > 511 || (address >= 64 && address <= 127))
        return -1;
    if (n < 1 || n > T_AccDecoder::MaxOutputs)
        return -1;
    for (int i = 0; i < Capacity; ++i) {
        T_AccDecoder& d = Decoder[i];
        if (!d.Free)
            continue;
        d.Address = address;
        d.Kind = AccKind;
        d.NumOutputs = n;
        for (int k = 0; k < n; ++k) {
            d.State[k] = 0;
            showOutput(d, k);
        }
        d.Free = 0;
        return i;
    }
    return -1;
}

int T_AccDecoders::PutCommand(int index, int output)
{
    if (index < 0 || index >= Capacity || Decoder[index].Free)
        return -1;
    if (output < 0 || output >= T_AccDecoder::MaxOutputs)
        return -1;
    if (Count >= RingSize)
        return -1;
    Ring[WriteIdx] = Command{index, output};
    WriteIdx = (WriteIdx + 1) % RingSize;
    ++Count;
    return WriteIdx;
}

int T_AccDecoders::GetCommand(int& index, int& output)
{
    if (Count < 1)
        return -1;
    index = Ring[ReadIdx].Index;
    output = Ring[ReadIdx].Output;
    ReadIdx = (ReadIdx + 1) % RingSize;
    --Count;
    return 0;
}

int T_AccDecoders::GetNextPacket(T_DCC_Buffer& Bytes)
{
    int index = 0, output = 0;
    // A command whose output has no packet (never switched) has nothing to send: skip it
    // rather than hand out an empty packet.
    while (GetCommand(index, output) == 0) {
        if (index < 0 || index >= Capacity || output < 0 || output >= T_AccDecoder::MaxOutputs)
            continue;
        const T_DCC_Packet& p = Decoder[index].Packets[output];
        if (p.Length == 0)
            continue;
        const int n = p.Length > T_DCC_Packet::MaxBytes ? T_DCC_Packet::MaxBytes : p.Length;
        std::memcpy(Bytes, p.Bytes, size_t(n));
        return n;
    }
    return -1;
}

int T_AccDecoders::SwitchOutput(int index, int output)
{
    if (index < 0 || index >= Capacity || Decoder[index].Free)
        return -1;
    if (output < 0 || output >= T_AccDecoder::SwitchableOutputs)
        return -1;
    // Checked before the toggle: a command that cannot be queued must not change what the
    // page shows, or the track and the page would disagree.
    if (Count >= RingSize)
        return -2;
    const int s = Decoder[index].Toggle(output);
    if (s < 0)
        return -1;
    showOutput(Decoder[index], output);
    PutCommand(index, output);
    return s;
}

void T_AccDecoders::ShowOutputs(int index)
{
    if (index < 0 || index >= Capacity)
        return;
    for (int k = 0; k < T_AccDecoder::SwitchableOutputs; ++k)
        showOutput(Decoder[index], k);
}

// The page has buttons for outputs 0..3 only.
void T_AccDecoders::showOutput(const T_AccDecoder& d, int k)
{
    if (k >= 0 && k < T_AccDecoder::SwitchableOutputs)
        emit outputShown(k, d.State[k]);
}
