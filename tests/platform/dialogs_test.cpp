#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QShowEvent>
#include <QTemporaryDir>

#include "platform/ui/dialogs.h"

using namespace platform::dialogs;

namespace {

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = script();
        setScript(&s);
    }
    void TearDown() override { setScript(previous_); }
    Script s;
private:
    Script* previous_ = nullptr;
};

// A form that, like the program's, sets itself up when shown.
class ShowingForm : public QDialog {
public:
    int shows = 0;
    int answerOnShow = 0;  // done() with this from the show handler when set
protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        ++shows;
        setWindowTitle(QStringLiteral("Настройки"));
        if (answerOnShow)
            done(answerOnShow);
    }
};

} // namespace

TEST_F(Dialogs, MessageBoxRecordsCaptionAndTextAsGiven)
{
    EXPECT_EQ(messageBox(QStringLiteral("Файл\nне найден"), QStringLiteral("ОШИБКА")), mrOk);
    EXPECT_EQ(messageBox(QString(), QString()), mrOk);
    ASSERT_EQ(s.count(Shown::MessageBox), 2);
    EXPECT_EQ(s.shown[0].caption, QStringLiteral("ОШИБКА"));
    EXPECT_EQ(s.shown[0].text, QStringLiteral("Файл\nне найден"));
    EXPECT_EQ(s.last(Shown::MessageBox), &s.shown[1]);
    EXPECT_EQ(s.last(Shown::Modal), nullptr);
}

TEST_F(Dialogs, MessageDlgAnswersInOrderThenCancel)
{
    s.dlgAnswers = {mrOk, mrNo};
    EXPECT_EQ(messageDlg("a", MsgType::Confirmation, mbOK | mbNo), mrOk);
    EXPECT_EQ(messageDlg("b", MsgType::Error, mbOK), mrNo);
    EXPECT_EQ(messageDlg("c", MsgType::Information, mbOK), mrCancel);
    ASSERT_EQ(s.count(Shown::MessageDlg), 3);
    // The captions speak the program's language.
    EXPECT_EQ(s.shown[0].caption, QStringLiteral("Подтверждение"));
    EXPECT_EQ(s.shown[1].caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(s.shown[2].caption, QStringLiteral("Информация"));
    messageDlg("d", MsgType::Warning, mbOK);
    EXPECT_EQ(s.shown[3].caption, QStringLiteral("Предупреждение"));
    EXPECT_EQ(s.shown[2].text, QStringLiteral("c"));
}

TEST_F(Dialogs, FileChoosersTakeQueuedPathsAndCancel)
{
    s.files = {"/p/a.kt2", "", "/p/noext", "/p/b.wav"};
    FileRequest r{"Открыть", "Project|*.kt2", "/start", "", "kt2"};
    EXPECT_TRUE(openFile(r));
    EXPECT_EQ(r.fileName, QStringLiteral("/p/a.kt2"));

    FileRequest cancelled{"t", "", "/d", "keep", ""};
    EXPECT_FALSE(saveFile(cancelled));
    EXPECT_EQ(cancelled.fileName, QStringLiteral("keep")) << "a cancel changes nothing";

    FileRequest save{"Сохранить", "", "/d", "", "kt2"};
    EXPECT_TRUE(saveFile(save));
    EXPECT_EQ(save.fileName, QStringLiteral("/p/noext.kt2"));
    EXPECT_TRUE(saveFile(save));
    EXPECT_EQ(save.fileName, QStringLiteral("/p/b.wav")) << "a typed extension is kept";

    EXPECT_FALSE(openFile(r)) << "nothing queued: cancel";
    EXPECT_EQ(s.count(Shown::OpenFile), 2);
    EXPECT_EQ(s.count(Shown::SaveFile), 3);
    EXPECT_EQ(s.shown[0].caption, QStringLiteral("Открыть"));
    EXPECT_EQ(s.shown[0].text, QStringLiteral("/start"));
}

TEST_F(Dialogs, AFilePathGivenAsTheFolderOpensItsFolderWithTheFileSelected)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path();
    QFile(d + "/demo.kt2").open(QIODevice::WriteOnly);
    QDir(d).mkdir("sub.kt2");
    struct Case {
        const char* what;
        QString initialDir, filter, fileName;
        QString dir, file;
    };
    const Case cases[] = {
        {"a folder", d, "Project|*.kt2", "", d, ""},
        {"a folder whose name looks like a file", d + "/sub.kt2", "Project|*.kt2", "", d + "/sub.kt2", ""},
        {"a file of the offered kind", d + "/demo.kt2", "Project|*.kt2", "", d, "demo.kt2"},
        {"a file the dialog does not offer", d + "/demo.kt2", "(*.wav)|*.wav", "", d, ""},
        {"any file without a filter", d + "/demo.kt2", "", "", d, "demo.kt2"},
        {"one of several patterns", d + "/demo.kt2", "A|*.kto; *.kt2", "", d, "demo.kt2"},
        {"a file of the kind that is gone", d + "/gone.kt2", "Project|*.kt2", "", d, "gone.kt2"},
        {"a missing folder", "/no/such/start", "Project|*.kt2", "", "/no/such/start", ""},
        {"a proposed name", d + "/demo.kt2", "Project|*.kt2", "new.kt2", d, "new.kt2"},
        {"a proposed name with its folder", "/elsewhere", "Project|*.kt2", d + "/x.kt2", d, "x.kt2"},
        {"nothing", "", "Project|*.kt2", "", "", ""},
    };
    for (const Case& c : cases) {
        const FileStart start = fileStart(FileRequest{"t", c.filter, c.initialDir, c.fileName, ""});
        EXPECT_EQ(start.dir, c.dir) << c.what;
        EXPECT_EQ(start.file, c.file) << c.what;
    }

    // What the scripted dialog records is where the real one opens.
    s.files = {""};
    FileRequest r{"Открыть проект", "Project|*.kt2", d + "/demo.kt2", "", ""};
    EXPECT_FALSE(openFile(r));
    ASSERT_NE(s.last(Shown::OpenFile), nullptr);
    EXPECT_EQ(s.last(Shown::OpenFile)->text, d);
    EXPECT_EQ(s.last(Shown::OpenFile)->file, QStringLiteral("demo.kt2"));
}

