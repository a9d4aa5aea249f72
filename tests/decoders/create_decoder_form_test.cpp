// The CV description editor on the session beside the simulated programmer: its save question
// over every state and answer, the CV and range commands, the comment button, the texts, and
// (with the main window, whose link it reads through) the scan for readable CVs with the
// decoder's answers scripted in place of the service-mode read.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <functional>
#include <map>
#include <vector>

#include "app/config.h"
#include "session/session.h"
#include "app/main/startup.h"
#include "app/ui/main_form.h"
#include "app/ui/my_dialog.h"
#include "cvs_fixture.h"
#include "decoders/basic_cvs.h"
#include "decoders/ui/create_cvs_help_form.h"
#include "decoders/ui/create_decoder_form.h"
#include "decoders/ui/cvs_list_dialogs.h"
#include "devsim/fault_rules.h"
#include "link/prog.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/ui/widgets/string_grid.h"
#include "platform/ui/widgets/tag.h"
#include "station/locs.h"
#include "support/input_events.h"
#include "support/sim_window_fixture.h"

namespace {

namespace dlg = platform::dialogs;
using cvstest::Image;

// The editor with the decoder's answers scripted in place of the service-mode read.
class ScriptedEditor : public TForm_CreateDecoder {
public:
    using TForm_CreateDecoder::TForm_CreateDecoder;
    std::map<int, int> decoder;              // CV -> value; a CV missing here does not answer
    std::vector<int> asked;
    std::function<void(int)> duringRead;     // runs inside the read of each CV

protected:
    // Stands in for the service-mode read: logs each requested CV, runs the hook, then answers
    // from the map or gives -1. The scan tests treat -1 as a CV that does not answer, as CV2 does
    // in the first scan test.
    int readDecoderCV(int number) override
    {
        asked.push_back(number);
        if (duringRead)
            duringRead(number);
        const auto it = decoder.find(number);
        return it == decoder.end() ? -1 : it->second;
    }
};

// A description of CV3..CV7 as the editor writes it: CV3 = 5 with a two-line description,
// CV4..CV6 undefined, CV7 = 200 read-only.
Image sampleImage(const QByteArray& cv5Description = {})
{
    // Image(2, 5) is a run after CV2 with five records, so record k stands for CV 3 + k. The texts
    // at offsets 100, 150 and 200 are the decoder name, manufacturer and author that the opening
    // test finds in the edits.
    Image image(2, 5);
    image.text(100, "Test decoder").text(150, "Maker").text(200, "Author")
        .record(3, 1, 0, 5, 1, 0, "Three\r\nsecond line")
        .record(4, 0, 0, 255, 2, 0)
        .record(5, 0, 0, 255, 3, 0, cv5Description)
        .record(6, 0, 0, 255, 4, 0)
        .record(7, 1, 0, 200, 5, 1, "Seven");
    return image;
}

// Returns the whole file, or an empty array when it cannot be opened. A file that was never
// written therefore compares equal to QByteArray() in the save-question checks.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first, so a test can write into a folder that does not exist yet. A
// failed ASSERT here returns from this helper only, not from the calling test.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The editor on the session, its boxes and questions scripted.
template <class Base>
class EditorOn : public Base {
protected:
    // Each test gets a fresh question dialog and editor bound to the session. The globals are set
    // so code that reaches MyDialog and Form_CreateDecoder through them finds these objects; the
    // tests read the question text through MyDialog.
    void SetUp() override
    {
        Base::SetUp();
        MyDialog = new TMyDialog;
        editor = new ScriptedEditor(*this->env.session);
        Form_CreateDecoder = editor;
        // Both CV folders must exist before a test opens a sample in the templates folder or saves
        // into the user folder.
        ASSERT_TRUE(QDir().mkpath(config().TemplatesCVsDir));
        ASSERT_TRUE(QDir().mkpath(config().MyCVsDir));
        // Drops boxes recorded during set-up, so counts and lastMessage see only the test's own.
        this->dialogs().shown.clear();
    }
    void TearDown() override
    {
        // The editor and whatever it opened (its help, the save question).
        destroyWindows();
        Base::TearDown();
    }
    T_Config& config() { return this->env.session->AppConfig(); }
    QString file(const QString& name) const { return this->env.programDir() + QLatin1Char('/') + name; }
    // Cv is indexed by CV number minus one throughout these tests: Cv[4] is CV5 and Cv[6] is CV7.
    T_BASIC_CVs& list() { return *editor->CVs; }
    StringGrid* grid() { return editor->StringGrid; }

