// The saver's window over the whole screen, shown and painted once, with its display ready to draw
// on: what the benchmarks that draw or dispatch as the saver does start from.
#pragma once
#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>

#include "platform/saver_window.h"
#include "platform/system.h"

namespace bench {

inline plat::DrawingSurface& ShowSaverWindow() {
  plat::LoadSaverWindow({"Talvane_Main", plat::Rgb(224, 224, 224), plat::Rgb(128, 128, 255)}, {});
  const int w = plat::ScreenWidthPixels(), h = plat::ScreenHeightPixels();
  plat::SaverWindowMove(0, 0);
  plat::SaverWindowResize(w, h);
  plat::SaverDisplayPlace(0, 0, plat::SaverWindowInnerWidth(), plat::SaverWindowInnerHeight());
  plat::SaverWindowShow();
  plat::SaverWindowMakeTopmost();
  // Let the window map and paint once before anything is timed.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return plat::SaverDisplay();
}

}  // namespace bench
