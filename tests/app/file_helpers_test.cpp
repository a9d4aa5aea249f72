// The shared helpers: whole-file reading and the reasons of its refusals, key lookup, binary digits, scrambling.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "app/file_helpers.h"
#include "platform/cp1251.h"
#include "support/fifo_guard.h"
#include "support/file_trouble.h"

namespace {

// A failed write is silent, and the path comes back either way.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
}

TEST(ReadFileToBuff, ReadsTheWholeFileIntoANewBuffer)
{
    QTemporaryDir dir;
    QByteArray content(70000, '\0');
    // Byte i holds (i*7) mod 256. The file is 70000 bytes, more than 65536.
    for (int i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    const QString path = writeFile(dir, QStringLiteral("файл.bin"), content);

    uint8_t* buf = nullptr;
    int size = -1;
    // The cap of 1 << 20 is 1048576 bytes, well above the file size. The return value is the byte
    // count.
    ASSERT_EQ(ReadFileToBuff(path, &buf, &size, 1 << 20), 70000);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(size, 70000);
    EXPECT_EQ(std::memcmp(buf, content.constData(), 70000), 0);
    // The buffer is released with free, so the caller owns it once the call returns.
    std::free(buf);
}

TEST(ReadFileToBuff, ReadOnlyFileIsRead)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("ro.bim"), "abc");
    // Read-only permissions show that the file is opened for reading alone.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    uint8_t* buf = nullptr;
    int size = 0;
    EXPECT_EQ(ReadFileToBuff(path, &buf, &size, 1 << 20), 3);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(std::memcmp(buf, "abc", 3), 0);
    std::free(buf);
}

TEST(ReadFileToBuff, FailuresReturnZeroWithNullBuffer)
{
    QTemporaryDir dir;
    const struct { const char* what; QString path; } cases[] = {
        {"empty file", writeFile(dir, QStringLiteral("empty"), QByteArray())},
        {"missing file", dir.filePath(QStringLiteral("missing"))},
        {"folder", dir.path()},
    };
    for (const auto& c : cases) {
        // The buffer starts at the bogus non-null value 0x1 and the size at 77, so the checks
        // prove that both are reset and not merely left alone.
        auto* stale = reinterpret_cast<uint8_t*>(0x1);
        uint8_t* buf = stale;
        int size = 77;
        // An empty file counts as a failure here, just like a missing file or a folder.
        EXPECT_EQ(ReadFileToBuff(c.path, &buf, &size, 1 << 20), 0) << c.what;
        EXPECT_EQ(buf, nullptr) << c.what;
        EXPECT_EQ(size, 0) << c.what;
    }
}

TEST(OpenRegularFile, OnlyARegularFileOpensAndNothingElseWaits)
{
    QTemporaryDir dir;
    testsupport::FifoGuard fifo(dir.filePath(QStringLiteral("pipe.kt2")));
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(testsupport::makeSocket(dir.filePath(QStringLiteral("socket.kt2"))));
    const struct {
        const char* what;
        QString path;
        int err;         // 0: opens
        uint64_t size;
    } cases[] = {
        {"regular file", writeFile(dir, QStringLiteral("a.kt2"), "12345"), 0, 5},
        {"empty regular file", writeFile(dir, QStringLiteral("e.wav"), QByteArray()), 0, 0},
        {"FIFO", dir.filePath(QStringLiteral("pipe.kt2")), kNotRegularFile, 0},
        {"device", QStringLiteral("/dev/null"), kNotRegularFile, 0},
        {"socket", dir.filePath(QStringLiteral("socket.kt2")), kNotRegularFile, 0},
        {"folder", dir.path(), EISDIR, 0},
        {"missing file", dir.filePath(QStringLiteral("missing.kt2")), ENOENT, 0},
    };
    for (const auto& c : cases) {
        // The size is preset to 99 and errno is cleared, so the checks only see what
        // OpenRegularFile itself set.
        uint64_t size = 99;
        errno = 0;
        const int fd = OpenRegularFile(c.path, &size);
        // A success gives a descriptor and the size. A refusal gives -1 with errno set to the
        // reason: kNotRegularFile for a FIFO, device or socket, and the system's own code for a
        // folder or a missing file.
        if (c.err == 0) {
            ASSERT_GE(fd, 0) << c.what;
            EXPECT_EQ(size, c.size) << c.what;
            ::close(fd);
        } else {
            EXPECT_EQ(fd, -1) << c.what;
            EXPECT_EQ(errno, c.err) << c.what;
        }
        // The whole-file readers refuse the same, the empty file only where nothing is a failure.
        uint8_t* buf = nullptr;
        size_t length = 7;
        // ReadRegularFile returns 0 for any regular file, the empty one included, and -1 for the
        // rest. On a refusal length becomes 0, which equals c.size there.
        EXPECT_EQ(ReadRegularFile(c.path, &buf, &length, 1000), c.err == 0 ? 0 : -1) << c.what;
        EXPECT_EQ(length, c.size) << c.what;
        std::free(buf);
        int n = 0;
        // ReadFileToBuff returns 5 for the regular file and 0 both for the empty file and for
        // every refusal.
        EXPECT_EQ(ReadFileToBuff(c.path, &buf, &n, 1 << 20), int(c.size)) << c.what;
        std::free(buf);
    }
    fifo.release();
    EXPECT_FALSE(fifo.rescued()) << "a reader waited in the FIFO's open";

}

