#pragma once
// The sound project file (.kt2): its fixed layout, written from and read into a plain
// description of the project, over byte buffers. The project fills the description from itself
// and applies a read one back (sound/sound_project.cpp); keeping the bytes here makes every
// check of the reader testable and fuzzable on its own.
//
// Layout (little-endian, absolute offsets; every byte no field covers is 0):
//        0  100 x 50     sound directory, slot i at i x 50
//    13000  127 x 1000   sound tables, table t (1..127) at 13000 + (t - 1) x 1000
//   268000  2000         project header (bytes 0..54 used)
//   270000  3000         function-key block (bytes 0..59 used)
//   273000  5000         CV block: u16 count, then 1024 (in use, value) pairs
//   278000  ...          the sound data of the stored slots in slot order, back to back
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "sound/wav_file.h"

namespace projectfile {

inline constexpr int kNumSlots = 100;
inline constexpr int kEntrySize = 50;
inline constexpr int kSoundNameLength = 40;
inline constexpr int kTablesOffset = 13000;
inline constexpr int kNumTables = 127;
inline constexpr int kTableSize = 1000;
inline constexpr int kTableParamsOffset = 480;   // 13 parameter bytes
inline constexpr int kTableNameOffset = 520;
inline constexpr int kTableNameLength = 20;
inline constexpr int kHeaderOffset = 268000;
inline constexpr int kKeysOffset = 270000;
inline constexpr int kNumKeyBytes = 60;
inline constexpr int kCVOffset = 273000;
inline constexpr int kNumCVs = 1024;
inline constexpr int kDataOffset = 278000;
inline constexpr int kFixedSize = kDataOffset;   // a project without sounds
// The largest project file read: the fixed part and 100 sounds each as large as a sound file
// may be, so that every project the program can save opens again.
inline constexpr uint64_t kMaxFileSize = uint64_t(kFixedSize) + uint64_t(kNumSlots) * kMaxSoundFileSize;

inline constexpr uint8_t kFormatVersion = 2;
inline constexpr int kMaxRandomSounds = 17;
inline constexpr int kMemoryTextOffset = 34;     // header bytes 34..53, zero-terminated

// Header byte positions.
enum HeaderByte {
    hVersion = 0, hSetting = 1, hSchemeType = 2, hNumFiles = 3, hNumSoundTables = 4,
    hSpeedSteps = 5, hBrake = 6, hRandom = 10, hRandomCount = 27, hMark = 28, hSteamShift = 29,
    hSteamMin = 30, hSteamMax = 31, hSteamInc = 32, hGearInterval = 33, hMemoryText = 34,
    hThresholdD1ToStop = 54,
};

// Function-key block positions: the running states, then key Fk forward / reverse.
inline constexpr int kStateKeys = 0;   // STOP_F, STOP_R, DRIVE_F, DRIVE_R, HL_F, HL_R
inline constexpr int forwardKeyByte(int k) { return 20 + 2 * (k - 1); }
inline constexpr int reverseKeyByte(int k) { return 21 + 2 * (k - 1); }

struct Sound {
    bool stored = false;
    QString name;                  // written in cp1251, cut to 40 bytes
    uint32_t size = 0;
    uint8_t volume = 100;          // the reader turns 0 into 100
    const uint8_t* data = nullptr; // writer: size bytes (null: zeros); reader: into the buffer
};

struct Table {
    QString slotNames[12];
    // SMax, SMaxOver, SMin, SMinOver, AccTreshold, AccTresholdOver, DecTreshold,
    // DecTresholdOver, NextSound, ASpeed, MinPlay, MaxPlay, Flags
    uint8_t params[13] = {};
    QString name;                  // cut to 20 bytes
};

enum class MemoryVariant { Keep, Mb8, Mb16 };

struct Header {
    uint8_t version = kFormatVersion;
    uint8_t setting = 0;
    int8_t schemeType = -1;
    uint8_t numFiles = 0;
    uint8_t numSoundTables = 0;
    int8_t speedSteps = 1;
    uint8_t brake[4] = {};
    uint8_t random[kMaxRandomSounds] = {};
    int randomCount = 0;
    bool steamShift = false;
    uint8_t steamMin = 0, steamMax = 0, steamInc = 0;   // written only with the steam shift
    uint8_t gearInterval = 0;
    MemoryVariant memory = MemoryVariant::Mb8;          // writer: 8Mb or 16Mb; reader: found
    uint8_t thresholdD1ToStop = 0;
};

struct Project {
    Sound sounds[kNumSlots];
    Table tables[kNumTables + 1];   // index = table number; 0 is never stored
    Header header;
    uint8_t keys[kNumKeyBytes] = {};
    uint16_t cvCount = 200;
    uint8_t cvPairs[2 * kNumCVs] = {};   // (in use, value) for CV1..CV1024
};

// A sound name as the directory stores it: cp1251, cut to its 40 bytes. Names whose stored
// forms are equal are one name once the project has been saved and read back.
QByteArray storedSoundName(const QString& name);

// Length of the image of p: the fixed part plus the sizes of the stored sounds.
uint64_t imageSize(const Project& p);
// Writes the image of p into out (imageSize(p) bytes; the whole buffer is written).
void writeImage(const Project& p, uint8_t* out);

enum class LoadError {
    None,
    TooShort,      // shorter than the fixed part
    Version,       // header byte 0 is not 2
    RandomCount,   // more random sounds than the list holds
    MemoryText,    // no terminating zero within the memory-text field
    SpeedSteps,    // speed steps outside 1..7
    CVCount,       // CV count outside 200..1024
    SoundData,     // a sound reaches past the end of the file, or a stored name is unusable
};

struct LoadResult {
    LoadError error = LoadError::None;
    int version = 0;   // header byte 0 as a signed number
};

// Reads an image into p, checking every field it uses against the buffer. On an error p is
// left partly filled and must not be applied.
LoadResult readImage(const uint8_t* data, size_t size, Project& p);

// The reader's own box for an error (before the callers' "damaged file" message), if any.
struct Message {
    QString text;
    QString caption;
};
std::optional<Message> loaderMessage(const LoadResult& r);

} // namespace projectfile
