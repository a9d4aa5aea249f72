// The sound upload against the simulated sound decoder, in virtual time: what the decoder holds
// after a compiled project went up (sound flash, CV image, the three controller blocks), how it
// went over the line, the decoder's memory against the project, and a fault at each step.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <sys/stat.h>

#include "devsim/decoder_presets.h"
#include "link/sound_upload.h"
#include "platform/ui/dialogs.h"
#include "sound/memory_variant.h"
#include "sound/project_cv_set.h"
#include "sound/project_cv_upload.h"
#include "support/compiled_project.h"
#include "support/cv_image_copies.h"
#include "support/file_trouble.h"
#include "support/link_fixture.h"

using devsim::FaultRule;
using devsim::ResidentDecoder;
using platform::dialogs::Shown;
using testsupport::Bytes;
using testsupport::CompiledProject;
using testsupport::cvImageCopies;
using testsupport::putCVImageCopy;
using testsupport::removeCVImageCopies;
namespace cmd = devsim::command;

namespace {

constexpr uint16_t kCvImage = 0xD800;

class SoundUploadTest : public testsupport::LinkTest {
protected:
    void SetUp() override
    {
        QObject::connect(cvs.get(), &T_CVs::statusChanged, [this](CVTransferStatus s, const QString& text, bool append) {
            QString& shown = status[s];
            shown = append ? shown + text : text;
        });
        cvs->SetHandlersForType(9);
        cvs->Count = 200;
        cvs->Cv[30].SetValue(77);   // CV31
        view.generation = 2;
        settings.writeCVSet = [this](PROG& link) { return WriteCVSetForUpload(*cvs, link, {SciBaud::Auto, 0}, cvMode); };
        settings.imageSize = kFlashSize16Mb;
        for (size_t i = 0; i < settings.functionKeys.size(); ++i)
            settings.functionKeys[i] = uint8_t(i < 60 ? i + 1 : 0xFF);
    }

    // The sound decoder linked (not yet connected), its old sound in the first two sectors.
    ResidentDecoder& linkSound(devsim::ResidentDecoderConfig config = devsim::soundDecoderConfig(16))
    {
        ResidentDecoder& d = linkDecoder(std::move(config));
        d.setFlash(0, oldSound());
        return d;
    }
    static Bytes oldSound() { return Bytes(0x20000, 0x5A); }

    // The open project's generation is the link's (the connection checks the decoder against it).
    int upload(const Bytes& image, int n)
    {
        settings.generation = view.generation;
        return ProgramSoundDecoder(&prog(), image.data(), n, settings);
    }

    // The controller blocks as the decoder must hold them afterwards.
    void expectControllerBlocks(ResidentDecoder& d, const Bytes& image, bool functionKeys = true)
    {
        EXPECT_EQ(d.memory(0xDA00, 100),
                  functionKeys ? Bytes(settings.functionKeys.begin(), settings.functionKeys.end()) : Bytes(100, 0xFF));
        Bytes addresses(1024, 0xFF);
        for (int i = 0; i < 100; ++i)
            std::copy_n(image.begin() + i * 16, 8, addresses.begin() + i * 8);
        // Four loads of 255 bytes: the last four bytes stay as the erase left them.
        std::fill(addresses.begin() + 1020, addresses.end(), 0xFF);
        EXPECT_EQ(d.memory(0xEC00, 1024), addresses);
        Bytes tables(image.begin() + 0x800, image.begin() + 0x1800);
        std::fill(tables.begin() + 4080, tables.end(), 0xFF);
        EXPECT_EQ(d.memory(0xDC00, 4096), tables);
    }
    std::vector<uint32_t> erasedSectors(ResidentDecoder& d)
    {
        std::vector<uint32_t> out;
        for (const auto& e : d.commands(cmd::EraseSector))
            if (e.took)
                out.push_back(uint32_t(e.bytes[2]) << 16 | uint32_t(e.bytes[3]) << 8 | e.bytes[4]);
        return out;
    }
    std::vector<Shown> boxes() { return dialogs().of(Shown::MessageBox); }

