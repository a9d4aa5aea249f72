// The generic decoder form: opening a description (a damaged one included), saving the values
// under a name of the user's, the status texts around the list read and write (whose link calls
// are scripted here), and the main window's button and the menu command that open the windows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QLabel>
#include <QPlainTextEdit>
#include <functional>

#include "app/config.h"
#include "app/ui/main_form.h"
#include "cvs_fixture.h"
#include "decoders/ui/all_decoders_form.h"
#include "decoders/basic_cvs.h"
#include "decoders/ui/create_decoder_form.h"
#include "platform/ui/widgets/string_grid.h"
#include "session/session.h"
#include "support/main_window_fixture.h"

namespace {

namespace dlg = platform::dialogs;
using cvstest::Image;

// The form with the list read and write scripted in place of the service-mode calls.
class ScriptedForm : public TForm_AllDecoders {
public:
    using TForm_AllDecoders::TForm_AllDecoders;
    // Both calls default to -1, the error result, so a read or write a test leaves unscripted
    // shows the error text.
    std::function<int()> read = [] { return -1; };
    std::function<int()> write = [] { return -1; };

protected:
    // These overrides stand in for the list calls the form's read and write buttons make over the
    // link.
    int readDecoderList() override { return read(); }
    int writeDecoderList() override { return write(); }
};

// CV1 = 3, CV2 undefined, CV3 = 8 read-only, CV4 = 200.
QByteArray sampleFile(uint8_t cv1 = 3)
{
    // cv1 is the one value that varies, so the bytes saved after 42 is typed into CV1 can be
    // compared with sampleFile(42).
    return Image(0, 4)
        .text(100, "Any decoder").text(150, "Anyone").text(200, "Me")
        .record(1, 1, 0, cv1, 1, 0, "Address")
        .record(2, 0, 0, 255, 2, 0)
        .record(3, 1, 0, 8, 3, 1, "Maker")
        .record(4, 1, 0, 200, 4, 0)
        .bytes();
}

class AllDecodersTest : public testsupport::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        form = new ScriptedForm(session());
        // The scripted form is made the global one, so the main window's code and the form's own
        // code find it.
        Form_AllDecoders = form;
        // Both folders must exist: the file dialogs start in MyCVsDir, and saving into
        // TemplatesCVsDir is refused.
        ASSERT_TRUE(QDir().mkpath(session().AppConfig().TemplatesCVsDir));
        ASSERT_TRUE(QDir().mkpath(session().AppConfig().MyCVsDir));
        // Start-up dialogs are dropped, so the counts and lastMessage see only the test's own
        // dialogs.
        dialogs().shown.clear();
    }
    void TearDown() override
    {
        // Also removes the editor a test may have opened with CreateNewClick.
        delete form;
        delete Form_CreateDecoder;
        MainWindowTest::TearDown();
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString p = path(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return p;
    }
    static QByteArray readBytes(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void open(const QString& p)
    {
        // The queued path is the answer the next file dialog gives, so OpenClick opens it without
        // a user.
        dialogs().files.push_back(p);
        form->OpenClick();
    }
    QString lastMessage()
    {
        // Searches from newest to oldest for a message box or message dialog and returns "caption
        // | text", or an empty string if none was shown.
        for (auto it = dialogs().shown.rbegin(); it != dialogs().shown.rend(); ++it)
            if (it->kind == dlg::Shown::MessageBox || it->kind == dlg::Shown::MessageDlg)
                return it->caption + QStringLiteral(" | ") + it->text;
        return QString();
    }

    ScriptedForm* form = nullptr;
};

const QString kNotOpen = QStringLiteral("Файл : не открыт");

TEST_F(AllDecodersTest, OpenShowsTheFileAndADamagedOneLeavesTheFormEmpty)
{
    EXPECT_EQ(form->windowTitle(), kNotOpen);
    EXPECT_EQ(form->OpenDialog1.InitialDir, session().AppConfig().MyCVsDir);
    EXPECT_EQ(form->OpenDialog1.Filter, QStringLiteral("CVS files|*.cvs"));

    const QString good = write(QStringLiteral("good.cvs"), sampleFile());
    open(good);
    EXPECT_EQ(form->FileName, good);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Файл  \"") + good + QLatin1Char('"'));
    EXPECT_EQ(form->DecName_Edit->text(), QStringLiteral("Any decoder"));
    EXPECT_EQ(form->DecManufacturer_Edit->text(), QStringLiteral("Anyone"));
    EXPECT_EQ(form->DecAutor_Edit->text(), QStringLiteral("Me"));
    StringGrid* grid = form->StringGrid;
    // Five rows: the header row and one for each of the four records. CV2 has no value, so its
    // cell stays empty.
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(grid->Cell(1, 4), QStringLiteral("200"));
    EXPECT_EQ(grid->Cell(1, 2), QString());

    // Showing a CV shows its mark; the form's memo and box only show.
    grid->setRow(3);
    EXPECT_EQ(form->Description_GroupBox->title(), QStringLiteral("CV 3"));
    EXPECT_EQ(form->CV_Memo->toPlainText(), QStringLiteral("Maker"));
    EXPECT_TRUE(form->ReadOnly_CheckBox->isChecked());
    EXPECT_TRUE(form->CV_Memo->isReadOnly());

    // An empty answer from the file dialog counts as a cancelled open.
    dialogs().files.push_back(QString());
    form->OpenClick();
    EXPECT_EQ(form->FileName, good) << "a cancelled open changes nothing";

    // A one-record file, written so that the form must report it as damaged.
    const QString damaged = write(QStringLiteral("damaged.cvs"), Image(0, 1).record(1, 1, 0, 3, 1, 0).bytes(1));
    open(damaged);
    EXPECT_EQ(lastMessage(), QStringLiteral("ERROR | Файл\n") + damaged
                                 + QStringLiteral("\nповрежден и не может быть открыт"));
    EXPECT_EQ(form->windowTitle(), kNotOpen);
    EXPECT_TRUE(form->FileName.isEmpty());
    EXPECT_EQ(form->CVs->Count, 0);
    // After the rejected file the grid keeps a header row and one empty row, and the list holds no
    // CVs.
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cell(0, 1), QString());
    EXPECT_EQ(form->DecName_Edit->text(), QString()) << "no decoder named for an empty list";
}

