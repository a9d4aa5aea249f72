// New firmware into the maker's decoders over the decoder link, and the rewrite of a decoder's
// info page.
//
// A sound decoder cannot rewrite the code it runs: a loader goes into its loader area first, and
// the activation mark (0xFC at the address of the info block's word 56) makes the decoder start
// in it at its next restart; the loader takes the code, and erasing the mark's page hands the
// decoder back to its new application. A PTV2 or WZN Micro takes the code into its application
// area from its resident code and is told to activate it ('L', then 'A'). Both restart when the
// link is reset, and the link is set up again before the update reports.
//
// What the upload writes has been checked whole before the first erase (firmware_file.h), so
// that a damaged file never leaves a decoder half-written. The decoder's answers alone are not
// trusted where a lost answer or a write that did not take would strand it: the mark is read
// back after it is written and after it is erased.
#include <QByteArray>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "app/file_helpers.h"
#include "app/stamped_copy.h"
#include "link/firmware_file.h"
#include "link/prog.h"
#include "platform/convert.h"
#include "platform/cp1251.h"
#include "platform/pump.h"

namespace {

using Info = T_DecoderInfo;

using decoderinfo::kLoaderMark;
// How often the mark is written, or its page erased, before the update gives up.
constexpr int kMarkTries = 3;
// The activation of a controller decoder's new code: each command byte followed by four zero
// bytes, each answered with 0xAA.
constexpr uint8_t kActivateFirst = 'L';
constexpr uint8_t kActivateSecond = 'A';
constexpr uint8_t kDone = 0xAA;
constexpr int kActivationTimeoutMs = 2000;

// Images shorter than this hold no record worth writing.
constexpr int kMinImage = 5;
// The progress bars run up to the end of the controller's memory.
constexpr int kProgressEnd = 0xFFFF;

// The info page: the info block at its start, written back in three blocks that the decoder's
// buffer takes.
constexpr uint16_t kInfoPage = 0xFE00;
constexpr int kInfoPageSize = 512;
constexpr int kHalfPage = 256;
struct Block {
    uint16_t address;
    int length;
};
constexpr Block kInfoPageBlocks[] = {{0xFE00, 200}, {0xFEC8, 200}, {0xFF90, 112}};
// A block that did not read back right is written again this many times.
constexpr int kBlockRetries = 3;
// Where the info block keeps the assembly number, and how long a type name may be.
constexpr int kAssemblyOffset = 60;
constexpr int kMaxNameLength = 19;
const QString kCaption = QStringLiteral("Programmer");

} // namespace

void PROG::ShowStatus(const QString& text)
{
    Show(LinkField::Status, text);
    emit paintRequested(LinkField::Status);
}

bool PROG::ReadLoaderFile(const QString& path, FileFailure* failure)
{
    LoaderImage = ReadFileToVector(path, firmwarefile::kMaxFileSize, failure);
    return !LoaderImage.empty();
}

int PROG::CheckFirmwareFile(const uint8_t* image, int size, T_DecoderInfo* header)
{
    T_DecoderInfo scratch;
    return firmwarefile::CheckFirmwareFile(image, image ? size_t(std::max(size, 0)) : 0, Info, header ? *header : scratch)
                   == firmwarefile::Refusal::None
               ? 1
               : 0;
}

int PROG::CheckLoaderFile(const uint8_t* image, int size)
{
    return firmwarefile::CheckLoaderFile(image, image ? size_t(std::max(size, 0)) : 0, Info) == firmwarefile::Refusal::None
               ? 1
               : 0;
}

uint32_t PROG::PrepareRecordPage(uint16_t address, uint8_t count, uint32_t lastEnd)
{
    firmwarefile::Record record;
    record.address = address;
    record.count = count;
    record.dataLength = std::max(int(count) - 3, 0);
    const firmwarefile::PagePlan plan = firmwarefile::pagesToErase(record, lastEnd);
    for (const uint16_t page : plan.pages)
        if (ErasePage(page) != 1)
            return 0;
    return plan.lastEnd;
}

int PROG::ProgramAndVerify(int length, uint16_t address, const uint8_t* data)
{
    if (!data || length < 1 || length > 256)
        return 0;
    if (LoadBuffer(data, length) != 1 || ProgramBuffer(address, length) != 1)
        return 0;
    uint8_t back[256];
    if (ReadMemory(back, address, length) != 1)
        return 0;
    return std::equal(data, data + length, back) ? 1 : 0;
}

