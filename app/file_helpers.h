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

// Opens path read-only when it names a regular file, and gives its size. Anything else under
// a file's name -- a FIFO, whose open would wait for a writer for good, a device, a folder --
// is refused: -1 with errno set (EISDIR for a folder, ENOTSUP for the others). Otherwise the
// open descriptor, which the caller closes.
int OpenRegularFile(const QString& path, uint64_t* size);

// Reads up to n bytes at offset from an open descriptor; returns how many were read (fewer
// only at the end of the file or on a read error).
size_t ReadAt(int fd, uint64_t offset, uint8_t* out, size_t n);

// Reads the whole regular file at path into a new buffer (malloc, at least one byte, so an
// empty file gives one too; the caller frees it). 0 on success; -1 when it does not open as
// a regular file (errno set, see OpenRegularFile); -2 when it cannot be read whole (a read
// error, a file that shrank, no memory) or is larger than maxSize.
int ReadRegularFile(const QString& path, uint8_t** buffer, size_t* size, uint64_t maxSize);

// Reads the whole file at path into a new buffer (malloc; the caller frees it with free()).
// Returns the size in bytes; 0 on any failure (missing, not a regular file, unreadable, empty,
// short read, too large, no memory), and then *buffer is null and *size is 0. Opens the file
// read-only.
int ReadFileToBuff(const QString& path, uint8_t** buffer, int* size);
// The same as bytes: empty on any failure (and for an empty file).
std::vector<uint8_t> ReadFileToVector(const QString& path);

// Writes bytes as the whole file at path, through a temporary file beside it that replaces the
// file only once it is complete: on any failure the file at path is as it was. True when done.
bool WriteWholeFile(const QString& path, const QByteArray& bytes);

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
