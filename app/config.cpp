#include "app/config.h"

#include <QDir>
#include <cerrno>
#include <unistd.h>

#include "app/file_helpers.h"
#include "platform/cp1251.h"

namespace {

constexpr int kFileSize = 4000;
constexpr int kFieldSize = 1000;
constexpr int kMaxFolderBytes = kFieldSize - 1;  // the field always ends with a zero byte
constexpr int kProjectsAt = 1000;
constexpr int kSoftAt = 2000;
constexpr int kDecodersCVsAt = 3000;

// The default folders inside the program folder, and the two inside the CV descriptions' one.
const QString kProjectsFolder = QStringLiteral("/Projects_V1");
const QString kSoftFolder = QStringLiteral("/Soft");
const QString kDecodersCVsFolder = QStringLiteral("/DecodersCVs");
const QString kTemplatesFolder = QStringLiteral("/TemplatesCVs");
const QString kMyCVsFolder = QStringLiteral("/MyCVs");

// Cuts text to what fits a field: at most kMaxFolderBytes once encoded. Every character takes
// one byte in code page 1251 (one it cannot hold becomes '?'), so the cut goes by characters.
void cutToField(QString& text)
{
    if (text.size() <= kMaxFolderBytes)   // never more characters than UTF-16 units
        return;
    const QList<uint> chars = text.toUcs4();
    if (chars.size() > kMaxFolderBytes)
        text = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()),
                                 kMaxFolderBytes);
}

// Puts text into its zero-padded field of the image.
void putField(QByteArray& image, int offset, const QString& text)
{
    QByteArray bytes = platform::toCp1251(text);
    if (bytes.size() > kMaxFolderBytes) bytes.truncate(kMaxFolderBytes);
    image.replace(offset, bytes.size(), bytes);
}

} // namespace

T_Config::T_Config(const QString& programDir)
    : FileName(QStringLiteral("config.cfg")), ProgramDir(programDir)
{
    while (ProgramDir.size() > 1 && ProgramDir.endsWith(QLatin1Char('/'))) ProgramDir.chop(1);

    // Opened like every other file the program reads: a FIFO in its place must not hang the
    // start, and only a regular file is taken.
    uint8_t data[kFileSize];
    size_t got = 0;
    uint64_t size = 0;
    const int fd = OpenRegularFile(Path(), &size);
    if (fd >= 0) {
        const size_t want = size < uint64_t(kFileSize) ? size_t(size) : size_t(kFileSize);
        errno = 0;
        got = ReadAt(fd, 0, data, want);   // bytes beyond the layout are ignored
        if (got != want)
            ReadFailure = FileReason(errno != 0 ? errno : EIO);
        ::close(fd);
    } else if (errno != ENOENT) {
        ReadFailure = FileReason(errno);
    }

    if (!ReadFailure.isEmpty()) {
        // A file that is there but cannot be read may hold the user's settings: the defaults
        // serve this run only, and the file stays as it is.
        SetDefaults();
    } else if (!ReadImage(data, got)) {
        // Missing or short: the defaults, written at once.
        SetDefaults();
        Save();
    }

    TemplatesCVsDir = DecodersCVsDir + kTemplatesFolder;
    MyCVsDir = DecodersCVsDir + kMyCVsFolder;
    MakeDefaultFolders();
}

QString T_Config::Path() const
{
    return ProgramDir + QLatin1Char('/') + FileName;
}

void T_Config::SetDefaults()
{
    ComPort = 0;
    DccTimeOut = kDefaultDccTimeOut;
    ProjectsDir = ProgramDir + kProjectsFolder;
    SoftDir = ProgramDir + kSoftFolder;
    DecodersCVsDir = ProgramDir + kDecodersCVsFolder;
}

bool T_Config::ReadImage(const uint8_t* data, size_t size)
{
    if (!data || size < size_t(kFileSize))
        return false;
    ComPort = data[0];
    DccTimeOut = static_cast<uint16_t>(data[1] | (data[2] << 8));
    ProjectsDir = platform::fromCp1251Field(data + kProjectsAt, kFieldSize);
    SoftDir = platform::fromCp1251Field(data + kSoftAt, kFieldSize);
    DecodersCVsDir = platform::fromCp1251Field(data + kDecodersCVsAt, kFieldSize);
    return true;
}

QByteArray T_Config::Image()
{
    cutToField(ProjectsDir);
    cutToField(SoftDir);
    cutToField(DecodersCVsDir);
    QByteArray image(kFileSize, '\0');
    image[0] = char(ComPort);
    image[1] = char(DccTimeOut & 0xFF);
    image[2] = char(DccTimeOut >> 8);
    putField(image, kProjectsAt, ProjectsDir);
    putField(image, kSoftAt, SoftDir);
    putField(image, kDecodersCVsAt, DecodersCVsDir);
    return image;
}

void T_Config::MakeDefaultFolders() const
{
    if (!QDir(ProgramDir).exists())
        return;
    QStringList missing;
    if (ProjectsDir == ProgramDir + kProjectsFolder)
        missing << ProjectsDir;
    if (SoftDir == ProgramDir + kSoftFolder)
        missing << SoftDir;
    if (DecodersCVsDir == ProgramDir + kDecodersCVsFolder)
        missing << TemplatesCVsDir << MyCVsDir;
    for (const QString& folder : missing)
        QDir().mkpath(folder);  // a failure shows later, as a dialog that opens elsewhere
}

bool T_Config::Save(QString* reason)
{
    const QByteArray image = Image();
    FileFailure failure;
    if (WriteFileReplacing(Path(), reinterpret_cast<const uint8_t*>(image.constData()), size_t(image.size()),
                           &failure) == 0)
        return true;
    if (reason) {
        if (failure.error == 0)
            failure.error = EIO;
        *reason = FileRefusal(QString(), Path(), failure);
    }
    return false;
}
