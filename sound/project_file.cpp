/*
 * Turns a plain Project description into the fixed .kt2 byte layout and back. writeImage clears
 * the fixed part, fills the directory, tables, header, key block and CV block at their offsets,
 * then appends the stored sounds in slot order. readImage walks the same places and stops at the
 * first failed check with a LoadError. Each stored sound's data is pointed into the caller's
 * buffer, so that buffer must outlive the project. loaderMessage maps some of the errors to the
 * reader's own boxes.
 */
#include "sound/project_file.h"

#include <algorithm>
#include <cstring>

#include "platform/cp1251.h"

namespace projectfile {

namespace {

// Lowest byte first: 0x12345678 is stored as 78 56 34 12.
void putU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

uint32_t getU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A text field: encoded, cut to the field's length after encoding, zero-padded (a text that
// fills the field has no terminating zero).
void putText(uint8_t* field, int length, const QString& text)
{
    const QByteArray bytes = platform::toCp1251(text);
    const int n = int(std::min<qsizetype>(bytes.size(), length));
    // Only n bytes are copied. The rest of the field keeps the zeros writeImage put there when it
    // cleared the fixed part.
    std::memcpy(field, bytes.constData(), size_t(n));
}

QString getText(const uint8_t* field, int length)
{
    return platform::fromCp1251Field(field, length);
}

const char kMemory8Mb[] = "Quorix 8Mb";
const char kMemory16Mb[] = "Quorix 16Mb";

bool isStored(const Sound& s) { return s.stored; }

} // namespace

QByteArray storedSoundName(const QString& name)
{
    // Cut the same way putText cuts, so two names that differ only past byte 40 give equal results
    // here.
    return platform::toCp1251(name).left(kSoundNameLength);
}

uint64_t imageSize(const Project& p)
{
    // Only stored slots add their size: stored sounds of 1000 and 500 bytes give 278000 + 1500 =
    // 279500.
    uint64_t n = kFixedSize;
    for (const Sound& s : p.sounds)
        if (isStored(s))
            n += s.size;
    return n;
}

void writeImage(const Project& p, uint8_t* out)
{
    // Only the fixed part is cleared; the sound data after it is written in full below, from each
    // sound or as zeros.
    std::memset(out, 0, kFixedSize);

    for (int i = 0; i < kNumSlots; ++i) {
        const Sound& s = p.sounds[i];
        if (!isStored(s))
            continue;
        // Entry layout: name in bytes 0..39, size in 40..43, volume in 44. Bytes 45..49 stay zero.
        uint8_t* e = out + i * kEntrySize;
        putText(e, kSoundNameLength, s.name);
        putU32(e + 40, s.size);
        e[44] = s.volume;
    }

    // Table t goes to record t - 1, so tables[0] is never written.
    for (int t = 1; t <= kNumTables; ++t) {
        const Table& tb = p.tables[t];
        uint8_t* r = out + kTablesOffset + (t - 1) * kTableSize;
        // Twelve names of 40 bytes fill record bytes 0..479, up to the parameters at 480.
        for (int k = 0; k < 12; ++k)
            putText(r + k * kSoundNameLength, kSoundNameLength, tb.slotNames[k]);
        std::memcpy(r + kTableParamsOffset, tb.params, sizeof tb.params);
        putText(r + kTableNameOffset, kTableNameLength, tb.name);
    }

    const Header& h = p.header;
    uint8_t* hd = out + kHeaderOffset;
    hd[hVersion] = h.version;
    hd[hSetting] = h.setting;
    hd[hSchemeType] = uint8_t(h.schemeType);
    hd[hNumFiles] = h.numFiles;
    hd[hNumSoundTables] = h.numSoundTables;
    hd[hSpeedSteps] = uint8_t(h.speedSteps);
    for (int i = 0; i < 4; ++i)
        hd[hBrake + i] = h.brake[i];
    // The clamp keeps the copy inside the 17-byte list and writes a count the reader accepts: 20
    // becomes 17, and -3 becomes 0.
    const int n = std::clamp(h.randomCount, 0, kMaxRandomSounds);
    for (int j = 0; j < n; ++j)
        hd[hRandom + j] = h.random[j];
    hd[hRandomCount] = uint8_t(n);
    hd[hMark] = 0x55;
    // Without the steam shift, bytes 29..32 stay zero, so the reader finds steamShift false and
    // zero limits.
    if (h.steamShift) {
        hd[hSteamShift] = 128;
        hd[hSteamMin] = h.steamMin;
        hd[hSteamMax] = h.steamMax;
        hd[hSteamInc] = h.steamInc;
    }
    hd[hGearInterval] = h.gearInterval;
    // sizeof copies the terminating zero too. Keep writes no text, and the reader takes the zero
    // field as 8Mb.
    if (h.memory == MemoryVariant::Mb8)
        std::memcpy(hd + hMemoryText, kMemory8Mb, sizeof kMemory8Mb);
    else if (h.memory == MemoryVariant::Mb16)
        std::memcpy(hd + hMemoryText, kMemory16Mb, sizeof kMemory16Mb);
    hd[hThresholdD1ToStop] = h.thresholdD1ToStop;

    std::memcpy(out + kKeysOffset, p.keys, sizeof p.keys);

    uint8_t* cv = out + kCVOffset;
    cv[0] = uint8_t(p.cvCount);
    cv[1] = uint8_t(p.cvCount >> 8);
    std::memcpy(cv + 2, p.cvPairs, sizeof p.cvPairs);

    // Sound data start at kDataOffset in slot order, which is the sum imageSize gives.
    uint64_t at = kDataOffset;
    for (const Sound& s : p.sounds) {
        if (!isStored(s))
            continue;
        if (s.data)
            std::memcpy(out + at, s.data, s.size);
        else
            std::memset(out + at, 0, s.size);
        at += s.size;
    }
}

LoadResult readImage(const uint8_t* data, size_t size, Project& p)
{
    LoadResult r;
    if (!data || size < size_t(kFixedSize)) {
        r.error = LoadError::TooShort;
        return r;
    }

    for (int i = 0; i < kNumSlots; ++i) {
        const uint8_t* e = data + i * kEntrySize;
        Sound& s = p.sounds[i];
        // Each slot is reset first, so a nameless entry is left unstored with the default volume,
        // whatever p held before.
        s = Sound{};
        s.name = getText(e, kSoundNameLength);
        if (s.name.isEmpty())
            continue;   // an entry without a name is no sound, whatever its other bytes say
        s.stored = true;
        s.size = getU32(e + 40);
        s.volume = e[44] ? e[44] : 100;
    }

    for (int t = 1; t <= kNumTables; ++t) {
        const uint8_t* rec = data + kTablesOffset + (t - 1) * kTableSize;
        Table& tb = p.tables[t];
        for (int k = 0; k < 12; ++k)
            tb.slotNames[k] = getText(rec + k * kSoundNameLength, kSoundNameLength);
        std::memcpy(tb.params, rec + kTableParamsOffset, sizeof tb.params);
        tb.name = getText(rec + kTableNameOffset, kTableNameLength);
    }

    const uint8_t* hd = data + kHeaderOffset;
    Header& h = p.header;
    // Taken as signed, so a byte of 0xFF shows as version -1 in the message. The tables have
    // already been read into p when this check fails.
    r.version = int8_t(hd[hVersion]);
    h.version = hd[hVersion];
    if (r.version != kFormatVersion) {
        r.error = LoadError::Version;
        return r;
    }
    h.setting = hd[hSetting];
    h.schemeType = int8_t(hd[hSchemeType]);
    h.numFiles = hd[hNumFiles];
    h.numSoundTables = hd[hNumSoundTables];
    h.speedSteps = int8_t(hd[hSpeedSteps]);
    for (int i = 0; i < 4; ++i)
        h.brake[i] = hd[hBrake + i];
    h.randomCount = int8_t(hd[hRandomCount]);
    // Read as signed, so a byte above 127 is negative and is refused as well.
    if (h.randomCount < 0 || h.randomCount > kMaxRandomSounds) {
        r.error = LoadError::RandomCount;
        return r;
    }
    // All 17 bytes are taken, whatever the count says.
    for (int j = 0; j < kMaxRandomSounds; ++j)
        h.random[j] = hd[hRandom + j];
    h.steamShift = hd[hSteamShift] != 0;
    h.steamMin = hd[hSteamMin];
    h.steamMax = hd[hSteamMax];
    h.steamInc = hd[hSteamInc];
    h.gearInterval = hd[hGearInterval];

    // The memory text must end within its 20 bytes (a zero at byte 54 at the latest).
    const uint8_t* text = hd + hMemoryText;
    // The search covers bytes 34..54, which is 21 bytes. A 20-character text therefore needs its
    // zero in byte 54, the threshold byte, and the threshold must then be 0.
    const auto* end = static_cast<const uint8_t*>(std::memchr(text, 0, hThresholdD1ToStop - hMemoryText + 1));
    if (!end) {
        r.error = LoadError::MemoryText;
        return r;
    }
    const QByteArray memory(reinterpret_cast<const char*>(text), end - text);
    // The match is by containment, not equality. Text holding kMemory8Mb, or no text at all, is
    // 8Mb. Any other text is Keep.
    if (memory.isEmpty() || memory.contains(kMemory8Mb))
        h.memory = MemoryVariant::Mb8;
    else if (memory.contains(kMemory16Mb))
        h.memory = MemoryVariant::Mb16;
    else
        h.memory = MemoryVariant::Keep;
    h.thresholdD1ToStop = hd[hThresholdD1ToStop];

    // Checked after the memory text, so a file with both faults reports MemoryText.
    if (h.speedSteps < 1 || h.speedSteps > 7) {
        r.error = LoadError::SpeedSteps;
        return r;
    }

    std::memcpy(p.keys, data + kKeysOffset, sizeof p.keys);

    const uint8_t* cv = data + kCVOffset;
    p.cvCount = uint16_t(cv[0] | cv[1] << 8);
    // The count is little-endian like the writer's. Values outside 200..1024 are refused.
    if (p.cvCount < 200 || p.cvCount > kNumCVs) {
        r.error = LoadError::CVCount;
        return r;
    }
    std::memcpy(p.cvPairs, cv + 2, sizeof p.cvPairs);

    // The sounds follow one another from the end of the fixed part; each must lie wholly in
    // the file. The sums run in 64 bits so no size can wrap them.
    uint64_t at = kDataOffset;
    for (Sound& s : p.sounds) {
        if (!s.stored)
            continue;
        // The list marks an empty slot with "..."; a sound of that name could never be shown.
        if (s.name == QStringLiteral("...") || uint64_t(s.size) > uint64_t(size) - at) {
            r.error = LoadError::SoundData;
            return r;
        }
        s.data = data + at;
        at += s.size;
    }
    return r;
}

std::optional<Message> loaderMessage(const LoadResult& r)
{
    // TooShort, CVCount, SoundData and None get no box of the reader's.
    switch (r.error) {
    case LoadError::Version:
        return Message{QStringLiteral("Эта программа не может редактировать проекты для декодеров\nверсии \"") +
                           QString::number(r.version) + QStringLiteral(".xx.xx\""),
                       QStringLiteral("Ошибка")};
    case LoadError::RandomCount:
        return Message{QStringLiteral("Файл проекта поврежден."), QStringLiteral("Error")};
    case LoadError::MemoryText: {
        // The same text serves as both message and caption.
        const QString t = QStringLiteral("Ошибка в поле 'размер SPI флэша (поле 20 байт)'");
        return Message{t, t};
    }
    case LoadError::SpeedSteps:
        return Message{QStringLiteral("ошибка - не может быть SpeedStep >7 или <1."), QStringLiteral("Error")};
    default:
        return std::nullopt;
    }
}

} // namespace projectfile
