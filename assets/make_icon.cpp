// The program icon, 32 x 32: a small tree on the saver's light-blue ground, in a rounded frame.
#include <cmath>

#include "assets/makers.h"
#include "backends/shared/raster.h"

namespace {

assets::Bytes MakeIcon() {
  assets::Picture p(32, 32, 0);
  plat::RasterSurface s;
  s.Attach(p.pixels.data(), 32, 32, 32);
  // The ground: a rounded square, transparent corners.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const double dx = std::max(0.0, std::abs(x + 0.5 - 16) - 11.0), dy = std::max(0.0, std::abs(y + 0.5 - 16) - 11.0);
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d <= 4.0) p.At(x, y) = d > 3.0 ? assets::Argb(40, 40, 120) : assets::Argb(128, 128, 255);
    }
  s.SetPenWidth(3);
  s.DrawLine(16, 29, 16, 19, plat::Rgb(0, 0, 0));
  // Two levels of fans, coloured as a tree of depth 2 in the yellow scheme.
  const double kStep = 3.14 / 4;
  for (int i = 0; i < 4; ++i) {
    const double a = kStep * (i + 0.5);
    const float x1 = 16 + static_cast<float>(std::cos(a) * 7), y1 = 19 - static_cast<float>(std::sin(a) * 7);
    s.SetPenWidth(2);
    s.DrawLine(16, 19, x1, y1, plat::Rgb(20, 128, 0));
    for (int j = 0; j < 4; ++j) {
      const double b = kStep * (j + 0.5);
      s.SetPenWidth(1);
      s.DrawLine(x1, y1, x1 + static_cast<float>(std::cos(b) * 4), y1 - static_cast<float>(std::sin(b) * 4),
                 plat::Rgb(240, 240, 0));
    }
  }
  return assets::EncodeIco(p);
}

const assets::RegisterMaker kIcon("brisalo.ico", MakeIcon);

}  // namespace
