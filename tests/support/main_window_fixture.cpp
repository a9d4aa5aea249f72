/*
 * Sets up and tears down the main-window fixture. SetUp installs the fixture's dialog script and
 * virtual clock and remembers the script it replaced; TearDown undoes this in reverse, after
 * cancelling any drag, destroying the windows and dropping the session. makeForm writes the status
 * bitmaps into the temporary folder and then constructs and creates Form1 on the session.
 */
#include "support/main_window_fixture.h"

#include <QDir>
#include <QImage>

#include "session/session.h"
#include "app/ui/main_form.h"
#include "app/main/startup.h"
#include "platform/ui/widgets/drag_manager.h"

namespace testsupport {

void MainWindowTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    // Kept so TearDown can put back whatever script was installed before, such as the recording
    // script that main installs for the whole process.
    previousScript_ = platform::dialogs::script();
    platform::dialogs::setScript(&script_);
    platform::setClock(&clock_);
}

void MainWindowTest::TearDown()
{
    DragManager::cancel();
    // The main window and every window opened from it.
    destroyWindows();
    // The session is dropped only after the windows built on it are destroyed.
    session_.reset();
    platform::setClock(nullptr);
    platform::dialogs::setScript(previousScript_);
}

QString MainWindowTest::path(const QString& relative) const
{
    return dir_.path() + QLatin1Char('/') + relative;
}

void MainWindowTest::makeForm(const QStringList& missing)
{
    QDir(dir_.path()).mkpath(QStringLiteral("Imgs"));
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::green);
    for (const char* name : {"On.bmp", "Off.bmp", "Green_20x20.bmp", "Red_20x20.bmp"}) {
        const QString n = QString::fromLatin1(name);
        // A name in missing is skipped, so a test can see how Form1 starts without that bitmap;
        // every other file must save, or the test stops here.
        if (!missing.contains(n)) {
            ASSERT_TRUE(img.save(path(QStringLiteral("Imgs/") + n), "BMP"));
        }
    }
    Form1 = new TForm1(session());
    Form1->FormCreate(Form1);
}

void SoundEditorTest::SetUp()
{
    MainWindowTest::SetUp();
    makeForm();
}

void ProjectWindowTest::createProject(int result)
{
    // The scripted answer is queued before the click so that the modal question raised inside
    // CreateNewClick returns result; the default is 1 + 2 * 256 = 513.
    dialogs().modal.push_back([result](QDialog*) { return result; });
    Form1->CreateNewClick(Form1->CreateNew);
}

} // namespace testsupport