    // What the decoder's CV image holds after a press: its own, the set's merged into it, or
    // nothing (erased).
    enum class Cvs { Old, New, Erased };
    struct FaultCase {
        const char* step;
        std::vector<FaultRule> faults;
        int result;
        QString box;            // the upload's own box before the result's, or empty
        QString cvStatus;       // empty: not reached
        QString upInfo;         // empty: as the connection showed it
        Cvs cvs;
        bool flashErased;
        std::function<void(ResidentDecoder&)> prepare = {};
        bool keepsCopy = false; // the CV image stays on disk (so does every erased one's)
    };
    // The cases against the upload of image in the CV write's mode, the set's address differing
    // from the decoder's (CV1 9, CV29 0x26): after each the decoder holds what its result says,
    // never a success without what a clean run leaves, and at most two more presses (with
    // "Установить связь" where the page lost the decoder, and Да to the CV image's copy) end in
    // a clean run's memory.
    void runFaultTable(int mode, const Bytes& image, const std::vector<FaultCase>& cases);
    // What no read-back can mend as it happens, in either mode: the decoder gone right after its
    // CV page's erase, or the program and the restore of the CV image both not taken.
    static std::vector<FaultCase> erasedMidWrite();

    std::unique_ptr<T_CVs> cvs = std::make_unique<T_CVs>();
    int cvMode = 1;   // the CV set's write mode, as "Параметры загрузки" chooses it
    SoundUploadSettings settings;
    std::map<CVTransferStatus, QString> status;
};

const QString kMemoryText = QStringLiteral("В этом декодере недостаточно памяти для загрузки этого проекта.\n"
                                           "Объем памяти декодера: %1 байт.\nОбъем проекта: %2 байт.\n");

} // namespace

TEST_F(SoundUploadTest, ACompiledProjectGoesIntoTheSoundFlashTheCVImageAndTheControllerBlocks)
{
    const CompiledProject p({3000, 700, 1}, kFlashSize16Mb);
    ASSERT_EQ(p.length, 0x10000 + 3701);
    ResidentDecoder& d = linkSound();
    EXPECT_EQ(upload(p.image, p.length), 1);
    EXPECT_TRUE(boxes().empty());

    EXPECT_EQ(d.flash(0, size_t(p.length)), Bytes(p.image.begin(), p.image.begin() + p.length));
    EXPECT_EQ(d.flash(uint32_t(p.length), 0x20000 - size_t(p.length)), Bytes(0x20000 - size_t(p.length), 0xFF));
    EXPECT_EQ(erasedSectors(d), (std::vector<uint32_t>{0, 0x10000}));
    // Blocks within one flash page each; exactly the pages that hold something are sent.
    std::set<uint32_t> sent;
    for (const auto& e : d.commands(cmd::WriteFlashPage)) {
        EXPECT_FALSE(e.crossesPage);
        sent.insert(uint32_t(e.bytes[2]) << 16 | uint32_t(e.bytes[3]) << 8 | e.bytes[4]);
    }
    std::set<uint32_t> expected;
    for (int a = 0; a < p.length; a += 256) {
        const auto from = p.image.begin() + a;
        if (std::any_of(from, from + std::min(256, p.length - a), [](uint8_t b) { return b != 0xFF; }))
            expected.insert(uint32_t(a));
    }
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(d.commands(cmd::WriteFlashPage).back().data.size(), size_t(p.length % 256));

    expectControllerBlocks(d, p.image);
    EXPECT_EQ(d.memory(kCvImage + 30, 1), Bytes{77});

    // The CV set went in before the first sector was erased.
    const auto log = d.log();
    auto firstOf = [&](uint8_t c) {
        return std::find_if(log.begin(), log.end(), [c](const auto& e) { return e.command() == c; }) - log.begin();
    };
    EXPECT_LT(firstOf(cmd::ProgramBuffer), firstOf(cmd::EraseSector));

    // The page's counters and bars as they went.
    EXPECT_EQ(view.texts[LinkField::Bytes], QString::number(p.length));
    EXPECT_EQ(view.texts[LinkField::Loaded], QString::number(p.length));
    const auto bar2 = view.callsFor(LinkField::Prog2);
    EXPECT_EQ(bar2.front(), "progress Prog2 0");
    EXPECT_NE(std::find(bar2.begin(), bar2.end(), "range Prog2 0 " + std::to_string(p.length)), bar2.end());
    EXPECT_EQ(bar2.back(), "repaint Prog2");
    // Painted while it moves, not only at its end.
    EXPECT_GE(std::count(bar2.begin(), bar2.end(), "repaint Prog2"), 2);
    const auto bar1 = view.callsFor(LinkField::Prog1);
    EXPECT_EQ(bar1.back(), "progress Prog1 " + std::to_string(kFlashSize16Mb));
}

