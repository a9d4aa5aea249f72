/*
 * Shows any exception that escapes in a message box captioned "Fonarix2". guarded wraps a single
 * call, while Application::notify wraps every event delivery and returns false for an event whose
 * handler threw. An EConvertError shows its own message, and any other std::exception shows what()
 * read as UTF-8.
 */
#include "platform/ui/guard.h"

#include <QMouseEvent>

#include "platform/convert.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialogs.h"
#include "platform/pump.h"

namespace platform {

namespace {
const QString kCaption = QStringLiteral("Fonarix2");
}

void showException(const std::exception& e)
{
    if (auto* conversion = dynamic_cast<const EConvertError*>(&e)) {
        dialogs::messageBox(conversion->message(), kCaption);
        return;
    }
    dialogs::messageBox(QString::fromUtf8(e.what()), kCaption);
}

void showUnknownException()
{
    dialogs::messageBox(QStringLiteral("Unknown exception"), kCaption);
}

void guarded(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        showException(e);
    } catch (...) {
        showUnknownException();
    }
}

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setUpDesktop(*this);
    // The test given to setDragTest holds only while a mouse button is down; it casts the event to
    // QMouseEvent without checking its type.
    setDragTest([](const QEvent* e) { return static_cast<const QMouseEvent*>(e)->buttons() != Qt::NoButton; });
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    DeliveryScope delivery;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showException(e);
    } catch (...) {
        showUnknownException();
    }
    return false;
}

} // namespace platform