TEST(ReadRegularFile, AFileAboveItsCapIsRefusedWithItsSizeAndWhy)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("a.bim"), "12345");
    const struct {
        uint64_t cap;
        int result;
    } cases[] = {{5, 0}, {4, -2}};
    for (const auto& c : cases) {
        uint8_t* buf = reinterpret_cast<uint8_t*>(0x1);
        size_t length = 7;
        // Every field starts at 99, so each value checked below was written by the call.
        FileFailure failure{99, 99, 99};
        EXPECT_EQ(ReadRegularFile(path, &buf, &length, c.cap, &failure), c.result) << c.cap;
        EXPECT_EQ(length, c.result == 0 ? 5u : 0u);
        // A size refusal leaves error at 0. The size and the cap are filled in only when the file
        // is refused.
        EXPECT_EQ(failure.error, 0);
        EXPECT_EQ(failure.size, c.result == 0 ? 0u : 5u);
        EXPECT_EQ(failure.cap, c.result == 0 ? 0u : 4u);
        if (c.result == 0) {
            std::free(buf);
        } else {
            EXPECT_EQ(buf, nullptr);
            // The message names the path, the size and the cap, and the text passed in does not
            // appear in it.
            EXPECT_EQ(FileRefusal(QStringLiteral("не прочитан"), path, failure),
                      QStringLiteral("Файл '") + path + QStringLiteral("' слишком большой: 5 байт (не более 4)"));
        }
    }
}

TEST(FileReason, OneTableOfReasonsInTheProgramsWords)
{
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {EACCES, "нет доступа"}, {ENOENT, "файл не найден"}, {EISDIR, "это папка"},
        {kNotRegularFile, "не обычный файл"}, {ELOOP, "петля ссылок"}, {ENOSPC, "нет места на диске"},
        {EPERM, "операция не разрешена"}, {EROFS, "диск только для чтения"}, {EDQUOT, "превышена квота диска"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileReason(c.error), QString::fromUtf8(c.text)) << c.error;
    // An error outside the table falls back to strerror's text, decoded as local 8-bit.
    EXPECT_EQ(FileReason(EIO), QString::fromLocal8Bit(std::strerror(EIO))) << "anything else: the system's text";

    // The reason follows the message's own text on a line of its own; without a text it stands alone.
    EXPECT_EQ(FileRefusal(QStringLiteral("Файл не записан"), QString(), FileFailure{ENOSPC}),
              QStringLiteral("Файл не записан\nнет места на диске"));
    EXPECT_EQ(FileRefusal(QString(), QString(), FileFailure{EISDIR}), QStringLiteral("это папка"));
    // An empty FileFailure adds no reason, so the text stands by itself.
    EXPECT_EQ(FileRefusal(QStringLiteral("поврежден"), QString(), FileFailure{}), QStringLiteral("поврежден"));
    // A folder that would not take the file is the reason, named, in place of the system's.
    FileFailure folder{EACCES};
    folder.folder = QStringLiteral("/srv/клуб");
    EXPECT_EQ(FileRefusal(QStringLiteral("Файл не записан"), QString(), folder),
              QStringLiteral("Файл не записан\nнет права записи в папку '/srv/клуб'"));
}

