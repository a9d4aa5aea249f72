/*
 * Converts between a T_BASIC_CVs and the cvsfile description, and runs file writes and reads
 * around that conversion. A write goes from the encodability check through CVs_BuildImage,
 * CVs_Content and cvsfile::write to WriteFileReplacing; a read goes from ReadFileToBuff through
 * cvsfile::read into a scratch Content and then CVs_Apply. No function shows anything itself: each
 * appends T_CVsNote entries to the caller's list in the order they are to be shown. The last two
 * functions hold the save dialogs' extension rule and the template-folder test.
 */
#include "decoders/cvs_list_io.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "app/file_helpers.h"
#include "decoders/basic_cvs.h"
#include "platform/cp1251.h"

cvsfile::Content CVs_Content(const T_BASIC_CVs& list)
{
    cvsfile::Content c;
    c.decoderName = list.DecoderName;
    c.manufacturer = list.Manufacturer;
    c.author = list.Author;
    // A First outside 0..2999 or a Count of 0 gives no records with first left at -1, which the
    // writer stores as an empty list; the three texts are filled in either case.
    if (list.First < 0 || list.First >= T_BASIC_CVs::kMaxCVs || list.Count == 0)
        return c;
    c.first = list.First;
    // Clips the run at CV3000: First 2990 with Count 20 gives 3000 - 2990 = 10 records.
    const int count = std::min<int>(list.Count, T_BASIC_CVs::kMaxCVs - list.First);
    c.records.reserve(size_t(count));
    for (int k = 0; k < count; ++k) {
        const T_BASIC_CV& cv = list.Cv[list.First + k];
        cvsfile::Record r;
        r.defined = cv.Defined;
        r.flag2 = cv.Flag2;
        r.value = cv.Value;
        // A row outside 0..65534 becomes 0xFFFF, the file's mark for no row: -1 gives 0xFFFF, 12
        // stays 12.
        r.row = cv.Row >= 0 && cv.Row < 0xFFFF ? uint16_t(cv.Row) : uint16_t(0xFFFF);
        r.readOnly = cv.ReadOnly;
        r.description = cv.Description;
        c.records.push_back(std::move(r));
    }
    return c;
}

void CVs_Apply(const cvsfile::Content& c, T_BASIC_CVs& list)
{
    list.SetUndefAll();
    list.DecoderName = c.decoderName;
    list.Manufacturer = c.manufacturer;
    list.Author = c.author;
    for (size_t k = 0; k < c.records.size(); ++k) {
        // Record k stands for index first + k, that is CV first + k + 1; once list.CV returns null
        // the remaining records are dropped.
        T_BASIC_CV* cv = list.CV(c.first + int(k) + 1);
        if (!cv)
            break;
        const cvsfile::Record& r = c.records[k];
        // The description is taken whether or not the record is defined.
        cv->Description = r.description;
        // Defined only through SetValue: a value the hook refuses leaves the CV undefined, so
        // a later list write never sends a value nobody accepted.
        if (r.defined && cv->SetValue(r.value) >= 0) {
            cv->Flag2 = r.flag2;
            cv->ReadOnly = r.readOnly;
        }
    }
    list.ShowInGrid();
}

int CVs_BuildImage(QByteArray& image, const T_BASIC_CVs* list, T_CVsNotes& notes)
{
    image.clear();
    // A negative First also counts as nothing to build: the image stays empty and 0 is returned.
    if (!list || list->Count == 0 || list->First < 0)
        return 0;
    try {
        // Only std::bad_alloc, from building the content or the byte image, is turned into the -1
        // result; any other exception passes on to the caller.
        image = cvsfile::write(CVs_Content(*list));
    } catch (const std::bad_alloc&) {
        image.clear();
        notes.push_back({T_CVsNote::Kind::Message, QStringLiteral("Ошибка malloc"),
                         QStringLiteral("TForm_CreateDecoder::SaveCVsToBuff ERROR")});
        return -1;
    }
    return int(image.size());
}

namespace {

// What names the first text of the file image of list that cp1251 cannot hold, with the
// character; empty when every text fits.
QString unencodableText(const T_BASIC_CVs& list)
{
    // Checks the same Content that will be written, so records clipped beyond CV3000 are not
    // checked and the CV number in the message is the file's own.
    const cvsfile::Content c = CVs_Content(list);
    const struct {
        const QString& text;
        const char* where;
    } header[] = {
        {c.decoderName, "в названии декодера"},
        {c.manufacturer, "в имени производителя"},
        {c.author, "в имени автора"},
    };
    const auto refusal = [](const QString& character, const QString& where) {
        return QStringLiteral("Символ '") + character + QStringLiteral("' ") + where
               + QStringLiteral(" не может быть записан в CV-файл (кодировка 1251)");
    };
    // Header texts are checked before descriptions, and only the first character that fails is
    // reported.
    for (const auto& h : header)
        if (const QString bad = platform::firstNonCp1251(h.text); !bad.isEmpty())
            return refusal(bad, QString::fromUtf8(h.where));
    // The CV number in the message is first + k + 1: first 28 and k 1 give CV30.
    for (size_t k = 0; k < c.records.size(); ++k)
        if (const QString bad = platform::firstNonCp1251(c.records[k].description); !bad.isEmpty())
            return refusal(bad, QStringLiteral("в описании CV") + QString::number(c.first + int(k) + 1));
    return QString();
}

} // namespace

