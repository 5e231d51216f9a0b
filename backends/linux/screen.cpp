// The primary screen's size and resolution, from Qt.
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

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

std::vector<Rect> Monitors() {
  linux_qt::App();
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
