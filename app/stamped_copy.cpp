#include "app/stamped_copy.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "platform/clock.h"

namespace {

const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");
const QString kSuffix = QStringLiteral(".bin");

QString copyName(const QString& kind, const QString& stamp) { return kind + QLatin1Char('-') + stamp + kSuffix; }

} // namespace

QString StampedCopyPath(const QString& folder, const QString& kind)
{
    const QString stamp = platform::clock().localDateTime().toString(kStampFormat);
    const QString first = folder + QLatin1Char('/');
    QString path = first + copyName(kind, stamp);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = first + copyName(kind, stamp + QLatin1Char('-') + QString::number(n));
    return path;
}

std::optional<CopyStamp> StampOfCopy(const QString& fileName, const QString& kind)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{8}-\\d{6})(?:-([1-9]\\d{0,8}))?$"));
    if (!fileName.startsWith(kind + QLatin1Char('-')) || !fileName.endsWith(kSuffix))
        return std::nullopt;
    const QString stamp = fileName.mid(kind.size() + 1, fileName.size() - kind.size() - 1 - kSuffix.size());
    const QRegularExpressionMatch m = pattern.match(stamp);
    if (!m.hasMatch())
        return std::nullopt;
    CopyStamp out;
    out.taken = QDateTime::fromString(m.captured(1), kStampFormat);
    if (!out.taken.isValid())
        return std::nullopt;
    if (m.hasCaptured(2))
        out.number = m.captured(2).toInt();
    return out;
}
