// The saver's own window on Qt: an override-redirect full-screen window showing the display's
// memory, taking the input that ends the saver, and following the desktop's monitors.
#include <xcb/xcb.h>

#include <QExposeEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backends/linux/instances.h"
#include "backends/linux/x11/keep_on_top.h"
#include "backends/linux/qt_app.h"
#include "backends/linux/saver_display.h"

namespace plat::linux_saver {

namespace {

// A bare QWindow, not a widget: a widget's window keeps a backing store of its own size (at
// 3840 x 2160 another 32 MB, which the X server maps as well) beside the display's memory. Here
// the display's memory is the only picture, and an expose is shown again straight from it.
class SaverSurface final : public QWindow {
 public:
  SaverSurface(const SaverWindowLook& look, SaverWindowHandlers handlers)
      : handlers_(std::move(handlers)), form_back_(look.form_back) {
    // Override-redirect: above every managed window, no decoration, no task-bar entry, and the
    // geometry is ours even without a window manager.
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint);
    setTitle(QString::fromStdString(look.caption));
  }

  double Ratio() const { return devicePixelRatio(); }
  QRect ToLogical(const QRect& device) const {
    const double r = Ratio();
    if (r == 1.0) return device;
    return QRect(QPoint(static_cast<int>(std::floor(device.left() / r)), static_cast<int>(std::floor(device.top() / r))),
                 QPoint(static_cast<int>(std::ceil((device.right() + 1) / r)) - 1,
                        static_cast<int>(std::ceil((device.bottom() + 1) / r)) - 1));
  }
  int ToLogicalLength(int pixels) const { return static_cast<int>(std::lround(pixels / Ratio())); }

  void DesktopChanged() {
    if (handlers_.desktop_changed) handlers_.desktop_changed();
  }

  // The X window goes at once, by one request: the process ends right after, and Qt's own
  // teardown of the window (round trips to the server) would hold the end back by milliseconds.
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
    if (isVisible() && setKeyboardGrabEnabled(true)) {
      grabbed_ = true;
      return;
    }
    QTimer::singleShot(10, this, [this] { GrabKeyboardSoon(); });
  }

  // Shows this rectangle of the window (device pixels) again: the display's part from its memory,
  // the rest in the form's back colour.
  void Present(const QRect& device) {
    xcb_connection_t* c = XcbConnection();
    if (!c) return;
    Memory& d = TheMemory();
    const auto window = static_cast<xcb_window_t>(winId());
    if (!gc_) {
      gc_ = xcb_generate_id(c);
      const std::uint32_t pixel = ((form_back_ & 0xFFu) << 16) | (form_back_ & 0xFF00u) | ((form_back_ >> 16) & 0xFFu);
      const std::uint32_t values[] = {pixel, 0};
      xcb_create_gc(c, gc_, window, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
    }
    std::vector<xcb_rectangle_t> fills;
    for (const QRect& r : QRegion(device) - d.place)
      fills.push_back({static_cast<std::int16_t>(r.x()), static_cast<std::int16_t>(r.y()),
                       static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(r.height())});
    if (!fills.empty()) xcb_poly_fill_rectangle(c, window, gc_, static_cast<std::uint32_t>(fills.size()), fills.data());
    const QRect shown = (device & d.place).translated(-d.place.topLeft());
    if (!shown.isEmpty() && !d.image.isNull()) {
      if (d.shared.IsOpen())
        d.shared.Show(shown.x(), shown.y(), shown.width(), shown.height(), d.place.left() + shown.x(),
                      d.place.top() + shown.y());
      else
        PutPixels(c, window, gc_, 24, shown);
    }
    xcb_flush(c);
  }
  void PresentAll() { Present(QRect(0, 0, InnerWidth(), InnerHeight())); }
  int InnerWidth() const { return static_cast<int>(std::lround(width() * Ratio())); }
  int InnerHeight() const { return static_cast<int>(std::lround(height() * Ratio())); }

 protected:
  // Qt tells of an expose without its rectangles (they come as paint events on other platforms):
  // all of it is shown again, one request, as rarely as something uncovers the window.
  void exposeEvent(QExposeEvent*) override {
    if (isExposed()) PresentAll();
  }

  bool OnDisplay(const QPointF& at) const { return ToLogical(TheMemory().place).contains(at.toPoint()); }

  // Where the pointer is on the desktop, as QCursor tells it (GetCursorPos): a window that moves
  // under a pointer at rest (the desktop changed) does not make it a new position.
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!OnDisplay(e->position()) || !handlers_.mouse_move) return;
    const QPoint at = e->globalPosition().toPoint();
    handlers_.mouse_move({at.x(), at.y()});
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
  xcb_gcontext_t gc_ = 0;
  bool pressed_ = false;
  bool grabbed_ = false;
  int grab_tries_ = 0;
};