TEST_F(AllDecodersTest, SaveAsWritesTheValuesButNeverIntoTheTemplates)
{
    open(write(QStringLiteral("good.cvs"), sampleFile()));
    StringGrid* grid = form->StringGrid;
    grid->setRow(1);
    grid->setCell(1, 1, QStringLiteral("42"));
    // The popup menu's aboutToShow copies the typed cell into the CV list, as the test's own
    // comment says.
    emit form->PopupMenu1->aboutToShow();   // the file menu takes what was typed
    EXPECT_EQ(form->CVs->Cv[0].Value, 42);

    const QString mine = session().AppConfig().MyCVsDir + QStringLiteral("/mine.cvs");
    // The name is given without an extension; the file is expected at mine.cvs.
    dialogs().files.push_back(session().AppConfig().MyCVsDir + QStringLiteral("/mine"));
    form->SaveAsClick();
    EXPECT_EQ(readBytes(mine), sampleFile(42));
    EXPECT_EQ(form->FileName, mine);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Файл  \"") + mine + QLatin1Char('"'));
    EXPECT_EQ(lastMessage(), QStringLiteral("Информация | CV-файл сохранен в \n\n") + mine);

    const QString shipped = session().AppConfig().TemplatesCVsDir + QStringLiteral("/any.cvs");
    dialogs().files.push_back(shipped);
    // A save aimed at the templates folder is refused with a warning. The file name, title and
    // values stay those of the last good save.
    form->SaveAsClick();
    EXPECT_FALSE(QFile::exists(shipped));
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Предупреждение. Файл не сохранен | ")));
    EXPECT_NE(form->FileName, shipped);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Файл  \"") + mine + QLatin1Char('"'));
    EXPECT_EQ(form->CVs->Cv[0].Value, 42);
}

