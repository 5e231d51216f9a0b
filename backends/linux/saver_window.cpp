// The saver window on Qt: a back buffer that our rasteriser draws into, shown in the saver's own
// full-screen window or in the daemon's on X11, or in a window on each output on Wayland
// (saver_display.h). Each frame shows the rectangles drawn since the last one, and nothing when
// nothing was drawn: straight from memory shared with the X server where it can (ShmPresenter),
// otherwise by the window's own put.
#include "platform/saver_window.h"

#include <QApplication>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "backends/linux/display_choice.h"
#include "backends/linux/x11/display_power.h"
#include "backends/linux/x11/hack.h"
#include "backends/linux/qt_app.h"
#include "backends/linux/saver_display.h"

namespace plat::linux_saver {

namespace {
std::unique_ptr<Window> g_window;
}  // namespace

Memory& TheMemory() {
  static auto* memory = new Memory;
  return *memory;
}

Window* TheWindow() { return g_window.get(); }

void SizeMemory(int width, int height) {
  Memory& d = TheMemory();
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (d.image.width() == width && d.image.height() == height && !d.image.isNull()) return;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::uint32_t* memory = d.shared.Allocate(width, height);
  if (memory) {
    d.pixels.clear();
    d.pixels.shrink_to_fit();
  } else {
    d.pixels.assign(count, 0);
    memory = d.pixels.data();
  }
  d.image = width > 0 && height > 0
                ? QImage(reinterpret_cast<uchar*>(memory), width, height, width * 4, QImage::Format_RGB32)
                : QImage();
  d.areas.Attach(memory, width, height, d.back, Rgb(0, 0, 0));  // black: the standard window-text colour
}

}  // namespace plat::linux_saver

namespace plat {

using linux_saver::TheMemory;
using linux_saver::TheWindow;

void LoadSaverWindow(const SaverWindowLook& look, SaverWindowHandlers handlers) {
  linux_qt::App();
  TheMemory().back = look.display_back;
  linux_saver::WatchDisplayPower(handlers.display_power);
  if (linux_hack::Active())
    linux_saver::g_window = linux_saver::LoadDaemonWindow(look, std::move(handlers));
  else if (linux_qt::TheDisplaySystem() == linux_qt::DisplaySystem::kWayland)
    linux_saver::g_window = linux_saver::LoadOutputWindows(look, std::move(handlers));
  else
    linux_saver::g_window = linux_saver::LoadOwnWindow(look, std::move(handlers));
}

void SaverWindowMove(int left, int top) {
  if (TheWindow()) TheWindow()->Move(left, top);
}

void SaverWindowResize(int width, int height) {
  if (TheWindow()) TheWindow()->Resize(width, height);
}

int SaverWindowInnerWidth() { return TheWindow() ? TheWindow()->InnerWidth() : 0; }
int SaverWindowInnerHeight() { return TheWindow() ? TheWindow()->InnerHeight() : 0; }

void SaverDisplayPlace(int left, int top, int width, int height) {
  if (TheWindow()) TheWindow()->Place(left, top, width, height);
}

void SaverDisplayAreas(const std::vector<Rect>& areas) {
  // A fresh start, once the server has read the last frame.
  TheMemory().shared.WaitUntilRead();
  TheMemory().areas.SetAreas(TheWindow() && TheWindow()->HasMonitorAreas() ? areas : std::vector<Rect>{});
}

int SaverDisplayAreaCount() { return TheMemory().areas.Count(); }
DrawingSurface& SaverDisplayArea(int index) { return TheMemory().areas.Area(index); }
DrawingSurface& SaverDisplay() { return TheMemory().areas.Area(0); }

void SaverDisplayShowFrame() {
  linux_saver::Window* w = TheWindow();
  if (!w) return;
  linux_saver::Memory& d = TheMemory();
  const std::vector<Rect> changed = d.areas.TakeFrame();
  linux_saver::LookAtDisplayPowerAtFrame();  // a wake that comes anyway
  if (!w->Showing()) return;
  for (const Rect& r : changed) {
    const QRect q(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (d.shared.IsOpen())
      d.shared.Show(q.left(), q.top(), q.width(), q.height(), d.place.left() + q.left(), d.place.top() + q.top());
    else
      w->Put(q);
  }
  w->AfterFrame();
}

// A clear must never reach memory that the server is still copying, or the screen would show the
// old tree with a cleared hole in it. The server copies while the saver sleeps until its next
// wake, and has long finished by then: waiting for it at the frame would cost a wake-up more.
void SaverDisplayBeginDrawing() { TheMemory().shared.WaitUntilRead(); }

void SaverWindowSetNormalState() {
  if (TheWindow()) TheWindow()->SetNormalState();
}

void SaverWindowShow() {
  if (TheWindow()) TheWindow()->Show();
}

void SaverWindowMakeTopmost() {
  if (TheWindow()) TheWindow()->MakeTopmost();
}

WindowHandle SaverWindowHandle() { return TheWindow() ? TheWindow()->Handle() : 0; }

void UnloadSaverWindow() {
  std::unique_ptr<linux_saver::Window> w = std::move(linux_saver::g_window);
  if (w) w->Unload();
}

}  // namespace plat
