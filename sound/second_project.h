#pragma once
// T_P2: a second sound project, opened read-only beside the one being edited as a source of
// sounds (Session::P2()). Only its sound directory and sound data are read, from a project file
// of the usual layout (sound/project_file.h); the samples stay exactly as the file holds them,
// still scrambled, so a sound dragged into the project keeps its bytes.
//
// The reading needs no window: the main window's second sound list follows it through the
// signals below; the file dialog and what the user is told live with the window
// (sound/ui/main_form_p2.cpp).
#include <QObject>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "app/file_helpers.h"
#include "sound/pcm_file.h"

// Where a second project's bytes come from: a file opened for reading only, or memory.
class T_P2Source {
public:
    virtual ~T_P2Source() = default;
    virtual uint64_t Size() const = 0;
    // Reads up to n bytes at offset into out; returns how many arrived (fewer on an error or
    // at the end).
    virtual size_t ReadAt(uint64_t offset, uint8_t* out, size_t n) = 0;
};

// The bytes of a buffer the caller keeps.
class T_P2MemorySource : public T_P2Source {
public:
    T_P2MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint64_t Size() const override { return size_; }
    size_t ReadAt(uint64_t offset, uint8_t* out, size_t n) override;

private:
    const uint8_t* data_;
    size_t size_;
};

class T_P2 : public QObject {
    Q_OBJECT
public:
    static constexpr int NumSlots = 100;

    T_P2();
    T_P2(const T_P2&) = delete;
    T_P2& operator=(const T_P2&) = delete;

    PCMFILE Files[NumSlots];   // slot i = directory entry i; Data null: no samples
    uint8_t NumFiles = 0;      // sounds read by the last load, 0 after a failed one
    QString FileName;          // the file opened last
    uint32_t Loaded = 0;       // 1 after a successful open

    // Loads the file the user chose: 1 when it holds sounds, 0 otherwise (*failure says why a
    // file did not open). A file that opened becomes FileName, even when it held nothing usable.
    uint32_t Open(const QString& path, FileFailure* failure);
    // Reads the file at path (opened read-only; anything but a regular file does not open).
    // Returns the number of sounds read, 0 on any failure. A file that does not open, or is
    // larger than any project file, changes nothing and *failure says why; otherwise the slots
    // are emptied first and keep what was read before a failure.
    uint8_t Load(const QString& path, FileFailure* failure = nullptr);
    // The reading itself, from any source.
    uint8_t Read(T_P2Source& source);
    // Empties the slots and the list rows; the count label and the file name stay.
    int Clear();

signals:
    // A directory entry as the list shows it in row slot + 1 (an empty name: an empty slot).
    void entryChanged(int slot, const QString& name, uint32_t size);
    // The sounds found so far.
    void numFilesChanged(int numFiles);
};
