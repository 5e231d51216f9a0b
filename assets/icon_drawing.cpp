// A small tree on the saver's light-blue ground, in a rounded frame, drawn on a 32-unit grid
// scaled to the size.
#include "assets/icon_drawing.h"

#include <algorithm>
#include <cmath>

#include "backends/shared/raster.h"

namespace assets {

Picture DrawIcon(int size) {
  Picture p(size, size, 0);
  plat::RasterSurface s;
  s.Attach(p.pixels.data(), size, size, size);
  const double k = size / 32.0;
  auto pen = [k](double units) { return static_cast<std::int16_t>(std::max(1L, std::lround(units * k))); };
  auto at = [k](double units) { return static_cast<float>(units * k); };
  // The ground: a rounded square, transparent corners.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double dx = std::max(0.0, std::abs(x + 0.5 - 16 * k) - 11.0 * k);
      const double dy = std::max(0.0, std::abs(y + 0.5 - 16 * k) - 11.0 * k);
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d <= 4.0 * k) p.At(x, y) = d > 3.0 * k ? Argb(40, 40, 120) : Argb(128, 128, 255);
    }
  s.SetPenWidth(pen(3));
  s.DrawLine(at(16), at(29), at(16), at(19), plat::Rgb(0, 0, 0));
  // Two levels of fans, coloured as a tree of depth 2 in the yellow scheme.
  const double kStep = 3.14 / 4;
  for (int i = 0; i < 4; ++i) {
    const double a = kStep * (i + 0.5);
    const float x1 = at(16) + static_cast<float>(std::cos(a) * 7 * k), y1 = at(19) - static_cast<float>(std::sin(a) * 7 * k);
    s.SetPenWidth(pen(2));
    s.DrawLine(at(16), at(19), x1, y1, plat::Rgb(20, 128, 0));
    for (int j = 0; j < 4; ++j) {
      const double b = kStep * (j + 0.5);
      s.SetPenWidth(pen(1));
      s.DrawLine(x1, y1, x1 + static_cast<float>(std::cos(b) * 4 * k), y1 - static_cast<float>(std::sin(b) * 4 * k),
                 plat::Rgb(240, 240, 0));
    }
  }
  return p;
}

}  // namespace assets