TEST_F(Dialogs, FolderChooser)
{
    s.folders = {"/chosen", ""};
    QString dir;
    EXPECT_TRUE(selectDirectory("Папка", "/root", dir));
    EXPECT_EQ(dir, QStringLiteral("/chosen"));
    EXPECT_FALSE(selectDirectory("Папка", "/root", dir));
    EXPECT_EQ(dir, QStringLiteral("/chosen"));
    EXPECT_FALSE(selectDirectory("Папка", "/root", dir));
    ASSERT_EQ(s.count(Shown::SelectDirectory), 3);
    EXPECT_EQ(s.shown[0].text, QStringLiteral("/root")) << "starts at the root when dir is empty";
    EXPECT_EQ(s.shown[1].text, QStringLiteral("/chosen"));
}

TEST_F(Dialogs, ModalFormIsShownWhileItsScriptRuns)
{
    ShowingForm form;
    bool sawVisible = false;
    s.modal.push_back([&](QDialog* d) {
        sawVisible = d->isVisible();
        d->done(mrOk);  // as the form's OK button would
        return 0;
    });
    s.modal.push_back([](QDialog*) { return int(mrYes); });
    EXPECT_EQ(showModal(&form), mrOk);
    EXPECT_TRUE(sawVisible);
    EXPECT_EQ(form.shows, 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(showModal(&form), mrYes);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(showModal(&form), mrCancel) << "no answer queued: the form is closed";
    EXPECT_EQ(form.shows, 3);
    ASSERT_EQ(s.count(Shown::Modal), 3);
    EXPECT_EQ(s.shown[0].caption, QStringLiteral("Настройки"));
}

TEST_F(Dialogs, ModalDefaultAndAnswerFromTheShowHandler)
{
    ShowingForm form;
    form.answerOnShow = mrAbort;
    EXPECT_EQ(showModal(&form), mrAbort) << "the form's own answer counts without a script";

    ShowingForm other;
    int calls = 0;
    s.modalDefault = [&](QDialog*) { ++calls; return int(mrIgnore); };
    EXPECT_EQ(showModal(&other), mrIgnore);
    EXPECT_EQ(showModal(&other), mrIgnore);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(showModal(nullptr), mrCancel);
}

TEST(DialogFilter, OriginalFiltersBecomeQtFilters)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"", ""},
        {"Project|*.kt2", "Project (*.kt2)"},
        {"(*.wav)|*.wav", "(*.wav)"},
        {"Text|*.a;*.b|All|*.*", "Text (*.a *.b);;All (*.*)"},
        {"Wave (*.wav)|*.wav", "Wave (*.wav)"},
        {"Only text", "Only text (*)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qtFileFilter(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
