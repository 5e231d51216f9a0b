// The saver window on Qt: an override-redirect full-screen widget over a back buffer that our
// rasteriser draws into. Once a frame the rectangle drawn since the last one is shown: straight
// from memory shared with the X server where it can, otherwise through a QImage on the buffer.
#include "platform/saver_window.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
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
#include <cstdlib>
#include <memory>
#include <vector>

#include "backends/linux/qt_app.h"
#include "backends/shared/raster.h"

namespace plat {

namespace {

// The display's drawing memory lives as long as the process: the drawing keeps a reference to
// the surface, and the end of the process may come from inside a handler of the window.
struct Display {
  std::vector<std::uint32_t> pixels;  // the memory, unless it is shared with the X server
  std::uint32_t* shared = nullptr;    // memory the X server reads directly (MIT-SHM)
  std::size_t shared_bytes = 0;
  xcb_shm_seg_t segment = 0;
  xcb_gcontext_t gc = 0;
  bool expose_all = false;  // the X server uncovered part of the window: show all of it again
  QImage image;
  RasterSurface surface;  // the primary monitor's area of the memory
  // The other monitors' areas, each drawn by a drawer of its own, and every area's place in the
  // memory (the primary's first).
  std::vector<std::unique_ptr<RasterSurface>> others;
  std::vector<QRect> areas;
  QRect place;  // device pixels, in the window
  Colour back = Rgb(128, 128, 255);
};

Display& TheDisplay() {
  static auto* display = new Display;
  return *display;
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

  // Destroys the X window now; the object may still be running one of its own handlers.
  void DestroyNative() { destroy(); }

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

xcb_connection_t* XcbConnection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// Topmost without a window manager's help: whenever another window covers part of the saver
// (a window mapped or raised later, a frame a window manager raises), the saver goes back on
// top. At most a few times a second, so that two such windows cannot chase each other for ever.
class KeepOnTop final : public QAbstractNativeEventFilter {
 public:
  explicit KeepOnTop(xcb_window_t window) : window_(window) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) == XCB_EXPOSE &&
        reinterpret_cast<const xcb_expose_event_t*>(event)->window == window_) {
      // Qt may show its own older copy there; the next frame shows the drawing again.
      TheDisplay().expose_all = true;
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

  void Raise() {
    xcb_connection_t* c = XcbConnection();
    if (!c || g_window.isNull()) return;
    last_raise_ = std::chrono::steady_clock::now();
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(c);
  }

 private:
  xcb_window_t window_;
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

// Memory shared with the X server, when the server is local and the window takes 32-bit pixels:
// a frame is then shown by one request that the server carries out while the drawing goes on,
// with no copy on our side. Lines drawn while the server reads belong to the next frame's
// rectangle, so the screen is right again one frame later.
bool SharedMemoryUsable(xcb_connection_t* c, xcb_window_t window) {
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
  if (!ext || !ext->present) return false;
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  if (!g) return false;
  const int depth = g->depth;
  free(g);
  if (depth != 24) return false;
  const xcb_setup_t* setup = xcb_get_setup(c);
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
    if (it.data->depth == 24) return it.data->bits_per_pixel == 32 && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  return false;
}

void FreeShared(xcb_connection_t* c, Display& d) {
  if (!d.shared) return;
  xcb_shm_detach(c, d.segment);
  shmdt(d.shared);
  d.shared = nullptr;
  d.shared_bytes = 0;
}

std::uint32_t* AllocateShared(xcb_connection_t* c, std::size_t bytes, xcb_shm_seg_t* segment) {
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return nullptr;
  void* memory = shmat(id, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return nullptr;
  }
  *segment = xcb_generate_id(c);
  xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_checked(c, *segment, id, 0));
  // Marked for removal at once: the segment goes when both sides let go, whatever ends them.
  shmctl(id, IPC_RMID, nullptr);
  if (error) {
    free(error);
    shmdt(memory);
    return nullptr;
  }
  return static_cast<std::uint32_t*>(memory);
}

// Gives the display a buffer of this many device pixels, cleared to its back colour.
void SizeDisplay(int width, int height) {
  Display& d = TheDisplay();
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (d.image.width() == width && d.image.height() == height && !d.image.isNull()) return;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  xcb_connection_t* c = XcbConnection();
  std::uint32_t* memory = nullptr;
  if (c && d.gc) {
    FreeShared(c, d);
    if (count > 0 && (memory = AllocateShared(c, count * 4, &d.segment))) {
      d.shared = memory;
      d.shared_bytes = count * 4;
      d.pixels.clear();
      d.pixels.shrink_to_fit();
    }
  }
  if (!memory) {
    d.pixels.assign(count, 0);
    memory = d.pixels.data();
  }
  d.image = width > 0 && height > 0
                ? QImage(reinterpret_cast<uchar*>(memory), width, height, width * 4, QImage::Format_RGB32)
                : QImage();
  d.surface.Attach(memory, width, height, width);
  d.surface.SetBackColour(d.back);
  d.surface.SetForeColour(Rgb(0, 0, 0));  // the window-text colour of the standard scheme
  d.surface.Clear();
  d.others.clear();
  d.areas = {QRect(0, 0, width, height)};
}

std::uint32_t* Memory() {
  Display& d = TheDisplay();
  return d.shared ? d.shared : d.pixels.data();
}

// Shows one rectangle of the memory (in the display's pixels).
void Put(const QRect& r) {
  Display& d = TheDisplay();
  if (r.isEmpty()) return;
  xcb_connection_t* c = XcbConnection();
  if (d.shared && c) {
    xcb_shm_put_image(c, static_cast<xcb_window_t>(g_window->winId()), d.gc, d.image.width(), d.image.height(),
                      r.left(), r.top(), r.width(), r.height(), d.place.left() + r.left(), d.place.top() + r.top(), 24,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, d.segment, 0);
  } else {
    g_window->repaint(g_window->ToLogical(r.translated(d.place.topLeft())));
  }
}

QRect Shifted(const DirtyRect& r, const QRect& area) {
  if (r.Empty()) return {};
  return QRect(area.left() + r.left, area.top() + r.top, r.right - r.left, r.bottom - r.top);
}

// Once a frame: show what was drawn since the last one.
void PresentFrame() {
  if (g_window.isNull()) return;
  Display& d = TheDisplay();
  // Each monitor's changes on their own: the union of two monitors' would be most of the desktop.
  std::vector<QRect> changed;
  changed.push_back(Shifted(d.surface.TakeDirty(), d.areas.front()));
  for (std::size_t i = 0; i < d.others.size(); ++i) changed.push_back(Shifted(d.others[i]->TakeDirty(), d.areas[i + 1]));
  if (d.expose_all) {
    d.expose_all = false;
    changed = {QRect(0, 0, d.image.width(), d.image.height())};
  }
  if (g_window->isVisible()) {
    for (const QRect& r : changed) Put(r);
    if (xcb_connection_t* c = XcbConnection()) xcb_flush(c);
  }
  g_window->GrabKeyboardSoon();
}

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

}  // namespace

void LoadSaverWindow(const SaverWindowLook& look, SaverWindowHandlers handlers) {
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
    if (SharedMemoryUsable(c, window)) {
      d.gc = xcb_generate_id(c);
      const std::uint32_t no_exposures = 0;
      xcb_create_gc(c, d.gc, window, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
    }
    const std::uint32_t pixel = ((d.back & 0xFFu) << 16) | (d.back & 0xFF00u) | ((d.back >> 16) & 0xFFu);
    xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXEL, &pixel);
    WatchVisibility(c, window);
    static KeepOnTop* keep_on_top = nullptr;  // one saver window a process
    if (!keep_on_top) {
      keep_on_top = new KeepOnTop(window);
      qApp->installNativeEventFilter(keep_on_top);
    }
  }
  SizeDisplay(d.place.width(), d.place.height());
  WatchDesktop();
  linux_qt::RegisterWindow(w);
  linux_qt::SetFrameHandler(PresentFrame);
}

