// The daemon's window as the saver window, when the program runs as an XScreenSaver hack: its size
// is followed (the drawing starts again at the new size), what it uncovers is shown again, and
// its end ends the saver. Nothing else of it is touched: input, the cursor and the stacking order
// belong to the daemon.
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "backends/linux/x11/hack.h"
#include "backends/linux/saver_display.h"

namespace plat::linux_saver {

namespace {

// The daemon's window drawn into, its depth (24 or 32; 0 when it cannot be drawn into), and a
// graphics context on Qt's connection for frames without shared memory.
struct Target {
  xcb_window_t window = 0;
  int depth = 0;
  xcb_gcontext_t gc = 0;
};

class DaemonWindowWatch final : public QAbstractNativeEventFilter {
 public:
  DaemonWindowWatch(Target& target, SaverWindowHandlers handlers) : target_(target), handlers_(std::move(handlers)) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const xcb_window_t window = target_.window;
    switch (event->response_type & 0x7F) {
      case XCB_EXPOSE:
        if (reinterpret_cast<const xcb_expose_event_t*>(event)->window == window) TheMemory().areas.ShowAllNext();
        break;
      case XCB_CONFIGURE_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (e->window != window || window == 0) break;
        Memory& d = TheMemory();
        if (e->width != d.place.width() || e->height != d.place.height()) {
          d.shared.WaitUntilRead();
          d.place = QRect(0, 0, e->width, e->height);
          SizeMemory(e->width, e->height);
          if (handlers_.desktop_changed) handlers_.desktop_changed();
        }
        break;
      }
      case XCB_DESTROY_NOTIFY:
        if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == window && window != 0 &&
            handlers_.stop) {
          target_.window = 0;  // nothing is drawn into a window that is gone
          handlers_.stop();
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  Target& target_;
  SaverWindowHandlers handlers_;
};

class DaemonWindow final : public Window {
 public:
  explicit DaemonWindow(Target& target) : target(target) {}
  int InnerWidth() const override { return TheMemory().place.width(); }
  int InnerHeight() const override { return TheMemory().place.height(); }
  // The daemon's window is drawn whole, at whatever size it has now.
  void Place(int, int, int, int) override {}
  bool HasMonitorAreas() const override { return false; }
  bool Showing() const override { return target.window != 0; }
  void Put(const QRect& r) override {
    if (xcb_connection_t* c = XcbConnection()) PutPixels(c, target.window, target.gc, target.depth, r);
  }
  WindowHandle Handle() const override { return static_cast<WindowHandle>(target.window); }
  // The window is the daemon's: it stays, only our drawing into it stops.
  void Unload() override {
    TheMemory().shared.WaitUntilRead();
    target.window = 0;
  }

 private:
  Target& target;
};

}  // namespace

std::unique_ptr<Window> LoadDaemonWindow(const SaverWindowLook&, SaverWindowHandlers handlers) {
  Memory& d = TheMemory();
  xcb_connection_t* c = XcbConnection();
  const xcb_window_t window = linux_hack::TargetWindow();
  xcb_get_geometry_reply_t* g = c && window ? xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr) : nullptr;
  if (!g) {
    std::fprintf(stderr, "brisalo: there is no window 0x%x to draw in\n", static_cast<unsigned>(window));
    _exit(1);
  }
  // Lives as long as the process, as the event filter that refers to it.
  static auto* target = new Target;
  Target& t = *target;
  t.window = window;
  t.depth = g->depth == 24 || g->depth == 32 ? g->depth : 0;
  d.place = QRect(0, 0, g->width, g->height);
  free(g);
  if (t.depth == 0) std::fprintf(stderr, "brisalo: cannot draw in a window of this depth\n");
  if (t.depth != 0) {
    t.gc = xcb_generate_id(c);
    const std::uint32_t no_exposures = 0;
    xcb_create_gc(c, t.gc, window, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
  }
  // Our own event selection on the daemon's window; other clients' selections are not touched.
  const std::uint32_t mask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
  linux_hack::OnTermination(handlers.stop);
  qApp->installNativeEventFilter(new DaemonWindowWatch(t, std::move(handlers)));
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  OpenSharedMemory(window);
  SizeMemory(d.place.width(), d.place.height());
  return std::make_unique<DaemonWindow>(t);
}

}  // namespace plat::linux_saver