// RandR tells of a monitor added, removed or moved, or a new mode, in several events (each
// screen's geometry, the desktop's size): each is passed on, and the saver form lets them settle.
void WatchDesktop(QPointer<SaverSurface> window) {
  auto changed = [window] {
    if (!window.isNull()) window->DesktopChanged();
  };
  auto watch = [window, changed](QScreen* s) { QObject::connect(s, &QScreen::geometryChanged, window, changed); };
  for (QScreen* s : QGuiApplication::screens()) watch(s);
  QObject::connect(qApp, &QGuiApplication::screenAdded, window, [watch, changed](QScreen* s) {
    watch(s);
    changed();
  });
  QObject::connect(qApp, &QGuiApplication::screenRemoved, window, changed);
  QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, window, changed);
}

class OwnWindow final : public Window {
 public:
  OwnWindow(SaverSurface* window, std::string title) : w_(window), title_(std::move(title)) {
    // Other starts find the saver by this mark, from the moment the window exists.
    linux_qt::MarkOwnWindow(title_, nullptr);
  }
  void Move(int left, int top) override {
    if (w_) w_->setPosition(w_->ToLogicalLength(left), w_->ToLogicalLength(top));
  }
  void Resize(int width, int height) override {
    if (w_) w_->resize(w_->ToLogicalLength(width), w_->ToLogicalLength(height));
  }
  int InnerWidth() const override { return w_ ? w_->InnerWidth() : 0; }
  int InnerHeight() const override { return w_ ? w_->InnerHeight() : 0; }
  void Place(int left, int top, int width, int height) override {
    Memory& d = TheMemory();
    d.place = QRect(left, top, std::max(width, 0), std::max(height, 0));
    SizeMemory(width, height);
    d.shared.WaitUntilRead();
    d.areas.SetAreas({});
    if (w_ && w_->isExposed()) w_->PresentAll();
  }
  bool Showing() const override { return w_ && w_->isVisible(); }
  void Put(const QRect& r) override { w_->Present(r.translated(TheMemory().place.topLeft())); }
  void AfterFrame() override { w_->GrabKeyboardSoon(); }
  void SetNormalState() override {
    if (w_) w_->setWindowState(Qt::WindowNoState);
  }
  void Show() override {
    if (!w_) return;
    linux_qt::ApplyCursor();  // hidden from the moment the window maps, when the count says so
    w_->show();
    w_->requestActivate();
    w_->GrabKeyboardSoon();  // keys reach the window whatever has the focus
  }
  void MakeTopmost() override {
    if (w_) w_->raise();
  }
  WindowHandle Handle() const override { return w_ ? static_cast<WindowHandle>(w_->winId()) : 0; }
  void Unload() override {
    if (w_.isNull()) return;
    SaverSurface* w = w_;
    w_ = nullptr;
    w->setKeyboardGrabEnabled(false);
    w->hide();
    w->DestroyNative();
    w->deleteLater();
    linux_qt::UnmarkOwnWindow(title_);
  }

 private:
  QPointer<SaverSurface> w_;
  std::string title_;
};

}  // namespace

std::unique_ptr<Window> LoadOwnWindow(const SaverWindowLook& look, SaverWindowHandlers handlers) {
  Memory& d = TheMemory();
  auto* w = new SaverSurface(look, std::move(handlers));
  QPointer<SaverSurface> alive(w);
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
    OpenSharedMemory(window);
    linux_qt::KeepWindowOnTop(
        window, [] { TheMemory().areas.ShowAllNext(); }, [alive] { return !alive.isNull(); });
  }
  SizeMemory(d.place.width(), d.place.height());
  WatchDesktop(alive);
  // The arrow that the exit shows again is read from the cursor theme now, while the start has
  // time to spare, and not on the way out.
  w->setCursor(Qt::ArrowCursor);
  linux_qt::RegisterWindow(w);
  return std::make_unique<OwnWindow>(w, look.caption);
}

}  // namespace plat::linux_saver