    // Queues a result for the next modal dialog, in push order. A step that should ask one
    // question needs exactly one queued answer.
    void answer(int result) { this->dialogs().modal.push_back([result](QDialog*) { return result; }); }
    // Counts modal dialogs shown so far; tests take the difference across a step to see whether it
    // asked.
    int questions() { return this->dialogs().count(dlg::Shown::Modal); }
    QString lastMessage()
    {
        // Walks the record from newest to oldest and returns the latest message box or message
        // dialog as "caption | text". Modal questions and file dialogs are skipped; with none
        // shown, the result is an empty string.
        for (auto it = this->dialogs().shown.rbegin(); it != this->dialogs().shown.rend(); ++it)
            if (it->kind == dlg::Shown::MessageBox || it->kind == dlg::Shown::MessageDlg)
                return it->caption + QStringLiteral(" | ") + it->text;
        return QString();
    }

    // Writes the sample to path and opens it through the menu.
    void openSample(const QString& path)
    {
        writeBytes(path, sampleImage().bytes());
        // Queues the path as the file dialog's answer, so OpenClick opens it without a real
        // dialog.
        this->dialogs().files.push_back(path);
        editor->OpenClick();
        // The open must have taken the path, or every later check in the test would measure the
        // wrong list.
        ASSERT_EQ(editor->FileName, path);
    }

    std::vector<int> definedCVs()
    {
        // Numbers of defined CVs in list order. Undefined CVs inside the run are left out, so a
        // run with a hole shows as separate numbers.
        std::vector<int> out;
        for (const T_BASIC_CV& cv : list().Cv)
            if (cv.Defined)
                out.push_back(cv.Number);
        return out;
    }

    void scan(const char* from, const char* to)
    {
        // The scan reads its bounds from the same edits as the range commands. The click returns
        // only after the scan ends, since the tests check results right after it.
        editor->From_Edit->setText(QString::fromUtf8(from));
        editor->To_Edit->setText(QString::fromUtf8(to));
        editor->FindReadedCVs_ButtonClick();
    }

