// config.cfg: defaults, the fixed 4000-byte layout, short and long files, field cuts and the
// replace-by-rename save, and files that are there but cannot be read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>

#include "app/config.h"
#include "platform/cp1251.h"
#include "support/file_trouble.h"

namespace {

// An empty array comes back when the file cannot be opened, so to these tests a missing file reads
// the same as an empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT macros in a void helper return only from the helper: a failed open or short write marks
// the test failed, but the caller keeps running.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A 4000-byte file as the layout puts it.
QByteArray makeConfig(uint8_t com, uint16_t timeOut, const QByteArray& projects,
                      const QByteArray& soft, const QByteArray& cvs)
{
    // Byte 0 holds the COM port and bytes 1 and 2 hold the timeout, low byte first. For example,
    // 976 = 0x03D0 goes in as 0xD0 then 0x03. The three text fields start at 1000, 2000 and 3000,
    // and every other byte stays zero.
    QByteArray b(4000, '\0');
    b[0] = static_cast<char>(com);
    b[1] = static_cast<char>(timeOut & 0xFF);
    b[2] = static_cast<char>(timeOut >> 8);
    // Replacing exactly the field's own length overwrites in place, so the array stays at 4000
    // bytes while each field is at most 1000 bytes. A 1000-byte field fills its slot with no zero
    // byte.
    b.replace(1000, projects.size(), projects);
    b.replace(2000, soft.size(), soft);
    b.replace(3000, cvs.size(), cvs);
    return b;
}

// The text of a field: its bytes up to the first zero, and whether the rest is all zero.
QByteArray field(const QByteArray& file, int at, bool* restZero)
{
    // Takes the 1000-byte slot at the given offset; mid clips it at the end of the file.
    const QByteArray f = file.mid(at, 1000);
    // restZero is set only if a zero byte exists and the zero count from it to the slot end equals
    // that tail's length, so no stray byte follows the text.
    const int end = f.indexOf('\0');
    *restZero = end >= 0 && f.mid(end).count('\0') == f.size() - end;
    // With no zero byte the whole slot is the text, which is how a field that fills all 1000 bytes
    // reads.
    return end < 0 ? f : f.left(end);
}

// Each test gets its own fresh temporary directory, which acts as the program folder. cfgPath is
// the config file inside it.
class ConfigTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString dirPath() const { return dir.path(); }
    QString cfgPath() const { return dir.filePath(QStringLiteral("config.cfg")); }
};

TEST_F(ConfigTest, MissingFileGivesDefaultsWrittenAtOnceByteForByte)
{
    // The folder holds no config.cfg, so construction yields the defaults, and the checks below
    // show it writes them out at once.
    T_Config c(dirPath());
    EXPECT_EQ(c.FileName, QStringLiteral("config.cfg"));
    EXPECT_EQ(c.ProgramDir, dirPath());
    EXPECT_EQ(c.ComPort, 0);
    EXPECT_EQ(c.DccTimeOut, 976);
    EXPECT_EQ(c.ProjectsDir, dirPath() + "/Projects_V1");
    EXPECT_EQ(c.SoftDir, dirPath() + "/Soft");
    EXPECT_EQ(c.DecodersCVsDir, dirPath() + "/DecodersCVs");
    EXPECT_EQ(c.TemplatesCVsDir, dirPath() + "/DecodersCVs/TemplatesCVs");
    EXPECT_EQ(c.MyCVsDir, dirPath() + "/DecodersCVs/MyCVs");

    // The file is read straight after construction, with no Save call.
    const QByteArray file = readAll(cfgPath());
    ASSERT_EQ(file.size(), 4000);
    EXPECT_EQ(static_cast<uint8_t>(file[0]), 0);
    EXPECT_EQ(static_cast<uint8_t>(file[1]), 0xD0);  // 976 little-endian
    EXPECT_EQ(static_cast<uint8_t>(file[2]), 0x03);
    // Every byte between the three-byte header and the first text field must be zero.
    EXPECT_EQ(file.mid(3, 997), QByteArray(997, '\0'));
    // Only three folders are stored in the file. The TemplatesCVs and MyCVs paths are not among
    // them and are checked only in memory.
    const struct { int at; QString text; } fields[] = {
        {1000, c.ProjectsDir}, {2000, c.SoftDir}, {3000, c.DecodersCVsDir}};
    for (const auto& f : fields) {
        bool restZero = false;
        // Each field must hold the code page 1251 bytes of its path and then only zeros up to the
        // end of its slot.
        EXPECT_EQ(field(file, f.at, &restZero), platform::toCp1251(f.text)) << f.at;
        EXPECT_TRUE(restZero) << f.at;
    }
    // config.cfg is the only file in the folder, so writing the defaults leaves nothing else
    // beside it.
    EXPECT_EQ(QDir(dirPath()).entryList(QDir::Files), QStringList{QStringLiteral("config.cfg")});
}

