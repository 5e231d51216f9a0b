// The saver's window: a borderless full-screen form holding one picture box (the drawing
// surface). Positions and sizes are in pixels.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/types.h"

namespace plat {

struct SaverWindowHandlers {
  std::function<void()> click;       // a mouse button pressed and released on the surface
  // One pointer-move event over the surface, with where the pointer is now in desktop pixels
  // (the same words for every monitor; the window's own place does not enter into it).
  std::function<void(Point at)> mouse_move;
  std::function<void()> key_down;    // any key, whichever control has the focus
  // A monitor added, removed or moved, or a resolution changed: called for each word of the
  // system about it (one change may come as several), on the user-interface thread like the others.
  std::function<void()> desktop_changed;
  // The system asks the saver to end (a saver daemon stopping the window it lent); only where the
  // platform has such a request.
  std::function<void()> stop;
  // The system turned the display off (false) to save power, or on again (true); only where the
  // platform tells of it.
  std::function<void(bool on)> display_power;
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
// The monitors' rectangles in the display's pixels, the primary's first. From then on
// SaverDisplay() draws in the first rectangle only, as a surface of that size, and
// SaverDisplayArea(i) in the i-th; the parts of the display outside them are never drawn.
// Placing the display again forgets them (one area: the whole display).
void SaverDisplayAreas(const std::vector<Rect>& areas);
int SaverDisplayAreaCount();
DrawingSurface& SaverDisplayArea(int index);
// Shows a frame: each area's rectangle drawn since the last frame (the whole display once the
// system has uncovered it), nothing when nothing was drawn. It may return while the system still
// reads the memory: SaverDisplayBeginDrawing comes before the drawing goes on.
void SaverDisplayShowFrame();
// Before the drawing after a frame: returns once the system has read the last frame's memory, so
// that nothing drawn (a clear above all) reaches a frame still being shown.
void SaverDisplayBeginDrawing();
void SaverWindowSetNormalState();
void SaverWindowShow();
// SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE).
void SaverWindowMakeTopmost();
WindowHandle SaverWindowHandle();
DrawingSurface& SaverDisplay();
void UnloadSaverWindow();

}  // namespace plat