    ScriptedEditor* editor = nullptr;
};

// The editor alone, beside the simulated machine but without the main window.
class EditorTest : public EditorOn<testsupport::SimTest> {};
// The scan, which reads through the main window's link on the simulated programmer.
class EditorScanTest : public EditorOn<testsupport::SimWindowTest> {};

// Caption of an editor holding a new, unnamed list; checked after every discard.
const QString kNewCaption = QStringLiteral("Файл : новый (без имени)");
// Idle caption of the scan button. The scan shows progress in its place while it runs and must put
// it back.
const QString kScanCaption = QStringLiteral("Найти читаемые CVs в диапазоне");

// ------------------------------------------------------------------------------ save question

TEST_F(EditorTest, SaveQuestionOverEveryStateAndAnswer)
{
    // The last two starts are changed files whose save must fail: one lies in the templates
    // folder, the other's folder is deleted after opening.
    enum class Start { New, Opened, Changed, ChangedInTemplates, ChangedFolderGone };
    // The path the save dialog returns. MissingFolder cannot be created, and InTemplates lies in
    // the folder the editor refuses to write.
    enum class Name { None, Good, Cancelled, MissingFolder, InTemplates };
    enum class Written { Nothing, OpenedFile, ChosenFile };
    struct Case {
        const char* what;
        Start start;
        int answer;           // 0: no question may be asked
        Name name;            // what the save dialog answers, if it is asked
        bool discarded;       // the list is emptied (else kept with its name, caption and watch)
        Written written;
        const char* message;  // part of the last box, nullptr: not checked
    };
    const Case cases[] = {
        {"new, not saving", Start::New, 3, Name::None, true, Written::Nothing, nullptr},
        {"new, cancel", Start::New, 4, Name::None, false, Written::Nothing, nullptr},
        {"new, save asks for a name", Start::New, 1, Name::Good, true, Written::ChosenFile, "CV-файл сохранен"},
        {"new, save as", Start::New, 2, Name::Good, true, Written::ChosenFile, "CV-файл сохранен"},
        {"new, name dialog cancelled", Start::New, 2, Name::Cancelled, false, Written::Nothing, nullptr},
        {"new, save as fails", Start::New, 2, Name::MissingFolder, false, Written::Nothing, "CV-файла #2"},
        {"new, save as into the templates", Start::New, 1, Name::InTemplates, false, Written::Nothing,
         "Предупреждение. Файл не сохранен"},
        {"opened, unchanged", Start::Opened, 0, Name::None, true, Written::Nothing, nullptr},
        {"changed, save", Start::Changed, 1, Name::None, true, Written::OpenedFile, "CV-файл сохранен"},
        {"changed, save fails", Start::ChangedFolderGone, 1, Name::None, false, Written::Nothing, "CV-файла #2"},
        {"changed template, save refused", Start::ChangedInTemplates, 1, Name::None, false, Written::Nothing,
         "Предупреждение. Файл не сохранен"},
        {"changed, save as", Start::Changed, 2, Name::Good, true, Written::ChosenFile, "CV-файл сохранен"},
        {"changed, save as fails", Start::Changed, 2, Name::MissingFolder, false, Written::Nothing, "CV-файла #2"},
        {"changed, not saving", Start::Changed, 3, Name::None, true, Written::Nothing, nullptr},
        {"changed, cancel", Start::Changed, 4, Name::None, false, Written::Nothing, nullptr},
    };
    // k makes each case's file and folder names unique, so a file left by one case cannot satisfy
    // another case's check.
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++k;
        dialogs().files.clear();
        dialogs().modal.clear();
        editor->NewCVs();
        QString opened;
        if (c.start == Start::New) {
            // A new list gets CV3, so there is something unsaved to ask about.
            editor->AddCV(QStringLiteral("3"));
        } else {
            // The templates folder, a per-case folder removed after opening, or the program
            // folder.
            const QString folder = c.start == Start::ChangedInTemplates ? config().TemplatesCVsDir
                                 : c.start == Start::ChangedFolderGone ? file(QStringLiteral("gone%1").arg(k))
                                                                       : env.programDir();
            opened = folder + QStringLiteral("/case%1.cvs").arg(k);
            openSample(opened);
            // CV9 makes the list differ from the opened file. The Opened case leaves it equal, so
            // no question may appear.
            if (c.start != Start::Opened)
                editor->AddCV(QStringLiteral("9"));
            if (c.start == Start::ChangedFolderGone) {
                ASSERT_TRUE(QDir(folder).removeRecursively());
            }
        }
        const QString chosen = c.name == Name::Good ? file(QStringLiteral("chosen%1.cvs").arg(k))
                             : c.name == Name::MissingFolder ? file(QStringLiteral("missing/chosen.cvs"))
                             : c.name == Name::InTemplates ? config().TemplatesCVsDir + QStringLiteral("/t.cvs")
                                                           : QString();
        // Only cases whose answer leads to a file dialog queue a path for it.
        if (c.name != Name::None) {
            dialogs().files.push_back(chosen);
        }
        QByteArray image;
        // The list's image before closing, compared later with what was written or kept. A
        // positive size means the list has something to write.
        ASSERT_GT(SaveCVsToBuff(image, &list()), 0);
        const QString caption = editor->windowTitle();
        // State to compare against when the close is cancelled, refused or fails.
        const uint8_t opened0 = editor->Opened, new0 = editor->IsNew;
        const int asked0 = questions();
        // Going by the case names, answer 1 saves, 2 saves as, 3 discards and 4 cancels. A zero
        // answer queues nothing, because no question may appear.
        if (c.answer)
            answer(c.answer);

        editor->CloseFileClick();

        // Exactly one question when an answer is queued, none for the unchanged opened file.
        ASSERT_EQ(questions() - asked0, c.answer ? 1 : 0);
        if (c.answer) {
            // A new list and an opened file get different question texts; the second names the
            // opened path.
            EXPECT_EQ(MyDialog->StaticText->text(),
                      c.start == Start::New ? QStringLiteral("Новый CV-файл не сохранен.\nСохранить изменения ?")
                                            : QStringLiteral("Открытый файл \n") + opened
                                                  + QStringLiteral("\nбыл изменен.\nСохранить ?"));
        }
        // Discarding resets to a new, unnamed list: count 0, IsNew 1, Opened 0 and the new-file
        // caption.
        if (c.discarded) {
            EXPECT_EQ(list().Count, 0);
            EXPECT_EQ(editor->windowTitle(), kNewCaption);
            EXPECT_EQ(editor->IsNew, 1);
            EXPECT_EQ(editor->Opened, 0);
        } else {
            // A cancel, a refusal or a failed save leaves the list, caption and flags as they
            // were. AskSaveChanges still reports the changes as unsaved.
            QByteArray now;
            SaveCVsToBuff(now, &list());
            EXPECT_EQ(now, image) << "the list is kept as it was";
            EXPECT_EQ(editor->windowTitle(), caption);
            EXPECT_EQ(editor->Opened, opened0);
            EXPECT_EQ(editor->IsNew, new0);
            EXPECT_NE(editor->AskSaveChanges(), 0) << "its changes still count as unsaved";
        }
        // Save rewrites the opened file with the image; every other case leaves it byte-identical
        // to the sample. The deleted-folder case has no file left to read.
        if (c.written == Written::OpenedFile) {
            EXPECT_EQ(readBytes(opened), image);
        } else if (!opened.isEmpty() && c.start != Start::ChangedFolderGone) {
            EXPECT_EQ(readBytes(opened), sampleImage().bytes()) << "the opened file is untouched";
        }
        // A chosen file holds the image only on success. After a failure or refusal readBytes
        // finds no file and returns an empty array.
        if (!chosen.isEmpty()) {
            EXPECT_EQ(readBytes(chosen), c.written == Written::ChosenFile ? image : QByteArray());
        }
        if (c.message) {
            EXPECT_TRUE(lastMessage().contains(QString::fromUtf8(c.message))) << lastMessage().toStdString();
        }
    }
}

