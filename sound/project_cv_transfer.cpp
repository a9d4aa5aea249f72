// The project CV set and the linked sound decoder's CV image, moved as one block.
//
// The decoder keeps its CVs as one image in its controller memory, CV1 first, at the address
// and with the length its header page names (words 5 and 6). Its flash is erased in 512-byte
// pages and programs by AND, so a write erases the page that holds the image and programs the
// whole image back: the decoder's image is read first, the set's CVs are merged into it, and
// the decoder checks the values ('<') before anything is erased. An image that one buffer load
// cannot carry, or that does not lie within one page, is no image this transfer can write
// without losing something, and neither direction touches it.
//
// The decoder's answers alone do not prove a write: an answer may be lost after the write took,
// or a write may be answered and not take. So the image is read back after it was programmed,
// and written again from the erase on when it differs. A write that never reads back gives the
// decoder back the image it had: a decoder whose CV image is left erased has lost its address.
//
// Nor can the program give an image back to a decoder that stops answering right after the
// erase: the image read is kept on disk first (sound/cv_image_copy.h), until it reads back
// right. A decoder whose image reads erased is offered the newest copy that fits it.
//
// A decoder whose firmware an update left halfway may still sit in its loader, which takes
// whatever is written and runs none of it: neither direction touches it, and both read the
// loader's mark first, as the connection does not when the generations agree. The user is sent
// to the firmware update, with the link left up for it.
#include <QFile>
#include <algorithm>

#include "app/file_helpers.h"
#include "app/stamped_copy.h"
#include "link/prog.h"
#include "platform/clock.h"
#include "sound/cv_image_copy.h"
#include "sound/project_cv_set.h"

namespace {

constexpr int kNumCVs = 1024;
constexpr int kMaxImage = cvimagecopy::kMaxImage;   // one load of the decoder's RAM buffer
constexpr int kPageSize = 0x200;      // the controller's erase page

// A decoder that is linked already is given a moment before the first command; the dots show it.
constexpr int kLinkedDots = 25;
constexpr int kDotMs = 20;

// The decoder's verdict on the values: both bytes 0xFF, or the index of the first refused CV.
constexpr uint8_t kAccepted = 0xFF;
// Erase, load, program and read back, until the image reads back right.
constexpr int kWriteTries = 3;

constexpr uint8_t kSoundDecoder = 2;

const QString kQuestionCaption = QStringLiteral("Внимание");
const QString kFirmwareIncompleteText =
    QStringLiteral("Софт декодера загружен не полностью.\nНеобходимо повторить загрузку софта.");
const QString kFirmwareIncompleteCaption = QStringLiteral("Programmer");

// CV29 and its long-address bit.
constexpr int kConfigurationCV = 29;
constexpr uint8_t kLongAddressBit = 0x20;

// The decoder's address, which mode 3 leaves to it.
bool isAddress(int number) { return number == 1 || number == 17 || number == 18; }
// The firmware's version and maker CVs, which always go back as the decoder has them.
constexpr int kFirstDecoderOwn = 6;
constexpr int kLastDecoderOwn = 8;
bool isDecoderOwn(int number) { return number >= kFirstDecoderOwn && number <= kLastDecoderOwn; }

void showStatus(T_CVs& cvs, CVTransferStatus status, const QString& text, bool append = false)
{
    emit cvs.statusChanged(status, text, append);
}

// Where the linked decoder keeps its CV image, as its header names it; false when it names
// none, or one this transfer cannot move whole (see above).
bool cvImageOf(const T_DecoderInfo& info, uint16_t* address, int* length)
{
    *address = info.HdrWords[T_DecoderInfo::hwCvAddress];
    *length = info.HdrWords[T_DecoderInfo::hwCvCount];   // 0xFFFF: the decoder has none
    return *length >= 1 && *length <= kMaxImage && (*address % kPageSize) + *length <= kPageSize;
}

// Erases the page that holds the CV image and programs bytes as the image, reading them back:
// true as soon as one try reads back whole.
bool writeImage(PROG& link, uint16_t address, const uint8_t* bytes, int length, int tries)
{
    const uint16_t page = uint16_t(address & ~(kPageSize - 1));
    for (int t = 0; t < tries; ++t) {
        if (link.ErasePage(page) == 1 && link.ProgramAndVerify(length, address, bytes) == 1)
            return true;
    }
    return false;
}

// How far a transfer's start got. A decoder the set cannot go to (no sound decoder, no image
// this transfer can move whole, firmware not whole) keeps its link: each is named as what it is.
enum class Reached { Yes, LinkLost, NotSoundDecoder, NoImage, FirmwareIncomplete };

// Starts a transfer: its status, a clean line, and the linked sound decoder with its CV image
// (a decoder not linked yet is linked first). The loader's mark is read once the decoder is in
// step, before anything else: a decoder still in its loader holds no CVs to read either.
Reached start(T_CVs& cvs, PROG& link, const LinkSettings& settings, CVTransferStatus status, uint16_t* address,
              int* length)
{
    showStatus(cvs, status, status == CVTransferStatus::Read ? QStringLiteral("Чтение...") : QStringLiteral("Запись..."));
    link.Purge();
    if (link.DecoderLinked) {
        for (int i = 0; i < kLinkedDots; ++i) {
            showStatus(cvs, status, QStringLiteral("."), true);
            platform::clock().sleepMs(kDotMs);
        }
    } else if (link.ConnectAtChosenBaud(settings) != 0) {
        return Reached::LinkLost;
    }
    // A locomotive decoder linked through the main window has a CV image of its own, which is
    // not the sound project's.
    if (link.Info.Kind != kSoundDecoder)
        return Reached::NotSoundDecoder;
    // (An update stopped halfway may have erased the header, and with it the image's place.)
    if (link.FirmwareIncomplete)
        return Reached::FirmwareIncomplete;
    if (!cvImageOf(link.Info, address, length))
        return Reached::NoImage;
    if (link.SyncDecoder() != 1 || link.CheckLoaderMark() != 1)
        return Reached::LinkLost;
    return link.FirmwareIncomplete ? Reached::FirmwareIncomplete : Reached::Yes;
}

// A transfer that did not happen: -1. A lost link also takes the decoder's controls away; a
// decoder the set cannot go to keeps its link (its firmware may still be updated), and one whose
// firmware is not whole is sent to the firmware update: kFirmwareIncomplete.
int failed(T_CVs& cvs, PROG& link, CVTransferStatus status, Reached why)
{
    switch (why) {
    case Reached::FirmwareIncomplete:
        showStatus(cvs, status, QStringLiteral("Софт не загружен"));
        link.Message(kFirmwareIncompleteText, kFirmwareIncompleteCaption);
        return T_CVs::kFirmwareIncomplete;
    case Reached::NotSoundDecoder:
        showStatus(cvs, status, QStringLiteral("Не звуковой декодер"));
        return -1;
    case Reached::NoImage:
        showStatus(cvs, status, QStringLiteral("Нет образа CV"));
        return -1;
    case Reached::LinkLost:
    case Reached::Yes:
        break;
    }
    showStatus(cvs, status, QStringLiteral("Нет связи"));
    link.EnableDecoderControls(false);
    return -1;
}

// The copy of the decoder's image that the user agreed to write into a decoder whose image
// reads erased: the newest one of this decoder's type and image in the program folder. Mode 3
// keeps the decoder's address, which is then the copy's; in modes 1 and 2 "Нет" writes the set
// over the erased image, and every CV it does not set stays erased: the user is told which.
std::optional<cvimagecopy::Found> copyToGiveBack(PROG& link, uint16_t address, int length, int mode)
{
    std::optional<cvimagecopy::Found> found = cvimagecopy::findFor(link.BaseDir, link.Info.Buf, address, length);
    if (!found)
        return std::nullopt;
    QString text = QStringLiteral("CV декодера стерты. Записать в декодер копию CV от ")
                   + found->taken.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + QStringLiteral("?\n") + found->path
                   + QStringLiteral("\nАдрес в копии: ") + QString::number(cvimagecopy::addressOf(found->copy.image));
    if (mode == 3)
        text += QStringLiteral("\nЭтот адрес будет записан в декодер.");
    else if (mode == 1 || mode == 2)
        text += QStringLiteral("\nНет: CV, которых нет в проекте, останутся стертыми (255).");
    if (!link.Ask(text, kQuestionCaption))
        return std::nullopt;
    return found;
}

// Keeps the image the write is about to erase in the program folder: its path, or empty when
// no copy was kept -- nothing to keep (a blank image), or the copy could not be written and the
// user chose to go on without it. False when the user chose not to go on.
bool keepCopy(PROG& link, const uint8_t* image, uint16_t address, int length, QString* path)
{
    path->clear();
    if (cvimagecopy::isBlank(image, length))
        return true;
    const QString copy = StampedCopyPath(link.BaseDir, QString::fromLatin1(cvimagecopy::kKind));
    const QByteArray bytes = cvimagecopy::fileBytes(link.Info.Buf, address, image, length);
    FileFailure failure;
    if (WriteFileReplacing(copy, reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), &failure) == 0) {
        *path = copy;
        return true;
    }
    return link.Ask(QStringLiteral("Копия CV не записана: ") + copy + QLatin1Char('\n')
                        + FileRefusal(QString(), copy, failure) + QStringLiteral("\nПродолжить без копии?"),
                    kQuestionCaption);
}

} // namespace

int T_CVs::ReadAll(PROG* link, const LinkSettings& settings, int first, int count, uint8_t& projectGeneration)
{
    constexpr auto status = CVTransferStatus::Read;
    if (!link || first < 1)
        return -1;
    uint16_t address = 0;
    int length = 0;
    if (const Reached r = start(*this, *link, settings, status, &address, &length); r != Reached::Yes)
        return failed(*this, *link, status, r);

    // Only the CVs both the set and the decoder's image have.
    const int wanted = count == -1 ? int(Count) : count;
    const int last = std::min({first + std::max(wanted, 0) - 1, int(Count), length});
    const int n = std::max(last - first + 1, 0);
    uint8_t bytes[kMaxImage];
    if (n > 0 && link->ReadMemory(bytes, uint16_t(address + first - 1), n) != 1)
        return failed(*this, *link, status, Reached::LinkLost);

    const uint8_t generation = link->Info.HdrBytes[T_DecoderInfo::hbVersion];
    if (projectGeneration == 0)
        projectGeneration = generation;
    SetBasicDescriptions();
    SetDescriptions(generation);
    for (int k = 0; k < n; ++k)
        Cv[first - 1 + k].SetValue(bytes[k]);
    showStatus(*this, status, QStringLiteral("Готово"));
    return n;
}

int T_CVs::WriteAll(PROG* link, const LinkSettings& settings, int* refusedIndex, int mode)
{
    constexpr auto status = CVTransferStatus::Write;
    if (!link)
        return -1;
    uint16_t address = 0;
    int length = 0;
    if (const Reached r = start(*this, *link, settings, status, &address, &length); r != Reached::Yes)
        return failed(*this, *link, status, r);

    uint8_t image[kMaxImage];
    if (link->ReadMemory(image, address, length) != 1)
        return failed(*this, *link, status, Reached::LinkLost);
    // An erased image: a write that stopped after the erase may have left its copy. Taken, the
    // copy is the image read, so its address is what mode 3 keeps.
    QString restoredFrom;
    if (cvimagecopy::isBlank(image, length)) {
        if (const std::optional<cvimagecopy::Found> copy = copyToGiveBack(*link, address, length, mode)) {
            std::copy(copy->copy.image.begin(), copy->copy.image.end(), image);
            restoredFrom = copy->path;
        } else if (mode == 3) {
            // No address for mode 3 to keep: the decoder's address would be lost.
            return kBlankImage;
        }
    }
    uint8_t had[kMaxImage];
    std::copy_n(image, length, had);
    // The firmware's version and maker CVs are the decoder's: the set takes them.
    for (int number = kFirstDecoderOwn; number <= std::min(kLastDecoderOwn, length); ++number)
        Cv[number - 1].SetValue(image[number - 1]);

    // The set's CVs that the image holds; the decoder's others go back as they are. The
    // decoder's own bytes are what stays, not the set's copy of them: a change handler may
    // have clamped that copy (an unset long address, a short address of 0), and the decoder
    // must get back exactly what it had.
    const int merged = std::min(int(Count), length);
    for (int i = 0; i < merged; ++i) {
        const T_CV& cv = Cv[i];
        const bool take = (mode == 1 || mode == 3) ? cv.Known : mode == 2 && cv.Known && cv.InProject;
        if (!take || isDecoderOwn(cv.Number) || (mode == 3 && isAddress(cv.Number)))
            continue;
        // Mode 3 keeps the decoder's choice of a long address with the set's other CV29 bits.
        const uint8_t kept = mode == 3 && cv.Number == kConfigurationCV ? kLongAddressBit : 0;
        image[i] = uint8_t((cv.Value & ~kept) | (image[i] & kept));
    }

    uint8_t verdict[2] = {0xAA, 0xAA};
    if (link->LoadBuffer(image, length) != 1 || link->CheckCVBlock(verdict) != 1)
        return failed(*this, *link, status, Reached::LinkLost);
    if (verdict[0] != kAccepted || verdict[1] != kAccepted) {
        if (refusedIndex)
            *refusedIndex = verdict[1];
        return -2;
    }
    // What the erase takes goes to disk first; without a copy the user decides.
    QString copy;
    if (!keepCopy(*link, had, address, length, &copy)) {
        showStatus(*this, status, QStringLiteral("Отменено"));
        return -1;
    }
    // The page holding the image is erased whole: the image is programmed back whole. The
    // values are the ones the decoder accepted, so a try loads them again without a new verdict.
    if (!writeImage(*link, address, image, length, kWriteTries)) {
        writeImage(*link, address, had, length, 1);
        return failed(*this, *link, status, Reached::LinkLost);
    }
    // The decoder holds its image: the copies of it are done with.
    for (const QString& path : {copy, restoredFrom})
        if (!path.isEmpty())
            QFile::remove(path);
    showStatus(*this, status, QStringLiteral("Готово"));
    return 0;
}

QString T_CVs::RefusalText(int refusedIndex) const
{
    const QString value = refusedIndex >= 0 && refusedIndex < kNumCVs ? QString::number(Cv[refusedIndex].GetValue())
                                                                      : QStringLiteral("?");
    return QStringLiteral("CV_") + QString::number(refusedIndex + 1) + QLatin1Char('=') + value
           + QStringLiteral("\nэто вне допустимых пределов\n");
}