TEST(GetKeyValue, ValueUpToTheNextCrLf)
{
    const struct {
        QByteArray text;
        const char* key;
        int result;
        QString value;
    } cases[] = {
        {"A: 1\r\n", "A: ", 1, QStringLiteral("1")},
        {"head\r\nDnAssembly: 12,13\r\nDnLayout: 2\r\n", "DnAssembly: ", 5, QStringLiteral("12,13")},
        {"K: \r\nnext", "K: ", 0, QString()},                          // empty value
        {"X: a\nb\r\n", "X: ", 3, QStringLiteral("a\nb")},             // a bare LF is not a line end
        {"X: one\r\nX: two\r\n", "X: ", 3, QStringLiteral("one")},      // first occurrence
        {"last\r\nA: 1", "A: ", -1, QString()},                         // no CR LF after the key
        {"A: 1\r\n", "B: ", -1, QString()},                             // no key
        {"", "A: ", -1, QString()},
    };
    // The result is the value's length in bytes, or -1 when no key followed by CR LF is found. For
    // example, "12,13" gives 5, and "K: " with nothing after it gives 0.
    for (const auto& c : cases) {
        // value is preset so that a failed lookup can be seen to leave it unchanged.
        QString value = QStringLiteral("untouched");
        EXPECT_EQ(GetKeyValue(c.text, c.key, &value), c.result) << c.text.constData();
        if (c.result >= 0) EXPECT_EQ(value, c.value) << c.text.constData();
        else EXPECT_EQ(value, QStringLiteral("untouched")) << c.text.constData();
    }
}

TEST(GetKeyValue, NeverLooksPastTheGivenLength)
{
    // The CR LF lies just beyond the counted bytes: it must not be found.
    const QByteArray block("Name: decoder\r\n");
    QString value;
    // Leaving out the last two bytes drops the CR LF, so no line end lies within the length.
    EXPECT_EQ(GetKeyValue(block.constData(), static_cast<size_t>(block.size() - 2), "Name: ", &value), -1);
    // A key cut by the end of the block is not found either.
    EXPECT_EQ(GetKeyValue(block.constData(), 4, "Name: ", &value), -1);
    // With the full 15 bytes, the value "decoder" is found and its 7 bytes are counted.
    EXPECT_EQ(GetKeyValue(block.constData(), static_cast<size_t>(block.size()), "Name: ", &value), 7);
    EXPECT_EQ(value, QStringLiteral("decoder"));
}

TEST(GetKeyValue, ValueIsDecodedFromCodePage1251)
{
    // In code page 1251 each Cyrillic letter is one byte, so the 7 returned is both the byte count
    // and the character count of the value.
    const QByteArray text = platform::toCp1251(QStringLiteral("Декодер: Квориск\r\n"));
    QString value;
    EXPECT_EQ(GetKeyValue(text, platform::toCp1251(QStringLiteral("Декодер: ")).constData(), &value), 7);
    EXPECT_EQ(value, QStringLiteral("Квориск"));
}

TEST(ByteToBinString, MostSignificantBitFirst)
{
    const struct { uint8_t v; const char* text; } cases[] = {
        {0, "00000000"}, {5, "00000101"}, {128, "10000000"}, {255, "11111111"}, {0x5A, "01011010"}};
    // For example, 0x5A = 90 gives 01011010.
    for (const auto& c : cases) EXPECT_EQ(ByteToBinString(c.v), QLatin1String(c.text)) << int(c.v);
}

TEST(XorWithKey, KeyRestartsEveryTenBytesAndTwiceRestores)
{
    // The key is 10 characters long, which is why byte i is paired with key[i % 10].
    EXPECT_STREQ(SoundDataKey, "vum+640815");
    uint8_t data[25];
    for (int i = 0; i < 25; ++i) data[i] = static_cast<uint8_t>(0x30 + i);
    uint8_t orig[25];
    std::memcpy(orig, data, sizeof data);

    // Bytes 10 and 20 use key[0] again, because the key restarts every ten bytes.
    EXPECT_EQ(XorWithKey(data, 25, SoundDataKey), 1);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(data[i], orig[i] ^ static_cast<uint8_t>(SoundDataKey[i % 10])) << i;
    // XOR with the same key a second time restores the original bytes.
    XorWithKey(data, 25, SoundDataKey);
    EXPECT_EQ(std::memcmp(data, orig, sizeof data), 0);
}

TEST(XorWithKey, NothingToDoChangesNothing)
{
    uint8_t data[4] = {1, 2, 3, 4};
    // A zero or negative length, an empty key and null data all return 1 without touching any
    // byte.
    EXPECT_EQ(XorWithKey(data, 0, SoundDataKey), 1);
    EXPECT_EQ(XorWithKey(data, -3, SoundDataKey), 1);
    EXPECT_EQ(XorWithKey(data, 4, ""), 1);
    EXPECT_EQ(XorWithKey(nullptr, 4, SoundDataKey), 1);
    const uint8_t same[4] = {1, 2, 3, 4};
    EXPECT_EQ(std::memcmp(data, same, 4), 0);
}

} // namespace
