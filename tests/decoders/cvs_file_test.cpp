// The .cvs file: the exact bytes the writer makes, a byte-identical round trip through a list,
// damaged files that leave the list as it was, odd files that are accepted, and values a
// hook refuses.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <vector>

#include "cvs_fixture.h"
#include "decoders/cvs_file.h"
#include "decoders/ui/cvs_list_dialogs.h"

namespace {

using cvstest::CvForm;
using cvstest::Image;

// cp1251 of "ПТВ" and the two-line description "Ускорение" CR LF "1..255".
const QByteArray kNameBytes("\xCF\xD2\xC2");
const QByteArray kDescriptionBytes("\xD3\xF1\xEA\xEE\xF0\xE5\xED\xE8\xE5\r\n1..255");

// Fixture for the file tests; path() names files in the test folder and dialogs() records every
// box.
class CVsFileTest : public cvstest::CVsTest {
protected:
    // The list whose only defined CVs are 3 (5, with the two-line description) and 7 (42,
    // read-only).
    void fillSmallList(T_BASIC_CVs* list)
    {
        list->DecoderName = QStringLiteral("ПТВ");
        list->Manufacturer = QStringLiteral("Veltrona");
        list->Author = QStringLiteral("me");
        list->Cv[2].Description = QStringLiteral("Ускорение\r\n1..255");
        list->Cv[2].SetValue(5);
        list->Cv[6].SetValue(42);
        list->Cv[6].ReadOnly = 1;
        // Fills the grid from the list, because the damaged-file checks compare the grid's cells
        // too.
        list->ShowInGrid();
    }

    // What the file of that list holds, byte by byte.
    static QByteArray smallListImage()
    {
        // A run with First 2 and five records for CV3..CV7. The three unused CVs are written
        // undefined with 255 as their value.
        return Image(2, 5)
            .text(100, kNameBytes)
            .text(150, "Veltrona")
            .text(200, "me")
            .record(3, 1, 0, 5, 1, 0, kDescriptionBytes)
            .record(4, 0, 0, 255, 2, 0)
            .record(5, 0, 0, 255, 3, 0)
            .record(6, 0, 0, 255, 4, 0)
            .record(7, 1, 0, 42, 5, 1)
            .bytes();
    }

