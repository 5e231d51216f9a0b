// The primary screen's size and resolution, from Qt.
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "backends/linux/display_choice.h"
#include "backends/linux/x11/hack.h"
#include "backends/linux/wayland/outputs.h"
#include "backends/linux/qt_app.h"
#include "platform/system.h"

namespace plat {

namespace {
const QScreen* Primary() {
  linux_qt::App();
  return QGuiApplication::primaryScreen();
}
}  // namespace

int ScreenWidthPixels() {
  const QScreen* s = Primary();
  return s ? static_cast<int>(s->geometry().width() * s->devicePixelRatio() + 0.5) : 0;
}

int ScreenHeightPixels() {
  const QScreen* s = Primary();
  return s ? static_cast<int>(s->geometry().height() * s->devicePixelRatio() + 0.5) : 0;
}

namespace {
// As a hack the desktop is the daemon's window: one for each monitor, or the root window over all
// of them. The monitors are then the parts of them inside that window, in its own pixels; when
// they do not start at its corner, the window counts as one monitor.
std::vector<Rect> InWindow(const std::vector<Rect>& monitors) {
  const xcb_window_t window = linux_hack::TargetWindow();
  Rect place;
  if (!window || !linux_hack::WindowPlace(window, place)) return monitors;
  const int x = place.left, y = place.top, width = place.right - place.left, height = place.bottom - place.top;
  std::vector<Rect> inside;
  int left = width, top = height;
  for (const Rect& m : monitors) {
    const Rect r{std::max(m.left - x, 0), std::max(m.top - y, 0), std::min(m.right - x, width), std::min(m.bottom - y, height)};
    if (r.right <= r.left || r.bottom <= r.top) continue;
    inside.push_back(r);
    left = std::min(left, r.left);
    top = std::min(top, r.top);
  }
  if (inside.empty() || left != 0 || top != 0) return {{0, 0, width, height}};
  return inside;
}
}  // namespace

std::vector<Rect> Monitors() {
  linux_qt::App();
  // Each output has a window of its own: the monitors are their areas in the display's memory.
  if (linux_qt::TheDisplaySystem() == linux_qt::DisplaySystem::kWayland) return linux_wayland::OutputMonitors();
  std::vector<Rect> out;
  const QScreen* primary = QGuiApplication::primaryScreen();
  // Qt lists the X server's RandR monitors with their places on the desktop (device pixels here
  // are the X server's pixels: the geometry is scaled back by each screen's ratio).
  auto add = [&out](const QScreen* s) {
    const QRect g = s->geometry();
    const double r = s->devicePixelRatio();
    const int left = static_cast<int>(std::lround(g.left() * r)), top = static_cast<int>(std::lround(g.top() * r));
    out.push_back({left, top, left + static_cast<int>(std::lround(g.width() * r)),
                   top + static_cast<int>(std::lround(g.height() * r))});
  };
  if (primary) add(primary);
  for (const QScreen* s : QGuiApplication::screens())
    if (s != primary) add(s);
  if (linux_hack::Active()) return InWindow(out);
  return out;
}

float TwipsPerPixelX() {
  const QScreen* s = Primary();
  return s && s->logicalDotsPerInchX() > 0 ? static_cast<float>(1440.0 / s->logicalDotsPerInchX()) : 15.0f;
}

float TwipsPerPixelY() {
  const QScreen* s = Primary();
  return s && s->logicalDotsPerInchY() > 0 ? static_cast<float>(1440.0 / s->logicalDotsPerInchY()) : 15.0f;
}

}  // namespace plat
