#pragma once
// The CV image copies (sound/cv_image_copy.h) the CV write keeps in a folder, for the tests of
// the writes that keep them and give them back.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace testsupport {

// The copies' file names in folder, by name.
QStringList cvImageCopies(const QString& folder);
// Removes every copy from folder.
void removeCVImageCopies(const QString& folder);
// A copy's file as the write keeps one, named name in folder: the decoder's info block (100
// bytes), where its image lies, and the image. Its path.
QString putCVImageCopy(const QString& folder, const QString& name, const std::vector<uint8_t>& info, uint16_t address,
                       const std::vector<uint8_t>& image);

} // namespace testsupport
