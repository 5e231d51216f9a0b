// The saver window on Qt: an override-redirect full-screen widget over a back buffer that our
// rasteriser draws into. Each frame shows the rectangle drawn since the last one, and nothing when
// nothing was drawn: straight from memory shared with the X server where it can (ShmPresenter),
// otherwise through a QImage on the buffer.
#include "platform/saver_window.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>
#include <memory>
#include <vector>

#include "backends/linux/hack.h"
#include "backends/linux/keep_on_top.h"
#include "backends/linux/qt_app.h"
#include "backends/linux/shm_presenter.h"
#include "backends/shared/raster.h"

extern "C" char* XDisplayString(struct _XDisplay* display);  // from Xlib, whose header clashes with Qt's

namespace plat {

namespace {

// The display's drawing memory lives as long as the process: the drawing keeps a reference to
// the surface, and the end of the process may come from inside a handler of the window.
struct Display {
  std::vector<std::uint32_t> pixels;  // the memory, unless it is shared with the X server
  linux_qt::ShmPresenter shared;      // the memory the X server reads directly, when it can
  bool expose_all = false;  // the X server uncovered part of the window: show all of it again
  QImage image;
  std::uint32_t* memory = nullptr;  // the buffer, shared or not
  RasterSurface surface;  // the primary monitor's area of the memory
  // The other monitors' areas, each drawn by a drawer of its own, and every area's place in the
  // memory (the primary's first).
  std::vector<std::unique_ptr<RasterSurface>> others;
  std::vector<QRect> areas;
  QRect place;  // device pixels, in the window
  Colour back = Rgb(128, 128, 255);
  // As a hack: the daemon's window drawn into, its depth (24 or 32; 0 when it cannot be drawn
  // into), and a graphics context on Qt's connection for frames without shared memory.
  xcb_window_t foreign = 0;
  int foreign_depth = 0;
  xcb_gcontext_t foreign_gc = 0;
};

Display& TheDisplay() {
  static auto* display = new Display;
  return *display;
}

xcb_connection_t* XcbConnection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

class SaverWidget final : public QWidget {
 public:
  SaverWidget(const SaverWindowLook& look, SaverWindowHandlers handlers)
      : handlers_(std::move(handlers)), form_back_(look.form_back) {
    // Override-redirect: above every managed window, no decoration, no task-bar entry, and the
    // geometry is ours even without a window manager.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                   Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(QString::fromStdString(look.caption));
  }

  double Ratio() const { return devicePixelRatioF(); }
  QRect ToLogical(const QRect& device) const {
    const double r = Ratio();
    if (r == 1.0) return device;
    return QRect(QPoint(static_cast<int>(std::floor(device.left() / r)), static_cast<int>(std::floor(device.top() / r))),
                 QPoint(static_cast<int>(std::ceil((device.right() + 1) / r)) - 1,
                        static_cast<int>(std::ceil((device.bottom() + 1) / r)) - 1));
  }

  void DesktopChanged() {
    if (handlers_.desktop_changed) handlers_.desktop_changed();
  }

  // The X window goes at once, by one request: the process ends right after, and Qt's own
  // teardown of the window (its backing store's shared memory, round trips to the server)
  // would hold the end back by milliseconds for memory that the end frees anyway.
  void DestroyNative() {
    if (xcb_connection_t* c = XcbConnection()) {
      xcb_destroy_window(c, static_cast<xcb_window_t>(winId()));
      xcb_flush(c);
    }
  }

