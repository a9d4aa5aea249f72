#include "sound/second_project.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/cp1251.h"
#include "sound/project_file.h"

namespace pf = projectfile;

namespace {

// A project file opened for reading only; anything but a regular file is not opened.
class FileSource : public T_P2Source {
public:
    explicit FileSource(const QString& path) : fd_(OpenRegularFile(path, &size_)), error_(fd_ < 0 ? errno : 0) {}
    ~FileSource() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int error() const { return error_; }
    uint64_t Size() const override { return size_; }
    size_t ReadAt(uint64_t offset, uint8_t* out, size_t n) override { return ::ReadAt(fd_, offset, out, n); }

private:
    uint64_t size_ = 0;  // before fd_: the open fills it in
    int fd_ = -1;
    int error_ = 0;      // why it did not open
};

uint32_t getU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

size_t T_P2MemorySource::ReadAt(uint64_t offset, uint8_t* out, size_t n)
{
    if (offset >= size_)
        return 0;
    const size_t available = size_ - size_t(offset);
    const size_t count = n < available ? n : available;
    std::memcpy(out, data_ + offset, count);
    return count;
}

T_P2::T_P2()
{
    for (int i = 0; i < NumSlots; ++i)
        Files[i].Index = i;
}

int T_P2::Clear()
{
    for (int i = 0; i < NumSlots; ++i) {
        Files[i].Clear();
        emit entryChanged(i, QString(), 0);
    }
    NumFiles = 0;
    return 0;
}

uint32_t T_P2::Open(const QString& path, FileFailure* failure)
{
    FileFailure why;
    NumFiles = Load(path, &why);
    if (failure)
        *failure = why;
    // A file that did not open left the rows of the previous one: the name stays that file's.
    if (why.error == 0 && why.cap == 0)
        FileName = path;
    Loaded = NumFiles != 0 ? 1 : 0;
    return Loaded;
}

uint8_t T_P2::Load(const QString& path, FileFailure* failure)
{
    FileFailure why;
    FileSource file(path);
    if (!file.isOpen()) {
        why.error = file.error();
    } else if (file.Size() > pf::kMaxFileSize) {
        why.size = file.Size();
        why.cap = pf::kMaxFileSize;
    }
    if (failure)
        *failure = why;
    if (why.error != 0 || why.cap != 0)
        return 0;
    return Read(file);
}

uint8_t T_P2::Read(T_P2Source& source)
{
    Clear();
    emit numFilesChanged(NumFiles);
    // Whatever fails below leaves the rows read so far, and no sound counted.
    auto fail = [this] {
        NumFiles = 0;
        return uint8_t(0);
    };

    const uint64_t fileSize = source.Size();
    if (fileSize < uint64_t(pf::kFixedSize))
        return fail();

    // The directory. The size of an entry whose name is empty is never looked at.
    uint32_t sizes[NumSlots] = {};
    for (int i = 0; i < NumSlots; ++i) {
        uint8_t entry[pf::kSoundNameLength + 4];
        if (source.ReadAt(uint64_t(i) * pf::kEntrySize, entry, pf::kSoundNameLength) != size_t(pf::kSoundNameLength))
            return fail();
        // A name that fills its 40 bytes has no terminating zero: it ends with the field.
        Files[i].Name = platform::fromCp1251Field(entry, pf::kSoundNameLength);
        if (Files[i].Name.isEmpty())
            continue;
        if (source.ReadAt(uint64_t(i) * pf::kEntrySize + pf::kSoundNameLength, entry + pf::kSoundNameLength, 4) != 4)
            return fail();
        sizes[i] = getU32(entry + pf::kSoundNameLength);
        emit entryChanged(i, Files[i].Name, sizes[i]);
        ++NumFiles;
        emit numFilesChanged(NumFiles);
    }

    // The sound data, back to back in slot order. Each size is held to the bytes the file
    // still has before anything is allocated for it, and a slot gets its samples only when
    // every one of them arrived: a half-filled sound must never reach the project.
    uint64_t at = pf::kDataOffset;
    for (int i = 0; i < NumSlots; ++i) {
        PCMFILE& f = Files[i];
        if (f.Name.isEmpty())
            continue;
        const uint32_t size = sizes[i];
        if (size == 0 || size > fileSize - at || size > uint32_t(INT_MAX))
            return fail();
        auto* data = static_cast<uint8_t*>(std::malloc(size));
        if (!data)
            return fail();
        if (source.ReadAt(at, data, size) != size) {
            std::free(data);
            return fail();
        }
        f.Data = data;
        f.Size = int(size);
        at += size;
    }
    return NumFiles;
}
