#pragma once
// What the maker's decoders say about themselves, as fields, and the bytes they keep it in:
// the 100-byte info block (the first bytes of the info page at 0xFE00 in controller memory)
// and the 64-byte header page of the firmware (at the application start the info block names).
// Multi-byte numbers are big-endian; names are NUL-padded and cut to 20 bytes (code page 1251
// bytes, as given).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace devsim {

// Where the resident code keeps the info block.
constexpr uint16_t kInfoPage = 0xFE00;
constexpr size_t kInfoBlockSize = 100;
constexpr size_t kHeaderPageSize = 64;
// The byte at the loader area's start that makes the decoder start in its loader.
constexpr uint8_t kLoaderMark = 0xFC;

struct InfoBlock {
    std::string name;                        // 0..19: type name ("Quorix 16Mb", "PTV2", ...)
    uint8_t kind = 2;                        // 20: 1 controller decoder, 2 sound decoder
    uint8_t hardwareId = 0;                  // 21
    std::array<uint8_t, 3> version{};        // 22..24: the resident code's version
    std::array<uint8_t, 3> date{};           // 25..27
    std::string name2;                       // 28..47
    uint16_t headerAddress = 0;              // 48: header page, the application's start
    uint16_t rangeLow = 0;                   // 50: bounds of a firmware's number range
    uint16_t rangeHigh = 0;                  // 52
    uint16_t loaderType = 0;                 // 54: high byte = loader type number
    uint16_t loaderFirst = 0;                // 56: loader area; its first byte holds the mark
    uint16_t loaderLast = 0;                 // 58
    uint16_t assembly = 0;                   // 60
    uint8_t layout = 0;                      // 62
    // 63..99 unused (0xFF, as erased)

    std::vector<uint8_t> bytes() const;      // the 100 bytes
};

struct HeaderPage {
    std::string name;                        // 0..19: firmware name
    uint8_t hardwareId = 0;                  // 21 (20 is unused)
    std::array<uint8_t, 3> version{};        // 22..24: 22 is the CV-set generation
    std::array<uint8_t, 3> date{};           // 25..27
    uint16_t rangeLow = 0;                   // 28: word 0, number range
    uint16_t rangeHigh = 0;                  // 30: word 1
    uint16_t loaderType = 0;                 // 32: word 2
    uint16_t loaderFirst = 0;                // 34: word 3, loader area
    uint16_t loaderLast = 0;                 // 36: word 4
    uint16_t cvAddress = 0;                  // 38: word 5, the CV image (CV1 first)
    uint16_t cvCount = 0xFFFF;               // 40: word 6, CVs in it; 0xFFFF = no CV image
    uint16_t assembly = 0;                   // 42: word 7
    uint8_t hardware = 0;                    // 44: layout number
    // 45..63 unused

    std::vector<uint8_t> bytes() const;      // the 64 bytes
};

} // namespace devsim
