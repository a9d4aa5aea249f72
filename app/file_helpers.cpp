#include "app/file_helpers.h"

#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/cp1251.h"

QString FileReason(int error)
{
    switch (error) {
    case EACCES: return QStringLiteral("нет доступа");
    case ENOENT: return QStringLiteral("файл не найден");
    case EISDIR: return QStringLiteral("это папка");
    case kNotRegularFile: return QStringLiteral("не обычный файл");
    case ELOOP: return QStringLiteral("петля ссылок");
    case ENOSPC: return QStringLiteral("нет места на диске");
    case EPERM: return QStringLiteral("операция не разрешена");
    case EROFS: return QStringLiteral("диск только для чтения");
    case EDQUOT: return QStringLiteral("превышена квота диска");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString FileRefusal(const QString& text, const QString& path, const FileFailure& failure)
{
    if (failure.cap != 0)
        return QStringLiteral("Файл '") + path + QStringLiteral("' слишком большой: ") + QString::number(failure.size)
               + QStringLiteral(" байт (не более ") + QString::number(failure.cap) + QStringLiteral(")");
    QString message = text;
    const auto addLine = [&message](const QString& line) {
        message = message.isEmpty() ? line : message + QLatin1Char('\n') + line;
    };
    if (!failure.folder.isEmpty())
        addLine(QStringLiteral("нет права записи в папку '") + failure.folder + QLatin1Char('\''));
    else if (failure.error != 0)
        addLine(FileReason(failure.error));
    if (!failure.kept.isEmpty())
        addLine(QStringLiteral("Новое содержимое сохранено в файле '") + failure.kept + QLatin1Char('\''));
    return message;
}

int OpenRegularFile(const QString& path, uint64_t* size)
{
    const QByteArray name = QFile::encodeName(path);
    // Without O_NONBLOCK the open of a FIFO would wait for a writer before the check below.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Some kinds fail in the open itself (a socket: ENXIO, a device without its driver):
        // what stands there says more than the system's text for the open.
        const int err = errno;
        struct stat st {};
        errno = ::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode)
                    ? (S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile)
                    : err;
        return -1;
    }
    // The type is taken from the descriptor, not the name: what was opened is what is checked.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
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

int ReadRegularFile(const QString& path, uint8_t** buffer, size_t* size, uint64_t maxSize, FileFailure* failure)
{
    *buffer = nullptr;
    *size = 0;
    if (failure)
        *failure = FileFailure{};
    FileFailure why;
    const auto fail = [&](int result) {
        if (failure)
            *failure = why;
        return result;
    };
    uint64_t length = 0;
    const int fd = OpenRegularFile(path, &length);
    if (fd < 0) {
        why.error = errno;
        return fail(-1);
    }
    if (length > maxSize || length > uint64_t(SIZE_MAX)) {
        ::close(fd);
        why.size = length;
        why.cap = maxSize;
        return fail(-2);
    }
    auto* data = static_cast<uint8_t*>(std::malloc(length > 0 ? size_t(length) : 1));
    errno = 0;
    const bool whole = data && ReadAt(fd, 0, data, size_t(length)) == length;
    why.error = data ? errno : ENOMEM;   // 0 for a file that shrank while it was read
    ::close(fd);
    if (!whole) {
        std::free(data);
        return fail(-2);
    }
    *buffer = data;
    *size = size_t(length);
    return 0;
}

int ReadFileToBuff(const QString& path, uint8_t** buffer, int* size, uint64_t maxSize, FileFailure* failure)
{
    if (buffer) *buffer = nullptr;
    if (size) *size = 0;
    if (failure) *failure = FileFailure{};
    if (!buffer || !size) return 0;

    uint8_t* data = nullptr;
    size_t length = 0;
    if (ReadRegularFile(path, &data, &length, std::min<uint64_t>(maxSize, INT_MAX), failure) != 0)
        return 0;
    if (length == 0) {  // nothing to read is a failure too
        std::free(data);
        return 0;
    }
    *buffer = data;
    *size = static_cast<int>(length);
    return *size;
}

std::vector<uint8_t> ReadFileToVector(const QString& path, uint64_t maxSize, FileFailure* failure)
{
    uint8_t* data = nullptr;
    int size = 0;
    if (ReadFileToBuff(path, &data, &size, maxSize, failure) <= 0)
        return {};
    std::vector<uint8_t> bytes(data, data + size);
    std::free(data);
    return bytes;
}

namespace {

// The links of one chain that are followed before it counts as a loop (the kernel's own limit).
constexpr int kMaxLinks = 40;

// Follows path's chain of symbolic links one link at a time, so that a link to nothing still
// names the file that opening it for writing would create. On success *target is the file at
// the end (*exists says whether it is there, *st its status then); false with errno set when
// the chain cannot be followed.
bool followLinks(const QByteArray& path, QByteArray* target, struct stat* st, bool* exists)
{
    QByteArray current = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        if (::lstat(current.constData(), st) != 0) {
            if (errno != ENOENT)
                return false;
            *exists = false;
            *target = current;
            return true;
        }
        if (!S_ISLNK(st->st_mode)) {
            *exists = true;
            *target = current;
            return true;
        }
        char link[PATH_MAX];
        const ssize_t n = ::readlink(current.constData(), link, sizeof link);
        if (n < 0)
            return false;
        if (size_t(n) >= sizeof link) {
            errno = ENAMETOOLONG;
            return false;
        }
        QByteArray next(link, n);
        if (!next.startsWith('/')) {   // relative to the folder that holds the link
            const qsizetype slash = current.lastIndexOf('/');
            if (slash >= 0)
                next.prepend(current.left(slash + 1));
        }
        current = next;
    }
    errno = ELOOP;
    return false;
}

// The failures tests ask for, by step: the error the step's call fails with, 0 for none.
int injectedFailures[int(ReplacingStep::Count)] = {};

// A call that no test makes fail.
constexpr ReplacingStep kNoStep = ReplacingStep::Count;

// Makes step's system call (one that returns -1 with errno set when it fails); when a test made
// the step fail, the call's result is that failure, whatever the call did (a growth or a write
// that failed on a real disk may have happened in part). The writer sees only the result, so
// that it cannot pass a test while it ignores what the call said.
template <typename Call>
auto systemCall(ReplacingStep step, Call call) -> decltype(call())
{
    const auto result = call();
    if (step < ReplacingStep::Count && injectedFailures[int(step)] != 0) {
        errno = injectedFailures[int(step)];
        return -1;
    }
    return result;
}

bool writeAll(int fd, const uint8_t* data, size_t size, ReplacingStep step)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = systemCall(step, [&] { return ::write(fd, data + done, size - done); });
        if (n > 0)
            done += size_t(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else {
            if (n == 0)
                errno = EIO;
            return false;
        }
    }
    return true;
}