void SaverWindowMove(int left, int top) {
  if (g_window) g_window->move(ToLogicalLength(left), ToLogicalLength(top));
}

void SaverWindowResize(int width, int height) {
  if (g_window) g_window->resize(ToLogicalLength(width), ToLogicalLength(height));
}

int SaverWindowInnerWidth() { return g_window ? static_cast<int>(std::lround(g_window->width() * g_window->Ratio())) : 0; }

int SaverWindowInnerHeight() {
  return g_window ? static_cast<int>(std::lround(g_window->height() * g_window->Ratio())) : 0;
}

void SaverDisplayPlace(int left, int top, int width, int height) {
  TheDisplay().place = QRect(left, top, std::max(width, 0), std::max(height, 0));
  SizeDisplay(width, height);
  SaverDisplayAreas({});
  if (g_window) g_window->update();
}

void SaverDisplayAreas(const std::vector<Rect>& areas) {
  Display& d = TheDisplay();
  const QRect whole(0, 0, d.image.width(), d.image.height());
  std::vector<QRect> kept;
  for (const Rect& a : areas) {
    const QRect r = QRect(QPoint(a.left, a.top), QPoint(a.right - 1, a.bottom - 1)) & whole;
    if (!r.isEmpty()) kept.push_back(r);
  }
  if (kept.empty()) kept.push_back(whole);
  // A fresh start: the whole memory in the back colour, shown again with the next frame.
  d.surface.Attach(Memory(), whole.width(), whole.height(), whole.width());
  d.surface.Clear();
  d.areas = kept;
  const int stride = whole.width();
  auto attach = [&](RasterSurface& s, const QRect& r) {
    s.Attach(Memory() + static_cast<std::size_t>(r.top()) * stride + r.left(), r.width(), r.height(), stride);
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

WindowHandle SaverWindowHandle() { return g_window ? static_cast<WindowHandle>(g_window->winId()) : 0; }

DrawingSurface& SaverDisplay() { return TheDisplay().surface; }

void UnloadSaverWindow() {
  if (g_window.isNull()) return;
  SaverWidget* w = g_window;
  g_window = nullptr;
  linux_qt::SetFrameHandler(nullptr);
  w->releaseKeyboard();
  w->hide();
  w->DestroyNative();
  w->deleteLater();
}

}  // namespace plat
