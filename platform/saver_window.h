// The saver's window: a borderless full-screen form holding one picture box (the drawing
// surface). Positions and sizes are in pixels.
#pragma once
#include <functional>
#include <string>

#include "platform/surface.h"
#include "platform/types.h"

namespace plat {

struct SaverWindowHandlers {
  std::function<void()> click;       // a mouse button pressed and released on the surface
  std::function<void()> mouse_move;  // one pointer-move event over the surface
  std::function<void()> key_down;    // any key, whichever control has the focus
  // The system asks the saver to end (a saver daemon stopping the window it lent); only where the
  // platform has such a request.
  std::function<void()> stop;
};

struct SaverWindowLook {
  std::string caption;
  Colour form_back;
  Colour display_back;
};

// Creates the window hidden. The handlers are called from inside yields and the event loop.
void LoadSaverWindow(const SaverWindowLook& look, SaverWindowHandlers handlers);
void SaverWindowMove(int left, int top);
void SaverWindowResize(int width, int height);
int SaverWindowInnerWidth();
int SaverWindowInnerHeight();
void SaverDisplayPlace(int left, int top, int width, int height);
void SaverWindowSetNormalState();
void SaverWindowShow();
// SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE).
void SaverWindowMakeTopmost();
WindowHandle SaverWindowHandle();
DrawingSurface& SaverDisplay();
void UnloadSaverWindow();

}  // namespace plat
