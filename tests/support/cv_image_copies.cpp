#include "support/cv_image_copies.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "app/file_helpers.h"
#include "sound/cv_image_copy.h"

namespace testsupport {

QStringList cvImageCopies(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("CVImage-*")}, QDir::Files, QDir::Name);
}

void removeCVImageCopies(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& name : cvImageCopies(folder))
        EXPECT_TRUE(QFile::remove(dir.filePath(name))) << name.toStdString();
}

QString putCVImageCopy(const QString& folder, const QString& name, const std::vector<uint8_t>& info, uint16_t address,
                       const std::vector<uint8_t>& image)
{
    if (info.size() != cvimagecopy::kInfoSize) {
        ADD_FAILURE() << "an info block of " << info.size() << " bytes";
        return {};
    }
    const QByteArray file = cvimagecopy::fileBytes(info.data(), address, image.data(), int(image.size()));
    const QString path = QDir(folder).filePath(name);
    EXPECT_EQ(WriteFileReplacing(path, reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size())), 0);
    return path;
}

} // namespace testsupport
