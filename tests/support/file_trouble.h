#pragma once
// Files in trouble, for the tests of the program's readers and writers: an ordinary user for
// whom permissions count (the tests run as root on CI, and root may read and write anything),
// and a full disk.
//
//   testsupport::OrdinaryUser user(folder);   // folder handed to that user; root again at scope end
//   testsupport::OrdinaryUser user(folder, group);   // ... who is a member of group besides
//   testsupport::FullDisk disk(folder);       // a full disk there, or writes that fail
//   testsupport::FailedStep step(ReplacingStep::SyncTemporary, EIO);   // for the writer's scope
//   testsupport::makeSocket(path);            // a socket under a file's name
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <vector>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/file_helpers.h"

namespace testsupport {

// While it lives, the process runs as the user "nobody" when it ran as root (the saved ids keep
// the way back), and folder belongs to that user. Every thread changes with it. The user needs
// the folders above to pass through: each gets the others' search bit. Given a group, the user
// is a member of it (and of no other group besides its own).
class OrdinaryUser {
public:
    static constexpr uid_t kNobody = 65534;
    static constexpr gid_t kNoGroup = gid_t(-1);

    explicit OrdinaryUser(const QString& folder, gid_t memberOf = kNoGroup)
    {
        if (::geteuid() != 0)
            return;
        const QByteArray f = QFile::encodeName(folder);
        EXPECT_EQ(::chown(f.constData(), kNobody, kNobody), 0);
        EXPECT_EQ(::chmod(f.constData(), 0755), 0);
        // The user must reach it: the folders above (a test's temporary folder is the owner's
        // alone) are opened for passing through, never for listing or writing.
        for (qsizetype slash = f.lastIndexOf('/'); slash > 0; slash = f.lastIndexOf('/', slash - 1)) {
            const QByteArray up = f.left(slash);
            struct stat st {};
            if (::stat(up.constData(), &st) == 0 && !(st.st_mode & S_IXOTH))
                ::chmod(up.constData(), (st.st_mode & 07777) | S_IXOTH);
        }
        if (memberOf != kNoGroup) {
            groups_.resize(size_t(std::max(::getgroups(0, nullptr), 0)));
            groups_.resize(size_t(std::max(::getgroups(int(groups_.size()), groups_.data()), 0)));
            regrouped_ = ::setgroups(1, &memberOf) == 0;
            EXPECT_TRUE(regrouped_) << "cannot make the user a member of group " << memberOf;
        }
        switched_ = ::setresgid(kNobody, kNobody, 0) == 0 && ::setresuid(kNobody, kNobody, 0) == 0;
        EXPECT_TRUE(switched_) << "cannot run as an ordinary user";
    }
    ~OrdinaryUser()
    {
        if (::geteuid() != 0 && switched_) {
            ::setresuid(0, 0, 0);
            ::setresgid(0, 0, 0);
        }
        if (regrouped_)
            ::setgroups(groups_.size(), groups_.data());
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

private:
    bool switched_ = false;
    bool regrouped_ = false;
    std::vector<gid_t> groups_;
};

// While it lives, one step of the replacing writer fails with error.
class FailedStep {
public:
    FailedStep(ReplacingStep step, int error) : step_(step) { FailReplacingStep(step, error); }
    ~FailedStep() { FailReplacingStep(step_, 0); }
    FailedStep(const FailedStep&) = delete;
    FailedStep& operator=(const FailedStep&) = delete;

private:
    ReplacingStep step_;
};

// Leaves a socket under path's name, a kind of file whose open fails (ENXIO) before anything
// can look at what was opened. A socket's address holds about 100 bytes: it is bound through the
// folder's descriptor, so that a long temporary folder fits. False when it could not be made.
inline bool makeSocket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArray(slash == 0 ? "/" : ".") : name.left(slash);
    const int dir = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    const QByteArray at = "/proc/self/fd/" + QByteArray::number(dir) + '/' + name.mid(slash + 1);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    bool bound = false;
    if (size_t(at.size()) < sizeof address.sun_path) {
        std::memcpy(address.sun_path, at.constData(), size_t(at.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0) {
            bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
            ::close(fd);   // the socket's name stays in the folder
        }
    }
    ::close(dir);
    return bound;
}

// A disk that is full at folder: a tmpfs of 64 KiB (or of size bytes) mounted there and filled
// up, where the process may mount (root); otherwise the files the process writes are held to
// 1000 bytes, so every write beyond that fails (with EFBIG instead of ENOSPC). Make the files
// that must be there before it, then write through the program.
class FullDisk {
public:
    explicit FullDisk(const QString& folder, size_t size = 64 * 1024) : folder_(QFile::encodeName(folder))
    {
        const QByteArray options = "size=" + QByteArray::number(qulonglong(size));
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0, options.constData()) == 0;
        if (mounted_) {
            reason_ = ENOSPC;
            return;
        }
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit small = saved_;
        small.rlim_cur = 1000;
        limited_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
        // A write past the limit would otherwise end the process.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        reason_ = EFBIG;
        EXPECT_TRUE(limited_) << "neither a small disk nor a file size limit";
    }
    ~FullDisk()
    {
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
        if (limited_) {
            ::setrlimit(RLIMIT_FSIZE, &saved_);
            std::signal(SIGXFSZ, previous_);
        }
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Writes a file that must be there before the disk is full, then fills the rest but room
    // bytes (a mounted disk only; it gives whole pages).
    void keep(const QString& path, const QByteArray& bytes, size_t room = 0)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        if (!mounted_)
            return;
        const QByteArray filler = folder_ + "/.filler";
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        static const char block[4096] = {};
        while (::write(fd, block, sizeof block) > 0) {
        }
        // The last bytes a block could not take.
        while (::write(fd, block, 1) > 0) {
        }
        if (room > 0) {
            const off_t page = off_t(::sysconf(_SC_PAGESIZE));
            const off_t freed = (off_t(room) + page - 1) / page * page;
            const off_t filled = ::lseek(fd, 0, SEEK_END);
            ASSERT_GE(filled, freed) << "the disk is too small for the room asked";
            ASSERT_EQ(::ftruncate(fd, filled - freed), 0);
        }
        ::close(fd);
    }

    // The system's reason the writes fail with.
    int reason() const { return reason_; }
    bool mounted() const { return mounted_; }

private:
    QByteArray folder_;
    bool mounted_ = false;
    bool limited_ = false;
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
    int reason_ = 0;
};

} // namespace testsupport