TEST_F(SoundUploadTest, ASecondGenerationProjectOnlyWritesTheFunctionKeyBlock)
{
    const CompiledProject p({1000}, kFlashSize16Mb);
    devsim::ResidentDecoderConfig first = devsim::soundDecoderConfig(16);
    first.header.version[0] = 1;
    ResidentDecoder& d = linkSound(first);
    view.generation = 1;
    EXPECT_EQ(upload(p.image, p.length), 1);
    expectControllerBlocks(d, p.image, false);
    for (const auto& e : d.commands(cmd::ErasePage))
        EXPECT_NE(e.bytes[2], 0xDA);
    for (const auto& e : d.commands(cmd::LoadBuffer))
        EXPECT_NE(e.data.size(), 100u);
}

TEST_F(SoundUploadTest, OnlyHeadersRewritesTheFirstSectorAndKeepsTheSoundsAboveIt)
{
    // Sounds enough to fill an 8Mb decoder put their data at 0x1C00, inside the first sector.
    const CompiledProject p({0xEFFFF}, kFlashSize8Mb);
    ASSERT_EQ(p.length, 0x1C00 + 0xEFFFF);
    settings.imageSize = kFlashSize8Mb;
    settings.onlyHeaders = true;
    ResidentDecoder& d = linkSound(devsim::soundDecoderConfig(8));
    EXPECT_EQ(upload(p.image, p.length), 1);
    EXPECT_EQ(erasedSectors(d), std::vector<uint32_t>{0});
    EXPECT_EQ(d.flash(0, 0x10000), Bytes(p.image.begin(), p.image.begin() + 0x10000));
    EXPECT_EQ(d.flash(0x10000, 0x10000), Bytes(0x10000, 0x5A));
    EXPECT_EQ(view.texts[LinkField::Bytes], QStringLiteral("65536"));
    expectControllerBlocks(d, p.image);
}

TEST_F(SoundUploadTest, TheDecodersMemoryAndTheImageBufferBoundTheProject)
{
    struct Case {
        const char* name;       // the decoder's type name
        uint32_t flash;         // its sound flash
        int imageSize;          // the project's memory variant
        int n;
        int result;
        int sectors;            // erased (the last at (sectors - 1) * 64 KB), or the memory shown
        int shownMemory;        // -1: no memory message
    };
    const Case cases[] = {
        {"Quorix", 0x100000, kFlashSize16Mb, 0xFFFFF, 1, 16, -1},
        {"Quorix", 0x100000, kFlashSize16Mb, 0x100000, 0, 0, 0xFFFFF},
        {"Quorix 8Mb", 0x100000, kFlashSize8Mb, 0x100000, 0, 0, 0xFFFFF},
        // A full 16Mb image: 32 sectors, not a 33rd beyond the flash.
        {"Quorix 16Mb", 0x200000, kFlashSize16Mb, 0x200000, 1, 32, -1},
        {"Tornado", 0x200000, kFlashSize16Mb, 0x10000, 0, 0, 0},
        // An 8Mb project into a 16Mb decoder; and one whose sounds overflowed its buffer.
        {"Quorix 16Mb", 0x200000, kFlashSize8Mb, 0xF0000, 1, 16, -1},
        {"Quorix 16Mb", 0x200000, kFlashSize8Mb, 0x100001, 0, 0, 0xFFFFF},
        {"Quorix 16Mb", 0x200000, kFlashSize16Mb, 0xFFFF, 1, 1, -1},
        {"Quorix 16Mb", 0x200000, kFlashSize16Mb, 0x10000, 1, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << std::hex << c.n);
        devsim::ResidentDecoderConfig config = devsim::soundDecoderConfig(16);
        config.info.name = c.name;
        config.flashSize = c.flash;
        ResidentDecoder& d = linkSound(config);
        dialogs().shown.clear();
        // An image with its address table's first entry and a last byte, 0xFF between.
        Bytes image(size_t(c.imageSize), 0xFF);
        std::fill_n(image.begin(), 6, 0x01);
        if (c.n <= c.imageSize)
            image[size_t(c.n - 1)] = 0x42;
        settings.imageSize = c.imageSize;
        EXPECT_EQ(upload(image, c.n), c.result);
        const std::vector<uint32_t> sectors = erasedSectors(d);
        ASSERT_EQ(int(sectors.size()), c.sectors);
        if (c.sectors > 0) {
            EXPECT_EQ(sectors.back(), uint32_t(c.sectors - 1) * 0x10000);
            EXPECT_EQ(d.flash(uint32_t(c.n - 1), 1), Bytes{0x42});
        }
        for (const auto& e : d.log())
            EXPECT_FALSE(e.beyondEnd);
        if (c.shownMemory < 0) {
            EXPECT_TRUE(boxes().empty());
            continue;
        }
        // Refused before the CV set or any erase reached the line.
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].caption, QStringLiteral("Ошибка"));
        EXPECT_EQ(boxes()[0].text, kMemoryText.arg(c.shownMemory).arg(c.n));
        EXPECT_TRUE(d.commands(cmd::LoadBuffer).empty());
        EXPECT_TRUE(d.commands(cmd::ErasePage).empty());
    }
}

