#include "app/file_helpers.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp1251.h"

int OpenRegularFile(const QString& path, uint64_t* size)
{
    // Without O_NONBLOCK the open of a FIFO would wait for a writer before the check below.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : ENOTSUP;
        ::close(fd);
        errno = err;
        return -1;
    }
    // A regular file never blocks; the flag goes so that nothing reading it is surprised.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (size)
        *size = uint64_t(st.st_size);
    return fd;
}

size_t ReadAt(int fd, uint64_t offset, uint8_t* out, size_t n)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, out + done, n - done, off_t(offset + done));
        if (got > 0)
            done += size_t(got);
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    return done;
}

int ReadRegularFile(const QString& path, uint8_t** buffer, size_t* size, uint64_t maxSize)
{
    *buffer = nullptr;
    *size = 0;
    uint64_t length = 0;
    const int fd = OpenRegularFile(path, &length);
    if (fd < 0)
        return -1;
    uint8_t* data = nullptr;
    if (length <= maxSize && length <= uint64_t(SIZE_MAX))
        data = static_cast<uint8_t*>(std::malloc(length > 0 ? size_t(length) : 1));
    const bool whole = data && ReadAt(fd, 0, data, size_t(length)) == length;
    ::close(fd);
    if (!whole) {  // too large, no memory, or the file shrank or failed while read
        std::free(data);
        return -2;
    }
    *buffer = data;
    *size = size_t(length);
    return 0;
}

int ReadFileToBuff(const QString& path, uint8_t** buffer, int* size)
{
    if (buffer) *buffer = nullptr;
    if (size) *size = 0;
    if (!buffer || !size) return 0;

    uint8_t* data = nullptr;
    size_t length = 0;
    if (ReadRegularFile(path, &data, &length, INT_MAX) != 0)
        return 0;
    if (length == 0) {  // nothing to read is a failure too
        std::free(data);
        return 0;
    }
    *buffer = data;
    *size = static_cast<int>(length);
    return *size;
}

std::vector<uint8_t> ReadFileToVector(const QString& path)
{
    uint8_t* data = nullptr;
    int size = 0;
    if (ReadFileToBuff(path, &data, &size) <= 0)
        return {};
    std::vector<uint8_t> bytes(data, data + size);
    std::free(data);
    return bytes;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

int GetKeyValue(const char* text, size_t length, const char* key, QString* value)
{
    if (!text || !key) return -1;
    const QByteArrayView hay(text, static_cast<qsizetype>(length));
    const QByteArrayView needle(key, static_cast<qsizetype>(std::strlen(key)));
    const qsizetype at = hay.indexOf(needle);
    if (at < 0) return -1;
    const QByteArrayView rest = hay.sliced(at + needle.size());
    const qsizetype end = rest.indexOf(QByteArrayView("\r\n"));
    if (end < 0) return -1;
    if (value) *value = platform::fromCp1251(rest.data(), end);
    return static_cast<int>(end);
}

int GetKeyValue(const QByteArray& text, const char* key, QString* value)
{
    return GetKeyValue(text.constData(), static_cast<size_t>(text.size()), key, value);
}

QString ByteToBinString(uint8_t value)
{
    QString s(8, QLatin1Char('0'));
    for (int bit = 0; bit < 8; ++bit)
        if (value & (0x80 >> bit)) s[bit] = QLatin1Char('1');
    return s;
}

int XorWithKey(uint8_t* data, int length, const char* key)
{
    if (!data || !key || key[0] == '\0') return 1;
    int k = 0;
    for (int i = 0; i < length; ++i) {
        data[i] ^= static_cast<uint8_t>(key[k]);
        if (key[++k] == '\0') k = 0;
    }
    return 1;
}

int PadFile(FILE* file, long length, uint8_t fill)
{
    if (!file) return 0;
    if (std::fseek(file, 0, SEEK_END) != 0) return 0;
    long have = std::ftell(file);
    if (have < 0) return 0;
    // A fixed block instead of one allocation of the whole gap: there is no out-of-memory case
    // that could be mistaken for success.
    uint8_t block[4096];
    std::memset(block, fill, sizeof block);
    while (have < length) {
        const size_t n = static_cast<size_t>(std::min<long>(length - have, sizeof block));
        if (std::fwrite(block, 1, n, file) != n) return 0;
        have += static_cast<long>(n);
    }
    return 1;
}
