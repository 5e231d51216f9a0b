// The primary screen's size and resolution, from Qt.
#include <QGuiApplication>
#include <QScreen>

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

float TwipsPerPixelX() {
  const QScreen* s = Primary();
  return s && s->logicalDotsPerInchX() > 0 ? static_cast<float>(1440.0 / s->logicalDotsPerInchX()) : 15.0f;
}

float TwipsPerPixelY() {
  const QScreen* s = Primary();
  return s && s->logicalDotsPerInchY() > 0 ? static_cast<float>(1440.0 / s->logicalDotsPerInchY()) : 15.0f;
}

}  // namespace plat
