// The project CV set and the simulated sound decoder's CV image, in virtual time: what a read
// takes, what each write mode programs, the decoder's verdict, and the images and decoders the
// transfer leaves alone.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <sys/stat.h>

#include "app/file_helpers.h"
#include "devsim/decoder_presets.h"
#include "sound/cv_image_copy.h"
#include "sound/project_cv_set.h"
#include "support/cv_image_copies.h"
#include "support/file_trouble.h"
#include "support/link_fixture.h"

using devsim::FaultRule;
using devsim::ResidentDecoder;
using platform::dialogs::Shown;
using testsupport::Bytes;
using testsupport::cvImageCopies;
using testsupport::putCVImageCopy;
using testsupport::removeCVImageCopies;
using testsupport::Trace;
namespace cmd = devsim::command;

namespace {

constexpr uint16_t kCvImage = 0xD800;   // the simulated sound decoder's CV image, 256 CVs

class CVTransferTest : public testsupport::LinkTest {
protected:
    void SetUp() override { freshSet(9); }

    // A new set with the handlers of type (9: none, the values move as they are; the handlers'
    // clamping is theirs to test), 200 CVs, its statuses kept.
    void freshSet(uint8_t type)
    {
        cvs = std::make_unique<T_CVs>();
        cvs->SetHandlersForType(type);
        cvs->Count = 200;
        QObject::connect(cvs.get(), &T_CVs::statusChanged, [this](CVTransferStatus s, const QString& text, bool append) {
            QString& shown = status[s];
            shown = append ? shown + text : text;
        });
    }

    // The sound decoder linked and connected, its CV image CVn = n + 100 (mod 256), logs cleared.
    ResidentDecoder& linkSound(devsim::ResidentDecoderConfig config = devsim::soundDecoderConfig(16))
    {
        ResidentDecoder& d = linkDecoder(std::move(config));
        if (d.config().header.cvCount == 256)
            d.setMemory(kCvImage, decoderImage());
        EXPECT_EQ(prog().ConnectSoundDecoder(), 1);
        clearLogs();
        return d;
    }
    static Bytes decoderImage()
    {
        Bytes b(256);
        for (int i = 0; i < 256; ++i)
            b[size_t(i)] = uint8_t(i + 1 + 100);
        return b;
    }
    void know(int number, int value, bool inProject = false)
    {
        T_CV& cv = cvs->Cv[number - 1];
        cv.SetValue(value);
        cv.InProject = inProject ? 1 : 0;
    }
    int readAll(int first = 1, int count = -1) { return cvs->ReadAll(&prog(), settings, first, count, generation); }
    int writeAll(int mode, int* refused = nullptr)
    {
        int r = -100;
        return cvs->WriteAll(&prog(), settings, refused ? refused : &r, mode);
    }

    std::unique_ptr<T_CVs> cvs;
    uint8_t generation = 0;   // the project's decoder generation (no project)
    LinkSettings settings{SciBaud::B57600, 976};
    std::map<CVTransferStatus, QString> status;
};

const QString kDots = QStringLiteral(".........................");   // 25: the linked decoder's pause

} // namespace