int PROG::ProgramRecords(const uint8_t* image, int size, const UploadProgress& progress)
{
    platform::PortOperation op;
    if (!op)
        return 0;
    emit progressChanged(progress.bar, progress.minimum);
    if (!image || size <= 0)
        return 0;
    const firmwarefile::Records read = firmwarefile::readRecords(image, size_t(size));
    if (read.refusal != firmwarefile::Refusal::None)
        return 0;
    uint32_t lastEnd = 0;
    for (const firmwarefile::Record& r : read.records) {
        // A record without data has nothing to write (its length would travel as 256).
        if (r.dataLength == 0)
            continue;
        lastEnd = PrepareRecordPage(r.address, r.count, lastEnd);
        if (lastEnd == 0 || ProgramAndVerify(r.dataLength, r.address, r.data) != 1)
            return 0;
        emit progressChanged(progress.bar, r.address);
    }
    emit progressChanged(progress.bar, progress.maximum);
    return 1;
}

void PROG::ShowUpdateStart()
{
    ShowStatus(QStringLiteral("Инициализация загрузки"));
    Show(LinkField::LoaderGroup, QString());
    emit progressChanged(LinkField::LoaderProgress, 0);
    emit progressChanged(LinkField::CodeProgress, 0);
}

int PROG::CheckOpenedFirmware()
{
    if (BimSize() < kMinImage) {
        ShowStatus(QStringLiteral("Перед загрузкой необходимо открыть .bim файл."));
        Message(QStringLiteral("Перед загрузкой необходимо открыть .bim файл"), kCaption);
        return 0;
    }
    // The file was opened against the decoder linked then. That may have been another one, or
    // this one before its info page was rewritten: the checks run again on the info block the
    // decoder gives now, the header's first and then the title's.
    T_DecoderInfo now = Info;
    if (ReadInfoBlock(now.Buf, int(Info::kInfoBlockSize)) != int(Info::kInfoBlockSize)) {
        ShowStatus(QStringLiteral("Потеряна связь с декодером"));
        return 0;
    }
    now.ParseInfoBlock();
    T_DecoderInfo header;
    if (firmwarefile::CheckFirmwareFile(BimImage.data(), BimImage.size(), now, header) != firmwarefile::Refusal::None) {
        ShowStatus(QStringLiteral("Файл ") + BimFileName + QStringLiteral(" не подходит для этого декодера"));
        Message(QStringLiteral("Файл ") + BimFileName + QStringLiteral("\nневозможно загрузить в подключенный декодер"),
                kCaption);
        return 0;
    }
    const firmwarefile::TitleCheck title = firmwarefile::CheckFirmwareTitle(BimTitle.data(), BimTitle.size(), now);
    if (title.result == -1) {
        Message(title.message, title.caption);
        return 0;
    }
    if (title.result != 0) {
        Message(firmwarefile::oldFileText(BimFileName), kCaption);
        return 0;
    }
    ShowStatus(QStringLiteral("Файл ") + BimFileName + QStringLiteral(" проверен - OK"));
    return 1;
}

int PROG::Relink(const LinkSettings& settings)
{
    SendDccTimeOut(settings.dccTimeOut);
    CheckProjectGeneration = false;
    const int linked = ConnectAtChosenBaud(settings);
    CheckProjectGeneration = true;
    return linked == 0 ? 1 : 0;
}

