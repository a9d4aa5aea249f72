#pragma once
// Offsets and sizes of the decoder's sound image, shared by the compiler, the upload and tests.
#include <cstdint>

// Writes address bits 23..16, 15..8 and 7..0 into out[0..2].
void PutAddr24(uint32_t address, uint8_t* out);

namespace compiler_layout {

constexpr int kAddressTable = 0x0000;
constexpr int kAddressEntrySize = 16;
constexpr int kTables = 0x0800;          // table t at kTables + t * kTableSize, t = 1..126
constexpr int kTableSize = 0x20;
constexpr int kHeader = 0x1800;
constexpr int kHeaderSize = 0x24;
constexpr int kProjectName = 0x1840;
constexpr int kProjectNameSize = 41;
constexpr int kDataStartLow = 0x1C00;
constexpr int kSecondSector = 0x10000;
constexpr int kMaxRandomSounds = 17;     // 0x180A..0x181A

} // namespace compiler_layout