TEST_F(EditorTest, AListSavedUnderANameStaysWatched)
{
    // A failed save-as leaves the list new and unnamed. A successful one adds the .cvs extension
    // to "first" and names the window after the path; from then on, changes are measured against
    // that file.
    editor->AddCV(QStringLiteral("3"));
    dialogs().files.push_back(file(QStringLiteral("missing/first")));
    editor->SaveAsClick();
    EXPECT_EQ(editor->IsNew, 1) << "a failed save-as changes nothing";
    EXPECT_EQ(editor->windowTitle(), kNewCaption);
    EXPECT_TRUE(editor->FileName.isEmpty());

    const QString path = file(QStringLiteral("first.cvs"));
    dialogs().files.push_back(file(QStringLiteral("first")));
    editor->SaveAsClick();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Файл :\"") + path + QLatin1Char('"'));
    EXPECT_EQ(editor->FileName, path);
    EXPECT_EQ(editor->Opened, 1);
    EXPECT_EQ(editor->IsNew, 0);
    // Right after a save, AskSaveChanges returns 0 without asking.
    const int asked = questions();
    EXPECT_EQ(editor->AskSaveChanges(), 0);
    EXPECT_EQ(questions(), asked) << "nothing changed since the save";

    editor->AddCV(QStringLiteral("4"));
    // With a change, AskSaveChanges asks about the named file; answer 4 gives -1.
    answer(4);
    EXPECT_EQ(editor->AskSaveChanges(), -1);
    EXPECT_EQ(MyDialog->StaticText->text(),
              QStringLiteral("Открытый файл \n") + path + QStringLiteral("\nбыл изменен.\nСохранить ?"));
    const int saveDialogs = dialogs().count(dlg::Shown::SaveFile);
    // Answer 1 writes the named file without a save dialog and updates SavedImage, from which
    // later changes are measured.
    answer(1);
    EXPECT_EQ(editor->AskSaveChanges(), 0);
    EXPECT_EQ(dialogs().count(dlg::Shown::SaveFile), saveDialogs) << "saved to its own file";
    QByteArray image;
    SaveCVsToBuff(image, &list());
    EXPECT_EQ(readBytes(path), image);
    EXPECT_EQ(editor->SavedImage, image);

    // "Сохранить" of the menu writes the same file; the template folder is never written.
    editor->AddCV(QStringLiteral("5"));
    editor->SaveClick();
    SaveCVsToBuff(image, &list());
    EXPECT_EQ(readBytes(path), image);
    // A list opened from the templates folder is not written by Save; the warning box appears
    // instead and the file keeps the sample's bytes.
    const QString shipped = config().TemplatesCVsDir + QStringLiteral("/shipped.cvs");
    openSample(shipped);
    editor->AddCV(QStringLiteral("9"));
    editor->SaveClick();
    EXPECT_EQ(readBytes(shipped), sampleImage().bytes());
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Предупреждение. Файл не сохранен | ")));
}

TEST_F(EditorTest, ClosingAsksAndAnEditorThatClosesIsEmptyNextTime)
{
    // Exit asks like Close does. Cancel keeps the window open with its CV; answer 3 hides it and
    // empties the list. Closing the window on an unchanged opened file asks nothing.
    editor->show();
    editor->AddCV(QStringLiteral("3"));
    answer(4);
    editor->ExitClick();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(list().Count, 1);

    answer(3);
    editor->ExitClick();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(list().Count, 0);

    editor->show();
    openSample(file(QStringLiteral("plain.cvs")));
    const int asked = questions();
    editor->close();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(questions(), asked) << "an opened file that did not change asks nothing";
}

TEST_F(EditorTest, OpeningShowsTheFileAndADamagedOneLeavesANewList)
{
    const QString path = file(QStringLiteral("sample.cvs"));
    openSample(path);
    // The grid has a header row plus one row each for CV3..CV7, six in all.
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Файл  \"") + path + QLatin1Char('"'));
    EXPECT_EQ(editor->DecName_Edit->text(), QStringLiteral("Test decoder"));
    EXPECT_EQ(editor->DecManufacturer_Edit->text(), QStringLiteral("Maker"));
    EXPECT_EQ(editor->DecAutor_Edit->text(), QStringLiteral("Author"));
    EXPECT_EQ(grid()->RowCount(), 6);
    // The description column shows only the first line of CV3's two-line description.
    EXPECT_EQ(grid()->Cell(4, 1), QStringLiteral("Three"));
    EXPECT_EQ(editor->SavedImage, sampleImage().bytes()) << "the image the changes are measured from";

    const QString damaged = file(QStringLiteral("damaged.cvs"));
    // bytes(-1) makes the length field one less than the file size, one of the damaged cases the
    // reader rejects.
    writeBytes(damaged, sampleImage().bytes(-1));
    dialogs().files.push_back(damaged);
    editor->OpenClick();
    // A failed open does not keep the previous file: the editor falls back to an empty new list
    // with no name.
    EXPECT_EQ(lastMessage(), QStringLiteral("ERROR | Файл\n") + damaged
                                 + QStringLiteral("\nповрежден и не может быть открыт"));
    EXPECT_EQ(list().Count, 0);
    EXPECT_EQ(editor->windowTitle(), kNewCaption);
    EXPECT_TRUE(editor->FileName.isEmpty());
    EXPECT_EQ(editor->DecName_Edit->text(), QString());
    EXPECT_EQ(editor->IsNew, 1);
}