void SoundUploadTest::runFaultTable(int mode, const Bytes& image, const std::vector<FaultCase>& cases)
{
    cvMode = mode;
    cvs->Cv[0].SetValue(9);
    cvs->Cv[28].SetValue(0x26);
    const int length = int(image.size());
    const QString failed = QStringLiteral("Произошла ошибка во время загрузки\n Необходимо повторить загрузку.");

    // The decoder before and after a clean run.
    auto fresh = [&](const std::function<void(ResidentDecoder&)>& prepare = {}) -> ResidentDecoder& {
        removeCVImageCopies(env.programDir());
        ResidentDecoder& d = linkSound();
        Bytes cvImage = d.memory(kCvImage, 256);
        cvImage[7] = 108;   // the decoder's CV8, which the set takes
        d.setMemory(kCvImage, cvImage);
        if (prepare)
            prepare(d);
        return d;
    };
    ResidentDecoder& clean = fresh();
    const Bytes oldCvs = clean.memory(kCvImage, 256);
    ASSERT_EQ(upload(image, length), 1);
    const Bytes cleanMemory = clean.memory();
    const Bytes cleanFlash = clean.flash();
    const QString connected = view.texts[LinkField::UpInfo];
    const Bytes newCvs = clean.memory(kCvImage, 256);
    EXPECT_EQ(newCvs[0], mode == 3 ? 3 : 9);
    EXPECT_EQ(newCvs[28], mode == 3 ? 0x06 : 0x26);
    EXPECT_EQ(newCvs[30], 77);
    EXPECT_TRUE(cvImageCopies(env.programDir()).isEmpty());

    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.step);
        ResidentDecoder& d = fresh(c.prepare);
        for (const FaultRule& f : c.faults)
            d.addFault(f);
        dialogs().shown.clear();
        status.clear();
        const int result = upload(image, length);
        EXPECT_EQ(result, c.result);
        std::vector<QString> texts;
        for (const auto& b : boxes())
            texts.push_back(b.text);
        EXPECT_EQ(texts, c.box.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.box});
        EXPECT_EQ(SoundUploadMessage(c.result), c.result == 1    ? QStringLiteral("Загрузка звукового файла успешно завершена.")
                                                : c.result == -1 ? QStringLiteral("Потеряна связь с декодером")
                                                                 : failed);
        EXPECT_EQ(status[CVTransferStatus::Write], c.cvStatus);
        EXPECT_EQ(view.texts[LinkField::UpInfo], c.upInfo.isEmpty() ? connected : c.upInfo);
        // What the decoder holds: a success only with what a clean run leaves. An erased CV image
        // has its copy on disk.
        EXPECT_EQ(d.memory(kCvImage, 256), c.cvs == Cvs::New ? newCvs : c.cvs == Cvs::Old ? oldCvs : Bytes(256, 0xFF));
        EXPECT_EQ(cvImageCopies(env.programDir()).size(), c.cvs == Cvs::Erased || c.keepsCopy ? 1 : 0);
        if (result == 1) {
            EXPECT_EQ(d.memory(), cleanMemory);
            EXPECT_EQ(d.flash(), cleanFlash);
        }
        EXPECT_EQ(d.flash(0, 0x20000) != oldSound(), c.flashErased);
        EXPECT_TRUE(dialogs().of(Shown::MessageDlg).empty());
        d.clearFaults();

        // The user presses again ("Установить связь" first where the page lost the decoder), and
        // takes the copy of the CV image when it is offered.
        int presses = 0;
        while (result != 1 && presses < 2) {
            ++presses;
            if (!prog().DecoderLinked || !view.enabled[LinkField::DecoderControls]) {
                ASSERT_EQ(prog().ConnectAtChosenBaud({SciBaud::B57600, 976}), 0);
            }
            dialogs().dlgAnswers = {platform::dialogs::mrYes};
            const int again = upload(image, length);
            dialogs().dlgAnswers.clear();
            if (again == 1)
                break;
        }
        ASSERT_LE(presses, 2);
        EXPECT_EQ(d.memory(), cleanMemory);
        EXPECT_EQ(d.flash(), cleanFlash);
        EXPECT_EQ(dialogs().of(Shown::MessageDlg).size(), c.cvs == Cvs::Erased ? 1u : 0u);
        // The copy given back is gone with the one the press kept.
        EXPECT_EQ(cvImageCopies(env.programDir()).size(), c.keepsCopy ? 1 : 0);
    }
}