int PROG::BringLoader()
{
    const QString n = QString::number(int(int8_t(Info.Words[Info::wLoaderType] >> 8)));
    const QString path = BaseDir + QStringLiteral("/Loaders/Type") + n + QStringLiteral("/Loader") + n
                         + QStringLiteral(".bil");
    if (!QFileInfo(path).isFile()) {
        ShowStatus(QStringLiteral("Загрузчик ") + path + QStringLiteral(" не найден."));
        Message(QStringLiteral("Загрузчик ") + path + QStringLiteral(" не найден\n отмена"), kCaption);
        return 0;
    }
    Show(LinkField::LoaderGroup, QStringLiteral("Use Loader '") + QFileInfo(path).fileName() + QStringLiteral("'"));
    FileFailure failure;
    if (!ReadLoaderFile(path, &failure) || LoaderSize() < kMinImage) {
        ShowStatus(QStringLiteral("Загрузчик ") + path + QStringLiteral(" отсутствует или поврежден"));
        Message(FileRefusal(QStringLiteral("Загрузчик ") + path + QStringLiteral("\n отсутствует или поврежден"), path,
                            failure),
                kCaption);
        return 0;
    }
    if (CheckLoaderFile(LoaderImage.data(), LoaderSize()) != 1) {
        Message(QStringLiteral("Загрузчик ") + path + QStringLiteral("\n не подходит для этого декодера"), kCaption);
        ShowStatus(QStringLiteral("Загрузчик ") + path + QStringLiteral(" не подходит для этого декодера"));
        return 0;
    }

    // The loader lands in its own area, which the running application leaves alone: a failure
    // here still leaves the decoder its old code.
    ShowStatus(QStringLiteral("Подготовка к загрузке"));
    const int start = Info.Words[Info::wApplicationStart];
    emit progressRangeChanged(LinkField::LoaderProgress, start, kProgressEnd);
    if (ProgramRecords(LoaderImage.data(), LoaderSize(), {LinkField::LoaderProgress, start, kProgressEnd}) != 1) {
        ShowStatus(QStringLiteral("Ошибка загрузки загрузчика."));
        return 0;
    }

    // From the mark on the decoder starts in its loader: the old code is gone for it. Whether
    // the mark took is read back, whatever the decoder answered: a lost answer must not stop an
    // update whose mark stands, nor an answer pass a mark that did not take.
    ShowStatus(QStringLiteral("Загрузчик готов"));
    for (int tries = 0; tries < kMarkTries; ++tries) {
        const uint8_t mark = kLoaderMark;
        if (LoadBuffer(&mark, 1) != 1) {
            ShowStatus(QStringLiteral("Ошибка 1 активации загрузчика."));
            return -1;
        }
        ProgramBuffer(Info.Words[Info::wLoaderFirst], 1);
        if (MarkReads(kLoaderMark))
            return 1;
    }
    ShowStatus(QStringLiteral("Ошибка 2 активации загрузчика."));
    return -1;
}

bool PROG::MarkReads(uint8_t expected)
{
    uint8_t mark = 0;
    return ReadLoaderMark(&mark) && mark == expected;
}

int PROG::WriteCode()
{
    Show(LinkField::UpInfo, QStringLiteral("В процессе загрузки"));
    ShowStatus(QStringLiteral("Загрузка кода"));
    const int start = Info.Words[Info::wApplicationStart];
    emit progressRangeChanged(LinkField::CodeProgress, start, kProgressEnd);
    if (ProgramRecords(BimImage.data(), BimSize(), {LinkField::CodeProgress, start, kProgressEnd}) != 1) {
        ShowStatus(QStringLiteral("Ошибка загрузки кода ") + BimFileName);
        return 0;
    }
    return 1;
}

int PROG::EndUpdate(const LinkSettings& settings)
{
    if (Relink(settings) != 1)
        return -1;
    ShowStatus(QStringLiteral("Файл ") + BimFileName + QStringLiteral(" загружен."));
    return 1;
}

int PROG::UpdateFirmwareWithLoader(const LinkSettings& settings)
{
    platform::PortOperation op;
    if (!op)
        return 0;
    ShowUpdateStart();
    if (CheckOpenedFirmware() != 1)
        return 0;

    // A loader that is active already (an update that failed after it) takes the code at once.
    const uint16_t markAddress = Info.Words[Info::wLoaderFirst];
    uint8_t mark = 0;
    if (!ReadLoaderMark(&mark)) {
        ShowStatus(QStringLiteral("Потеряна связь с декодером"));
        return 0;
    }
    if (mark != kLoaderMark) {
        const int loader = BringLoader();
        if (loader != 1)
            return loader;
    }
    // The decoder starts its loader only when it restarts. A mark that stands from an earlier
    // try may not have been followed by a restart yet (that try stopped right after writing it,
    // and its application still runs): the code goes only to a decoder restarted now.
    if (Relink(settings) != 1)
        return -1;

    if (WriteCode() != 1)
        return -1;

    // Erasing the mark's page ends the loader's turn: the decoder starts the new code. Only the
    // mark read back erased says it is gone; a decoder left with it would stay in its loader.
    ShowStatus(QStringLiteral("Активация кода"));
    for (int erases = 0; erases < kMarkTries; ++erases) {
        ErasePage(uint16_t(markAddress & ~(firmwarefile::kPageSize - 1)));
        if (MarkReads(decoderinfo::kErasedByte))
            return EndUpdate(settings);
    }
    ShowStatus(QStringLiteral("Ошибка деактивации загрузчика"));
    return -1;
}