// ------------------------------------------------------------------------------ CV commands

TEST_F(EditorTest, SingleCVsAreAddedOnceAndRemoved)
{
    // AddCV returns 0 on success. CV3 and CV7 make a run with First 2 and Count 5 (CV3..CV7) whose
    // middle three rows are undefined.
    EXPECT_EQ(editor->AddCV(QStringLiteral("3")), 0);
    EXPECT_EQ(editor->AddCV(QStringLiteral("7")), 0);
    EXPECT_EQ(list().First, 2);
    EXPECT_EQ(list().Count, 5);
    // A defined CV added without a value shows 0; an undefined one shows an empty cell.
    const char* const dec[] = {"0", "", "", "", "0"};
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(grid()->Cell(0, row), QString::number(row + 2));
        EXPECT_EQ(grid()->Cell(1, row), QString::fromUtf8(dec[row - 1])) << "row " << row;
    }
    EXPECT_EQ(grid()->Row(), 5) << "the selection ends on the CV added";

    editor->CV_Edit->setText(QStringLiteral("5"));
    editor->AddCV_ButtonClick();
    list().Cv[4].SetValue(9);
    // A second click on CV5 keeps the value 9 set in between and shows only a reminder.
    editor->AddCV_ButtonClick();
    EXPECT_EQ(lastMessage(), QStringLiteral("Напоминание | CV5 уже есть"));
    EXPECT_EQ(list().Cv[4].Value, 9);

    // Each of these is refused with -1 and no box: 0, above 3000, not a number, empty and
    // negative.
    const int boxes = int(dialogs().shown.size());
    for (const char* text : {"0", "3001", "abc", "", "-5"})
        EXPECT_EQ(editor->AddCV(QString::fromUtf8(text)), -1) << text;
    EXPECT_EQ(int(dialogs().shown.size()), boxes);
    EXPECT_EQ(definedCVs(), (std::vector<int>{3, 5, 7}));

    // Removing the CV the memo shows empties the memo; the run shrinks to what is left.
    grid()->setRow(5);
    // Row 5 is CV7; the memo's tag holds the number of the CV on show.
    ASSERT_EQ(Tag(editor->CV_Memo), 7);
    list().Cv[6].Description = QStringLiteral("Seven");
    // The description was set straight into the list, so the row is left and entered again to
    // reload the memo.
    grid()->setRow(1);
    grid()->setRow(5);
    ASSERT_EQ(editor->CV_Memo->toPlainText(), QStringLiteral("Seven"));
    editor->CV_Edit->setText(QStringLiteral("7"));
    // Removing CV7, the last CV of the run, shrinks the run to CV3..CV5, three entries.
    editor->SetUndefCV_ButtonClick();
    EXPECT_EQ(editor->CV_Memo->toPlainText(), QString());
    EXPECT_EQ(definedCVs(), (std::vector<int>{3, 5}));
    EXPECT_EQ(list().Count, 3);
    // A number out of range removes nothing.
    editor->SetUndefCV(QStringLiteral("9999"));
    EXPECT_EQ(definedCVs(), (std::vector<int>{3, 5}));
}

TEST_F(EditorTest, RangeCommands)
{
    struct Case {
        const char* from;
        const char* to;
        bool add;                    // else remove
        std::vector<int> before;
        std::vector<int> after;
    };
    // In these cases, add or remove acts on each CV from..to with the start 0 taken as CV1 and the
    // end cut at CV3000. A reversed, negative or non-numeric range leaves the list unchanged:
    // removing 4..9 from 3, 5, 7, 10 leaves 3 and 10.
    const Case cases[] = {
        {"2", "4", true, {3}, {2, 3, 4}},
        {"0", "2", true, {}, {1, 2}},              // 0 is a start, not a CV
        {"2999", "3005", true, {}, {2999, 3000}},  // the end is cut at CV3000
        {"3001", "3005", true, {}, {}},
        {"2", "-1", true, {}, {}},
        {"5", "2", true, {}, {}},
        {"x", "4", true, {}, {}},
        {"4", "9", false, {3, 5, 7, 10}, {3, 10}},
        {"0", "3000", false, {1, 3000}, {}},
        {"5", "2", false, {3, 5}, {3, 5}},
        {"2", "-1", false, {3}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to + (c.add ? " add" : " remove"));
        editor->NewCVs();
        for (int n : c.before)
            editor->AddCV(QString::number(n));
        editor->From_Edit->setText(QString::fromUtf8(c.from));
        editor->To_Edit->setText(QString::fromUtf8(c.to));
        if (c.add)
            editor->AddRangeCVs_ButtonClick();
        else
            editor->DelRangeCVs_ButtonClick();
        EXPECT_EQ(definedCVs(), c.after);
        // The grid has the header plus one row per CV in the run, and two rows when the list is
        // empty.
        EXPECT_EQ(grid()->RowCount(), std::max(2, int(list().Count) + 1));
    }
}