namespace {

// The flash pages the upload of an image sends (those the erase does not already hold), counted
// from 1 as their fault rules count them.
struct SentPages {
    explicit SentPages(const Bytes& image)
    {
        const int length = int(image.size());
        int sent = 0;
        for (int a = 0; a < length; a += 256) {
            if (std::all_of(image.begin() + a, image.begin() + std::min(a + 256, length), [](uint8_t b) { return b == 0xFF; }))
                continue;
            ++sent;
            if (a >= 0x200 && a < 0x1C00 && inTables == 0)
                inTables = sent;
            if (a < 0x10000)
                lastInFirstSector = sent;
            if (a == 0x10000)
                firstInSecondSector = sent;
        }
        total = sent;
    }
    int total = 0;
    int inTables = 0;              // the first in the header and tables after their first page
    int lastInFirstSector = 0;
    int firstInSecondSector = 0;
};

FaultRule flashPage(int occurrence) { return FaultRule::noEffect(cmd::WriteFlashPage, occurrence).atStage(1); }

const QString kLost = QStringLiteral("Нет связи");

} // namespace

std::vector<SoundUploadTest::FaultCase> SoundUploadTest::erasedMidWrite()
{
    std::vector<FaultRule> programAndRestoreNotTaken;
    for (int n = 1; n <= 4; ++n)
        programAndRestoreNotTaken.push_back(FaultRule::noEffect(cmd::ProgramBuffer, n));
    return {
        {"the decoder restarts right after the CV page's erase", {FaultRule::reboot(cmd::ErasePage, 1)}, 0, {}, kLost, {},
         Cvs::Erased, false},
        {"the link drops right after the CV page's erase", {FaultRule::dropLink(cmd::ErasePage, 1)}, 0, {}, kLost, {},
         Cvs::Erased, false},
        {"the CV image's program and its restore not taken", programAndRestoreNotTaken, 0, {}, kLost, {}, Cvs::Erased,
         false},
    };
}

