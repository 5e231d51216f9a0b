// The X server's side of the display's memory: Qt's connection, the memory shared with the
// server for a window, and plain puts where it cannot be shared.
#include <xcb/xcb.h>

#include <QApplication>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <vector>

#include "backends/linux/saver_display.h"

extern "C" char* XDisplayString(struct _XDisplay* display);  // from Xlib, whose header clashes with Qt's

namespace plat::linux_saver {

// Gives null before the application object exists or when Qt runs on a platform other than X11, so
// callers test the result.
xcb_connection_t* XcbConnection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

void OpenSharedMemory(xcb_window_t window) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  _XDisplay* xlib = x11 ? x11->display() : nullptr;
  // Qt's own display string leads the second connection to the same server; with null, xcb falls
  // back to DISPLAY. The result is not passed on: painting asks shared.IsOpen() and uses PutPixels
  // when it is false.
  TheMemory().shared.Open(xlib ? XDisplayString(xlib) : nullptr, window);
}

void PutPixels(xcb_connection_t* c, xcb_window_t window, xcb_gcontext_t gc, int depth, const QRect& r) {
  if (depth != 24 && depth != 32) return;
  const Memory& d = TheMemory();
  const int width = r.width();
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(d.image.constBits());
  const int stride = d.image.width();
  // The server's limit counts four-byte units; it is capped at 4 MiB, with 64 bytes left for the
  // request's header.
  const std::size_t max_bytes = std::min<std::size_t>(xcb_get_maximum_request_length(c) * 4u, 1u << 22) - 64;
  // At 3840 pixels a row takes 15,360 bytes, so the 4 MiB cap allows 273 rows and 2160 rows need
  // eight requests. At least one row keeps the loop advancing.
  const int band = std::max(1, static_cast<int>(max_bytes / (static_cast<std::size_t>(width) * 4u)));
  std::vector<std::uint32_t> rows;
  for (int top = r.top(); top <= r.bottom(); top += band) {
    const int height = std::min(band, r.bottom() + 1 - top);
    rows.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The rectangle's rows are not adjacent in the image, so they are packed together first; at
    // depth 32 the top byte is set to make them opaque.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        rows[static_cast<std::size_t>(y) * width + x] =
            pixels[static_cast<std::size_t>(top + y) * stride + r.left() + x] | (depth == 32 ? 0xFF000000u : 0);
    // r counts from the image's corner, so d.place shifts it to window coordinates.
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, width, height, d.place.left() + r.left(),
                  d.place.top() + top, 0, depth, rows.size() * 4, reinterpret_cast<const uint8_t*>(rows.data()));
  }
  xcb_flush(c);
}

}  // namespace plat::linux_saver
