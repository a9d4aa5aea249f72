// The one replacing writer behind every save (project file, .cvs file, config.cfg), through each
// of them: links are saved through to their final file, a file keeps its other names (hard
// links), its owner, group, mode, ACL and extended attributes, a name of up to 255 bytes is
// saved over, a file that shrinks keeps no tail, a target the user may not replace is refused
// with the reason and left as it was, a writable file in a folder the user may not write is
// saved in place, and a full disk or a failing one keeps the old file under every name (or,
// once the file itself was being written, says where the new contents are).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <QTemporaryDir>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "app/config.h"
#include "app/file_helpers.h"
#include "app/ui/main_form.h"
#include "decoders/cvs_fixture.h"
#include "decoders/ui/cvs_list_dialogs.h"
#include "support/fifo_guard.h"
#include "support/file_trouble.h"
#include "support/main_window_fixture.h"

namespace {

namespace dlg = platform::dialogs;

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // An unreadable file gives a marker rather than an empty array, so it cannot be mistaken for a
    // file that is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void link(const QString& target, const QString& at)
{
    // The target is stored exactly as given, so a relative target is resolved from the folder of
    // at. For example, "real/a" created at base/p.kt2 points to base/real/a.
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
}

// A second name for file.
void hardLink(const QString& file, const QString& at)
{
    // The call fails if a file named at already exists.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(at).constData()), 0);
}

// EXPECT is used rather than ASSERT so that a value can still be returned; a failed stat yields a
// zero-filled struct.
struct stat statOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

// The temporary files a writer left in folder: names ending in a dot and six letters or digits.
QStringList leftovers(const QString& folder)
{
    // Only regular files are listed. A temporary name such as "p.kt2.a1B2c3" matches, but
    // "reference" and "other name" do not.
    return QDir(folder).entryList(QDir::Files).filter(QRegularExpression("\\.[A-Za-z0-9]{6}$"));
}

// A group other than root's and nobody's, whose members may write a shared file.
constexpr gid_t kUsers = 100;
// A club member whom a file's ACL lets write it.
constexpr uint32_t kMember = 1000;

// A POSIX ACL as the kernel keeps it in system.posix_acl_access and system.posix_acl_default
// (acl(5)): the version 2, then one entry of tag, permissions and id (all little-endian) for
// each, sorted by tag and id.
struct AclEntry {
    uint16_t tag;
    uint16_t perm;
    uint32_t id = 0xFFFFFFFF;   // a named user's or group's; none for the others
};
constexpr uint16_t kUserObj = 0x01, kNamedUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr char kDefaultAcl[] = "system.posix_acl_default";

// The result is a 4-byte version followed by 8 bytes for each entry. The caller must pass the
// entries already sorted. kSharedAcl has five entries, giving 4 + 5 × 8 = 44 bytes.
QByteArray acl(std::initializer_list<AclEntry> entries)
{
    QByteArray out;
    // Bytes are appended lowest first, so put(2, 4) yields 02 00 00 00.
    const auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(char(value >> (8 * i)));
    };
    put(2, 4);
    for (const AclEntry& e : entries) {
        put(e.tag, 2);
        put(e.perm, 2);
        put(e.id, 4);
    }
    return out;
}

// The ACL a club shares a file by: the owner and the member may write, the others read.
const QByteArray kSharedAcl = acl({{kUserObj, 6}, {kNamedUser, 6, kMember}, {kGroupObj, 4}, {kMask, 6}, {kOther, 4}});

bool setAttribute(const QString& path, const char* name, const QByteArray& value)
{
    // With flags 0, the attribute is created or replaced, whichever applies.
    return ::setxattr(QFile::encodeName(path).constData(), name, value.constData(), size_t(value.size()), 0) == 0;
}

// The value of path's extended attribute name, or "<none>".
QByteArray attribute(const QString& path, const char* name)
{
    char value[4096];
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return n < 0 ? QByteArray("<none>") : QByteArray(value, n);
}

// One of the program's writers: its file name, how it saves to a path, and the start of the
// message its refusals show (#2: the target refused; #3: not written) -- empty for config.cfg,
// whose Save gives the reason alone.
struct Writer {
    // Used in SCOPED_TRACE and to build folder names, with any dot removed.
    const char* name;
    QString fileName;
    // Returns true only for a complete save. On a refusal it fills the text that the user was
    // shown.
    std::function<bool(const QString& path, QString* refusal)> save;
    std::function<QString(const QString& path, int code)> text;
};