int CVs_WriteFile(const QString& path, const T_BASIC_CVs* list, T_CVsNotes& notes)
{
    if (!list || list->Count == 0) {
        notes.push_back({T_CVsNote::Kind::Message, QStringLiteral("Файл пуст - нечего сохранять"), QString()});
        return 0;
    }
    // The file holds cp1251 only: a character it cannot hold would come back as '?'.
    if (const QString refusal = unencodableText(*list); !refusal.isEmpty()) {
        notes.push_back({T_CVsNote::Kind::Error,
                         QStringLiteral("Ошибка сохранения CV-файла\n") + refusal + QStringLiteral("\nФайл '")
                             + path + QStringLiteral("' не записан"),
                         QString()});
        return -1;
    }
    QByteArray image;
    const int length = CVs_BuildImage(image, list, notes);
    // Count was checked above, so 0 here comes from a negative First: the write ends with no file
    // made and no note added.
    if (length == 0)
        return 0;
    if (length < 0) {
        notes.push_back({T_CVsNote::Kind::Error, QStringLiteral("Ошибка сохранения CV-файла #1"), QString()});
        return -1;
    }
    // Through a temporary file: a failed write never leaves a short file in place of a good one.
    FileFailure failure;
    const int written = WriteFileReplacing(
        path, reinterpret_cast<const uint8_t*>(image.constData()), size_t(image.size()), &failure);
    if (written != 0) {
        // WriteFileReplacing's result picks the text: -1 is reported as the file not opening, any
        // other nonzero result as not written; failure adds its details through FileRefusal.
        const QString text = written == -1 ? QStringLiteral("Ошибка сохранения CV-файла #2\nФайл '") + path
                                                 + QStringLiteral("' не открывается")
                                           : QStringLiteral("Ошибка сохранения CV-файла #3\nФайл '") + path
                                                 + QStringLiteral("' не записан");
        notes.push_back({T_CVsNote::Kind::Error, FileRefusal(text, path, failure), QString()});
        return -1;
    }
    notes.push_back({T_CVsNote::Kind::Information, QStringLiteral("CV-файл сохранен в \n\n") + path, QString()});
    return 0;
}

int CVs_ReadFile(const QString& path, T_BASIC_CVs* list, T_CVsNotes& notes)
{
    if (!list)
        return -1;
    uint8_t* raw = nullptr;
    int size = 0;
    FileFailure failure;
    // The outcome is judged only by whether raw was set to a buffer; size is used only together
    // with a buffer.
    ReadFileToBuff(path, &raw, &size, cvsfile::kMaxFileSize, &failure);
    // The buffer is released with std::free on every return, the error branch included.
    const std::unique_ptr<uint8_t, decltype(&std::free)> buffer(raw, &std::free);
    // A scratch description first: the list changes only for a file that passed every check.
    cvsfile::Content c;
    // A file that could not be read and every kind of ReadError get the same note; which check
    // failed is not reported.
    if (!buffer || cvsfile::read(buffer.get(), size_t(size), c) != cvsfile::ReadError::None) {
        notes.push_back({T_CVsNote::Kind::Message,
                         FileRefusal(QStringLiteral("Файл\n") + path + QStringLiteral("\nповрежден и не может быть открыт"),
                                     path, failure),
                         QStringLiteral("ERROR")});
        return -1;
    }
    CVs_Apply(c, *list);
    return 0;
}

QString CVs_WithCvsExtension(const QString& path)
{
    // Only the file name is searched, so a dot in a folder name never counts as an extension.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    // contains, not equals, and case-sensitive: "a.cvs" and "a.cvs2" stay as they are, "a.txt"
    // becomes "a.txt.cvs", "a" becomes "a.cvs" and "a.CVS" becomes "a.CVS.cvs".
    return extension.contains(QStringLiteral(".cvs")) ? path : path + QStringLiteral(".cvs");
}

namespace {

// The folder with symbolic links and dot segments resolved, ending in '/'; a folder that does
// not exist is taken as written.
QString resolvedFolder(const QString& folder)
{
    const QFileInfo info(folder);
    // canonicalFilePath is empty for a path that does not exist, which is why the cleaned absolute
    // path is the fallback.
    QString resolved = info.canonicalFilePath();
    if (resolved.isEmpty())
        resolved = QDir::cleanPath(info.absoluteFilePath());
    // The trailing '/' keeps the prefix test on folder boundaries: a template folder "/t/" does
    // not match "/t2/x".
    return resolved.endsWith(QLatin1Char('/')) ? resolved : resolved + QLatin1Char('/');
}

} // namespace

bool CVs_InTemplateFolder(const QString& path, const QString& templatesDir)
{
    if (templatesDir.isEmpty() || path.isEmpty())
        return false;
    // The file's folder is compared, not the file path, so a file directly in templatesDir counts,
    // as does one in any of its subfolders.
    return resolvedFolder(QFileInfo(path).absolutePath()).startsWith(resolvedFolder(templatesDir));
}
