// Watching the monitor's power. DPMS has no event on most servers (and none in libXext's API
// before 1.2), so the state is asked: while the monitor is on, at a frame that is shown anyway, at
// most every 2 s (one round trip to the server, no wake-up of its own); while it is off, when
// nothing is drawn and no frame comes, by a timer every 2 s, which is then the saver's only
// wake-up. The monitor coming back is seen within about 2 s.
#include "backends/linux/x11/display_power.h"

#include <QApplication>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <chrono>
#include <utility>

namespace plat::linux_saver {

namespace {

constexpr auto kLookEvery = std::chrono::seconds(2);

struct Watch {
  std::function<void(bool)> changed;
  bool off = false;
  std::chrono::steady_clock::time_point last_look{};
  QTimer while_off;
};

Watch* g_watch = nullptr;  // lives as long as the process, as the window it watches for

_XDisplay* XlibDisplay() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

void Look() {
  Watch& w = *g_watch;
  w.last_look = std::chrono::steady_clock::now();
  const bool off = MonitorPoweredOff(XlibDisplay());
  if (off == w.off) return;
  w.off = off;
  if (off)
    w.while_off.start();
  else
    w.while_off.stop();
  // From the event loop, as the other handlers: a look at a frame is inside the drawing.
  if (w.changed) QTimer::singleShot(0, qApp, [on = !off] { g_watch->changed(on); });
}

}  // namespace

void WatchDisplayPower(std::function<void(bool on)> changed) {
  if (!g_watch) {
    g_watch = new Watch;
    g_watch->while_off.setInterval(kLookEvery);
    g_watch->while_off.setTimerType(Qt::CoarseTimer);
    QObject::connect(&g_watch->while_off, &QTimer::timeout, [] { Look(); });
  }
  g_watch->changed = std::move(changed);
  g_watch->last_look = std::chrono::steady_clock::now();
}

void LookAtDisplayPowerAtFrame() {
  if (g_watch && !g_watch->off && std::chrono::steady_clock::now() - g_watch->last_look >= kLookEvery) Look();
}

}  // namespace plat::linux_saver