TEST_F(AllDecodersTest, StatusTextsOfTheListReadAndWrite)
{
    open(write(QStringLiteral("good.cvs"), sampleFile()));
    struct Case {
        bool reading;
        int result;
        const char* shown;   // after the call
    };
    const Case cases[] = {
        {true, 4, "OK. считано 4 CVs"},
        {true, 0, "OK. считано 0 CVs"},
        {true, -1, "ошибка чтения"},
        {true, -2, "пишем CV#4=200"},    // left as the operation left it, never a count
        {false, 3, "OK. записано 3 CVs"},
        {false, 0, "OK. записано 0 CVs"},
        {false, -1, "ошибка записи"},
        {false, -2, "пишем CV#4=200"},   // left as the operation left it
    };
    // Each case types 17 into CV4 and then clicks read or write. The scripted call records the
    // status text and CV4's value at the moment of the call, then overwrites the status the way a
    // running operation would.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        QLabel* status = c.reading ? form->ReadStatus_Label : form->WriteStatus_Label;
        QString during;
        int typedValue = -1;
        // The value typed last reaches the list before the link sees it.
        form->StringGrid->setRow(4);
        form->StringGrid->setCell(1, 4, QStringLiteral("17"));
        // c is copied into the lambda, so each case's result stays fixed inside the call.
        auto call = [&, c] {
            during = status->text();
            typedValue = form->CVs->Cv[3].Value;
            status->setText(QStringLiteral("пишем CV#4=200"));
            return c.result;
        };
        if (c.reading) {
            form->read = call;
            form->ReadListCV_ButtonClick();
        } else {
            form->write = call;
            form->WriteListCV_ButtonClick();
        }
        EXPECT_EQ(during, QString::fromUtf8(c.reading ? "чтение..." : "запись..."));
        EXPECT_EQ(typedValue, 17);
        // A count of zero or more gives an OK text, -1 an error text, and -2 leaves whatever the
        // operation last showed.
        EXPECT_EQ(status->text(), QString::fromUtf8(c.shown));
    }
}

TEST_F(AllDecodersTest, ButtonsOpenTheWindowsBesideTheMainOne)
{
    // makeForm builds the main window. The scripted form is deleted so the button must make a real
    // form, and the assertion below expects the global to be null after that delete.
    makeForm();
    delete form;
    form = nullptr;
    ASSERT_EQ(Form_AllDecoders, nullptr);
    Form1->AllDecoders_ButtonClick(Form1->AllDecoders_Button);
    ASSERT_NE(Form_AllDecoders, nullptr);
    TForm_AllDecoders* made = Form_AllDecoders;
    EXPECT_TRUE(made->isVisible());
    EXPECT_FALSE(made->isModal());
    made->hide();
    // A second click on a hidden form shows the same object again rather than making a new one.
    Form1->AllDecoders_ButtonClick(Form1->AllDecoders_Button);
    EXPECT_EQ(Form_AllDecoders, made) << "the one form is shown again";
    EXPECT_TRUE(made->isVisible());

    // "Редактировать" opens the editor with its own (empty) list.
    dialogs().files.push_back(write(QStringLiteral("good.cvs"), sampleFile()));
    made->OpenClick();
    // The editor opens non-modally with an empty list of its own, even though a file is open in
    // this form.
    made->CreateNewClick();
    ASSERT_NE(Form_CreateDecoder, nullptr);
    EXPECT_TRUE(Form_CreateDecoder->isVisible());
    EXPECT_FALSE(Form_CreateDecoder->isModal());
    EXPECT_EQ(Form_CreateDecoder->CVs->Count, 0);
    EXPECT_EQ(dialogs().count(dlg::Shown::Modal), 0);
    // form is already null here, so TearDown does not delete this form a second time.
    delete made;
}

// Both windows are made when first opened: they take the folders configured by then (the
// options dialog may have changed them since start-up).
TEST_F(AllDecodersTest, WindowsMadeLateTakeTheFoldersConfiguredByThen)
{
    makeForm();
    delete form;
    form = nullptr;
    T_Config& config = session().AppConfig();
    // The folders change after the fixture is set up but before either window exists. The dialog
    // folders checked below show that each window takes the values current when it is made.
    config.MyCVsDir = path(QStringLiteral("mine"));
    config.DecodersCVsDir = path(QStringLiteral("descriptions"));

    Form1->AllDecoders_ButtonClick(Form1->AllDecoders_Button);
    ASSERT_NE(Form_AllDecoders, nullptr);
    EXPECT_EQ(Form_AllDecoders->OpenDialog1.InitialDir, config.MyCVsDir);
    EXPECT_EQ(Form_AllDecoders->SaveDialog1.InitialDir, config.MyCVsDir);
    Form_AllDecoders->CreateNewClick();
    ASSERT_NE(Form_CreateDecoder, nullptr);
    EXPECT_EQ(Form_CreateDecoder->OpenDialog1.InitialDir, config.DecodersCVsDir);
    EXPECT_EQ(Form_CreateDecoder->SaveDialog1.InitialDir, config.DecodersCVsDir);
    // TearDown deletes the editor; this form is not the fixture's, so it is deleted here.
    delete Form_AllDecoders;
}

} // namespace