TEST_F(EditorTest, AWholeRangeIsShownOnce)
{
    int growths = 0;
    // Adding CV1..CV3000 in one click must insert the grid rows in a single step: one rowsInserted
    // signal, not one per CV.
    QObject::connect(grid()->model(), &QAbstractItemModel::rowsInserted, [&growths] { ++growths; });
    editor->From_Edit->setText(QStringLiteral("1"));
    editor->To_Edit->setText(QStringLiteral("3000"));
    editor->AddRangeCVs_ButtonClick();
    EXPECT_EQ(list().Count, 3000);
    EXPECT_EQ(growths, 1);
    EXPECT_EQ(grid()->Cell(0, 3000), QStringLiteral("3000"));
    EXPECT_EQ(grid()->Cell(1, 3000), QStringLiteral("0"));
    EXPECT_EQ(grid()->Row(), 3000) << "the selection ends on the last CV added";
}

TEST_F(EditorTest, ACommentNeverDefinesACV)
{
    const QString path = file(QStringLiteral("sample.cvs"));
    openSample(path);

    // Row 3 of the sample is CV5, inside the run but undefined.
    grid()->setRow(3);   // CV5, undefined inside the run
    ASSERT_EQ(Tag(editor->CV_Memo), 5);
    editor->CV_Memo->setPlainText(QStringLiteral("Пятая\nвторая строка"));
    editor->SaveCVDescription_ButtonClick();
    // The description is stored, yet CV5 stays undefined: no value appears, only the first line of
    // the comment.
    EXPECT_EQ(list().Cv[4].Defined, 0);
    EXPECT_EQ(grid()->Cell(1, 3), QString());
    EXPECT_EQ(grid()->Cell(4, 3), QStringLiteral("Пятая"));

    const QString copy = file(QStringLiteral("copy.cvs"));
    dialogs().files.push_back(copy);
    editor->SaveAsClick();
    // The saved file equals the sample with CV5's description in cp1251, the memo's newline stored
    // as CR LF.
    EXPECT_EQ(readBytes(copy), sampleImage(platform::toCp1251(QStringLiteral("Пятая\r\nвторая строка"))).bytes());

    // On a defined CV the row shows the new first line; with no CV on show nothing happens.
    grid()->setRow(1);
    editor->CV_Memo->setPlainText(QStringLiteral("Третья"));
    editor->SaveCVDescription_ButtonClick();
    EXPECT_EQ(grid()->Cell(4, 1), QStringLiteral("Третья"));
    // Describing CV3 keeps its value 5.
    EXPECT_EQ(list().Cv[2].Value, 5);
    editor->NewCVs();
    editor->AddCV(QStringLiteral("5"));
    editor->CV_Memo->setPlainText(QStringLiteral("nobody's"));
    // Tag 0 means no CV is on show, so the button writes nothing even though CV5 exists.
    SetTag(editor->CV_Memo, 0);
    editor->SaveCVDescription_ButtonClick();
    EXPECT_EQ(list().Cv[4].Description, QString());
}