class ReplacingWritersTest : public testsupport::ProjectWindowTest {
protected:
    // Every test gets a project and a CV list with one value set, so each writer has real content
    // to save.
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        createProject();
        cvs.newList()->Cv[4].SetValue(9);
        cvs.list->DecoderName = QStringLiteral("ПТВ");
        cvs.list->ShowInGrid();
    }

    // The last message box or dialog shown since the writer ran.
    QString lastMessage()
    {
        // The newest entry is checked first, so the last message wins.
        for (auto it = dialogs().shown.rbegin(); it != dialogs().shown.rend(); ++it)
            if (it->kind == dlg::Shown::MessageBox || it->kind == dlg::Shown::MessageDlg)
                return it->text;
        return QString();
    }

    // Runs a writer whose success shows its own message.
    bool saveShown(const std::function<int()>& write, const QString& success, QString* refusal)
    {
        // Clearing the record means lastMessage sees only what this write showed.
        dialogs().shown.clear();
        const bool ok = write() == 0;
        *refusal = ok ? QString() : lastMessage();
        // A zero return counts as a save only if the success message was shown too. On success the
        // refusal is left empty.
        return ok && lastMessage().startsWith(success);
    }

    std::vector<Writer> writers()
    {
        // Code 2 closes the message with the "cannot be opened" ending, and any other code with
        // the "not written" one; the path is placed between them.
        const auto numbered = [](const char* what) {
            return [what](const QString& path, int code) {
                return QStringLiteral("Ошибка сохранения %1 #%2\nФайл '").arg(QString::fromUtf8(what)).arg(code) + path
                       + (code == 2 ? QStringLiteral("' не открывается") : QStringLiteral("' не записан"));
            };
        };
        return {
            {"project", QStringLiteral("p.kt2"),
             [this](const QString& path, QString* refusal) {
                 return saveShown([&] { return Form1->SaveProjectToFile(path); },
                                  QStringLiteral("Проект сохранен в файл"), refusal);
             },
             numbered("проекта")},
            {".cvs", QStringLiteral("l.cvs"),
             [this](const QString& path, QString* refusal) {
                 return saveShown([&] { return Write_File(path, cvs.list); }, QStringLiteral("CV-файл сохранен в"),
                                  refusal);
             },
             numbered("CV-файла")},
            {"config.cfg", QStringLiteral("config.cfg"),
             [](const QString& path, QString* refusal) {
                 // ProgramDir and FileName come from the path, so Save writes exactly there. Save
                 // fills the refusal itself and returns whether it wrote.
                 T_Config c;
                 c.ProgramDir = QFileInfo(path).path();
                 c.FileName = QFileInfo(path).fileName();
                 c.ComPort = 3;
                 c.ProjectsDir = QStringLiteral("/p");
                 return c.Save(refusal);
             },
             [](const QString&, int) { return QString(); }},
        };
    }

    // The message for a refusal: the writer's text, then the reason on its own line.
    static QString refusal(const Writer& w, const QString& path, int code, const QString& reason)
    {
        const QString text = w.text(path, code);
        // config.cfg's text is empty, so its refusal is the reason alone, with no leading line.
        return text.isEmpty() ? reason : text + QLatin1Char('\n') + reason;
    }
    static QString refusal(const Writer& w, const QString& path, int code, int error)
    {
        return refusal(w, path, code, FileReason(error));
    }

    // What the writer saves, as it saves it to a fresh file in folder.
    QByteArray reference(const Writer& w, const QString& folder)
    {
        // The reference file is removed after reading, so the folder is empty again before the
        // target is created in it.
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString at = folder + QStringLiteral("/reference");
        QString refusal;
        EXPECT_TRUE(w.save(at, &refusal)) << refusal.toStdString();
        const QByteArray bytes = readAll(at);
        QFile::remove(at);
        return bytes;
    }

    // A file of the writer's name in a folder of its own, holding "old"; with a second name
    // (a hard link) "other name" when linked.
    struct Target {
        QString folder;
        QString at;
        QString other;       // the second name, when there is one
        QByteArray saved;    // what the writer saves there
    };
    Target oldTarget(const Writer& w, const QString& tag, bool linked = false)
    {
        Target t;
        // For example, writer ".cvs" with tag "default acl" gives folder "cvs_default_acl", so
        // each writer and case gets a separate folder.
        t.folder = path(QString::fromUtf8(w.name).remove('.') + QLatin1Char('_') + QString(tag).replace(' ', '_'));
        // The reference is saved before "old" is written, so the bytes a successful save must
        // leave are known in advance.
        t.saved = reference(w, t.folder);
        t.at = t.folder + QLatin1Char('/') + w.fileName;
        writeAll(t.at, "old");
        if (linked) {
            t.other = t.folder + QStringLiteral("/other name");
            hardLink(t.at, t.other);
        }
        return t;
    }

    cvstest::CvForm cvs;
};