    // Everything a read could change: the file image of the list and the grid's cells.
    static QStringList snapshot(const CvForm& form)
    {
        QByteArray image;
        SaveCVsToBuff(image, form.list);
        // Hex image, row count, then every cell of every row, so a read that changes anything in
        // the list or grid shows up.
        QStringList s{QString::fromLatin1(image.toHex()), QString::number(form.grid->RowCount())};
        for (int r = 0; r < form.grid->RowCount(); ++r)
            for (int c = 0; c < kCVColumns; ++c)
                s << form.grid->Cell(c, r);
        return s;
    }
};

TEST_F(CVsFileTest, SmallListIsWrittenByteForByteAndReadsBackToTheSameFile)
{
    CvForm form;
    fillSmallList(form.newList());
    const QByteArray expected = smallListImage();
    // A 10000-byte header, then five records of 8 fixed bytes plus a zero-terminated description:
    // 5 × 9 bytes plus the description's own bytes.
    ASSERT_EQ(expected.size(), 10000 + 5 * 9 + kDescriptionBytes.size());

    QByteArray image;
    // SaveCVsToBuff returns the size of the image it builds.
    EXPECT_EQ(SaveCVsToBuff(image, form.list), expected.size());
    EXPECT_EQ(image, expected);

    const QString first = path(QStringLiteral("список.cvs"));
    // Write_File returns 0, shows a box naming the path and leaves no *.cvs.* temporary file in
    // the folder.
    ASSERT_EQ(Write_File(first, form.list), 0);
    EXPECT_EQ(readBytes(first), expected);
    ASSERT_NE(dialogs().last(platform::dialogs::Shown::MessageDlg), nullptr);
    EXPECT_EQ(dialogs().last(platform::dialogs::Shown::MessageDlg)->text,
              QStringLiteral("CV-файл сохранен в \n\n") + first);
    EXPECT_TRUE(QDir(path(QString())).entryList({QStringLiteral("*.cvs.*")}, QDir::Files).isEmpty())
        << "no temporary file is left behind";

    // file -> list -> file
    CvForm other;
    T_BASIC_CVs* read = other.newList();
    // Read_File returns 0 and fills both the list and the grid of the other form.
    ASSERT_EQ(Read_File(first, read), 0);
    EXPECT_EQ(read->DecoderName, QStringLiteral("ПТВ"));
    EXPECT_EQ(read->First, 2);
    EXPECT_EQ(read->Count, 5);
    EXPECT_EQ(read->Cv[6].ReadOnly, 1);
    EXPECT_EQ(read->Cv[2].Description, QStringLiteral("Ускорение\r\n1..255"));
    EXPECT_EQ(other.grid->Cell(kCVColDec, 5), "42");
    const QString second = path(QStringLiteral("again.cvs"));
    // Writing the read list again gives the same bytes, so the round trip loses nothing.
    ASSERT_EQ(Write_File(second, read), 0);
    EXPECT_EQ(readBytes(second), expected);
}

TEST_F(CVsFileTest, WriterCutsHeaderTextsAndKeepsDescriptionsWhole)
{
    // Header texts are cut to fit 50-byte slots with a zero: 60 n's become 49 plus the zero. The
    // Cyrillic letter takes one cp1251 byte, leaving 48 m's. Descriptions are not cut: 8 record
    // bytes at offset 10000, then 300 d's and a zero.
    cvsfile::Content c;
    c.first = 0;
    c.decoderName = QString(60, QLatin1Char('n'));
    c.manufacturer = QStringLiteral("Ж") + QString(70, QLatin1Char('m'));
    c.author = QStringLiteral("a");
    cvsfile::Record r;
    r.description = QString(300, QLatin1Char('d'));
    c.records.push_back(r);

    const QByteArray image = cvsfile::write(c);
    EXPECT_EQ(image.mid(100, 50), QByteArray(49, 'n') + '\0');
    EXPECT_EQ(image.mid(150, 50), QByteArray("\xC6") + QByteArray(48, 'm') + '\0');
    EXPECT_EQ(image.size(), 10000 + 8 + 300 + 1);
    EXPECT_EQ(image.mid(10008, 301), QByteArray(300, 'd') + '\0');
}

TEST_F(CVsFileTest, DamagedFilesLeaveTheListAsItWas)
{
    const QByteArray good = smallListImage();
    // Eleven minimal records, for runs whose only fault is where they lie.
    auto records = [](Image im, int n) {
        for (int k = 0; k < n; ++k)
            im.record(k + 1, 1, 0, 1, 0xFFFF, 0);
        return im;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        bool write = true;   // false: no file at all
        const char* reason = "";
    };
    const Case cases[] = {
        {"missing file", {}, false, "файл не найден"},
        {"empty file", {}},
        {"shorter than the header", Image(-1, 0).bytes().left(9999)},
        {"short header with a matching length", [] { QByteArray b = Image(-1, 0).bytes().left(9999);
                                                     // 0x0F, 0x27 read little-endian is 9999, the length
                                                     // of this short file, so only the short header can
                                                     // fail it.
                                                     b[0] = char(0x0F); b[1] = char(0x27); return b; }()},
        {"length field one less than the size", Image(2, 5).bytes(-1) + good.mid(10000)},
        {"length field one more than the size", [&] { QByteArray b = good; b[0] = char(b[0] + 1); return b; }()},
        {"first + count past 3000", records(Image(2990, 11), 11).bytes()},
        {"count above 3000", records(Image(0, 3001), 11).bytes()},
        {"first at 3000", records(Image(3000, 1), 1).bytes()},
        {"first at 3000 without records", Image(3000, 0).bytes()},
        {"negative first with records", records(Image(-1, 1), 1).bytes()},
        {"first below -1 without records", Image(-2, 0).bytes()},
        {"a record past the end", records(Image(0, 2), 1).raw("\x02\x00\x01").bytes()},
        {"description running past the end", records(Image(0, 2), 1).raw(QByteArray(8, '\0') + "text").bytes()},
    };

    CvForm form;
    fillSmallList(form.newList());
    // One list filled once. Each failed read must leave its snapshot and its decoder name
    // unchanged.
    const QStringList before = snapshot(form);
    const QString file = path(QStringLiteral("damaged.cvs"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed first, so the missing-file case finds no file.
        QFile::remove(file);
        if (c.write)
            writeBytes(file, c.bytes);
        dialogs().shown.clear();

        // Every case gives -1 and exactly one ERROR box naming the path; only the missing file
        // adds a reason line.
        EXPECT_EQ(Read_File(file, form.list), -1);
        ASSERT_EQ(dialogs().shown.size(), 1u);
        const QString reason = QString::fromUtf8(c.reason);
        EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("Файл\n") + file + QStringLiteral("\nповрежден и не может быть открыт")
                                               + (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason));
        EXPECT_EQ(dialogs().shown[0].caption, "ERROR");
        EXPECT_EQ(snapshot(form), before);
        EXPECT_EQ(form.list->DecoderName, QStringLiteral("ПТВ"));
    }
}

TEST_F(CVsFileTest, TheRunBoundsWithTheFuzzersReproducer)
{
    // first / count at and beyond their bounds; the last case is the input the fuzzer found
    // accepted: no records, first 3000.
    const struct {
        int first, count;
        bool read;
    } cases[] = {
        {-1, 0, true}, {0, 0, true}, {2999, 0, true}, {0, 1, true}, {2999, 1, true}, {0, 3000, true},
        {-2, 0, false}, {-1, 1, false}, {2999, 2, false}, {0, 3001, false}, {3000, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << c.first << " count " << c.count);
        Image im(c.first, c.count);
        for (int k = 0; k < c.count; ++k)
            im.record(c.first + k + 1, 0, 0, 255, 0xFFFF, 0);
        const QByteArray bytes = im.bytes();
        cvsfile::Content content;
        // Every rejected bound here gives ReadError::Run.
        EXPECT_EQ(cvsfile::read(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), content),
                  c.read ? cvsfile::ReadError::None : cvsfile::ReadError::Run);
    }
}

