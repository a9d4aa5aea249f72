#pragma once
// Offsets and sizes of the decoder's sound image, shared by the compiler, the upload and tests.
// Layout, all multi-byte addresses big-endian:
//   0x0000  address table, 16 bytes per sound slot 0..99 (start, end behind last byte, 0xFF..)
//   0x0800  compiled sound tables, 32 bytes each at 0x800 + t * 32 for t = 1..126
//   0x1800  header (scheme settings, brake and random sounds, steam shift, thresholds)
//   0x1840  project name, 41 bytes
//   0x1C00 or 0x10000  the samples, unscrambled and volume-scaled, in slot order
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