TEST_F(ReplacingWritersTest, LinksAreSavedThroughToTheFileAtTheEndOfTheirChain)
{
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        const QString base = path(QString::fromUtf8(w.name).remove('.'));
        // real/deeper holds the end of the chain case; base itself holds the writer's name and the
        // links.
        ASSERT_TRUE(QDir().mkpath(base + "/real/deeper"));
        QString refusal;
        // base/reference stays in place; the leftovers filter below does not match its name.
        ASSERT_TRUE(w.save(base + "/reference", &refusal)) << refusal.toStdString();
        const QByteArray saved = readAll(base + "/reference");

        const struct {
            const char* what;
            std::function<void(const QString& at)> make;   // puts the case at the writer's name
            QString file;                                  // where the bytes must land
        } cases[] = {
            {"link to a file", [&](const QString& at) { writeAll(base + "/real/a", "old"); link("real/a", at); },
             base + "/real/a"},
            {"chain of links, relative and absolute",
             [&](const QString& at) {
                 writeAll(base + "/real/deeper/b", "old");
                 // An absolute link followed by a relative one, so the writer must follow two hops
                 // of both kinds.
                 link(base + "/real/deeper/b", base + "/real/second");
                 link("real/second", at);
             },
             base + "/real/deeper/b"},
            {"link to nothing", [&](const QString& at) { link("real/made", at); }, base + "/real/made"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const QString at = base + QLatin1Char('/') + w.fileName;
            // Clears the previous case's link, so the name is free for the new one.
            QFile::remove(at);
            c.make(at);
            ASSERT_TRUE(w.save(at, &refusal)) << refusal.toStdString();
            // A save that replaced the link with a regular file would still read back correctly,
            // so the link itself is checked.
            EXPECT_TRUE(QFileInfo(at).isSymLink()) << "the link stays a link";
            EXPECT_EQ(readAll(c.file), saved);
            EXPECT_EQ(readAll(at), saved);
            // No temporary file is left in the target's folder or beside the link.
            for (const QString& folder : {QFileInfo(c.file).path(), base})
                EXPECT_EQ(QDir(folder).entryList(QDir::Files).filter(QRegularExpression("\\.[A-Za-z0-9]{6}$")),
                          QStringList());
        }
    }
}