  // X grabs only succeed once the window is viewable: try until one does.
  void GrabKeyboardSoon() {
    if (grabbed_ || grab_tries_ > 200) return;
    ++grab_tries_;
    QWindow* w = windowHandle();
    if (isVisible() && w && w->setKeyboardGrabEnabled(true)) {
      grabbed_ = true;
      return;
    }
    QTimer::singleShot(10, this, [this] { GrabKeyboardSoon(); });
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    Display& d = TheDisplay();
    // Qt sends its paint to the server from its own memory, on its own connection, and may do so
    // late (once its memory is free again): over frames shown meanwhile from ours. All of ours is
    // shown again a moment later, when Qt's paint has long arrived.
    if (d.shared.IsOpen()) QTimer::singleShot(50, [] { TheDisplay().expose_all = true; });
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect place = ToLogical(d.place);
    const QRegion outside = QRegion(event->rect()) - place;
    const QColor form_back(form_back_ & 0xFF, (form_back_ >> 8) & 0xFF, (form_back_ >> 16) & 0xFF);
    for (const QRect& r : outside) p.fillRect(r, form_back);
    const QRect shown = event->rect() & place;
    if (!shown.isEmpty() && !d.image.isNull()) {
      const double r = Ratio();
      const QRectF source((shown.left() - place.left()) * r, (shown.top() - place.top()) * r, shown.width() * r,
                          shown.height() * r);
      p.drawImage(QRectF(shown), d.image, source);
    }
  }

  bool OnDisplay(const QPointF& at) const { return ToLogical(TheDisplay().place).contains(at.toPoint()); }

  void mouseMoveEvent(QMouseEvent* e) override {
    if (OnDisplay(e->position()) && handlers_.mouse_move) handlers_.mouse_move();
  }
  void mousePressEvent(QMouseEvent* e) override { pressed_ = OnDisplay(e->position()); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const bool click = pressed_ && OnDisplay(e->position());
    pressed_ = false;
    if (click && handlers_.click) handlers_.click();
  }
  void keyPressEvent(QKeyEvent*) override {
    if (handlers_.key_down) handlers_.key_down();
  }

 private:
  SaverWindowHandlers handlers_;
  Colour form_back_;
  bool pressed_ = false;
  bool grabbed_ = false;
  int grab_tries_ = 0;
};

QPointer<SaverWidget> g_window;

// Gives the display a buffer of this many device pixels, cleared to its back colour.
void SizeDisplay(int width, int height) {
  Display& d = TheDisplay();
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
  d.memory = memory;
  d.surface.Attach(memory, width, height, width);
  d.surface.SetBackColour(d.back);
  d.surface.SetForeColour(Rgb(0, 0, 0));  // the window-text colour of the standard scheme
  d.surface.Clear();
  d.others.clear();
  d.areas = {QRect(0, 0, width, height)};
}

QRect Shifted(const DirtyRect& r, const QRect& area) {
  if (r.Empty()) return {};
  return QRect(area.left() + r.left, area.top() + r.top, r.right - r.left, r.bottom - r.top);
}

// A rectangle of the buffer into the daemon's window without shared memory, in bands that fit
// one request. A 32-bit window gets opaque pixels: its alpha byte would otherwise be 0.
void PutForeign(xcb_connection_t* c, const Display& d, const QRect& r) {
  if (d.foreign_depth != 24 && d.foreign_depth != 32) return;
  const int width = r.width();
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(d.image.constBits());
  const int stride = d.image.width();
  const std::size_t max_bytes = std::min<std::size_t>(xcb_get_maximum_request_length(c) * 4u, 1u << 22) - 64;
  const int band = std::max(1, static_cast<int>(max_bytes / (static_cast<std::size_t>(width) * 4u)));
  std::vector<std::uint32_t> rows;
  for (int top = r.top(); top <= r.bottom(); top += band) {
    const int height = std::min(band, r.bottom() + 1 - top);
    rows.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        rows[static_cast<std::size_t>(y) * width + x] =
            pixels[static_cast<std::size_t>(top + y) * stride + r.left() + x] | (d.foreign_depth == 32 ? 0xFF000000u : 0);
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, d.foreign, d.foreign_gc, width, height, d.place.left() + r.left(),
                  d.place.top() + top, 0, d.foreign_depth, rows.size() * 4, reinterpret_cast<const uint8_t*>(rows.data()));
  }
  xcb_flush(c);
}

}  // namespace