TEST_F(CVTransferTest, ReadTakesTheCVsBothTheSetAndTheImageHave)
{
    struct Case {
        const char* what;
        int first, count, setCount;
        int result;
        int readLength;     // -1: nothing read
    };
    const Case cases[] = {
        {"the whole set", 1, -1, 200, 200, 200},
        {"a set longer than the image", 1, -1, 1024, 256, 256},
        {"a tail past the image", 250, 10, 1024, 7, 7},
        {"a tail past the set", 190, 20, 200, 11, 11},
        {"nothing left", 257, 5, 1024, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshSet(9);
        cvs->Count = uint16_t(c.setCount);
        ResidentDecoder& d = linkSound();
        EXPECT_EQ(readAll(c.first, c.count), c.result);
        // The loader's mark first, then the image's CVs asked for.
        const auto reads = d.commands(cmd::ReadMemory);
        ASSERT_EQ(reads.size(), c.readLength < 0 ? 1u : 2u);
        EXPECT_EQ(reads[0].bytes, (Bytes{'0', 1, 0xF0, 0x00, 0}));
        if (c.readLength >= 0) {
            const int address = kCvImage + c.first - 1;
            EXPECT_EQ(reads[1].bytes, (Bytes{'0', uint8_t(c.readLength), uint8_t(address >> 8), uint8_t(address), 0}));
        }
        // (The eight basic CVs get their basic values with the descriptions in any case.)
        const std::set<int> basic = {1, 3, 4, 5, 17, 18, 19, 29};
        for (int n = 1; n <= 1024; ++n) {
            const bool taken = n >= c.first && n < c.first + c.result;
            if (taken) {
                ASSERT_EQ(cvs->Cv[n - 1].Value, uint8_t(n + 100)) << "CV" << n;
            } else if (!basic.count(n)) {
                ASSERT_EQ(cvs->Cv[n - 1].Known, 0) << "CV" << n;
            }
        }
        EXPECT_EQ(status[CVTransferStatus::Read], QStringLiteral("Готово"));
    }
}

TEST_F(CVTransferTest, ReadOfALinkedDecoderPausesThenTakesItsGenerationAndDescriptions)
{
    linkSound();
    std::vector<QString> shown;
    QObject::connect(cvs.get(), &T_CVs::statusChanged, [&](CVTransferStatus s, const QString& text, bool append) {
        EXPECT_EQ(s, CVTransferStatus::Read);
        shown.push_back(append ? shown.back() + text : text);
    });
    EXPECT_EQ(readAll(), 200);
    ASSERT_EQ(shown.size(), 27u);
    EXPECT_EQ(shown.front(), QStringLiteral("Чтение..."));
    EXPECT_EQ(shown[25], QStringLiteral("Чтение...") + kDots);
    EXPECT_EQ(shown.back(), QStringLiteral("Готово"));
    EXPECT_GE(elapsed(), 25 * 20);
    // No project yet: the decoder's CV-set generation becomes the set's, with its texts.
    EXPECT_EQ(generation, 2);
    EXPECT_EQ(cvs->Cv[5].Description, QStringLiteral("Младший байт версии софта"));
    // The basic values the descriptions bring are overwritten by the decoder's.
    EXPECT_EQ(cvs->Cv[28].Value, 29 + 100);
}

TEST_F(CVTransferTest, ReadLinksADecoderThatIsNotLinkedYet)
{
    ResidentDecoder& d = sim().putOnTrack<ResidentDecoder>(devsim::soundDecoderConfig(16));
    d.setMemory(kCvImage, decoderImage());
    open();
    EXPECT_EQ(readAll(), 200);
    EXPECT_EQ(d.linkCode(), 253);
    EXPECT_EQ(prog().DecoderLinked, 1);
    EXPECT_EQ(cvs->Cv[199].Value, uint8_t(300));
    EXPECT_EQ(status[CVTransferStatus::Read], QStringLiteral("Готово"));
}

TEST_F(CVTransferTest, WriteModesMergeTheSetIntoTheDecodersWholeImage)
{
    // The set knows CV1 (5, the decoder has 101), CV6 (1), CV29 (0x06, the decoder's byte has
    // bit 5), CV30 and CV31 (the project's), CV100, and CV201..CV256 past its count.
    auto prepare = [this] {
        freshSet(9);
        know(1, 5);
        know(6, 1);
        know(29, 0x06);
        know(30, 7, true);
        know(31, 8, true);
        know(100, 9);
        for (int n = 201; n <= 256; ++n)
            know(n, 0);
    };
    Bytes start = decoderImage();
    start[28] = 0x26;
    auto image = [&](std::map<int, int> changes) {
        Bytes b = start;
        for (const auto& [cv, v] : changes)
            b[size_t(cv - 1)] = uint8_t(v);
        return b;
    };
    struct Case {
        int mode;
        Bytes programmed;
        std::map<int, int> setAfter;   // CV -> value the set shows afterwards
    };
    const Case cases[] = {
        {1, image({{1, 5}, {29, 0x06}, {30, 7}, {31, 8}, {100, 9}}), {{1, 5}, {6, 106}, {7, 107}, {8, 108}, {29, 0x06}}},
        {2, image({{30, 7}, {31, 8}}), {{1, 5}, {6, 106}, {29, 0x06}}},
        // The decoder keeps its address: CV1 and the long-address bit go back as it had them.
        {3, image({{29, 0x26}, {30, 7}, {31, 8}, {100, 9}}), {{1, 5}, {6, 106}, {29, 0x06}}},
        // Another mode merges nothing: the decoder's image goes back as it is.
        {7, start, {{1, 5}, {6, 106}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        prepare();
        ResidentDecoder& d = linkSound();
        d.setMemory(kCvImage, start);
        EXPECT_EQ(writeAll(c.mode), 0);
        EXPECT_EQ(d.memory(kCvImage, 256), c.programmed);
        for (const auto& [cv, v] : c.setAfter)
            EXPECT_EQ(cvs->Cv[cv - 1].Value, v) << "CV" << cv;
        EXPECT_EQ(status[CVTransferStatus::Write], QStringLiteral("Готово"));
    }
    // On the line, the last write: the loader's mark read, the image read, loaded and checked,
    // its page erased, all of it loaded and programmed back and read back.
    const std::string load = "ToDecoder " + devsim::hex(start);
    EXPECT_EQ(trace(true), (Trace{"Purge", "Purge", "ToDecoder A1", "ToDecoder A1", "ToDecoder A1", "Purge",
                                  "ToDecoder 30 01 F0 00 00", "Purge", "ToDecoder 30 00 D8 00 00",
                                  "ToDecoder 33 00 00 00 00", load, "Purge",
                                  "ToDecoder 3C 00 00 00 00", "ToDecoder 36 00 D8 00 00", "ToDecoder 33 00 00 00 00",
                                  load, "ToDecoder 38 00 D8 00 00", "Purge", "ToDecoder 30 00 D8 00 00"}));
}

TEST_F(CVTransferTest, ModeThreeGivesTheDecoderBackItsOwnAddressBytes)
{
    // The decoder's address CVs as a fresh decoder may hold them: CV1 and CV17 outside what the
    // set's address handlers let the set hold, CV29 with the long-address bit.
    Bytes start = decoderImage();
    start[0] = 0;
    start[16] = 0;
    start[17] = 0x05;
    start[28] = 0x26;
    struct Case {
        const char* what;
        std::map<int, int> known;      // CV -> the set's value
        std::map<int, int> setAfter;   // CV -> the set's value afterwards; -1 unknown
    };
    const Case cases[] = {
        {"the set knows no address", {{30, 7}}, {{1, -1}, {17, -1}, {18, -1}, {29, -1}}},
        {"the set knows its own", {{1, 5}, {17, 200}, {18, 9}, {29, 0x07}, {30, 7}},
         {{1, 5}, {17, 200}, {18, 9}, {29, 0x07}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshSet(2);   // with the address handlers, which clamp
        for (const auto& [cv, v] : c.known)
            know(cv, v);
        ResidentDecoder& d = linkSound();
        d.setMemory(kCvImage, start);
        EXPECT_EQ(writeAll(3), 0);
        Bytes programmed = start;
        programmed[29] = 7;
        if (c.known.count(29))
            programmed[28] = 0x27;   // the set's CV29 but the decoder's long-address bit
        EXPECT_EQ(d.memory(kCvImage, 256), programmed);
        for (const auto& [cv, v] : c.setAfter) {
            const T_CV& x = cvs->Cv[cv - 1];
            EXPECT_EQ(x.Known != 0, v >= 0) << "CV" << cv;
            if (v >= 0) {
                EXPECT_EQ(x.Value, v) << "CV" << cv;
            }
        }
    }
}

TEST_F(CVTransferTest, NothingIsProgrammedUnlessTheDecoderAcceptsTheValuesAndWrites)
{
    struct Case {
        const char* what;
        std::function<void(ResidentDecoder&)> fault;
        int result;
        int refused;
        QString status;
        bool controlsOff;   // the link taken for lost
    };
    const QString refusedStatus = QStringLiteral("Запись...") + kDots;   // as it was
    const QString lost = QStringLiteral("Нет связи");
    const Case cases[] = {
        {"the verdict FF 07", [](ResidentDecoder& d) { d.addFault(FaultRule::replace(cmd::CheckCvs, {0xFF, 0x07})); },
         -2, 7, refusedStatus, false},
        {"CV31 out of its range", [](ResidentDecoder& d) { d.setCvRange(31, 0, 100); }, -2, 30, refusedStatus, false},
        {"no verdict", [](ResidentDecoder& d) { d.addFault(FaultRule::silence(cmd::CheckCvs)); }, -1, -100, lost, true},
        // (The connection read the header page: memory read 1.)
        {"the loader's mark not read", [](ResidentDecoder& d) { d.addFault(FaultRule::silence(cmd::ReadMemory, 2)); }, -1,
         -100, lost, true},
        {"the image not read", [](ResidentDecoder& d) { d.addFault(FaultRule::silence(cmd::ReadMemory, 3)); }, -1, -100,
         lost, true},
        {"the values not loaded", [](ResidentDecoder& d) { d.addFault(FaultRule::refuse(cmd::LoadBuffer)); }, -1, -100, lost, true},
        {"the page not erased", [](ResidentDecoder& d) { d.addFault(FaultRule::refuse(cmd::ErasePage)); }, -1, -100, lost, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        know(31, 200);
        ResidentDecoder& d = linkSound();
        c.fault(d);
        const Bytes before = d.memory(kCvImage, 512);
        int refused = -100;
        EXPECT_EQ(writeAll(1, &refused), c.result);
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(status[CVTransferStatus::Write], c.status);
        EXPECT_EQ(view.enabled[LinkField::DecoderControls], !c.controlsOff);
        EXPECT_TRUE(d.commands(cmd::ProgramBuffer).empty());
        EXPECT_EQ(d.memory(kCvImage, 512), before);
        // A write that never came to the erase keeps no copy.
        EXPECT_EQ(cvImageCopies(env.programDir()).isEmpty(), d.commands(cmd::ErasePage).empty());
        removeCVImageCopies(env.programDir());
    }
}

TEST_F(CVTransferTest, AWriteIsReadBackAndMadeAgainAndOneThatNeverTakesGivesTheDecoderItsImageBack)
{
    using Faults = std::vector<FaultRule>;
    const Faults neverTakes = {FaultRule::noEffect(cmd::ProgramBuffer, 1), FaultRule::noEffect(cmd::ProgramBuffer, 2),
                               FaultRule::noEffect(cmd::ProgramBuffer, 3)};
    Faults norTheRestore = neverTakes;
    norTheRestore.push_back(FaultRule::noEffect(cmd::ProgramBuffer, 4));
    // What the decoder's image holds afterwards.
    enum class Image { Had, Merged, Erased };
    struct Case {
        const char* what;
        Faults faults;
        int result;
        Image image;
        int programs;        // ProgramBuffer commands the decoder saw
        bool copyKept;       // the image read stays on disk
        bool blank = false;  // the decoder's image reads erased before the write
    };
    const Case cases[] = {
        {"no fault", {}, 0, Image::Merged, 1, false},
        {"the page erase refused once", {FaultRule::refuse(cmd::ErasePage, 1)}, 0, Image::Merged, 1, false},
        {"the page erase not taken once", {FaultRule::noEffect(cmd::ErasePage, 1)}, 0, Image::Merged, 2, false},
        {"the values' load answered 0x55 once", {FaultRule::replace(cmd::LoadBuffer, {0x55}, 2).atStage(1)}, 0,
         Image::Merged, 1, false},
        {"the program refused once", {FaultRule::refuse(cmd::ProgramBuffer, 1)}, 0, Image::Merged, 2, false},
        {"the program not taken once", {FaultRule::noEffect(cmd::ProgramBuffer, 1)}, 0, Image::Merged, 2, false},
        {"the program's answer lost once", {FaultRule::silence(cmd::ProgramBuffer, 1)}, 0, Image::Merged, 2, false},
        {"the read-back unanswered once", {FaultRule::silence(cmd::ReadMemory, 4)}, 0, Image::Merged, 2, false},
        {"three tries not taken", neverTakes, -1, Image::Had, 4, true},
        // Nothing the program says can mend these at once: the copy on disk does at the next press.
        {"the decoder restarts right after the page's erase", {FaultRule::reboot(cmd::ErasePage, 1)}, -1, Image::Erased, 0,
         true},
        {"the link drops right after the page's erase", {FaultRule::dropLink(cmd::ErasePage, 1)}, -1, Image::Erased, 0,
         true},
        {"neither the program nor the restore taken", norTheRestore, -1, Image::Erased, 4, true},
        // An erased image is nothing to give back: no copy of it is kept, so none is offered.
        {"a blank image, the decoder restarts right after the page's erase", {FaultRule::reboot(cmd::ErasePage, 1)}, -1,
         Image::Erased, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeCVImageCopies(env.programDir());
        cvs->Cv[30].SetValue(200);
        ResidentDecoder& d = linkSound();
        if (c.blank)
            d.setMemory(kCvImage, Bytes(256, 0xFF));
        const Bytes had = d.memory(kCvImage, 256);
        Bytes merged = had;
        merged[30] = 200;
        for (const FaultRule& f : c.faults)
            d.addFault(f);
        dialogs().shown.clear();
        EXPECT_EQ(writeAll(1), c.result);
        EXPECT_EQ(d.memory(kCvImage, 256), c.image == Image::Merged ? merged : c.image == Image::Had ? had : Bytes(256, 0xFF));
        EXPECT_EQ(int(d.commands(cmd::ProgramBuffer).size()), c.programs);
        // The decoder's verdict was asked once: the values it accepted are loaded again as they are.
        EXPECT_EQ(d.commands(cmd::CheckCvs).size(), 1u);
        EXPECT_EQ(status[CVTransferStatus::Write], c.result == 0 ? QStringLiteral("Готово") : QStringLiteral("Нет связи"));
        EXPECT_EQ(view.enabled[LinkField::DecoderControls], c.result == 0);
        EXPECT_EQ(cvImageCopies(env.programDir()).size(), c.copyKept ? 1 : 0);
        EXPECT_TRUE(dialogs().of(Shown::MessageDlg).empty());
        d.clearFaults();

        // The next press, on a decoder linked again, answers Да to the copy it is offered.
        if (c.result == 0)
            continue;
        ASSERT_EQ(prog().ConnectAtChosenBaud(settings), 0);
        dialogs().dlgAnswers = {platform::dialogs::mrYes};
        EXPECT_EQ(writeAll(1), 0);
        EXPECT_EQ(d.memory(kCvImage, 256), merged);
        EXPECT_EQ(dialogs().of(Shown::MessageDlg).size(), c.image == Image::Erased && c.copyKept ? 1u : 0u);
        // The copy given back goes with the one this write kept; one of a write that gave the
        // decoder back its image itself stays.
        EXPECT_EQ(cvImageCopies(env.programDir()).size(), c.image == Image::Erased ? 0 : 1);
        dialogs().dlgAnswers.clear();
    }
}

// The copy is the decoder's info block, the image's address and length (big-endian words), then
// the image; the decoder it is offered to sees when it was taken, where it lies and the address it
// holds.
TEST_F(CVTransferTest, AnErasedImageIsOfferedTheCopyTheWriteKept)
{
    sim().clock().setLocalDateTime(QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
    cvs->Cv[30].SetValue(200);
    ResidentDecoder& d = linkSound();
    Bytes had = d.memory(kCvImage, 256);
    had[0] = 0xFF;       // a short address the set's handlers would not keep
    had[16] = 0xC4;      // the long address 1234, selected by CV29
    had[17] = 0xD2;
    had[28] = 0x26;
    d.setMemory(kCvImage, had);
    d.addFault(FaultRule::reboot(cmd::ErasePage, 1));
    EXPECT_EQ(writeAll(3), -1);
    const QStringList kept = cvImageCopies(env.programDir());
    ASSERT_EQ(kept.size(), 1);
    const QString path = env.programDir() + QLatin1Char('/') + kept[0];
    EXPECT_EQ(kept[0], QStringLiteral("CVImage-20240315-102030.bin"));
    Bytes expected = d.memory(0xFE00, 100);
    ASSERT_EQ(expected, Bytes(prog().Info.Buf, prog().Info.Buf + 100));
    expected.insert(expected.end(), {0xD8, 0x00, 0x01, 0x00});
    expected.insert(expected.end(), had.begin(), had.end());
    EXPECT_EQ(ReadFileToVector(path, 1000), expected);
    EXPECT_EQ(d.memory(kCvImage, 256), Bytes(256, 0xFF));

    // Mode 3 keeps the copy's address, and says so.
    d.clearFaults();
    ASSERT_EQ(prog().ConnectAtChosenBaud(settings), 0);
    dialogs().shown.clear();
    dialogs().dlgAnswers = {platform::dialogs::mrYes};
    EXPECT_EQ(writeAll(3), 0);
    const auto asked = dialogs().of(Shown::MessageDlg);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, QStringLiteral("Внимание"));
    EXPECT_EQ(asked[0].text, QStringLiteral("CV декодера стерты. Записать в декодер копию CV от 15.03.2024 10:20:30?\n")
                                 + path + QStringLiteral("\nАдрес в копии: 1234\nЭтот адрес будет записан в декодер."));
    Bytes merged = had;
    merged[30] = 200;
    EXPECT_EQ(d.memory(kCvImage, 256), merged);
    EXPECT_TRUE(cvImageCopies(env.programDir()).isEmpty());
    EXPECT_EQ(status[CVTransferStatus::Write], QStringLiteral("Готово"));
}

// Only a copy of this decoder's type (its whole info block) and of its image's place and length
// is offered, the newest by the time in its name, never an erased one or a damaged file. Mode 1
// does not say that the address will be written (its address is the set's), but what Нет leaves.
TEST_F(CVTransferTest, ACopyIsOfferedOnlyWhereItFits)
{
    struct Copy {
        const char* name;
        std::function<void(Bytes& info, uint16_t& address, Bytes& image)> change;
        bool cut = false;   // the file a byte shorter than its length field says
    };
    const auto asItIs = [](Bytes&, uint16_t&, Bytes&) {};
    const Copy anotherAssembly{"CVImage-20240101-120000.bin", [](Bytes& info, uint16_t&, Bytes&) { info[61] ^= 1; }};
    const Copy anotherAddress{"CVImage-20240102-120000.bin", [](Bytes&, uint16_t& a, Bytes&) { a = 0xD900; }};
    const Copy shorter{"CVImage-20240103-120000.bin", [](Bytes&, uint16_t&, Bytes& image) { image.resize(200); }};
    const Copy blank{"CVImage-20240104-120000.bin", [](Bytes&, uint16_t&, Bytes& image) { image.assign(256, 0xFF); }};
    struct Case {
        const char* what;
        std::vector<Copy> copies;
        const char* offered;   // null: none
    };
    const Case cases[] = {
        {"another assembly", {anotherAssembly}, nullptr},
        {"another address", {anotherAddress}, nullptr},
        {"another length", {shorter}, nullptr},
        {"an erased copy", {blank}, nullptr},
        {"a damaged file", {{"CVImage-20240101-120000.bin", asItIs, true}}, nullptr},
        {"not a copy's name", {{"CVImage-2024-01-01.bin", asItIs}}, nullptr},
        {"the newest of three",
         {{"CVImage-20240101-120000-2.bin", asItIs}, {"CVImage-20231231-235959.bin", asItIs},
          {"CVImage-20240101-120000.bin", asItIs}},
         "CVImage-20240101-120000-2.bin"},
        {"an older one that fits", {{"CVImage-20230101-120000.bin", asItIs}, blank, anotherAddress},
         "CVImage-20230101-120000.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeCVImageCopies(env.programDir());
        ResidentDecoder& d = linkSound();
        Bytes own = decoderImage();
        own[0] = 42;
        own[28] = 0x06;
        for (const Copy& copy : c.copies) {
            Bytes info = d.memory(0xFE00, 100);
            uint16_t address = kCvImage;
            Bytes image = own;
            copy.change(info, address, image);
            const QString path = putCVImageCopy(env.programDir(), QString::fromLatin1(copy.name), info, address, image);
            if (copy.cut) {
                QFile file(path);
                ASSERT_TRUE(file.resize(file.size() - 1));
            }
        }
        d.setMemory(kCvImage, Bytes(256, 0xFF));
        dialogs().shown.clear();
        EXPECT_EQ(writeAll(1), 0);   // unanswered: Нет
        if (!c.offered) {
            EXPECT_TRUE(dialogs().of(Shown::MessageDlg).empty());
            continue;
        }
        const auto asked = dialogs().of(Shown::MessageDlg);
        ASSERT_EQ(asked.size(), 1u);
        const QString name = QString::fromLatin1(c.offered);
        const QString taken = QDateTime::fromString(name.mid(8, 15), QStringLiteral("yyyyMMdd-HHmmss"))
                                  .toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        EXPECT_EQ(asked[0].text, QStringLiteral("CV декодера стерты. Записать в декодер копию CV от ") + taken
                                     + QStringLiteral("?\n") + env.programDir() + QLatin1Char('/') + name
                                     + QStringLiteral("\nАдрес в копии: 42\nНет: CV, которых нет в проекте, останутся стертыми (255)."));
        // Нет: the set goes over the erased image as before, and the copies stay.
        EXPECT_EQ(d.memory(kCvImage, 1), Bytes{0xFF});
        EXPECT_EQ(cvImageCopies(env.programDir()).size(), qsizetype(c.copies.size()));
    }
}

// A copy that cannot be written is asked about before anything is erased: Нет cancels the write,
// Да writes without it.
TEST_F(CVTransferTest, AProgramFolderThatTakesNoCopy)
{
    for (const bool goOn : {false, true}) {
        SCOPED_TRACE(goOn);
        cvs->Cv[30].SetValue(200);
        ResidentDecoder& d = linkSound();
        const Bytes had = d.memory(kCvImage, 256);
        const QString folder = env.programDir() + QStringLiteral("/read-only");
        ASSERT_TRUE(QDir().mkpath(folder));
        prog().BaseDir = folder;
        dialogs().shown.clear();
        dialogs().dlgAnswers = {goOn ? platform::dialogs::mrYes : platform::dialogs::mrNo};
        int result = 0;
        {
            testsupport::OrdinaryUser user(folder);
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
            result = writeAll(1);
        }
        const auto asked = dialogs().of(Shown::MessageDlg);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].caption, QStringLiteral("Внимание"));
        const QRegularExpression text(QStringLiteral("^Копия CV не записана: ") + QRegularExpression::escape(folder)
                                      + QStringLiteral("/CVImage-\\d{8}-\\d{6}\\.bin\nнет права записи в папку '")
                                      + QRegularExpression::escape(folder) + QStringLiteral("'\nПродолжить без копии\\?$"));
        EXPECT_TRUE(text.match(asked[0].text).hasMatch()) << asked[0].text.toStdString();
        EXPECT_TRUE(cvImageCopies(folder).isEmpty());
        if (goOn) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(d.memory(kCvImage, 31)[30], 200);
            EXPECT_EQ(status[CVTransferStatus::Write], QStringLiteral("Готово"));
        } else {
            // Cancelled: nothing erased, the decoder still linked.
            EXPECT_EQ(result, -1);
            EXPECT_TRUE(d.commands(cmd::ErasePage).empty());
            EXPECT_EQ(d.memory(kCvImage, 256), had);
            EXPECT_EQ(status[CVTransferStatus::Write], QStringLiteral("Отменено"));
            EXPECT_TRUE(view.enabled[LinkField::DecoderControls]);
            EXPECT_EQ(prog().DecoderLinked, 1);
        }
    }
}

// A decoder whose firmware an update left halfway, as the connection finds it when the project's
// generation is not the decoder's (its header erased, or the loader's mark standing), and as
// only the transfer's own look at the mark finds it (an update that stopped right after writing a
// header of the project's generation). Neither direction changes anything: the box sends the
// user to the firmware update, and the link stays up for it. Each direction reads the mark,
// once, before anything else it sends, unless the decoder is known not to be whole already.
TEST_F(CVTransferTest, ADecoderWhoseFirmwareIsNotWholeIsSentToTheFirmwareUpdate)
{
    const auto headerErased = [](ResidentDecoder& d) { d.setMemory(0x1000, Bytes(64, 0xFF)); };
    const auto markStands = [](ResidentDecoder& d) { d.setMemory(0xF000, {0xFC}); };
    struct Case {
        const char* what;
        std::function<void(ResidentDecoder&)> leftHalfway;
        int projectGeneration;
        bool connectionFinds;
    };
    const Case cases[] = {
        {"the header erased", headerErased, 1, true},
        {"the mark standing, another generation", markStands, 1, true},
        {"the mark standing, the project's generation", markStands, 2, false},
    };
    const QString box = QStringLiteral("Софт декодера загружен не полностью.\nНеобходимо повторить загрузку софта.");
    const QString refused = QStringLiteral("Софт не загружен");
    const Trace markRead = {"Purge", "Purge", "ToDecoder A1", "ToDecoder A1", "ToDecoder A1", "Purge",
                            "ToDecoder 30 01 F0 00 00"};
    for (const Case& c : cases) {
        for (const bool readFirst : {false, true}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(readFirst ? "read first" : "write first");
            ResidentDecoder& d = linkDecoder(devsim::soundDecoderConfig(16));
            d.setMemory(kCvImage, decoderImage());
            c.leftHalfway(d);
            view.generation = c.projectGeneration;
            ASSERT_EQ(prog().ConnectSoundDecoder(), 1);
            EXPECT_EQ(prog().FirmwareIncomplete, c.connectionFinds);
            clearLogs();
            dialogs().shown.clear();
            status.clear();
            know(31, 200);
            const Bytes memory = d.memory();

            // The first one looks at the mark unless the connection found it; what it found holds
            // for the second.
            const auto transfer = [&](bool read) { return read ? readAll() : writeAll(1); };
            EXPECT_EQ(transfer(readFirst), T_CVs::kFirmwareIncomplete);
            EXPECT_EQ(trace(true), c.connectionFinds ? Trace{"Purge"} : markRead);
            clearLogs();
            EXPECT_EQ(transfer(!readFirst), T_CVs::kFirmwareIncomplete);
            EXPECT_EQ(trace(true), Trace{"Purge"});

            EXPECT_EQ(status[CVTransferStatus::Write], refused);
            EXPECT_EQ(status[CVTransferStatus::Read], refused);
            const auto shown = dialogs().of(Shown::MessageBox);
            ASSERT_EQ(shown.size(), 2u);
            for (const auto& b : shown) {
                EXPECT_EQ(b.caption, QStringLiteral("Programmer"));
                EXPECT_EQ(b.text, box);
            }
            EXPECT_EQ(d.memory(), memory);
            EXPECT_EQ(cvs->Cv[30].Value, 200);
            EXPECT_EQ(cvs->Cv[5].Known, 0);
            EXPECT_TRUE(cvImageCopies(env.programDir()).isEmpty());
            EXPECT_EQ(view.texts[LinkField::UpInfo], QStringLiteral("Софт загружен не полностью"));
            EXPECT_EQ(prog().DecoderLinked, 1);
            EXPECT_TRUE(view.enabled[LinkField::DecoderControls]);
        }
    }
}

TEST_F(CVTransferTest, AnImageTheTransferCannotMoveWholeAndAControllerDecoderAreLeftAlone)
{
    auto sound = [](uint16_t address, uint16_t count) {
        devsim::ResidentDecoderConfig c = devsim::soundDecoderConfig(16);
        c.header.cvAddress = address;
        c.header.cvCount = count;
        return c;
    };
    struct Case {
        const char* what;
        devsim::ResidentDecoderConfig config;
        const char* status;   // never "Нет связи": the link is up
    };
    const Case cases[] = {
        {"no CV image (0xFFFF)", sound(0xD800, 0xFFFF), "Нет образа CV"},
        {"an empty image", sound(0xD800, 0), "Нет образа CV"},
        {"more than one buffer load", sound(0xD800, 257), "Нет образа CV"},
        {"across its page", sound(0xD980, 256), "Нет образа CV"},
        {"a PTV2", devsim::ptv2Config(), "Не звуковой декодер"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        know(1, 5);
        ResidentDecoder& d = linkSound(c.config);
        const Bytes memory = d.memory();
        status.clear();
        EXPECT_EQ(readAll(), -1);
        EXPECT_EQ(status[CVTransferStatus::Read], QString::fromUtf8(c.status));
        EXPECT_EQ(writeAll(1), -1);
        EXPECT_EQ(status[CVTransferStatus::Write], QString::fromUtf8(c.status));
        EXPECT_TRUE(d.commands(cmd::ReadMemory).empty());
        EXPECT_TRUE(d.commands(cmd::LoadBuffer).empty());
        EXPECT_EQ(d.memory(), memory);
        EXPECT_EQ(cvs->Cv[0].Value, 5);
        // The link is sound: the decoder keeps its controls (a PTV2's firmware may be updated).
        EXPECT_TRUE(view.enabled[LinkField::DecoderControls]);
    }
}

TEST_F(CVTransferTest, ALinkThatCannotBeMadeIsReportedAndTakesTheDecoderControls)
{
    open();   // nothing on the track
    EXPECT_EQ(readAll(), -1);
    EXPECT_EQ(status[CVTransferStatus::Read], QStringLiteral("Нет связи"));
    view.enabled.clear();
    EXPECT_EQ(writeAll(1), -1);
    EXPECT_EQ(status[CVTransferStatus::Write], QStringLiteral("Нет связи"));
    EXPECT_FALSE(view.enabled[LinkField::DecoderControls]);
    EXPECT_EQ(view.texts[LinkField::UpInfo], QStringLiteral("Не видно декодера"));
}
