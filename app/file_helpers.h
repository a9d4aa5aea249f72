#pragma once
// Small helpers that several subsystems share: whole-file reading, key/value lookup in a text
// block, a byte as binary digits, the sound-data scrambling and file padding.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// The one key with which sound sample data is kept scrambled in memory and in project files.
inline constexpr char SoundDataKey[] = "vum+640815";

// Reads the whole file at path into a new buffer (malloc; the caller frees it with free()).
// Returns the size in bytes; 0 on any failure (missing, unreadable, empty, short read, too
// large, no memory), and then *buffer is null and *size is 0. Opens the file read-only.
int ReadFileToBuff(const QString& path, uint8_t** buffer, int* size);
// The same as bytes: empty on any failure (and for an empty file).
std::vector<uint8_t> ReadFileToVector(const QString& path);

// Looks for the first occurrence of key in text[0..length) (no terminating zero needed) and
// stores the characters after it up to the next CR LF in *value (code page 1251).
// Returns the value's length in bytes, or -1 when the key or the CR LF after it is missing.
int GetKeyValue(const char* text, size_t length, const char* key, QString* value);
int GetKeyValue(const QByteArray& text, const char* key, QString* value);

// Eight characters '0'/'1', most significant bit first.
QString ByteToBinString(uint8_t value);

// XORs data[i] with key[i mod strlen(key)] in place; applying it twice restores the data.
// A length of 0 or less, a null buffer or an empty key change nothing. Returns 1.
int XorWithKey(uint8_t* data, int length, const char* key);

// Extends the open file to at least length bytes with the fill byte (appended at its end).
// Returns 1 when the file was already long enough or the fill was written, 0 when the file
// could not be measured or written.
int PadFile(FILE* file, long length, uint8_t fill);
