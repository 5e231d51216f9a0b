// The saver window on Qt: an override-redirect full-screen widget over a back buffer that our
// rasteriser draws into. Each frame shows the rectangle drawn since the last one, and nothing when
// nothing was drawn: straight from memory shared with the X server where it can (ShmPresenter),
// otherwise through a QImage on the buffer.
#include "platform/saver_window.h"

#include <xcb/xcb.h>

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
#include <vector>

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
  RasterSurface surface;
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
  d.surface.Attach(memory, width, height, width);
  d.surface.SetBackColour(d.back);
  d.surface.SetForeColour(Rgb(0, 0, 0));  // the window-text colour of the standard scheme
  d.surface.Clear();
}

// Once a frame, and before the drawing waits: show what was drawn since the last frame.
void PresentFrame() {
  if (g_window.isNull()) return;
  Display& d = TheDisplay();
  DirtyRect r = d.surface.TakeDirty();
  if (d.expose_all) {
    d.expose_all = false;
    r = {0, 0, d.image.width(), d.image.height()};
  }
  if (!r.Empty() && g_window->isVisible()) {
    if (d.shared.IsOpen()) {
      // The server copies while the yield goes on; FrameRead waits for it before drawing resumes.
      d.shared.Show(r.left, r.top, r.right - r.left, r.bottom - r.top, d.place.left() + r.left, d.place.top() + r.top);
    } else {
      const QRect device(d.place.left() + r.left, d.place.top() + r.top, r.right - r.left, r.bottom - r.top);
      g_window->repaint(g_window->ToLogical(device));
    }
  }
  g_window->GrabKeyboardSoon();
}

// Before the drawing goes on after a frame: a clear must never reach memory that the server is
// still copying, or the screen would show the old tree with a cleared hole in it.
void FrameRead() { TheDisplay().shared.WaitUntilRead(); }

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
  linux_qt::RegisterWindow(w);
  linux_qt::SetFrameHandler(PresentFrame);
  linux_qt::SetFrameReadHandler(FrameRead);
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
  if (g_window) g_window->update();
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
  linux_qt::SetFrameReadHandler(nullptr);
  w->releaseKeyboard();
  w->hide();
  w->DestroyNative();
  w->deleteLater();
}

}  // namespace plat