TEST_F(SoundUploadTest, AFaultAtEachStepNeverEndsInAFalseSuccessAndAtMostTwoMorePressesRecover)
{
    // Mode 3: the decoder keeps its own address (CV1 3, CV29 6), not the set's (CV1 9, CV29 0x26).
    const CompiledProject p({3000, 700}, kFlashSize16Mb);
    const Bytes image(p.image.begin(), p.image.begin() + p.length);
    const QString decoderLost = QStringLiteral("Нет связи с декодером");
    const QString ready = QStringLiteral("Готово");
    const QString asked = QStringLiteral("Запись...") + QString(25, QLatin1Char('.'));   // the verdict's refusal

    // Where the faults fall: the flash pages sent.
    const SentPages pages(image);
    ASSERT_GT(pages.firstInSecondSector, 0);
    ASSERT_GT(pages.inTables, 1);
    ASSERT_LT(pages.lastInFirstSector, pages.firstInSecondSector);
    // An older project's slot addresses on the table's second page.
    auto olderProject = [](ResidentDecoder& d) { d.setMemory(0xEE00, Bytes(512, 0x21)); };
    // Counted from the upload's first command: the connection reads the header page (memory
    // read 1) and the project name (flash read 1); the loader's mark is read (memory read 2); the
    // CV set is read (memory read 3), loaded (load 1), checked, erased (page erase 1), loaded
    // again (load 2), programmed (program 1) and read back; then the function keys (page erase 2, program 2), the slot addresses (erases
    // 3, 4; programs 3..6) and the sound tables (erases 5..12; programs 7..22).
    std::vector<FaultCase> cases = {
        {"connect", {FaultRule::silence(cmd::ReadInfoBlock, 1)}, -1, {}, {}, kLost, Cvs::Old, false},
        {"the loader's mark read", {FaultRule::silence(cmd::ReadMemory, 2)}, 0, {}, kLost, {}, Cvs::Old, false},
        {"CV image read", {FaultRule::silence(cmd::ReadMemory, 3)}, 0, {}, kLost, {}, Cvs::Old, false},
        {"CV load refused", {FaultRule::refuse(cmd::LoadBuffer, 1)}, 0, {}, kLost, {}, Cvs::Old, false},
        {"CV load answered 0x55", {FaultRule::replace(cmd::LoadBuffer, {0x55}, 1).atStage(1)}, 0, {}, kLost, {}, Cvs::Old, false},
        {"no verdict", {FaultRule::silence(cmd::CheckCvs, 1)}, 0, {}, kLost, {}, Cvs::Old, false},
        {"CV8 refused", {FaultRule::replace(cmd::CheckCvs, {0xFF, 0x07}, 1)}, 0,
         QStringLiteral("CV_8=108\nэто вне допустимых пределов\n"), asked, {}, Cvs::Old, false},
        {"CV page erase refused once", {FaultRule::refuse(cmd::ErasePage, 1)}, 1, {}, ready, {}, Cvs::New, true},
        {"CV image program refused once", {FaultRule::refuse(cmd::ProgramBuffer, 1)}, 1, {}, ready, {}, Cvs::New, true},
        {"CV image program not taken once", {FaultRule::noEffect(cmd::ProgramBuffer, 1)}, 1, {}, ready, {}, Cvs::New, true},
        {"CV image program's answer lost", {FaultRule::silence(cmd::ProgramBuffer, 1)}, 1, {}, ready, {}, Cvs::New, true},
        {"CV image never taken",
         {FaultRule::noEffect(cmd::ProgramBuffer, 1), FaultRule::noEffect(cmd::ProgramBuffer, 2),
          FaultRule::noEffect(cmd::ProgramBuffer, 3)},
         0, {}, kLost, {}, Cvs::Old, false, {}, true},
    };
    const std::vector<FaultCase> erased = erasedMidWrite();
    cases.insert(cases.end(), erased.begin(), erased.end());
    cases.insert(cases.end(), {
        {"sector erase refused", {FaultRule::refuse(cmd::EraseSector, 2)}, 0, {}, ready, {}, Cvs::New, true},
        {"the sound sector's erase not taken", {FaultRule::noEffect(cmd::EraseSector, 2)}, 0, {}, ready, {}, Cvs::New, true},
        {"flash write's answer lost", {FaultRule::silence(cmd::WriteFlashPage, 3).atStage(1)}, 0, {}, ready, decoderLost,
         Cvs::New, true},
        {"header page not taken once", {flashPage(1)}, 1, {}, ready, {}, Cvs::New, true},
        {"a page of the tables not taken once", {flashPage(pages.inTables)}, 1, {}, ready, {}, Cvs::New, true},
        {"a sector's last page not taken once", {flashPage(pages.lastInFirstSector)}, 1, {}, ready, {}, Cvs::New, true},
        {"a sector's first page not taken once", {flashPage(pages.firstInSecondSector)}, 1, {}, ready, {}, Cvs::New, true},
        {"a sector's first page not taken twice", {flashPage(pages.firstInSecondSector), flashPage(pages.total + 1)}, 0, {},
         ready, {}, Cvs::New, true},
        {"function keys not taken once", {FaultRule::noEffect(cmd::ProgramBuffer, 2)}, 1, {}, ready, {}, Cvs::New, true},
        {"function keys not taken twice",
         {FaultRule::noEffect(cmd::ProgramBuffer, 2), FaultRule::noEffect(cmd::ProgramBuffer, 3)}, 0, {}, ready, {},
         Cvs::New, true},
        {"slot addresses refused once", {FaultRule::refuse(cmd::ProgramBuffer, 3)}, 1, {}, ready, {}, Cvs::New, true},
        {"slot addresses over an older project", {}, 1, {}, ready, {}, Cvs::New, true, olderProject},
        {"their second page's erase not taken once", {FaultRule::noEffect(cmd::ErasePage, 4)}, 1, {}, ready, {}, Cvs::New,
         true, olderProject},
        {"sound tables' erase refused once", {FaultRule::refuse(cmd::ErasePage, 5)}, 1, {}, ready, {}, Cvs::New, true},
    });
    runFaultTable(3, image, cases);
}

// "Все настройки декодера": the set's address goes in too, and an erased CV image that its copy
// gave back gets it.
TEST_F(SoundUploadTest, InModeOneTheCVImageErasedMidWriteComesBackFromItsCopy)
{
    const CompiledProject p({3000, 700}, kFlashSize16Mb);
    const Bytes image(p.image.begin(), p.image.begin() + p.length);
    runFaultTable(1, image, erasedMidWrite());
}

