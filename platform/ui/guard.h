#pragma once
// Exceptions never cross the Qt event loop. Every handler connection goes through guarded(),
// which shows any exception in the application's error box, as the original's application
// object did; Application::notify catches whatever slips past as a last resort.
#include <QApplication>
#include <exception>
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace platform {

// The standard error box: caption "Fonarix2", the exception's text.
void showException(const std::exception& e);
void showUnknownException();

// Runs fn and shows any exception it throws.
void guarded(const std::function<void()>& fn);

namespace detail {

template <class Fn, class Tuple, std::size_t... I>
constexpr bool invocableWith(std::index_sequence<I...>)
{
    return std::is_invocable_v<Fn&, std::tuple_element_t<I, Tuple>...>;
}

// Calls fn with the longest leading part of args it accepts, as Qt does for a slot that
// takes fewer arguments than the signal gives.
template <std::size_t N, class Fn, class Tuple>
void callWithLeading(Fn& fn, Tuple&& args)
{
    if constexpr (invocableWith<Fn, std::remove_reference_t<Tuple>>(std::make_index_sequence<N>{})) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            fn(std::get<I>(std::forward<Tuple>(args))...);
        }(std::make_index_sequence<N>{});
    } else if constexpr (N == 0) {
        static_assert(N != 0, "the handler cannot take the signal's arguments");
    } else {
        callWithLeading<N - 1>(fn, std::forward<Tuple>(args));
    }
}

} // namespace detail

// connectGuarded(button, &QPushButton::clicked, form, [form]{ form->X_ButtonClick(form); });
// The handler may take fewer arguments than the signal carries.
template <class Sender, class Signal, class Context, class Fn>
auto connectGuarded(Sender* sender, Signal signal, Context* context, Fn fn)
{
    return QObject::connect(sender, signal, context, [fn = std::move(fn)](auto&&... args) mutable {
        guarded([&] {
            detail::callWithLeading<sizeof...(args)>(
                fn, std::forward_as_tuple(std::forward<decltype(args)>(args)...));
        });
    });
}

// The program's application object (the tests make one too): it sets up the desktop
// (platform/ui/desktop.h) and catches what a handler let escape.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform
