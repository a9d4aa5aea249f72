#include "app/config.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstring>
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
    const QList<uint> chars = text.toUcs4();
    if (chars.size() > kMaxFolderBytes)
        text = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()),
                                 kMaxFolderBytes);
}

bool writeAt(FILE* f, long offset, const void* data, size_t n)
{
    return std::fseek(f, offset, SEEK_SET) == 0 && std::fwrite(data, 1, n, f) == n;
}

bool writeField(FILE* f, long offset, const QString& text)
{
    QByteArray bytes = platform::toCp1251(text);
    if (bytes.size() > kMaxFolderBytes) bytes.truncate(kMaxFolderBytes);
    bytes.append(QByteArray(kFieldSize - bytes.size(), '\0'));
    return writeAt(f, offset, bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace

T_Config::T_Config(const QString& programDir)
    : FileName(QStringLiteral("config.cfg")), ProgramDir(programDir)
{
    while (ProgramDir.size() > 1 && ProgramDir.endsWith(QLatin1Char('/'))) ProgramDir.chop(1);

    QFile file(ProgramDir + QLatin1Char('/') + FileName);
    QByteArray data;
    if (file.open(QIODevice::ReadOnly)) {
        data = file.read(kFileSize);  // bytes beyond the layout are ignored
        file.close();
    }

    if (data.size() == kFileSize) {
        const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
        ComPort = p[0];
        DccTimeOut = static_cast<uint16_t>(p[1] | (p[2] << 8));
        ProjectsDir = platform::fromCp1251Field(p + kProjectsAt, kFieldSize);
        SoftDir = platform::fromCp1251Field(p + kSoftAt, kFieldSize);
        DecodersCVsDir = platform::fromCp1251Field(p + kDecodersCVsAt, kFieldSize);
    } else {
        // Missing or short: the defaults, written at once.
        ComPort = 0;
        DccTimeOut = kDefaultDccTimeOut;
        ProjectsDir = ProgramDir + kProjectsFolder;
        SoftDir = ProgramDir + kSoftFolder;
        DecodersCVsDir = ProgramDir + kDecodersCVsFolder;
        Save();
    }

    TemplatesCVsDir = DecodersCVsDir + kTemplatesFolder;
    MyCVsDir = DecodersCVsDir + kMyCVsFolder;
    MakeDefaultFolders();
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

bool T_Config::Save()
{
    cutToField(ProjectsDir);
    cutToField(SoftDir);
    cutToField(DecodersCVsDir);

    const QString target = ProgramDir + QLatin1Char('/') + FileName;
    const QByteArray targetName = QFile::encodeName(target);
    const QByteArray tempName = QFile::encodeName(target + QStringLiteral(".tmp"));

    // The new contents go to a temporary file first and replace the old file only when they
    // are complete, so a failed write never leaves a truncated config.cfg behind.
    FILE* f = std::fopen(tempName.constData(), "wb");
    if (!f) return false;

    const uint8_t head[3] = {ComPort, static_cast<uint8_t>(DccTimeOut & 0xFF),
                             static_cast<uint8_t>(DccTimeOut >> 8)};
    bool ok = PadFile(f, kFileSize, 0) == 1
        && writeAt(f, 0, head, sizeof head)
        && writeField(f, kProjectsAt, ProjectsDir)
        && writeField(f, kSoftAt, SoftDir)
        && writeField(f, kDecodersCVsAt, DecodersCVsDir)
        && std::fflush(f) == 0
        && ::fsync(fileno(f)) == 0;
    if (std::fclose(f) != 0) ok = false;

    if (ok && std::rename(tempName.constData(), targetName.constData()) == 0) return true;
    std::remove(tempName.constData());
    return false;
}