TEST_F(EditorTest, EditsAndTheReadOnlyBoxWriteTheList)
{
    // Pairs each header edit with the list field it writes, through member pointers, so one loop
    // checks all three.
    const struct {
        QLineEdit* TForm_CreateDecoder::*edit;
        QString T_BASIC_CVs::*text;
    } edits[] = {
        {&TForm_CreateDecoder::DecName_Edit, &T_BASIC_CVs::DecoderName},
        {&TForm_CreateDecoder::DecManufacturer_Edit, &T_BASIC_CVs::Manufacturer},
        {&TForm_CreateDecoder::DecAutor_Edit, &T_BASIC_CVs::Author},
    };
    for (const auto& e : edits) {
        QLineEdit* edit = editor->*e.edit;
        // Each edit takes at most 48 characters and writes its text into the list on every change.
        EXPECT_EQ(edit->maxLength(), 48);
        edit->setText(QStringLiteral("Декодер"));
        EXPECT_EQ(list().*e.text, QStringLiteral("Декодер"));
    }

    editor->AddCV(QStringLiteral("8"));
    EXPECT_EQ(editor->Description_GroupBox->title(), QStringLiteral("CV 8")) << "the CV added is on show";
    // Each click toggles ReadOnly of the CV on show, CV8, which is Cv[7].
    editor->ReadOnly_CheckBox->click();
    EXPECT_EQ(list().Cv[7].ReadOnly, 1);
    editor->ReadOnly_CheckBox->click();
    EXPECT_EQ(list().Cv[7].ReadOnly, 0);

    // The memo takes 1000 characters; what goes beyond is cut off the insertion.
    editor->CV_Memo->setPlainText(QString(990, QLatin1Char('a')));
    QTextCursor at = editor->CV_Memo->textCursor();
    at.setPosition(5);
    at.insertText(QString(20, QLatin1Char('b')));
    const QString text = editor->CV_Memo->toPlainText();
    EXPECT_EQ(text.size(), 1000);
    // 990 a's plus 20 b's would make 1010 characters, so only 10 b's fit. Positions 5..14 hold
    // them and position 15 is the first a after them.
    EXPECT_EQ(text.mid(5, 11), QString(10, QLatin1Char('b')) + QLatin1Char('a'));
}

TEST_F(EditorTest, HelpOpensModallyAndCloses)
{
    // Help opens as a modal dialog captioned Help whose text mentions the scan button, CV8, CV513
    // and other decoders.
    editor->HelpClick();
    ASSERT_NE(Form_CreateCVsHelp, nullptr);
    EXPECT_EQ(dialogs().last(dlg::Shown::Modal)->caption, QStringLiteral("Help"));
    const QString text = Form_CreateCVsHelp->Memo1->toPlainText();
    for (const char* said : {"Найти читаемые CVs в диапазоне", "CV8", "CV513", "Другие декодеры"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(said))) << said;
    Form_CreateCVsHelp->show();
    Form_CreateCVsHelp->Close_ButtonClick();
    EXPECT_FALSE(Form_CreateCVsHelp->isVisible());
}

TEST_F(EditorTest, EnterInAnEditPressesNoButton)
{
    editor->show();
    editor->activateWindow();
    editor->CV_Edit->setText(QStringLiteral("5"));
    // Return in any of the three edits must not press a default button: CV5 is not added and the
    // window stays open.
    for (QLineEdit* edit : {editor->CV_Edit, editor->From_Edit, editor->DecName_Edit}) {
        edit->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
    }
    EXPECT_TRUE(definedCVs().empty());
    EXPECT_TRUE(editor->isVisible());
}

// ------------------------------------------------------------------------------ the scan