TEST_F(ReplacingWritersTest, ATargetThatMayNotBeReplacedIsRefusedWithItsReasonAndUnchanged)
{
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        const QString base = path(QString::fromUtf8(w.name).remove('.'));
        const struct {
            const char* what;
            int error;
        } cases[] = {
            {"read-only file", EACCES}, {"folder", EISDIR}, {"FIFO", kNotRegularFile}, {"link loop", ELOOP},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // Each case gets its own folder, so the entry count at the end sees only that case.
            const QString folder = base + QLatin1Char('_') + QString::fromUtf8(c.what).replace(' ', '_');
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString at = folder + QLatin1Char('/') + w.fileName;
            QString refusal;
            bool saved = true;
            if (c.error == EACCES) {
                // The folder is writable: only the file's own mode forbids the replacement.
                testsupport::OrdinaryUser user(folder);
                writeAll(at, "old");
                // Mode 0444 leaves the file readable but not writable.
                ASSERT_EQ(::chmod(QFile::encodeName(at).constData(), 0444), 0);
                saved = w.save(at, &refusal);
            } else if (c.error == EISDIR) {
                ASSERT_TRUE(QDir().mkpath(at + "/inside"));
                saved = w.save(at, &refusal);
                // The folder and its contents must survive the refused save.
                EXPECT_TRUE(QFileInfo(at + "/inside").isDir());
            } else if (c.error == kNotRegularFile) {
                testsupport::FifoGuard fifo(at);
                ASSERT_TRUE(fifo.made());
                saved = w.save(at, &refusal);
                // The FIFO is released first; rescued then reports whether the writer had been
                // stuck opening it.
                fifo.release();
                EXPECT_FALSE(fifo.rescued()) << "the writer waited in the FIFO's open";
            } else {
                link(folder + "/loop", at);
                // The two links point at each other, so resolving either one never ends.
                link(at, folder + "/loop");
                saved = w.save(at, &refusal);
            }
            EXPECT_FALSE(saved);
            // Every case here is refused with code 2, using the reason for its own error.
            EXPECT_EQ(refusal, ReplacingWritersTest::refusal(w, at, 2, c.error));
            if (c.error == EACCES) {
                // Only the read-only file has old contents that can be compared.
                EXPECT_EQ(readAll(at), "old");
            }
            // Folders, FIFOs and dangling links are all counted. The loop leaves two names (the
            // target and "loop"); every other case leaves one.
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot).size(),
                      c.error == ELOOP ? 2 : 1)
                << "nothing was added beside it";
        }
    }
}

TEST_F(ReplacingWritersTest, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        const QString folder = path(QString::fromUtf8(w.name).remove('.') + "_disk");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString at = folder + QLatin1Char('/') + w.fileName;
        QString refusal;
        bool saved = true;
        int reason = 0;
        {
            // The full disk holds only inside this block, so the checks inside it run while the
            // disk is still full.
            testsupport::FullDisk disk(folder);
            disk.keep(at, "old");
            saved = w.save(at, &refusal);
            // The reason is read while the disk object still exists.
            reason = disk.reason();
            EXPECT_EQ(readAll(at), "old");
            EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{w.fileName}) << "no temporary file is left";
        }
        EXPECT_FALSE(saved);
        // A full disk is code 3, meaning the file was not written, together with the disk's
        // reason.
        EXPECT_EQ(refusal, ReplacingWritersTest::refusal(w, at, 3, reason));
    }
}

TEST_F(ReplacingWritersTest, AFileWithOtherNamesKeepsThemAllWithTheNewContents)
{
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        const Target t = oldTarget(w, QStringLiteral("links"), true);
        ::chmod(QFile::encodeName(t.at).constData(), 0640);
        const struct stat before = statOf(t.at);

        QString refusal;
        ASSERT_TRUE(w.save(t.at, &refusal)) << refusal.toStdString();
        EXPECT_EQ(readAll(t.at), t.saved);
        EXPECT_EQ(readAll(t.other), t.saved);
        const struct stat after = statOf(t.at);
        // Because the file has a second name, it is rewritten in place: it keeps its inode and
        // both names show the new bytes.
        EXPECT_EQ(after.st_ino, before.st_ino) << "one file under both names";
        EXPECT_EQ(after.st_nlink, nlink_t(2));
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(leftovers(t.folder), QStringList());
    }
}