// The folder that holds file, as the system names it.
QByteArray folderOf(const QByteArray& file)
{
    const qsizetype slash = file.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : file.left(slash);
}

// Makes a rename in the folder durable: without it a crash may bring back the old file.
bool syncFolder(const QByteArray& file)
{
    const int fd = ::open(folderOf(file).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    errno = err;
    return ok;
}

// The system's limit for one name in a folder, in bytes.
constexpr qsizetype kMaxNameBytes = NAME_MAX;

// The template of the temporary file beside target: target's name and ".XXXXXX". A long name
// is cut, before a character's first byte, so that the whole stays within the limit for one
// name.
QByteArray temporaryTemplate(const QByteArray& target)
{
    static constexpr char kSuffix[] = ".XXXXXX";
    constexpr qsizetype kSuffixBytes = sizeof kSuffix - 1;
    const qsizetype nameAt = target.lastIndexOf('/') + 1;
    qsizetype keep = target.size() - nameAt;
    if (keep + kSuffixBytes > kMaxNameBytes) {
        keep = kMaxNameBytes - kSuffixBytes;
        // A UTF-8 character's further bytes are 10xxxxxx: the cut goes before its first one.
        while (keep > 0 && (uint8_t(target[nameAt + keep]) & 0xC0) == 0x80)
            --keep;
    }
    return target.left(nameAt + keep) + kSuffix;
}

// Makes a new file of name, whose last six characters (the template's "XXXXXX") become letters
// or digits that no file there has yet, with mode (less the umask, or as the folder's default
// ACL says: mkstemp's fixed 0600 would leave an inherited ACL's mask empty). The descriptor, or
// -1 with errno set.
int makeTemporary(QByteArray* name, mode_t mode)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        for (qsizetype i = name->size() - 6; i < name->size(); ++i)
            (*name)[i] = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// A list or value whose size a call tells when asked with no room (the extended-attribute
// calls), into out. It may grow between the two calls: then it is asked for again.
template <typename Call>
bool readSized(Call call, QByteArray* out)
{
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const ssize_t n = call(nullptr, 0);
        if (n < 0)
            return false;
        out->resize(n);
        const ssize_t got = call(out->data(), size_t(n));
        if (got >= 0) {
            out->resize(got);
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    return false;
}

// The names in an extended-attribute list: each ends in a zero byte.
QList<QByteArray> attributeNames(const QByteArray& list)
{
    QList<QByteArray> names = list.split('\0');
    names.removeAll(QByteArray());
    return names;
}

// Gives the file fd the extended attributes of the file target, its POSIX ACL among them, and
// takes away those target has not (an ACL the folder's default gave the new file). False with
// errno set when one cannot be read, given or taken away.
bool copyAttributes(const QByteArray& target, int fd)
{
    QByteArray wanted;
    QByteArray present;
    if (!readSized([&](char* list, size_t n) { return ::llistxattr(target.constData(), list, n); }, &wanted))
        return errno == ENOTSUP;   // a file system without them has nothing to copy
    if (!readSized([&](char* list, size_t n) { return ::flistxattr(fd, list, n); }, &present))
        return false;
    const QList<QByteArray> wantedNames = attributeNames(wanted);
    for (const QByteArray& name : attributeNames(present))
        if (!wantedNames.contains(name) && ::fremovexattr(fd, name.constData()) != 0)
            return false;
    for (const QByteArray& name : wantedNames) {
        QByteArray value;
        if (!readSized([&](char* v, size_t n) { return ::lgetxattr(target.constData(), name.constData(), v, n); },
                       &value))
            return false;
        // What the folder gave already is left as it is: setting it again may need a right
        // (a security label's) that the user lacks.
        QByteArray given;
        if (readSized([&](char* v, size_t n) { return ::fgetxattr(fd, name.constData(), v, n); }, &given)
            && given == value)
            continue;
        if (systemCall(ReplacingStep::SetAttribute,
                       [&] { return ::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0); })
            != 0)
            return false;
    }
    return true;
}

// How an in-place rewrite ended.
enum class InPlace {
    Written,     // the file holds the new contents, synced
    NotOpened,   // the file did not open for writing: nothing changed
    Unchanged,   // no room for the new contents: the file is back at its old size and bytes
    Damaged,     // an old byte may have been overwritten: the file may hold neither contents
};

// Writes data over the file target itself: it keeps its inode, so its other names, its owner,
// group, mode, ACL and attributes stay. Before the first old byte is overwritten the file is
// grown to the new size, so that a full disk refuses the save while the old contents are still
// whole; a shorter new contents leaves no tail of the old. errno says why when not Written.
InPlace rewriteInPlace(const QByteArray& target, const uint8_t* data, size_t size)
{
    // No truncation on open: until the new bytes are written, the file holds the old ones.
    const int fd = ::open(target.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return InPlace::NotOpened;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = S_ISREG(st.st_mode) ? errno : kNotRegularFile;
        ::close(fd);
        errno = err;
        return InPlace::NotOpened;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    InPlace result = InPlace::Written;
    const off_t oldSize = st.st_size;
    const off_t newSize = off_t(size);
    const auto grow = [&] {
        // posix_fallocate returns its error instead of setting errno.
        const int error = ::posix_fallocate(fd, oldSize, newSize - oldSize);
        errno = error;
        return error == 0 ? 0 : -1;
    };
    if (newSize > oldSize && systemCall(ReplacingStep::GrowInPlace, grow) != 0) {
        const int err = errno;
        // Nothing old was overwritten; what the growth may have added goes again.
        result = ::ftruncate(fd, oldSize) == 0 ? InPlace::Unchanged : InPlace::Damaged;
        errno = err;
    } else if (!writeAll(fd, data, size, ReplacingStep::WriteInPlace) || ::ftruncate(fd, newSize) != 0
               || systemCall(ReplacingStep::SyncInPlace, [&] { return ::fsync(fd); }) != 0) {
        result = InPlace::Damaged;
    }
    int err = errno;
    if (::close(fd) != 0 && result == InPlace::Written) {
        result = InPlace::Damaged;
        err = errno;
    }
    errno = err;
    return result;
}

// The errors with which a folder refuses a new file to a user without the right to write it.
bool deniedByFolder(int error)
{
    return error == EACCES || error == EPERM;
}

} // namespace

void FailReplacingStep(ReplacingStep step, int error)
{
    if (step < ReplacingStep::Count)
        injectedFailures[int(step)] = error;
}

int WriteFileReplacing(const QString& path, const uint8_t* data, size_t size, FileFailure* failure)
{
    const auto fail = [failure](int result, int error) {
        if (failure)
            *failure = FileFailure{error};
        return result;
    };
    if (failure)
        *failure = FileFailure{};

    QByteArray target;
    struct stat st {};
    bool exists = false;
    if (!followLinks(QFile::encodeName(path), &target, &st, &exists))
        return fail(-1, errno);
    const QByteArray folder = folderOf(target);
    const auto refuseFolder = [&](int error) {
        if (failure) {
            *failure = FileFailure{error};
            failure->folder = QFile::decodeName(folder);
        }
        return -1;
    };
    // An in-place rewrite that did not write the file, as the writer reports it: one that did
    // not open was not written at all.
    const auto inPlaceFailed = [&](InPlace result, int error) {
        return fail(result == InPlace::NotOpened ? -1 : -2, error);
    };
    if (exists) {
        if (!S_ISREG(st.st_mode))
            return fail(-1, S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile);
        // Replacing goes through the folder, which would let a read-only file be overwritten.
        if (::access(target.constData(), W_OK) != 0) {
            const int err = errno;
            // Neither the file nor the folder may be written: the folder is what keeps every
            // way of saving closed.
            if (deniedByFolder(err) && ::access(folder.constData(), W_OK) != 0 && deniedByFolder(errno))
                return refuseFolder(err);
            return fail(-1, err);
        }
    }

    QByteArray temp = temporaryTemplate(target);
    // An existing file's copy is made private; it gets that file's permissions before the data.
    const int fd = makeTemporary(&temp, exists ? 0600 : 0666);
    if (fd < 0) {
        const int err = errno;
        if (!deniedByFolder(err))
            return fail(-1, err);
        if (!exists)
            return refuseFolder(err);
        // The folder takes no new file, but the file itself may be written: in place, with no
        // copy to fall back on (the program still holds the new contents).
        const InPlace result = rewriteInPlace(target, data, size);
        return result == InPlace::Written ? 0 : inPlaceFailed(result, errno);
    }

    // A rename would part the file from its other names, and leave it with the saver's owner,
    // group or attributes when the new file cannot take the old one's: such a file is written
    // in place.
    bool inPlace = exists && st.st_nlink > 1;
    if (exists) {
        // The owner first: a change of owner clears the set-id bits of the mode. The ACL before
        // the mode, which then stays the old file's whatever the ACL's mask made of it.
        struct stat made {};
        if (::fstat(fd, &made) != 0
            || ((made.st_uid != st.st_uid || made.st_gid != st.st_gid) && ::fchown(fd, st.st_uid, st.st_gid) != 0))
            inPlace = true;
        if (!inPlace && !copyAttributes(target, fd))
            inPlace = true;
        if (::fchmod(fd, st.st_mode & 07777) != 0)
            inPlace = true;
    }

    // The new contents whole and synced before the old file is touched: a full disk or a
    // failing one keeps the old file.
    bool ok = writeAll(fd, data, size, kNoStep)
              && systemCall(ReplacingStep::SyncTemporary, [&] { return ::fsync(fd); }) == 0;
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && inPlace) {
        const InPlace result = rewriteInPlace(target, data, size);
        if (result == InPlace::Written) {
            ::unlink(temp.constData());
            return 0;
        }
        err = errno;
        if (result == InPlace::Damaged) {
            // The file may hold part of the new contents: the whole of them stay where they are.
            if (failure) {
                *failure = FileFailure{err};
                failure->kept = QFile::decodeName(temp);
            }
            return -2;
        }
        ::unlink(temp.constData());
        return inPlaceFailed(result, err);
    }
    if (ok && std::rename(temp.constData(), target.constData()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.constData());
        return fail(-2, err);
    }
    if (!syncFolder(target))
        return fail(-2, errno);
    return 0;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    return WriteFileReplacing(path, reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())) == 0;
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