TEST_F(CVsFileTest, OddFilesThatAreAccepted)
{
    CvForm form;
    const QString file = path(QStringLiteral("odd.cvs"));

    // A name slot without a zero is its 50 bytes, not run on into the manufacturer's slot.
    writeBytes(file, Image(-1, 0).text(100, QByteArray(50, 'N')).text(150, "M").bytes());
    fillSmallList(form.newList());
    ASSERT_EQ(Read_File(file, form.list), 0);
    EXPECT_EQ(form.list->DecoderName, QString(50, QLatin1Char('N')));
    EXPECT_EQ(form.list->Manufacturer, "M");
    // first -1 with count 0: an empty list, one empty grid row.
    EXPECT_EQ(form.list->First, -1);
    EXPECT_EQ(form.list->Count, 0);
    EXPECT_EQ(form.list->Cv[2].Defined, 0);
    EXPECT_EQ(form.grid->RowCount(), 2);
    EXPECT_EQ(form.grid->Cell(kCVColNumber, 1), "");

    // Stored CV numbers other than index + 1 are not used: record k is CV first + k + 1. A
    // nonzero second mark comes back; bytes after the last record are ignored.
    writeBytes(file, Image(9, 2)
                         .record(999, 1, 1, 17, 0xFFFF, 0, "first")
                         .record(0, 1, 0, 18, 7, 1)
                         .raw("tail")
                         .bytes());
    // Image(9, 2) holds CV10 and CV11: the stored numbers 999 and 0 are ignored, and Cv[9] is
    // CV10.
    ASSERT_EQ(Read_File(file, form.list), 0);
    EXPECT_EQ(form.list->Cv[9].Value, 17);
    EXPECT_EQ(form.list->Cv[9].Flag2, 1);
    EXPECT_EQ(form.list->Cv[9].Description, "first");
    EXPECT_EQ(form.list->Cv[10].Value, 18);
    EXPECT_EQ(form.list->Cv[10].ReadOnly, 1);
    // Nothing reaches CV999 despite the stored number.
    EXPECT_EQ(form.list->Cv[998].Defined, 0);
    EXPECT_EQ(form.grid->Cell(kCVColNumber, 1), "10");
    EXPECT_EQ(form.grid->Cell(kCVColNumber, 2), "11");
}

// A hook that refuses values below 16 and clamps values above 100.
class LimitedCVs : public T_BASIC_CVs {
public:
    // The hook is set for CV5, which is Cv[4], and acts while the file is read.
    LimitedCVs() { SetHook(5, &LimitedCVs::Limit); }
    // Returns -1 to refuse: 10 is refused, 200 becomes 100 and 50 is kept.
    int16_t Limit(T_BASIC_CV&, int16_t v) { return v < 16 ? -1 : v > 100 ? 100 : v; }
};

TEST_F(CVsFileTest, ValueTheHookRefusesLeavesTheCVUndefined)
{
    const QString file = path(QStringLiteral("hooked.cvs"));
    CvForm form;
    // A refused 10 leaves CV5 undefined with 255, 200 is stored as 100, and 50 stays 50.
    const struct { int value, defined, stored; } cases[] = {{10, 0, 255}, {200, 1, 100}, {50, 1, 50}};
    for (const auto& [value, defined, stored] : cases) {
        SCOPED_TRACE(value);
        // Image(4, 1) is a run of one record, CV5, with both marks set and a description.
        writeBytes(file, Image(4, 1).record(5, 1, 1, uint8_t(value), 1, 1, "max").bytes());
        T_BASIC_CVs* list = form.newList<LimitedCVs>();
        ASSERT_EQ(Read_File(file, list), 0);
        const T_BASIC_CV& cv = list->Cv[4];
        EXPECT_EQ(cv.Defined, defined);
        EXPECT_EQ(cv.Value, stored);
        // Marks come with a value that was taken, and only then.
        EXPECT_EQ(cv.ReadOnly, defined);
        EXPECT_EQ(cv.Flag2, defined);
        EXPECT_EQ(cv.Description, "max");

        // A refused CV is no defined 255 that a list write would send.
        QByteArray image;
        if (defined) {
            ASSERT_GT(SaveCVsToBuff(image, list), 0);
            // Bytes 10002 and 10004 of the only record hold its defined mark and the stored value.
            EXPECT_EQ(image.at(10002), 1);
            EXPECT_EQ(uint8_t(image.at(10004)), stored);
        } else {
            // A refused value leaves no defined CV, so the run is empty and SaveCVsToBuff writes 0
            // bytes.
            EXPECT_EQ(list->Count, 0);
            EXPECT_EQ(SaveCVsToBuff(image, list), 0);
        }
    }
}