TEST_F(ConfigTest, FileOneByteShortIsReplacedByDefaults)
{
    // A file of 3999 bytes, one byte short of the layout, is enough for all of its values to be
    // ignored.
    QByteArray shortFile = makeConfig(7, 244, "/p", "/s", "/c");
    shortFile.chop(1);
    writeAll(cfgPath(), shortFile);

    T_Config c(dirPath());
    // None of the short file's values (port 7, timeout 244, "/p") is taken.
    EXPECT_EQ(c.ComPort, 0);
    EXPECT_EQ(c.DccTimeOut, 976);
    EXPECT_EQ(c.ProjectsDir, dirPath() + "/Projects_V1");
    // The short file is overwritten in place by a full 4000-byte default image, with port 0 in its
    // first byte.
    const QByteArray file = readAll(cfgPath());
    ASSERT_EQ(file.size(), 4000);
    EXPECT_EQ(file[0], '\0');
}

TEST_F(ConfigTest, LongerFileIsReadAndItsTailKeptUntilSaved)
{
    // 500 bytes lie past the end of the layout.
    const QByteArray tail(500, 'T');
    // 12207 = 0x2FAF, stored as 0xAF then 0x2F.
    writeAll(cfgPath(), makeConfig(12, 12207, "/home/u/proj", "/home/u/soft", "/home/u/cvs") + tail);

    T_Config c(dirPath());
    EXPECT_EQ(c.ComPort, 12);
    EXPECT_EQ(c.DccTimeOut, 12207);
    EXPECT_EQ(c.ProjectsDir, QStringLiteral("/home/u/proj"));
    EXPECT_EQ(c.SoftDir, QStringLiteral("/home/u/soft"));
    EXPECT_EQ(c.DecodersCVsDir, QStringLiteral("/home/u/cvs"));
    // Both CV subfolders are derived from DecodersCVsDir by appending a fixed name.
    EXPECT_EQ(c.TemplatesCVsDir, QStringLiteral("/home/u/cvs/TemplatesCVs"));
    EXPECT_EQ(c.MyCVsDir, QStringLiteral("/home/u/cvs/MyCVs"));
    // Reading alone keeps the tail on disk.
    EXPECT_EQ(readAll(cfgPath()).size(), 4500);  // reading never writes

    // Save writes exactly the 4000-byte layout, so the 500-byte tail is gone afterwards.
    ASSERT_TRUE(c.Save());
    EXPECT_EQ(readAll(cfgPath()).size(), 4000);
}

TEST_F(ConfigTest, FolderLongerThanTheFieldIsCutTo999InFileAndMemory)
{
    T_Config c(dirPath());
    // 1200 characters exceed the slot. The field keeps at most 999 bytes, so the last byte of the
    // slot can stay zero.
    c.ProjectsDir = QString(1200, QLatin1Char('a'));
    c.SoftDir = QString(999, QChar(0x0416));  // 'Ж': one byte in code page 1251
    ASSERT_TRUE(c.Save());

    // Save also shortens the string in memory to what it wrote, so memory and file agree
    // afterwards.
    EXPECT_EQ(c.ProjectsDir, QString(999, QLatin1Char('a')));
    EXPECT_EQ(c.SoftDir.size(), 999);
    const QByteArray file = readAll(cfgPath());
    ASSERT_EQ(file.size(), 4000);
    EXPECT_EQ(file.mid(1000, 999), QByteArray(999, 'a'));
    // The last byte of each slot stays zero even when the text takes all 999 bytes before it.
    EXPECT_EQ(file[1999], '\0');
    // Each of the 999 characters became a single byte, so none of the text was cut.
    EXPECT_EQ(file.mid(2000, 999), QByteArray(999, '\xC6'));
    EXPECT_EQ(file[2999], '\0');
}

