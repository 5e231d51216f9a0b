/*
 * Turns Qt's current screen list into areas of one shared picture: Outputs() gathers the screens,
 * PackOutputs() lays them in a gapless row, and OutputMonitors() converts the result. Nothing is
 * cached, so each call reads the screens afresh.
 */
#include "backends/linux/wayland/outputs.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace plat::linux_wayland {

std::vector<QRect> PackOutputs(const std::vector<OutputSize>& outputs) {
  std::vector<std::size_t> order(outputs.size());
  std::iota(order.begin(), order.end(), 0);
  // Sorting indices leaves the input alone, so areas[i] still belongs to outputs[i]; outputs at
  // the same place keep their given order.
  std::stable_sort(order.begin(), order.end(), [&outputs](std::size_t a, std::size_t b) {
    const QRect &l = outputs[a].logical, &r = outputs[b].logical;
    return l.left() != r.left() ? l.left() < r.left() : l.top() < r.top();
  });
  std::vector<QRect> areas(outputs.size());
  int left = 0;
  for (std::size_t i : order) {
    const OutputSize& o = outputs[i];
    const int width = static_cast<int>(std::lround(o.logical.width() * o.ratio));
    const int height = static_cast<int>(std::lround(o.logical.height() * o.ratio));
    areas[i] = QRect(left, 0, std::max(width, 0), std::max(height, 0));
    // A 1920-wide output at ratio 2 takes 0 to 3839, so the next starts at 3840.
    left += std::max(width, 0);
  }
  return areas;
}

std::vector<Output> Outputs() {
  std::vector<QScreen*> screens;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary) screens.push_back(primary);
  for (QScreen* s : QGuiApplication::screens())
    if (s != primary) screens.push_back(s);
  std::vector<OutputSize> sizes;
  for (QScreen* s : screens) sizes.push_back({s->geometry(), s->devicePixelRatio()});
  const std::vector<QRect> areas = PackOutputs(sizes);
  std::vector<Output> out;
  for (std::size_t i = 0; i < screens.size(); ++i) out.push_back({screens[i], areas[i]});
  return out;
}

std::vector<Rect> OutputMonitors() {
  std::vector<Rect> out;
  // Edges are left plus width because QRect::right() is one pixel less.
  for (const Output& o : Outputs())
    out.push_back({o.memory.left(), o.memory.top(), o.memory.left() + o.memory.width(),
                   o.memory.top() + o.memory.height()});
  return out;
}

}  // namespace plat::linux_wayland