TEST_F(CVsFileTest, WriteFailuresAndEmptyListsLeaveGoodFilesAlone)
{
    CvForm form;
    T_BASIC_CVs* list = form.newList();
    const QString target = path(QStringLiteral("keep.cvs"));
    writeBytes(target, "previous");

    // Nothing to write: a box, no file touched.
    EXPECT_EQ(Write_File(target, list), 0);
    EXPECT_EQ(dialogs().shown.back().text, QStringLiteral("Файл пуст - нечего сохранять"));
    EXPECT_EQ(readBytes(target), "previous");
    EXPECT_EQ(Write_File(path(QStringLiteral("none.cvs")), nullptr), 0);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("none.cvs"))));

    fillSmallList(list);
    // A folder that does not exist: the file cannot be made.
    const QString nowhere = path(QStringLiteral("no/such/folder/x.cvs"));
    // A folder that does not exist gives -1 and error #2 with the path and a file-not-found
    // reason.
    EXPECT_EQ(Write_File(nowhere, list), -1);
    EXPECT_EQ(dialogs().shown.back().text,
              QStringLiteral("Ошибка сохранения CV-файла #2\nФайл '") + nowhere + "' не открывается\nфайл не найден");
    EXPECT_EQ(dialogs().shown.back().caption, "Ошибка");

    // A target that cannot be replaced: refused, nothing left behind.
    const QString folder = path(QStringLiteral("folder.cvs"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    // A folder at the target path is refused: it stays a folder, and the test folder still holds
    // only keep.cvs, so no temporary file is left.
    EXPECT_EQ(Write_File(folder, list), -1);
    EXPECT_EQ(dialogs().shown.back().text,
              QStringLiteral("Ошибка сохранения CV-файла #2\nФайл '") + folder + "' не открывается\nэто папка");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(path(QString())).entryList(QDir::Files), QStringList{QStringLiteral("keep.cvs")});
}

TEST_F(CVsFileTest, TextTheCodePageCannotHoldIsRefusedBeforeAnythingIsWritten)
{
    const struct {
        const char* what;
        std::function<void(T_BASIC_CVs&)> put;
        const char* refusal;
    } cases[] = {
        {"description", [](T_BASIC_CVs& l) { l.Cv[6].Description = QStringLiteral("скорость ≥ 5"); },
         "Символ '≥' в описании CV7"},
        {"decoder name", [](T_BASIC_CVs& l) { l.DecoderName = QStringLiteral("ПТВ ✓"); }, "Символ '✓' в названии декодера"},
        {"manufacturer", [](T_BASIC_CVs& l) { l.Manufacturer = QStringLiteral("Veltrona™ ≈"); },
         "Символ '≈' в имени производителя"},
        {"author, outside the BMP", [](T_BASIC_CVs& l) { l.Author = QStringLiteral("я \U0001F682"); },
         "Символ '\U0001F682' в имени автора"},
    };
    const QString target = path(QStringLiteral("kept.cvs"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CvForm form;
        T_BASIC_CVs* list = form.newList();
        fillSmallList(list);
        writeBytes(target, "previous");
        c.put(*list);
        dialogs().shown.clear();
        // Text cp1251 cannot hold gives -1 and one box naming the character and the field, while
        // the target keeps its old bytes. A character outside the BMP is named whole, not as half
        // a pair.
        EXPECT_EQ(Write_File(target, list), -1);
        ASSERT_EQ(dialogs().shown.size(), 1u);
        EXPECT_EQ(dialogs().shown[0].caption, "Ошибка");
        EXPECT_EQ(dialogs().shown[0].text, QStringLiteral("Ошибка сохранения CV-файла\n") + QString::fromUtf8(c.refusal)
                                               + QStringLiteral(" не может быть записан в CV-файл (кодировка 1251)\nФайл '")
                                               + target + QStringLiteral("' не записан"));
        // The previous content survives every refusal.
        EXPECT_EQ(readBytes(target), "previous");
    }
}

} // namespace
