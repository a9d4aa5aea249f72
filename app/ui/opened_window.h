#pragma once
// Windows the program does not need at start-up are made when they are first opened and then
// kept, hidden between uses, until the program ends; each is reached through its global.
#include <utility>

template <class Window, class... Args>
Window& OpenedWindow(Window*& global, Args&&... args)
{
    if (!global)
        global = new Window(std::forward<Args>(args)...);
    return *global;
}