TEST_F(ReplacingWritersTest, AFileOfAnotherOwnerOrGroupKeepsThemAndItsMode)
{
    // Giving a file to another owner needs root, so the test is skipped when not run as root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "making files of other owners and saving as a member of their group needs root";
    const struct {
        const char* what;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool asGroupMember;   // saved by nobody, a member of the file's group (else by root)
    } cases[] = {
        {"another owner and group", testsupport::OrdinaryUser::kNobody, kUsers, 0664, false},
        {"set-id bits, which a change of owner clears", testsupport::OrdinaryUser::kNobody, kUsers, 06775, false},
        {"a shared file saved by a member of its group", 0, kUsers, 0664, true},
        {"only the group differs from the saver's", 0, kUsers, 0664, false},
    };
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const Target t = oldTarget(w, QString::fromUtf8(c.what));
            const QByteArray name = QFile::encodeName(t.at);
            // chown comes before chmod because a change of owner clears set-id bits; chmod then
            // puts back 06775.
            ASSERT_EQ(::chown(name.constData(), c.owner, c.group), 0);
            ASSERT_EQ(::chmod(name.constData(), c.mode), 0);
            const struct stat before = statOf(t.at);

            QString refusal;
            bool ok = false;
            if (c.asGroupMember) {
                testsupport::OrdinaryUser user(t.folder, c.group);
                ok = w.save(t.at, &refusal);
            } else {
                ok = w.save(t.at, &refusal);
            }
            ASSERT_TRUE(ok) << refusal.toStdString();
            EXPECT_EQ(readAll(t.at), t.saved);
            const struct stat after = statOf(t.at);
            EXPECT_EQ(after.st_uid, c.owner);
            EXPECT_EQ(after.st_gid, c.group);
            EXPECT_EQ(after.st_mode & 07777, c.mode);
            if (c.asGroupMember) {
                // The same inode after saving means the file was rewritten in place, not replaced.
                EXPECT_EQ(after.st_ino, before.st_ino) << "the member cannot give a new file the owner: written in place";
            }
            EXPECT_EQ(leftovers(t.folder), QStringList());
        }
    }
}

TEST_F(ReplacingWritersTest, AFailureBeforeAnOldByteIsOverwrittenKeepsTheOldFileUnderEveryName)
{
    const struct {
        const char* what;
        // The step at which the injected failure strikes, with the error it returns.
        ReplacingStep step;
        int error;
        bool linked;
    } cases[] = {
        {"the new contents' sync", ReplacingStep::SyncTemporary, EIO, false},
        {"the new contents' sync, with a second name", ReplacingStep::SyncTemporary, EIO, true},
        // The copy fitted, the growth of the file itself does not.
        {"a full disk before the in-place rewrite", ReplacingStep::GrowInPlace, ENOSPC, true},
    };
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const Target t = oldTarget(w, QString::fromUtf8(c.what), c.linked);
            QString refusal;
            bool ok = true;
            {
                // The injected failure lasts only until the block ends, so the checks below run
                // normally.
                testsupport::FailedStep step(c.step, c.error);
                ok = w.save(t.at, &refusal);
            }
            EXPECT_FALSE(ok);
            // Each of these failures is code 3 with its injected error, and the old bytes are left
            // under every name.
            EXPECT_EQ(refusal, ReplacingWritersTest::refusal(w, t.at, 3, c.error));
            EXPECT_EQ(readAll(t.at), "old");
            if (c.linked) {
                EXPECT_EQ(readAll(t.other), "old");
            }
            EXPECT_EQ(leftovers(t.folder), QStringList()) << "nothing of the new contents is lost: no copy is kept";
        }
    }
}

TEST_F(ReplacingWritersTest, AFailedInPlaceRewriteLeavesTheNewContentsWhereTheMessageSays)
{
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        // The two steps after the old bytes have begun to be overwritten.
        for (const ReplacingStep failing : {ReplacingStep::WriteInPlace, ReplacingStep::SyncInPlace}) {
            SCOPED_TRACE(failing == ReplacingStep::WriteInPlace ? "write" : "sync");
            // A second name is made, which forces the in-place rewrite that these steps belong to.
            const Target t = oldTarget(w, failing == ReplacingStep::WriteInPlace ? QStringLiteral("in place write")
                                                                                  : QStringLiteral("in place sync"),
                                       true);
            QString refusal;
            bool ok = true;
            {
                testsupport::FailedStep step(failing, EIO);
                ok = w.save(t.at, &refusal);
            }
            EXPECT_FALSE(ok);
            const QStringList kept = leftovers(t.folder);
            // Exactly one temporary file survives, holding the new contents.
            ASSERT_EQ(kept.size(), 1) << "the new contents stay in the temporary file";
            const QString temp = t.folder + QLatin1Char('/') + kept[0];
            // The kept file's name starts with the target's name followed by a dot, for example
            // "l.cvs.xxxxxx".
            EXPECT_TRUE(kept[0].startsWith(w.fileName + QLatin1Char('.')));
            EXPECT_EQ(readAll(temp), t.saved);
            // The usual code-3 refusal is followed by a line that names the kept file.
            EXPECT_EQ(refusal, ReplacingWritersTest::refusal(w, t.at, 3, EIO)
                                   + QStringLiteral("\nНовое содержимое сохранено в файле '") + temp + QLatin1Char('\''));
        }
    }
}

TEST_F(ReplacingWritersTest, AFileThatShrinksKeepsNoTailOfItsOldContents)
{
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        // The unlinked case is replaced with a new file; the linked case is rewritten in place.
        // Both must end at exactly the saved length.
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(linked ? "rewritten in place" : "replaced");
            const Target t = oldTarget(w, linked ? QStringLiteral("shrinks linked") : QStringLiteral("shrinks"), linked);
            // The old file is 5000 bytes longer than the save, so a rewrite that did not truncate
            // would leave those bytes at the end.
            writeAll(t.at, t.saved + QByteArray(5000, 'x'));
            QString refusal;
            ASSERT_TRUE(w.save(t.at, &refusal)) << refusal.toStdString();
            EXPECT_EQ(readAll(t.at), t.saved);
            if (linked) {
                EXPECT_EQ(readAll(t.other), t.saved);
            }
        }
    }
}

TEST_F(ReplacingWritersTest, AFilesAclAndExtendedAttributesAreKept)
{
    // Making another owner's file and saving as that owner both need root, so the test is skipped
    // otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another owner, saved by root and by that owner, needs root";
    const struct {
        const char* what;
        bool byOwner;            // saved by the file's owner, nobody (else by root)
        bool attributeRefused;   // the new file cannot be given an attribute
    } cases[] = {
        {"saved by root", false, false},
        {"saved by its owner", true, false},
        {"an attribute the new file cannot be given: written in place", false, true},
    };
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // The tag is cut to 30 characters to keep the folder names short.
            const Target t = oldTarget(w, QString::fromUtf8(c.what).left(30));
            const QByteArray name = QFile::encodeName(t.at);
            ASSERT_EQ(::chown(name.constData(), testsupport::OrdinaryUser::kNobody, testsupport::OrdinaryUser::kNobody), 0);
            ASSERT_EQ(::chmod(name.constData(), 0664), 0);
            // If the file system will not take a user attribute or an ACL, the case is skipped
            // rather than failed.
            if (!setAttribute(t.at, "user.club", "ВЛ80") || !setAttribute(t.at, kAccessAcl, kSharedAcl))
                GTEST_SKIP() << "the file system refuses user attributes or ACLs here: " << std::strerror(errno);
            const QByteArray aclBefore = attribute(t.at, kAccessAcl);
            const struct stat before = statOf(t.at);

            QString refusal;
            bool ok = false;
            {
                // The optional guards are made only for the cases that need them. Both end at the
                // block's close, before the checks run.
                std::optional<testsupport::OrdinaryUser> owner;
                if (c.byOwner)
                    owner.emplace(t.folder);
                std::optional<testsupport::FailedStep> refused;
                if (c.attributeRefused)
                    refused.emplace(ReplacingStep::SetAttribute, EPERM);
                ok = w.save(t.at, &refusal);
            }
            ASSERT_TRUE(ok) << refusal.toStdString();
            EXPECT_EQ(readAll(t.at), t.saved);
            EXPECT_EQ(attribute(t.at, "user.club"), "ВЛ80");
            EXPECT_EQ(attribute(t.at, kAccessAcl), aclBefore);
            const struct stat after = statOf(t.at);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_gid, before.st_gid);
            EXPECT_EQ(after.st_mode, before.st_mode);
            if (c.attributeRefused) {
                EXPECT_EQ(after.st_ino, before.st_ino) << "rewritten in place";
            } else {
                // A new inode shows the file was replaced, so the new file had to receive the
                // owner, mode, ACL and attribute.
                EXPECT_NE(after.st_ino, before.st_ino) << "the new file took them: replaced, not rewritten";
            }
            EXPECT_EQ(leftovers(t.folder), QStringList());
        }
    }
}

