// Keeps the saver's window above every other, without a window manager's help.
#pragma once
#include <xcb/xcb.h>

#include <functional>

namespace plat::linux_qt {

// Watches the window's visibility and exposure on Qt's connection: whenever another window covers
// part of it (a window mapped or raised later, a frame a window manager raises), the window goes
// back on top; when the server uncovers part of it, on_exposed runs (the next frame shows all).
// alive says whether the window still exists. One such watch a process: it lives as long as it.
void KeepWindowOnTop(xcb_window_t window, std::function<void()> on_exposed, std::function<bool()> alive);

}  // namespace plat::linux_qt