int PROG::UpdateFirmware(const LinkSettings& settings)
{
    platform::PortOperation op;
    if (!op)
        return 0;
    ShowUpdateStart();
    if (firmwarefile::residentRefusesUpdate(Info)) {
        Message(QStringLiteral("Этот декодер не позволяет загружать новый софт"), kCaption);
        return 0;
    }
    if (CheckOpenedFirmware() != 1)
        return 0;
    // Nothing has been touched yet: a decoder that no longer answers keeps its code.
    if (SyncDecoder() != 1) {
        ShowStatus(QStringLiteral("Потеряна связь с декодером"));
        return 0;
    }

    if (WriteCode() != 1)
        return -1;

    ShowStatus(QStringLiteral("Активация кода"));
    for (const uint8_t command : {kActivateFirst, kActivateSecond}) {
        const uint8_t frame[5] = {command, 0, 0, 0, 0};
        if (Exchange(frame, sizeof frame, kActivationTimeoutMs) != kDone)
            return -1;
    }
    return EndUpdate(settings);
}

bool PROG::WriteInfoPage(const uint8_t* page)
{
    if (ErasePage(kInfoPage) != 1)
        return false;
    for (const Block& b : kInfoPageBlocks) {
        const uint8_t* data = page + (b.address - kInfoPage);
        int tries = 0;
        while (ProgramAndVerify(b.length, b.address, data) != 1)
            if (++tries > kBlockRetries)
                return false;
    }
    return true;
}

int PROG::WriteDecoderHeader(const QString& assembly, const QString& name)
{
    if (DecoderLinked != 1)
        return -100;
    platform::PortOperation op;
    if (!op)
        return -1;

    // The page as the decoder holds it; its start must be the info block the decoder reports.
    uint8_t info[Info::kInfoBlockSize];
    if (ReadInfoBlock(info, int(sizeof info)) != int(sizeof info))
        return -1;
    uint8_t page[kInfoPageSize];
    if (ReadMemory(page, kInfoPage, kHalfPage) != 1 || ReadMemory(page + kHalfPage, kInfoPage + kHalfPage, kHalfPage) != 1)
        return -1;
    if (std::memcmp(page, info, sizeof info) != 0)
        return -1;
    // An erased page has no identity to keep: writing a name and a number into it would make up
    // a decoder.
    if (std::all_of(page, page + sizeof info, [](uint8_t b) { return b == 0xFF; }))
        return -1;

    const int number = platform::StrToIntDef(assembly.trimmed(), -1);
    if (number < 0 || number > 0xFFFF)
        return -1;
    bool encoded = true;
    const QByteArray text = platform::toCp1251(name.trimmed(), &encoded).left(kMaxNameLength);
    if (!encoded)
        return -1;

    uint8_t updated[kInfoPageSize];
    std::memcpy(updated, page, sizeof page);
    updated[kAssemblyOffset] = uint8_t(number >> 8);
    updated[kAssemblyOffset + 1] = uint8_t(number & 0xFF);
    std::memcpy(updated, text.constData(), size_t(text.size()));
    updated[text.size()] = 0;

    // The page as it was is kept on disk before it is erased: should the decoder stop answering
    // halfway, its identity would otherwise be lost with it.
    const QString copy = StampedCopyPath(BaseDir, QStringLiteral("DnHeader"));
    if (!WriteWholeFile(copy, QByteArray(reinterpret_cast<const char*>(page), kInfoPageSize)))
        return -1;
    DnHeaderCopy = copy;

    if (WriteInfoPage(updated))
        return 0;
    // Without its info block the decoder could no longer be identified or updated: the page
    // read before goes back.
    return WriteInfoPage(page) ? -1 : -2;
}