void SaverDisplayShowFrame() {
  Display& d = TheDisplay();
  const bool foreign = d.foreign != 0;
  if (g_window.isNull() && !foreign) return;
  // Each monitor's changes on their own: the union of two monitors' would be most of the desktop.
  std::vector<QRect> changed;
  changed.push_back(Shifted(d.surface.TakeDirty(), d.areas.front()));
  for (std::size_t i = 0; i < d.others.size(); ++i) changed.push_back(Shifted(d.others[i]->TakeDirty(), d.areas[i + 1]));
  if (d.expose_all) {
    d.expose_all = false;
    changed = {QRect(0, 0, d.image.width(), d.image.height())};
  }
  if (!foreign && !g_window->isVisible()) changed.clear();
  for (const QRect& r : changed) {
    if (r.isEmpty()) continue;
    if (d.shared.IsOpen()) {
      d.shared.Show(r.left(), r.top(), r.width(), r.height(), d.place.left() + r.left(), d.place.top() + r.top());
    } else if (foreign) {
      if (xcb_connection_t* c = XcbConnection()) PutForeign(c, d, r);
    } else {
      g_window->repaint(g_window->ToLogical(r.translated(d.place.topLeft())));
    }
  }
  // The drawing goes on in this memory after the frame: a clear must never reach memory that the
  // server is still copying, or the screen would show the old tree with a cleared hole in it. The
  // server copies one rectangle a monitor, far less than a millisecond's work.
  d.shared.WaitUntilRead();
  if (!foreign) g_window->GrabKeyboardSoon();
}

namespace {

// RandR tells of a monitor added, removed or moved, or a new mode, in several events (each
// screen's geometry, the desktop's size): the handler runs once, a moment after the last one.
void WatchDesktop() {
  static QTimer* settle = nullptr;  // one saver window a process
  if (settle) return;
  settle = new QTimer;
  settle->setSingleShot(true);
  settle->setInterval(100);
  QObject::connect(settle, &QTimer::timeout, [] {
    if (!g_window.isNull()) g_window->DesktopChanged();
  });
  auto changed = [] { settle->start(); };
  auto watch = [changed](QScreen* s) {
    QObject::connect(s, &QScreen::geometryChanged, settle, changed);
  };
  for (QScreen* s : QGuiApplication::screens()) watch(s);
  QObject::connect(qApp, &QGuiApplication::screenAdded, settle, [watch, changed](QScreen* s) {
    watch(s);
    changed();
  });
  QObject::connect(qApp, &QGuiApplication::screenRemoved, settle, changed);
  QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, settle, changed);
}

int ToLogicalLength(int pixels) {
  const double r = g_window ? g_window->Ratio() : 1.0;
  return static_cast<int>(std::lround(pixels / r));
}

// The daemon's window as the saver window: its size is followed (the drawing starts again at the
// new size), what it uncovers is shown again, and its end ends the saver. Nothing else of it is
// touched: input, the cursor and the stacking order belong to the daemon.
class ForeignWindowWatch final : public QAbstractNativeEventFilter {
 public:
  ForeignWindowWatch(xcb_window_t window, SaverWindowHandlers handlers) : window_(window), handlers_(std::move(handlers)) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7F) {
      case XCB_EXPOSE:
        if (reinterpret_cast<const xcb_expose_event_t*>(event)->window == window_) TheDisplay().expose_all = true;
        break;
      case XCB_CONFIGURE_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (e->window != window_) break;
        Display& d = TheDisplay();
        if (e->width != d.place.width() || e->height != d.place.height()) {
          d.shared.WaitUntilRead();
          d.place = QRect(0, 0, e->width, e->height);
          SizeDisplay(e->width, e->height);
          d.expose_all = true;
          if (handlers_.desktop_changed) handlers_.desktop_changed();
        }
        break;
      }
      case XCB_DESTROY_NOTIFY:
        if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == window_ && handlers_.stop) {
          TheDisplay().foreign = 0;  // nothing is drawn into a window that is gone
          handlers_.stop();
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  xcb_window_t window_;
  SaverWindowHandlers handlers_;
};