TEST_F(ConfigTest, FieldWithoutZeroByteIsReadWithinItsBounds)
{
    // Both fields fill their slots with no zero byte. The read must stop at the slot end and not
    // run on into the next field.
    writeAll(cfgPath(), makeConfig(1, 976, QByteArray(1000, 'x'), QByteArray(1000, 'y'), "/c"));
    T_Config c(dirPath());
    // On reading, all 1000 bytes are kept, although Save would cut the field to 999.
    EXPECT_EQ(c.ProjectsDir, QString(1000, QLatin1Char('x')));
    EXPECT_EQ(c.SoftDir, QString(1000, QLatin1Char('y')));
}

TEST_F(ConfigTest, SavedSettingsReadBackIdentically)
{
    {
        // The inner scope ends this object's life before the second one reads the file back.
        T_Config c(dirPath());
        c.ComPort = 255;
        c.DccTimeOut = 2441;
        // Cyrillic paths must survive the round trip through code page 1251.
        c.ProjectsDir = QStringLiteral("/home/пользователь/Проекты");
        c.SoftDir = QStringLiteral("/opt/soft");
        c.DecodersCVsDir = QStringLiteral("/srv/Описания");
        ASSERT_TRUE(c.Save());
    }
    T_Config c(dirPath());
    EXPECT_EQ(c.ComPort, 255);
    EXPECT_EQ(c.DccTimeOut, 2441);
    EXPECT_EQ(c.ProjectsDir, QStringLiteral("/home/пользователь/Проекты"));
    EXPECT_EQ(c.SoftDir, QStringLiteral("/opt/soft"));
    EXPECT_EQ(c.DecodersCVsDir, QStringLiteral("/srv/Описания"));
    EXPECT_EQ(c.TemplatesCVsDir, QStringLiteral("/srv/Описания/TemplatesCVs"));
}

TEST_F(ConfigTest, AFailedSaveKeepsTheSettingsInMemoryAndSaysWhy)
{
    T_Config c(dirPath());
    c.ComPort = 9;
    // A folder stands where the file goes: refused before anything is written.
    ASSERT_TRUE(QFile::remove(cfgPath()));
    ASSERT_TRUE(QDir(dirPath()).mkdir(QStringLiteral("config.cfg")));
    QString reason;
    // Given a pointer, Save fills it with the reason for the refusal.
    EXPECT_FALSE(c.Save(&reason));
    EXPECT_EQ(reason, QStringLiteral("это папка"));
    EXPECT_EQ(c.ComPort, 9);  // the settings stay in memory
    // entryList with QDir::Files lists regular files only, so the config.cfg directory is not
    // counted here.
    EXPECT_EQ(QDir(dirPath()).entryList(QDir::Files), QStringList()) << "no temporary file is left behind";
}

