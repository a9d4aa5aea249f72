#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <stdexcept>

#include "platform/convert.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"

using namespace platform;
using dialogs::Shown;

namespace {

class Thrower : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QObject::event(e);
    }
};

} // namespace

TEST(Guard, ConversionErrorInAHandlerShowsTheStandardBox)
{
    dialogs::Script* const previous = dialogs::script();
    dialogs::Script s;
    dialogs::setScript(&s);
    QPushButton button;
    QObject context;
    int after = 0;
    connectGuarded(&button, &QPushButton::clicked, &context, [&] {
        StrToInt(QStringLiteral("12a"));
        ++after;
    });
    button.click();
    button.click();
    EXPECT_EQ(after, 0);
    ASSERT_EQ(s.count(Shown::MessageBox), 2);
    EXPECT_EQ(s.shown[0].caption, QStringLiteral("Fonarix2"));
    EXPECT_EQ(s.shown[0].text, QStringLiteral("'12a' is not a valid integer value"));
    dialogs::setScript(previous);
}

TEST(Guard, OtherExceptionsAndSignalArguments)
{
    dialogs::Script* const previous = dialogs::script();
    dialogs::Script s;
    dialogs::setScript(&s);
    QPushButton button;
    button.setCheckable(true);
    bool got = false;
    connectGuarded(&button, &QPushButton::toggled, &button, [&](bool on) {
        got = on;
        throw std::runtime_error("нет порта");
    });
    button.setChecked(true);
    EXPECT_TRUE(got);
    guarded([] { throw 42; });
    guarded([] {});
    ASSERT_EQ(s.count(Shown::MessageBox), 2);
    EXPECT_EQ(s.shown[0].text, QStringLiteral("нет порта"));
    EXPECT_EQ(s.shown[1].caption, QStringLiteral("Fonarix2"));
    dialogs::setScript(previous);
}

TEST(Guard, ApplicationCatchesWhatEscapesAHandler)
{
    ASSERT_NE(dynamic_cast<Application*>(QCoreApplication::instance()), nullptr);
    dialogs::Script* const previous = dialogs::script();
    dialogs::Script s;
    dialogs::setScript(&s);
    Thrower t;
    QEvent e(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&t, &e));
    QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    ASSERT_EQ(s.count(Shown::MessageBox), 2);
    EXPECT_EQ(s.shown[1].text, QStringLiteral("handler failed"));
    EXPECT_EQ(s.shown[1].caption, QStringLiteral("Fonarix2"));
    dialogs::setScript(previous);
}
