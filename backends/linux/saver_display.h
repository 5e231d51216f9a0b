// Inside the Linux saver window: the display's memory, shared by the windows that can show
// it, and what each of them does. The saver's own window is a full-screen widget of ours
// (x11/own_saver_window.cpp); as an XScreenSaver hack it is the daemon's window, drawn into and
// otherwise left alone (x11/daemon_window.cpp); on Wayland a window on each output
// (wayland/output_windows.cpp). saver_window.cpp answers the seam through each.
#pragma once
#include <xcb/xcb.h>

#include <QImage>
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "backends/linux/x11/shm_presenter.h"
#include "backends/shared/display_areas.h"
#include "platform/saver_window.h"

namespace plat::linux_saver {

// The display's drawing memory lives as long as the process: the drawing keeps a reference to
// its surfaces, and the end of the process may come from inside a handler of the window.
struct Memory {
  std::vector<std::uint32_t> pixels;  // the memory, unless it is shared with the X server
  linux_qt::ShmPresenter shared;      // the memory the X server reads directly, when it can
  QImage image;                       // the memory, with its size
  DisplayAreas areas;                 // its monitor areas and what each drew since the last frame
  QRect place;                        // device pixels, in the window
  Colour back = Rgb(128, 128, 255);
};
Memory& TheMemory();

// Qt's connection to the X server; null without one.
xcb_connection_t* XcbConnection();
// Opens the shared memory for this window on the display Qt is on (a connection of the
// presenter's own); frames go through a QImage or a plain put when it cannot be had.
void OpenSharedMemory(xcb_window_t window);
// Gives the display memory of this many device pixels, in one area, cleared to its back colour.
void SizeMemory(int width, int height);

// A rectangle of the memory into the window by plain puts, for a server without shared memory: in
// bands that fit one request, opaque pixels for a 32-bit window (its alpha byte would be 0).
void PutPixels(xcb_connection_t* c, xcb_window_t window, xcb_gcontext_t gc, int depth, const QRect& r);

// One of the two windows, behind the seam's saver-window calls.
class Window {
 public:
  virtual ~Window() = default;
  virtual void Move(int, int) {}
  virtual void Resize(int, int) {}
  virtual int InnerWidth() const = 0;
  virtual int InnerHeight() const = 0;
  // The display's place in the window; the memory takes its size.
  virtual void Place(int left, int top, int width, int height) = 0;
  // Whether the display is divided into the monitors' areas (the daemon gives each monitor a
  // window and a hack of its own: its window is one area).
  virtual bool HasMonitorAreas() const { return true; }
  // Whether a frame would be seen now.
  virtual bool Showing() const = 0;
  // Shows a rectangle of the memory where shared memory cannot be had.
  virtual void Put(const QRect& r) = 0;
  virtual void AfterFrame() {}
  virtual void SetNormalState() {}
  virtual void Show() {}
  virtual void MakeTopmost() {}
  virtual WindowHandle Handle() const = 0;
  virtual void Unload() = 0;
};

// The window of this process, made by LoadSaverWindow; null before and after.
Window* TheWindow();
std::unique_ptr<Window> LoadOwnWindow(const SaverWindowLook& look, SaverWindowHandlers handlers);
std::unique_ptr<Window> LoadDaemonWindow(const SaverWindowLook& look, SaverWindowHandlers handlers);
// On Wayland: a full-screen window on each output (wayland/output_windows.cpp).
std::unique_ptr<Window> LoadOutputWindows(const SaverWindowLook& look, SaverWindowHandlers handlers);

}  // namespace plat::linux_saver