TEST_F(ConfigTest, AFileThatIsThereButCannotBeReadIsNeverOverwritten)
{
    // A valid full-size image, used by the "short" and "unreadable" cases.
    const QByteArray good = makeConfig(5, 488, "/p", "/s", "/c");
    const struct {
        const char* what;
        std::function<void(const QString& cfg)> make;
        const char* reason;   // empty: missing or short, and written with the defaults
    } cases[] = {
        {"missing", [](const QString&) {}, ""},
        {"short", [&](const QString& cfg) { writeAll(cfg, good.left(3999)); }, ""},
        {"link to nothing", [](const QString& cfg) { QFile::link(cfg + ".elsewhere", cfg); }, ""},
        {"FIFO", [](const QString& cfg) { ASSERT_EQ(::mkfifo(QFile::encodeName(cfg).constData(), 0600), 0); },
         "не обычный файл"},
        // Its open fails before anything can look at it.
        {"socket", [](const QString& cfg) { ASSERT_TRUE(testsupport::makeSocket(cfg)); }, "не обычный файл"},
        {"folder", [](const QString& cfg) { ASSERT_TRUE(QDir().mkdir(cfg)); }, "это папка"},
        {"link loop", [](const QString& cfg) { QFile::link(cfg, cfg); }, "петля ссылок"},
        {"unreadable", [&](const QString& cfg) { writeAll(cfg, good); QFile::setPermissions(cfg, {}); }, "нет доступа"},
    };
    // Each case gets its own subfolder named after it, with spaces turned into underscores; for
    // example "link to nothing" becomes link_to_nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString what = QString::fromUtf8(c.what);
        const QString folder = dir.filePath(QString(what).replace(' ', '_'));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString cfg = folder + QStringLiteral("/config.cfg");
        // An ASSERT inside a make lambda returns only from that lambda.
        c.make(cfg);
        std::unique_ptr<T_Config> config;
        {
            // Root would read the unreadable file all the same.
            std::optional<testsupport::OrdinaryUser> user;
            // OrdinaryUser is set up only for the unreadable case, and only for as long as the
            // object is being constructed.
            if (what == "unreadable")
                user.emplace(folder);
            config = std::make_unique<T_Config>(folder);
        }
        // ReadFailure carries the reason text, and it is empty where the file was missing or
        // short.
        EXPECT_EQ(config->ReadFailure, QString::fromUtf8(c.reason));
        // Memory holds the defaults in every case, whether or not the file was usable.
        EXPECT_EQ(config->ComPort, 0);
        EXPECT_EQ(config->DccTimeOut, 976);
        EXPECT_EQ(config->ProjectsDir, folder + "/Projects_V1");
        const QFileInfo info(cfg);
        // Links stay links afterwards: the dangling one is written through, not replaced by a
        // regular file.
        EXPECT_EQ(info.isSymLink(), what.startsWith("link"));
        if (*c.reason == '\0') {
            // The bytes on disk must equal the Image of a copy of the loaded object.
            EXPECT_EQ(readAll(cfg), T_Config(*config).Image()) << "written with the defaults";
        } else {
            // What stands there is left as it was.
            EXPECT_EQ(info.isDir(), what == "folder");
            if (what == "unreadable") {
                // Owner read and write are restored so the untouched contents can be read back and
                // compared.
                QFile::setPermissions(cfg, QFile::ReadOwner | QFile::WriteOwner);
                EXPECT_EQ(readAll(cfg), good);
            }
        }
    }
}

TEST_F(ConfigTest, FirstStartMakesTheDefaultFolders)
{
    // Constructing the object with no config file makes all five default folders.
    const T_Config c(dirPath());
    for (const QString& folder : {c.ProjectsDir, c.SoftDir, c.DecodersCVsDir, c.TemplatesCVsDir, c.MyCVsDir})
        EXPECT_TRUE(QDir(folder).exists()) << folder.toStdString();
}

TEST_F(ConfigTest, OnlyMissingDefaultFoldersAreMade)
{
    // Projects at its default place (deleted since), the others where the user put them.
    const QString custom = dirPath() + "/elsewhere";
    // The Projects path points at its default place, which does not exist yet. Soft and CVs point
    // under a folder that does not exist either.
    writeAll(cfgPath(), makeConfig(0, 976, platform::toCp1251(dirPath() + "/Projects_V1"),
                                   platform::toCp1251(custom + "/soft"), platform::toCp1251(custom + "/cvs")));
    const T_Config c(dirPath());
    // The missing default Projects folder is made.
    EXPECT_TRUE(QDir(c.ProjectsDir).exists());
    EXPECT_FALSE(QDir(custom).exists()) << "a folder the user chose is not made behind their back";
    // The default Soft and DecodersCVs folders are not made, because the file names other places
    // for them.
    EXPECT_FALSE(QDir(dirPath() + "/Soft").exists());
    EXPECT_FALSE(QDir(dirPath() + "/DecodersCVs").exists());
}

TEST_F(ConfigTest, UnwritableFolderKeepsDefaultsInMemory)
{
    // Even when the program folder does not exist, the defaults are still derived from its path.
    T_Config c(dirPath() + "/does/not/exist");
    EXPECT_EQ(c.ComPort, 0);
    EXPECT_EQ(c.DccTimeOut, 976);
    EXPECT_EQ(c.SoftDir, dirPath() + "/does/not/exist/Soft");
    EXPECT_FALSE(QDir(dirPath() + "/does").exists()) << "no folder is made for a missing program folder";
    // Save fails as well, since there is nowhere to write the file.
    EXPECT_FALSE(c.Save());
}

} // namespace