void LoadForeignWindow(const SaverWindowLook& look, SaverWindowHandlers handlers) {
  linux_qt::App();
  Display& d = TheDisplay();
  d.back = look.display_back;
  xcb_connection_t* c = XcbConnection();
  const xcb_window_t window = linux_hack::TargetWindow();
  xcb_get_geometry_reply_t* g = c && window ? xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr) : nullptr;
  if (!g) {
    std::fprintf(stderr, "brisalo: there is no window 0x%x to draw in\n", static_cast<unsigned>(window));
    _exit(1);
  }
  d.foreign = window;
  d.foreign_depth = g->depth == 24 || g->depth == 32 ? g->depth : 0;
  d.place = QRect(0, 0, g->width, g->height);
  free(g);
  if (d.foreign_depth == 0) std::fprintf(stderr, "brisalo: cannot draw in a window of this depth\n");
  if (d.foreign_depth != 0) {
    d.foreign_gc = xcb_generate_id(c);
    const std::uint32_t no_exposures = 0;
    xcb_create_gc(c, d.foreign_gc, window, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
  }
  // Our own event selection on the daemon's window; other clients' selections are not touched.
  const std::uint32_t mask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
  linux_hack::OnTermination(handlers.stop);
  qApp->installNativeEventFilter(new ForeignWindowWatch(window, std::move(handlers)));
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  _XDisplay* xlib = x11 ? x11->display() : nullptr;
  d.shared.Open(xlib ? XDisplayString(xlib) : nullptr, window);
  SizeDisplay(d.place.width(), d.place.height());
  d.expose_all = true;
}

}  // namespace

void LoadSaverWindow(const SaverWindowLook& look, SaverWindowHandlers handlers) {
  if (linux_hack::Active()) {
    LoadForeignWindow(look, std::move(handlers));
    return;
  }
  linux_qt::App();
  Display& d = TheDisplay();
  d.back = look.display_back;
  auto* w = new SaverWidget(look, std::move(handlers));
  g_window = w;
  // Without a window manager nothing sizes the window for us: start at the screen's size.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    w->setGeometry(screen->geometry());
    const double r = screen->devicePixelRatio();
    d.place = QRect(0, 0, static_cast<int>(std::lround(screen->geometry().width() * r)),
                    static_cast<int>(std::lround(screen->geometry().height() * r)));
  }
  // The X server fills the window with the back colour the moment it maps, before our first
  // paint: the screen never shows what was under it.
  const auto window = static_cast<xcb_window_t>(w->winId());
  if (xcb_connection_t* c = XcbConnection()) {
    const std::uint32_t pixel = ((d.back & 0xFFu) << 16) | (d.back & 0xFF00u) | ((d.back >> 16) & 0xFFu);
    xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXEL, &pixel);
    // A round trip, so that the window exists on the server before the presenter's own
    // connection names it.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    _XDisplay* xlib = x11 ? x11->display() : nullptr;
    d.shared.Open(xlib ? XDisplayString(xlib) : nullptr, window);
    linux_qt::KeepWindowOnTop(
        window, [] { TheDisplay().expose_all = true; }, [] { return !g_window.isNull(); });
  }
  SizeDisplay(d.place.width(), d.place.height());
  WatchDesktop();
  // The arrow that the exit shows again is read from the cursor theme now, while the start has
  // time to spare, and not on the way out.
  w->setCursor(Qt::ArrowCursor);
  linux_qt::RegisterWindow(w);
}

void SaverWindowMove(int left, int top) {
  if (g_window) g_window->move(ToLogicalLength(left), ToLogicalLength(top));
}

void SaverWindowResize(int width, int height) {
  if (g_window) g_window->resize(ToLogicalLength(width), ToLogicalLength(height));
}

