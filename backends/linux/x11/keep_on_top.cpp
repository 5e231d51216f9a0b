#include "backends/linux/x11/keep_on_top.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <chrono>
#include <cstdlib>

namespace plat::linux_qt {

namespace {

xcb_connection_t* QtConnection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// At most a few raises a second, so that two such windows cannot chase each other for ever.
class KeepOnTop final : public QAbstractNativeEventFilter {
 public:
  KeepOnTop(xcb_window_t window, std::function<void()> on_exposed, std::function<bool()> alive)
      : window_(window), on_exposed_(std::move(on_exposed)), alive_(std::move(alive)) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) == XCB_EXPOSE &&
        reinterpret_cast<const xcb_expose_event_t*>(event)->window == window_) {
      // Qt may show its own older copy there; the next frame shows the drawing again.
      if (on_exposed_) on_exposed_();
      return false;
    }
    if ((event->response_type & 0x7F) != XCB_VISIBILITY_NOTIFY) return false;
    const auto* visibility = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
    if (visibility->window != window_ || visibility->state == XCB_VISIBILITY_UNOBSCURED) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_raise_ < std::chrono::milliseconds(200)) {
      // Too soon: try once more when the pause is over, in case nothing else comes.
      if (!retry_pending_) {
        retry_pending_ = true;
        QTimer::singleShot(200, [this] {
          retry_pending_ = false;
          Raise();
        });
      }
      return false;
    }
    Raise();
    return false;
  }

 private:
  void Raise() {
    xcb_connection_t* c = QtConnection();
    if (!c || !alive_ || !alive_()) return;
    last_raise_ = std::chrono::steady_clock::now();
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
  }

  xcb_window_t window_;
  std::function<void()> on_exposed_;
  std::function<bool()> alive_;
  std::chrono::steady_clock::time_point last_raise_{};
  bool retry_pending_ = false;
};

// Adds the visibility events to those Qt asked for on the window.
void WatchVisibility(xcb_connection_t* c, xcb_window_t window) {
  xcb_get_window_attributes_reply_t* a =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
  if (!a) return;
  const std::uint32_t mask = a->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
  free(a);
  xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
}

}  // namespace

void KeepWindowOnTop(xcb_window_t window, std::function<void()> on_exposed, std::function<bool()> alive) {
  static KeepOnTop* keep_on_top = nullptr;  // one saver window a process
  xcb_connection_t* c = QtConnection();
  if (keep_on_top || !c) return;
  WatchVisibility(c, window);
  keep_on_top = new KeepOnTop(window, std::move(on_exposed), std::move(alive));
  qApp->installNativeEventFilter(keep_on_top);
}

}  // namespace plat::linux_qt
