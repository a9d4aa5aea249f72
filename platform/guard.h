#pragma once
// Exceptions never cross the Qt event loop. Every handler connection goes through guarded(),
// which shows any exception in the application's error box, as the original's application
// object did; Application::notify catches whatever slips past as a last resort.
#include <QApplication>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

// The standard error box: caption "Fonarix2", the exception's text.
void showException(const std::exception& e);
void showUnknownException();

// Runs fn and shows any exception it throws.
void guarded(const std::function<void()>& fn);

// connectGuarded(button, &QPushButton::clicked, form, [form]{ form->X_ButtonClick(form); });
template <class Sender, class Signal, class Context, class Fn>
auto connectGuarded(Sender* sender, Signal signal, Context* context, Fn fn)
{
    return QObject::connect(sender, signal, context, [fn = std::move(fn)](auto&&... args) {
        guarded([&] { fn(std::forward<decltype(args)>(args)...); });
    });
}

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform
