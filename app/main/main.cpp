// Fonarix2: makes the session, creates the windows the start needs in their order, loads the
// projects named on the command line and runs the event loop until the main window closes.
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QTimer>
#include <exception>

#include "app/config.h"
#include "app/ui/main_form.h"
#include "app/main/startup.h"
#include "session/session.h"
#include "platform/ui/guard.h"

namespace {

// The program ends when the main window has closed, whatever other windows are still open.
class MainWindowWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == Form1 && event->type() == QEvent::Close) {
            // Look once the close has been decided: the window may refuse it.
            QTimer::singleShot(0, qApp, [] {
                if (Form1 && !Form1->isVisible()) QCoreApplication::quit();
            });
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    MainWindowWatch watch;
    try {
        // The session and the windows live until the process ends: nothing is gained by taking
        // them apart on the way out.
        Session* session = new Session(QCoreApplication::applicationDirPath());
        createWindows(*session);
        Form1->installEventFilter(&watch);
        QDir::setCurrent(session->AppConfig().ProgramDir);
        Form1->OpenCommandLineProjects();
        QCoreApplication::exec();
    } catch (const std::exception& e) {
        platform::showException(e);
    } catch (...) {
        platform::showUnknownException();
    }
    return 0;
}