int SaverWindowInnerWidth() {
  if (TheDisplay().foreign) return TheDisplay().place.width();
  return g_window ? static_cast<int>(std::lround(g_window->width() * g_window->Ratio())) : 0;
}

int SaverWindowInnerHeight() {
  if (TheDisplay().foreign) return TheDisplay().place.height();
  return g_window ? static_cast<int>(std::lround(g_window->height() * g_window->Ratio())) : 0;
}

void SaverDisplayPlace(int left, int top, int width, int height) {
  // The daemon's window is drawn whole, at whatever size it has now.
  if (TheDisplay().foreign) return;
  TheDisplay().place = QRect(left, top, std::max(width, 0), std::max(height, 0));
  SizeDisplay(width, height);
  SaverDisplayAreas({});
  if (g_window) g_window->update();

}

void SaverDisplayAreas(const std::vector<Rect>& areas) {
  Display& d = TheDisplay();
  const QRect whole(0, 0, d.image.width(), d.image.height());
  std::vector<QRect> kept;
  // The daemon gives each monitor a window and a hack of its own: the window is one area.
  if (!d.foreign) {
    for (const Rect& a : areas) {
      const QRect r = QRect(QPoint(a.left, a.top), QPoint(a.right - 1, a.bottom - 1)) & whole;
      if (!r.isEmpty()) kept.push_back(r);
    }
  }
  if (kept.empty()) kept.push_back(whole);
  // A fresh start: the whole memory in the back colour (once the server has read the last frame),
  // shown again with the next frame.
  d.shared.WaitUntilRead();
  d.surface.Attach(d.memory, whole.width(), whole.height(), whole.width());
  d.surface.Clear();
  d.areas = kept;
  const int stride = whole.width();
  auto attach = [&](RasterSurface& s, const QRect& r) {
    s.Attach(d.memory + static_cast<std::size_t>(r.top()) * stride + r.left(), r.width(), r.height(), stride);
    s.SetBackColour(d.back);
    s.SetForeColour(Rgb(0, 0, 0));
  };
  attach(d.surface, kept.front());
  d.others.clear();
  for (std::size_t i = 1; i < kept.size(); ++i) {
    d.others.push_back(std::make_unique<RasterSurface>());
    attach(*d.others.back(), kept[i]);
  }
  d.expose_all = true;
}

int SaverDisplayAreaCount() { return static_cast<int>(TheDisplay().areas.size()); }

DrawingSurface& SaverDisplayArea(int index) {
  Display& d = TheDisplay();
  if (index <= 0 || static_cast<std::size_t>(index) > d.others.size()) return d.surface;
  return *d.others[index - 1];
}

void SaverWindowSetNormalState() {
  if (g_window) g_window->setWindowState(Qt::WindowNoState);
}

void SaverWindowShow() {
  if (!g_window) return;
  linux_qt::ApplyCursor();  // hidden from the moment the window maps, when the count says so
  g_window->show();
  g_window->activateWindow();
  g_window->setFocus();
  g_window->grabKeyboard();  // Qt's side: every key goes to this window
  g_window->GrabKeyboardSoon();  // the X side: keys reach the window whatever has the focus
}

void SaverWindowMakeTopmost() {
  if (g_window) g_window->raise();
}

WindowHandle SaverWindowHandle() {
  if (TheDisplay().foreign) return static_cast<WindowHandle>(TheDisplay().foreign);
  return g_window ? static_cast<WindowHandle>(g_window->winId()) : 0;
}

DrawingSurface& SaverDisplay() { return TheDisplay().surface; }

void UnloadSaverWindow() {
  if (TheDisplay().foreign) {
    // The window is the daemon's: it stays, only our drawing into it stops.
    TheDisplay().shared.WaitUntilRead();
    TheDisplay().foreign = 0;
    return;
  }
  if (g_window.isNull()) return;
  SaverWidget* w = g_window;
  g_window = nullptr;
  w->releaseKeyboard();
  w->hide();
  w->DestroyNative();
  w->deleteLater();
}

}  // namespace plat
