#pragma once
// Small helpers that several subsystems share: whole-file reading and replacing with the reasons
// of their failures, key/value lookup in a text block, a byte as binary digits and the
// sound-data scrambling.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

// The one key with which sound sample data is kept scrambled in memory and in project files.
inline constexpr char SoundDataKey[] = "vum+640815";

// Why a file was not read or written, for the message that says so.
struct FileFailure {
    int error = 0;       // errno of the call that failed, kNotRegularFile, or 0 when none is known
    uint64_t size = 0;   // a file above its kind's cap: its size in bytes ...
    uint64_t cap = 0;    // ... and the cap (0: not refused for its size)
    QString kept = {};   // a write that may have left the file damaged: where its new contents are
    QString folder = {}; // a file its folder would not take in: that folder, which is then the reason
};
// The error of a name that is there but is no regular file (a FIFO, a device, a socket).
inline constexpr int kNotRegularFile = -1;

// The reason for an error in the program's words, from the one table every file message uses.
QString FileReason(int error);
// The message for a file that was refused: a file above its cap gets the size message
// ("Файл '<path>' слишком большой: <n> байт (не более <cap>)"); otherwise text, followed on a
// line of its own by the reason when there is one (an empty text: the reason alone; a folder
// that would not take the file: "нет права записи в папку '<folder>'"), and by the place the
// new contents are kept when the failure left them elsewhere.
QString FileRefusal(const QString& text, const QString& path, const FileFailure& failure);

// Opens path read-only when it names a regular file, and gives its size. Anything else under
// a file's name -- a FIFO, whose open would wait for a writer for good, a device, a folder --
// is refused: -1 with errno set (EISDIR for a folder, kNotRegularFile for the others). Otherwise
// the open descriptor, which the caller closes.
int OpenRegularFile(const QString& path, uint64_t* size);

// Reads up to n bytes at offset from an open descriptor; returns how many were read (fewer
// only at the end of the file or on a read error).
size_t ReadAt(int fd, uint64_t offset, uint8_t* out, size_t n);

// Reads the whole regular file at path into a new buffer (malloc, at least one byte, so an
// empty file gives one too; the caller frees it). 0 on success; -1 when it does not open as
// a regular file; -2 when it is larger than maxSize (refused before anything is read) or
// cannot be read whole (a read error, a file that shrank, no memory). *failure says why.
int ReadRegularFile(const QString& path, uint8_t** buffer, size_t* size, uint64_t maxSize,
                    FileFailure* failure = nullptr);

// Reads the whole file at path, of at most maxSize bytes, into a new buffer (malloc; the
// caller frees it with free()). Returns the size in bytes; 0 on any failure (an empty file
// too, which has no reason in *failure), and then *buffer is null and *size is 0.
int ReadFileToBuff(const QString& path, uint8_t** buffer, int* size, uint64_t maxSize,
                   FileFailure* failure = nullptr);
// The same as bytes: empty on any failure (and for an empty file).
std::vector<uint8_t> ReadFileToVector(const QString& path, uint64_t maxSize, FileFailure* failure = nullptr);

// Writes data in place of the file at path so that the old file survives any failure: a link
// is followed to the file it names at the end of its chain (a link to nothing creates that
// file), and the data goes whole to a temporary file beside it, which is synced first. The
// temporary file gets the old one's owner and group where the system allows it, its extended
// attributes (the POSIX ACL among them; those the folder gave it and the old file has not are
// taken away), then its permissions, and is renamed over it (the folder is synced too). A new
// file is made as the folder makes any: 0666 less the umask, or as its default ACL says.
// A file that has other names (hard links), or whose owner, group or an attribute the
// temporary file could not be given, is instead rewritten in place from the complete temporary
// file, which is then removed; so is a file the user may write in a folder that takes no new
// file, without a temporary file. The in-place rewrite first makes room for the new contents
// beyond the old end: a disk that cannot give it leaves the file at its old size with its old
// bytes. Should the rewrite fail once an old byte may have been overwritten, the temporary file
// stays and *failure names it (kept). An existing target that is not a regular file, or that
// the user may not write, is refused with nothing changed; a new file, or one the user may not
// write, in a folder the user may not write is refused naming the folder (*failure's folder).
// 0 on success; -1 when the target is refused or the temporary file cannot be made (nothing
// written); -2 when the data could not be written whole or put in place. *failure says why.
int WriteFileReplacing(const QString& path, const uint8_t* data, size_t size, FileFailure* failure = nullptr);

// The system calls of WriteFileReplacing that a test can make fail, as a full or failing disk
// or a file system that refuses an attribute would: the sync of the temporary file, the giving
// of an extended attribute to it, and the in-place rewrite's growth, writes and sync.
enum class ReplacingStep { SyncTemporary, SetAttribute, GrowInPlace, WriteInPlace, SyncInPlace, Count };
// From now on step's call fails with error, whatever it did (0: its own result counts again).
// For tests only.
void FailReplacingStep(ReplacingStep step, int error);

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
