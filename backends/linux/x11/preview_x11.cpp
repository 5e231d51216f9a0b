// The preview form on X11: a Qt widget whose native window is reparented into the host window
// named on the command line, which belongs to another program.
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cmath>
#include <cstdlib>

#include "backends/shared/embedded.h"
#include "backends/linux/qt_app.h"
#include "platform/preview_window.h"
#include "platform/system.h"

namespace plat {
namespace {

xcb_connection_t* Connection() {
  auto* x11 = linux_qt::App().nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

class PreviewForm final : public QWidget {
 public:
  PreviewForm(const PreviewWindowLook& look, std::function<void()> on_unload)
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::Tool), back_(look.back),
        on_unload_(std::move(on_unload)) {
    setWindowTitle(QString::fromStdString(look.caption));
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (const assets::Blob* blob = assets::Find(look.picture))
      picture_.loadFromData(blob->data, static_cast<int>(blob->size), "BMP");
  }

  void PlaceImage(QRectF rect) {
    image_ = rect;
    update();
  }

  // Runs the unload handler once, whichever way the form goes.
  void Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    if (on_unload_) on_unload_();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(back_ & 0xFF, (back_ >> 8) & 0xFF, (back_ >> 16) & 0xFF));
    // Stretched pixel for pixel, without smoothing, as a plain stretching blit does.
    if (!picture_.isNull() && !image_.isEmpty()) p.drawImage(image_, picture_);
  }
  void closeEvent(QCloseEvent* event) override {
    Unload();
    event->accept();
  }

 private:
  Colour back_;
  std::function<void()> on_unload_;
  QImage picture_;
  QRectF image_;
  bool unloaded_ = false;
};

QPointer<PreviewForm> g_form;
xcb_window_t g_host = XCB_WINDOW_NONE;

// The host is another program's: X tells us when it is destroyed (and our window with it) only
// through the structure events of the two windows. Nothing of ours is left then, so the process ends.
class HostWatch final : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
    const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
    const bool ours = g_form && destroyed->window == static_cast<xcb_window_t>(g_form->winId());
    if (destroyed->window != g_host && !ours) return false;
    if (g_form) g_form->Unload();
    EndProcess();
  }
};

bool WindowExists(xcb_connection_t* c, xcb_window_t window) {
  xcb_generic_error_t* error = nullptr;
  auto* reply = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error);
  std::free(error);
  const bool exists = reply != nullptr;
  std::free(reply);
  return exists;
}

// Twips count the screen's own pixels; Qt places widgets in its device-independent units, which
// differ from them when Qt scales the interface (a high-resolution screen, QT_SCALE_FACTOR).
double Scale() { return g_form ? g_form->devicePixelRatioF() : 1.0; }

int TwipsToUnits(std::int32_t twips, float twips_per_pixel) {
  return static_cast<int>(std::lround(twips / static_cast<double>(twips_per_pixel) / Scale()));
}

}  // namespace

bool HostWindowRect(WindowHandle window, Rect& rect) {
  if (window <= 0 || window > 0xFFFFFFFF) return false;
  xcb_connection_t* c = Connection();
  if (!c) return false;
  const auto id = static_cast<xcb_window_t>(window);
  xcb_generic_error_t* error = nullptr;
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), &error);
  std::free(error);
  if (!geometry) return false;
  xcb_translate_coordinates_reply_t* origin =
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, geometry->root, 0, 0), &error);
  std::free(error);
  if (!origin) {
    std::free(geometry);
    return false;
  }
  // The outer rectangle takes in the window's border, as the frame counts on Windows.
  const int border = geometry->border_width;
  rect.left = origin->dst_x - border;
  rect.top = origin->dst_y - border;
  rect.right = origin->dst_x + geometry->width + border;
  rect.bottom = origin->dst_y + geometry->height + border;
  std::free(origin);
  std::free(geometry);
  return true;
}

void EmbedPreview(WindowHandle parent) {
  if (!g_form) return;
  xcb_connection_t* c = Connection();
  if (!c || parent <= 0 || parent > 0xFFFFFFFF) return;
  g_host = static_cast<xcb_window_t>(parent);
  // Structure events of the host reach us from here on; if it went away before, end now.
  static HostWatch watch;
  QCoreApplication::instance()->installNativeEventFilter(&watch);
  const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, g_host, XCB_CW_EVENT_MASK, &mask);
  if (!WindowExists(c, g_host)) {
    g_form->Unload();
    EndProcess();
  }
  g_form->windowHandle()->setParent(QWindow::fromWinId(parent));
}

void QueueCloseRequest(WindowHandle window) {
  // The program closes only its own form; other programs' windows are left alone.
  if (!g_form || window != static_cast<WindowHandle>(g_form->winId())) return;
  QMetaObject::invokeMethod(g_form.data(), &QWidget::close, Qt::QueuedConnection);
}

void LoadPreviewWindow(const PreviewWindowLook& look, std::function<void()> on_unload) {
  linux_qt::App();
  g_form = new PreviewForm(look, std::move(on_unload));  // lives until the process ends
  g_form->winId();  // the native window exists from here on, still hidden
}

WindowHandle PreviewWindowHandle() { return g_form ? static_cast<WindowHandle>(g_form->winId()) : 0; }

void PreviewWindowMove(std::int32_t left, std::int32_t top) {
  if (g_form) g_form->move(TwipsToUnits(left, TwipsPerPixelX()), TwipsToUnits(top, TwipsPerPixelY()));
}

void PreviewWindowResize(std::int32_t width, std::int32_t height) {
  if (g_form) g_form->resize(TwipsToUnits(width, TwipsPerPixelX()), TwipsToUnits(height, TwipsPerPixelY()));
}

void PreviewImagePlace(float left, float top, float width, float height) {
  const double scale = Scale();
  if (g_form) g_form->PlaceImage(QRectF(left / scale, top / scale, width / scale, height / scale));
}

void PreviewWindowShow() {
  if (g_form) g_form->show();
}

}  // namespace plat