TEST_F(ReplacingWritersTest, TheFoldersDefaultAclGoesToANewFileOnly)
{
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        // The file is there before its folder gets a default ACL: it has none of its own.
        const Target t = oldTarget(w, QStringLiteral("default acl"));
        // The file is chmod-ed before the folder gets its default ACL, so it has no ACL of its
        // own.
        ASSERT_EQ(::chmod(QFile::encodeName(t.at).constData(), 0640), 0);
        const QByteArray inherited =
            acl({{kUserObj, 7}, {kNamedUser, 6, kMember}, {kGroupObj, 5}, {kMask, 7}, {kOther, 0}});
        if (!setAttribute(t.folder, kDefaultAcl, inherited))
            GTEST_SKIP() << "the file system refuses ACLs here: " << std::strerror(errno);

        QString refusal;
        ASSERT_TRUE(w.save(t.at, &refusal)) << refusal.toStdString();
        EXPECT_EQ(readAll(t.at), t.saved);
        // The replacing file must not pick up the folder's default ACL; its old mode 0640 stays.
        EXPECT_EQ(attribute(t.at, kAccessAcl), "<none>") << "the saved file got an ACL it did not have";
        EXPECT_EQ(statOf(t.at).st_mode & 07777, mode_t(0640));

        // A new file gets what any file made there gets: the folder's ACL, with the member's
        // right to write in its mask.
        ASSERT_TRUE(QFile::remove(t.at));
        const QString made = t.folder + QStringLiteral("/made by open");
        // The reference file is made with open and mode 0666, so it receives what the folder's
        // default ACL gives any new file.
        const int fd = ::open(QFile::encodeName(made).constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        ASSERT_GE(fd, 0);
        ::close(fd);
        ASSERT_TRUE(w.save(t.at, &refusal)) << refusal.toStdString();
        EXPECT_EQ(attribute(t.at, kAccessAcl), attribute(made, kAccessAcl));
        // The saved file must match a file created normally in that folder, in both ACL and mode.
        EXPECT_EQ(statOf(t.at).st_mode, statOf(made).st_mode);
    }
}

TEST_F(ReplacingWritersTest, AFolderTheUserMayNotWriteTakesAWritableFileInPlaceAndNamesItselfOtherwise)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder of root's with a shared file in it, saved by a member of its group, needs root";
    const struct {
        const char* what;
        bool exists;
        gid_t group;
        mode_t mode;
        bool saved;
    } cases[] = {
        {"a file the user may write", true, kUsers, 0664, true},
        {"a file the user may not write either", true, 0, 0644, false},
        {"a new file", false, 0, 0, false},
    };
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const QString base = path(QString::fromUtf8(w.name).remove('.') + QLatin1Char('_')
                                      + QString::fromUtf8(c.what).replace(' ', '_'));
            const QByteArray saved = reference(w, base);
            // A member of the group cannot create entries in locked, so a save there can only
            // succeed by rewriting an existing file in place.
            const QString locked = base + QStringLiteral("/locked");   // root's, 0755
            ASSERT_TRUE(QDir().mkpath(locked));
            ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0755), 0);
            const QString at = locked + QLatin1Char('/') + w.fileName;
            struct stat before {};
            if (c.exists) {
                writeAll(at, "old");
                // Root owns the file; group kUsers with mode 0664 lets a member write it, while
                // group 0 with mode 0644 does not.
                ASSERT_EQ(::chown(QFile::encodeName(at).constData(), 0, c.group), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(at).constData(), c.mode), 0);
                before = statOf(at);
            }

            QString refusal;
            bool ok = false;
            {
                // The save runs as a member of kUsers until the block ends.
                testsupport::OrdinaryUser user(base, kUsers);
                ok = w.save(at, &refusal);
            }
            EXPECT_EQ(ok, c.saved) << refusal.toStdString();
            if (c.saved) {
                EXPECT_EQ(readAll(at), saved);
                const struct stat after = statOf(at);
                EXPECT_EQ(after.st_ino, before.st_ino) << "rewritten in place";
                EXPECT_EQ(after.st_uid, uid_t(0));
                EXPECT_EQ(after.st_gid, c.group);
                EXPECT_EQ(after.st_mode, before.st_mode);
            } else {
                // Both refused cases are code 2, with the reason naming the folder that cannot be
                // written.
                EXPECT_EQ(refusal, ReplacingWritersTest::refusal(w, at, 2,
                                                                 QStringLiteral("нет права записи в папку '") + locked
                                                                     + QLatin1Char('\'')));
                if (c.exists) {
                    EXPECT_EQ(readAll(at), "old");
                }
            }
            // Only the file that existed before remains; nothing was added to the folder.
            EXPECT_EQ(QDir(locked).entryList(QDir::Files), c.exists ? QStringList{w.fileName} : QStringList());
        }
    }
}