// An erased CV image: mode 3 has no address to keep unless the user takes the image's copy, whose
// address it then keeps; modes 1 and 2 write the set over the erased image, or over the copy
// taken, and their question says what Нет leaves.
TEST_F(SoundUploadTest, AnErasedCVImageIsGivenItsCopyOnlyWhenTheUserSaysSo)
{
    const CompiledProject p({1000}, kFlashSize16Mb);
    const QString refusal = QStringLiteral("CV декодера стерты: адрес декодера сохранить нельзя.\n"
                                           "Чтобы записать адрес из проекта, выберите «Все настройки декодера».");
    enum class Copy { None, No, Yes };   // no copy on disk; one, answered Нет; answered Да
    struct Case {
        int mode;
        Copy copy;
        int result;
    };
    const Case cases[] = {
        {3, Copy::None, 0}, {3, Copy::No, 0}, {3, Copy::Yes, 1},
        {1, Copy::None, 1}, {1, Copy::No, 1}, {1, Copy::Yes, 1},
        {2, Copy::No, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", copy " << int(c.copy));
        cvMode = c.mode;
        cvs->Cv[5].Reset();
        cvs->Cv[30].InProject = c.mode == 2 ? 1 : 0;   // mode 2 writes only what the project carries
        ResidentDecoder& d = linkSound();
        Bytes own = d.memory(kCvImage, 256);
        own[0] = 42;
        const QString name = QStringLiteral("CVImage-20240101-120000.bin");
        const QString copy = env.programDir() + QLatin1Char('/') + name;
        removeCVImageCopies(env.programDir());
        if (c.copy != Copy::None)
            putCVImageCopy(env.programDir(), name, d.memory(0xFE00, 100), kCvImage, own);
        d.setMemory(kCvImage, Bytes(256, 0xFF));
        dialogs().shown.clear();
        dialogs().dlgAnswers = {c.copy == Copy::Yes ? platform::dialogs::mrYes : platform::dialogs::mrNo};
        EXPECT_EQ(upload(p.image, p.length), c.result);
        dialogs().dlgAnswers.clear();

        const auto asked = dialogs().of(Shown::MessageDlg);
        ASSERT_EQ(asked.size(), c.copy == Copy::None ? 0u : 1u);
        if (!asked.empty()) {
            EXPECT_EQ(asked[0].text, QStringLiteral("CV декодера стерты. Записать в декодер копию CV от 01.01.2024 12:00:00?\n")
                                         + copy + QStringLiteral("\nАдрес в копии: 42")
                                         + (c.mode == 3 ? QStringLiteral("\nЭтот адрес будет записан в декодер.")
                                                        : QStringLiteral("\nНет: CV, которых нет в проекте, останутся стертыми (255).")));
        }
        // The copy goes once the decoder holds its image again; refused, it stays.
        EXPECT_EQ(QFileInfo::exists(copy), c.copy == Copy::No);
        if (c.result == 0) {
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0].caption, QStringLiteral("Ошибка"));
            EXPECT_EQ(boxes()[0].text, refusal);
            EXPECT_TRUE(d.commands(cmd::ErasePage).empty());
            EXPECT_TRUE(d.commands(cmd::EraseSector).empty());
            EXPECT_EQ(d.flash(0, 0x20000), oldSound());
            EXPECT_EQ(d.memory(kCvImage, 256), Bytes(256, 0xFF));
            // Nothing was taken from the decoder either.
            EXPECT_EQ(cvs->Cv[5].Known, 0);
            continue;
        }
        // The set's CV31 over the copy (mode 3: with the copy's address), or over the erased image.
        Bytes expected = c.copy == Copy::Yes ? own : Bytes(256, 0xFF);
        expected[30] = 77;
        EXPECT_EQ(d.memory(kCvImage, 256), expected);
    }
}