TEST_F(EditorScanTest, ScanTakesWhatAnswersAndDropsWhatDoesNot)
{
    // Starting the operation mode turns the station on, so the hook can see the scan turn it and
    // its DCC timer off before the first read.
    Form1->OpModeGo_ButtonClick(Form1->OpModeGo_Button);
    ASSERT_EQ(station().StationOn(), 1);
    editor->AddCV(QStringLiteral("2"));
    list().Cv[1].SetValue(7);
    // CV1 answers 5, CV2 does not answer and CV3 answers 0. CV2 was defined beforehand with 7.
    editor->decoder = {{1, 5}, {3, 0}};
    bool stationOffFirst = false;
    std::vector<QString> captions;
    // The caption seen at the start of each read shows the previous CV's result: the idle caption
    // at CV1, then CV1 = 5, then CV2 = --.
    editor->duringRead = [&](int n) {
        if (n == 1)
            stationOffFirst = station().StationOn() == 0 && !station().DCC_Timer().isActive();
        captions.push_back(editor->FindReadedCVs_Button->text());
    };
    scan("1", "3");

    EXPECT_TRUE(stationOffFirst);
    EXPECT_EQ(editor->asked, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(captions, (std::vector<QString>{kScanCaption, QStringLiteral("Остановить чтение:   CV1 = 5"),
                                              QStringLiteral("Остановить чтение:   CV2 = --")}));
    // An answering CV is defined with its value, 0 included. CV2, defined before, loses its
    // definition because it did not answer.
    EXPECT_EQ(definedCVs(), (std::vector<int>{1, 3}));
    EXPECT_EQ(list().Cv[0].Value, 5);
    EXPECT_EQ(list().Cv[2].Value, 0);
    EXPECT_EQ(grid()->Cell(1, 1), QStringLiteral("5"));
    EXPECT_EQ(grid()->Cell(1, 2), QString()) << "CV2 keeps its row inside the run, without a value";
    EXPECT_EQ(editor->FindReadedCVs_Button->text(), kScanCaption);
    // ScanRunning is static, shared by every editor, and must be false once the scan returns.
    EXPECT_FALSE(TForm_CreateDecoder::ScanRunning);
}

TEST_F(EditorScanTest, ScanRangeStaysWithinWhatServiceModeAddresses)
{
    const struct {
        const char* from;
        const char* to;
        std::vector<int> asked;
    } cases[] = {
        {"1022", "5000", {1022, 1023, 1024}},
        {"1024", "1024", {1024}},
        {"0", "3", {}},
        {"1025", "1030", {}},
        {"3", "-1", {}},
        {"x", "3", {}},
        {"3", "2", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to);
        editor->asked.clear();
        scan(c.from, c.to);
        EXPECT_EQ(editor->asked, c.asked);
        EXPECT_FALSE(TForm_CreateDecoder::ScanRunning);
        EXPECT_EQ(editor->FindReadedCVs_Button->text(), kScanCaption);
    }
}

TEST_F(EditorScanTest, AClickOnTheScanButtonStopsTheScanAndOtherInputIsDropped)
{
    editor->show();
    editor->decoder = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
    editor->CV_Edit->setText(QStringLiteral("9"));
    // At CV2's read, clicks on Add CV and on the scan button are posted. The scan-button click
    // must stop the scan, while the Add CV click must be dropped.
    editor->duringRead = [&](int n) {
        if (n == 2) {
            testsupport::postClick(editor->AddCV_Button);
            testsupport::postClick(editor->FindReadedCVs_Button);
        }
        // A click on the button cannot start a second scan inside the first.
        editor->FindReadedCVs_ButtonClick();
    };
    // Once the scan is stopped, the cancelled caption stays on the button for at least 1000 ms of
    // the platform clock before the scan returns.
    const int64_t before = platform::clock().nowMs();
    scan("1", "4");
    // Only CV1 and CV2 were read: the posted clicks were handled after CV2's read and stopped the
    // scan before CV3.
    EXPECT_EQ(editor->asked, (std::vector<int>{1, 2}));
    EXPECT_EQ(editor->FindReadedCVs_Button->text(), QStringLiteral("Отменено"));
    EXPECT_GE(platform::clock().nowMs() - before, 1000);
    EXPECT_EQ(definedCVs(), (std::vector<int>{1, 2})) << "the click on \"Добавить CV\" did nothing";
    EXPECT_FALSE(TForm_CreateDecoder::ScanRunning);

    editor->asked.clear();
    editor->duringRead = nullptr;
    // A scan after a cancel reads the whole range again and restores the idle caption.
    scan("1", "4");
    EXPECT_EQ(editor->asked, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(editor->FindReadedCVs_Button->text(), kScanCaption);
}

TEST_F(EditorScanTest, ALinkedDecoderIsLeftForServiceModeFirst)
{
    int timeoutWord = -1;
    // At the first read the programmer's timeout word must equal the configured DCC timeout,
    // showing the linked decoder was left for service mode before any read.
    editor->duringRead = [&](int) { timeoutWord = programmer().timeoutWord(); };
    Form1->session().Prog().DecoderLinked = 1;
    scan("1", "1");
    EXPECT_EQ(editor->asked, (std::vector<int>{1}));
    EXPECT_EQ(timeoutWord, config().DccTimeOut) << "back in service mode before the first read";
}

TEST_F(EditorScanTest, WithoutAProgrammerTheScanReadsNothingAndSaysWhy)
{
    PROG& prog = Form1->session().Prog();
    const struct {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        {"no programmer answers", [&] { programmer().addFault(devsim::FaultRule::silence(0x99)); }},
        {"the port closed", [&] { prog.ClosePort(); }},
        {"the port closed under a linked decoder", [&] {
             prog.ClosePort();
             prog.DecoderLinked = 1;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reopens the port a previous case closed and clears earlier faults, so cases do
        // not carry over.
        if (!prog.Connected)
            prog.OpenPort(env.comPort);
        programmer().clearFaults();
        editor->asked.clear();
        editor->AddCV(QStringLiteral("2"));
        editor->decoder = {{1, 5}, {2, 6}};
        // Boxes from this set-up are dropped so the count sees only the scan's own box.
        dialogs().shown.clear();
        c.prepare();
        scan("1", "3");
        // Whatever the cause, nothing is read, the list stays as it was, exactly one box is shown
        // and the button gets its idle caption back.
        EXPECT_TRUE(editor->asked.empty());
        EXPECT_EQ(definedCVs(), std::vector<int>{2}) << "the list stays as it is";
        EXPECT_EQ(lastMessage(), QStringLiteral("Ошибка | Нет связи с программатором"));
        EXPECT_EQ(dialogs().count(dlg::Shown::MessageBox), 1);
        EXPECT_FALSE(TForm_CreateDecoder::ScanRunning);
        EXPECT_EQ(editor->FindReadedCVs_Button->text(), kScanCaption);
    }
}

} // namespace