TEST_F(ReplacingWritersTest, NamesOfUpTo255BytesAreSavedOver)
{
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        const QString folder = path(QString::fromUtf8(w.name).remove('.') + "_long");
        const QByteArray saved = reference(w, folder);
        // The extension is taken from the last dot. Every name here ends in four characters:
        // ".kt2", ".cvs" or ".cfg".
        const QString extension = w.fileName.mid(w.fileName.lastIndexOf(QLatin1Char('.')));
        for (const int bytes : {250, 255}) {
            SCOPED_TRACE(bytes);
            // Two-byte letters, so that the temporary file's shortened name must not cut one
            // in half (odd lengths start with one ASCII letter).
            const int letters = bytes - int(extension.size());
            const QString name = QString(letters % 2, QLatin1Char('a')) + QString(letters / 2, QChar(0x042F)) + extension;
            ASSERT_EQ(QFile::encodeName(name).size(), bytes);
            const QString at = folder + QLatin1Char('/') + name;
            writeAll(at, "old");
            QString refusal;
            ASSERT_TRUE(w.save(at, &refusal)) << refusal.toStdString();
            EXPECT_EQ(readAll(at), saved);
            // Only the name itself is left, so the temporary file was removed even though its name
            // had to be shortened.
            EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{name}) << "no temporary file is left";

            // The temporary file's name is one the message can show and the user can find.
            hardLink(at, folder + "/other");
            {
                testsupport::FailedStep step(ReplacingStep::WriteInPlace, EIO);
                EXPECT_FALSE(w.save(at, &refusal));
            }
            const QRegularExpressionMatch kept =
                QRegularExpression(QStringLiteral("\nНовое содержимое сохранено в файле '(.*)'$")).match(refusal);
            ASSERT_TRUE(kept.hasMatch()) << refusal.toStdString();
            EXPECT_EQ(readAll(kept.captured(1)), saved);
            // The kept name must be a shortened form of the target's name, cut without splitting a
            // letter.
            EXPECT_TRUE(name.startsWith(QFileInfo(kept.captured(1)).completeBaseName()));
            // Every file is cleared, the second name included, so the next length starts from an
            // empty folder.
            for (const QString& f : QDir(folder).entryList(QDir::Files))
                QFile::remove(folder + QLatin1Char('/') + f);
        }
    }
}

// The save of a shared list over a disk that holds the new contents once but not twice: the
// growth of the file itself fails before any old byte is overwritten.
TEST(ReplacingWriter, AFullDiskDuringTheInPlaceRewriteKeepsTheOldBytesUnderEveryName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Byte i is (7i + seed) mod 251. For example, i = 1 with seed 2 gives 9, so old and new
    // contents differ at every position.
    const auto pattern = [](int size, int seed) {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 7 + seed) % 251);
        return bytes;
    };
    const QByteArray old = pattern(10014, 1);
    const QByteArray saved = pattern(94893, 2);
    const QString at = folder + QStringLiteral("/club.cvs");
    const QString other = folder + QStringLiteral("/club again.cvs");

    // A disk of 512 KiB of its own; the test is skipped when it cannot be mounted.
    testsupport::FullDisk disk(folder, 512 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "a disk of its own needs root, to mount it (a file size limit stops the copy too)";
    disk.keep(at, old, size_t(saved.size()));
    // The second name forces the in-place rewrite, whose growth of the file is what fails here.
    hardLink(at, other);

    FileFailure failure;
    // The writer returns -2 here, reports ENOSPC, names no kept file, and both names still read
    // the old bytes.
    EXPECT_EQ(WriteFileReplacing(at, reinterpret_cast<const uint8_t*>(saved.constData()), size_t(saved.size()), &failure),
              -2);
    EXPECT_EQ(failure.error, ENOSPC);
    EXPECT_TRUE(failure.kept.isEmpty()) << failure.kept.toStdString();
    EXPECT_EQ(readAll(at), old);
    EXPECT_EQ(readAll(other), old);
    EXPECT_EQ(leftovers(folder), QStringList());
}

} // namespace