// A program folder that takes no copy of the CV image: asked before anything is erased, Нет
// leaves the decoder as it was (the upload fails without a box of its own), Да uploads.
TEST_F(SoundUploadTest, WithoutACopyOfTheCVImageTheUserDecides)
{
    const CompiledProject p({1000}, kFlashSize16Mb);
    for (const bool goOn : {false, true}) {
        SCOPED_TRACE(goOn);
        ResidentDecoder& d = linkSound();
        const Bytes cvImage = d.memory(kCvImage, 256);
        const QString folder = env.programDir() + QStringLiteral("/read-only");
        ASSERT_TRUE(QDir().mkpath(folder));
        prog().BaseDir = folder;
        dialogs().shown.clear();
        dialogs().dlgAnswers = {goOn ? platform::dialogs::mrYes : platform::dialogs::mrNo};
        int result = -100;
        {
            testsupport::OrdinaryUser user(folder);
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
            result = upload(p.image, p.length);
        }
        const auto asked = dialogs().of(Shown::MessageDlg);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(asked[0].text.startsWith(QStringLiteral("Копия CV не записана: ") + folder));
        EXPECT_TRUE(asked[0].text.endsWith(QStringLiteral("\nнет права записи в папку '") + folder
                                           + QStringLiteral("'\nПродолжить без копии?")));
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(result, goOn ? 1 : 0);
        if (goOn) {
            EXPECT_EQ(d.memory(kCvImage + 30, 1), Bytes{77});
            continue;
        }
        EXPECT_TRUE(d.commands(cmd::ErasePage).empty());
        EXPECT_TRUE(d.commands(cmd::EraseSector).empty());
        EXPECT_EQ(d.memory(kCvImage, 256), cvImage);
        EXPECT_EQ(d.flash(0, 0x20000), oldSound());
        EXPECT_EQ(status[CVTransferStatus::Write], QStringLiteral("Отменено"));
    }
}

// A decoder whose firmware an update left halfway takes no project: the connection finds it when
// the project's generation is not the decoder's, the loader's mark read before the first erase
// when it is (one read of the mark either way). Nothing is erased, the user is told in one box
// to load the firmware again, and the link stays up for it.
TEST_F(SoundUploadTest, ADecoderWhoseFirmwareIsNotWholeTakesNoProject)
{
    const CompiledProject p({1000}, kFlashSize16Mb);
    for (const int generation : {1, 2}) {
        SCOPED_TRACE(generation);
        view.generation = generation;
        ResidentDecoder& d = linkSound();
        d.setMemory(0xF000, {0xFC});
        const Bytes memory = d.memory();
        dialogs().shown.clear();
        status.clear();
        EXPECT_EQ(upload(p.image, p.length), kSoundUploadFirmwareIncomplete);
        const auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, QStringLiteral("Programmer"));
        EXPECT_EQ(shown[0].text, QStringLiteral("Софт декодера загружен не полностью.\nНеобходимо повторить загрузку софта."));
        EXPECT_EQ(status[CVTransferStatus::Write], QStringLiteral("Софт не загружен"));
        EXPECT_EQ(view.texts[LinkField::UpInfo], QStringLiteral("Софт загружен не полностью"));
        const auto wire = trace(true);
        EXPECT_EQ(std::count(wire.begin(), wire.end(), "ToDecoder 30 01 F0 00 00"), 1);
        EXPECT_TRUE(d.commands(cmd::LoadBuffer).empty());
        EXPECT_EQ(d.memory(), memory);
        EXPECT_EQ(d.flash(0, 0x20000), oldSound());
        EXPECT_EQ(prog().DecoderLinked, 1);
        EXPECT_TRUE(view.enabled[LinkField::DecoderControls]);
    }
}

TEST_F(SoundUploadTest, AFailedFlashWriteShowsTheDecoderLost)
{
    const CompiledProject p({3000}, kFlashSize16Mb);
    ResidentDecoder& d = linkSound();
    d.addFault(FaultRule::silence(cmd::WriteFlashPage, 2));
    EXPECT_EQ(upload(p.image, p.length), 0);
    EXPECT_EQ(prog().DecoderLinked, 0);
    EXPECT_EQ(view.texts[LinkField::UpInfo], QStringLiteral("Нет связи с декодером"));
    EXPECT_EQ(view.texts[LinkField::DnInfo], QStringLiteral("Нет связи с декодером"));
    EXPECT_FALSE(view.enabled[LinkField::SoundUpload]);
    EXPECT_FALSE(view.enabled[LinkField::FirmwareUpload]);
}

TEST_F(SoundUploadTest, NoImageSendsNothing)
{
    linkSound();
    view.calls.clear();
    EXPECT_EQ(ProgramSoundDecoder(&prog(), nullptr, 5000, settings), -2);
    EXPECT_TRUE(trace().empty());
    EXPECT_EQ(view.calls, (std::vector<std::string>{"progress Prog1 0", "progress Prog2 0"}));
}
