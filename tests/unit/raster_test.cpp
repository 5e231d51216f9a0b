// The shared line rasteriser: pen widths, round ends, clipping and the dirty area.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "backends/shared/raster.h"

namespace {

constexpr std::uint32_t kBack = 0xFF8080FFu;  // RGB(128, 128, 255) as a pixel
constexpr std::uint32_t kInk = 0xFF000000u;

struct Canvas {
  std::vector<std::uint32_t> px;
  plat::RasterSurface s;
  Canvas(int w, int h) : px(std::size_t(w) * h) {
    s.Attach(px.data(), w, h, w);
    s.SetBackColour(plat::Rgb(128, 128, 255));
    s.SetForeColour(plat::Rgb(0, 0, 0));
    s.Clear();
    s.TakeDirty();
  }
  int Count(std::uint32_t pixel) const {
    int n = 0;
    for (auto p : px) n += p == pixel;
    return n;
  }
  // The inked columns of one row, as [first, last].
  std::pair<int, int> RowSpan(int y) const {
    int first = -1, last = -1;
    for (int x = 0; x < s.Width(); ++x)
      if (s.PixelAt(x, y) != kBack) {
        if (first < 0) first = x;
        last = x;
      }
    return {first, last};
  }
};

TEST(Raster, TrunkIsTenPixelsWideAndRisesFromTheBottomEdge) {
  Canvas c(1024, 768);
  c.s.SetPenWidth(10);
  c.s.DrawLineFore(512, 768, 512, 668);
  EXPECT_EQ(c.RowSpan(767), std::make_pair(507, 516));
  EXPECT_EQ(c.RowSpan(700), std::make_pair(507, 516));
  EXPECT_EQ(c.RowSpan(668), std::make_pair(507, 516));
  // The round end reaches 5 pixels above the end point, narrowing.
  EXPECT_NE(c.RowSpan(664).first, -1);
  EXPECT_EQ(c.RowSpan(662).first, -1);
  EXPECT_GT(c.RowSpan(664).first, 507);
  EXPECT_EQ(c.s.PixelAt(512, 700), kInk);
}

TEST(Raster, ColourIsRedGreenBlueFromThePlatformValue) {
  Canvas c(20, 20);
  c.s.SetPenWidth(1);
  c.s.DrawLine(2, 2, 10, 2, plat::Rgb(10, 224, 0));
  EXPECT_EQ(c.s.PixelAt(5, 2), 0xFF0AE000u);
}

TEST(Raster, ThinLinesSetBothEndsAndEveryStep) {
  Canvas c(50, 50);
  c.s.SetPenWidth(1);
  c.s.DrawLine(3, 4, 13, 9, 0);
  EXPECT_EQ(c.s.PixelAt(3, 4), kInk);
  EXPECT_EQ(c.s.PixelAt(13, 9), kInk);
  EXPECT_EQ(c.Count(kInk), 11);  // one pixel per step along the major axis
  c.s.DrawLine(30.7f, 30.2f, 30.7f, 30.2f, 0);  // length 0: one dot
  EXPECT_EQ(c.s.PixelAt(30, 30), kInk);
}

TEST(Raster, ZeroLengthWidePenIsARoundDot) {
  Canvas c(40, 40);
  c.s.SetPenWidth(8);
  c.s.DrawLine(20, 20, 20, 20, 0);
  const int n = c.Count(kInk);
  EXPECT_NEAR(n, 3.14159 * 16, 8);  // a disc of radius 4
  EXPECT_EQ(c.RowSpan(20), std::make_pair(16, 23));
  EXPECT_EQ(c.s.PixelAt(16, 16), kBack);  // the corners stay clear
}

TEST(Raster, DiagonalWideLineHasItsWidthAcross) {
  Canvas c(200, 200);
  c.s.SetPenWidth(6);
  c.s.DrawLine(50, 50, 150, 150, 0);
  // Across the middle, perpendicular to the line, about 6 pixels are inked.
  int across = 0;
  for (int k = -10; k <= 10; ++k)
    if (c.s.PixelAt(100 + k, 100 - k) == kInk) ++across;
  EXPECT_NEAR(across, 6 / std::sqrt(2.0) * 1.0 + 0.5, 1.5);
  EXPECT_EQ(c.s.PixelAt(100, 100), kInk);
  EXPECT_EQ(c.s.PixelAt(150, 100), kBack);
}

TEST(Raster, LinesOutsideAreClippedWithoutHarm) {
  Canvas c(64, 48);
  const float wild[][4] = {{-100, -100, -50, -50}, {10, -1e9f, 10, 1e9f}, {-5, 10, 70, 10},
                           {1e30f, 1e30f, -1e30f, -1e30f}, {NAN, 1, 2, 3}, {64, 48, 64, 48}};
  for (int pen : {1, 3, 10}) {
    c.s.SetPenWidth(static_cast<std::int16_t>(pen));
    for (const auto& l : wild) c.s.DrawLine(l[0], l[1], l[2], l[3], 0);
  }
  EXPECT_EQ(c.s.PixelAt(0, 10), kInk);
  EXPECT_EQ(c.s.PixelAt(63, 10), kInk);
  EXPECT_EQ(c.s.PixelAt(10, 0), kInk);
  EXPECT_EQ(c.s.PixelAt(10, 47), kInk);
}

TEST(Raster, DirtyAreaCoversWhatWasDrawnThenResets) {
  Canvas c(100, 100);
  c.s.SetPenWidth(4);
  c.s.DrawLine(10, 20, 30, 20, 0);
  c.s.SetPenWidth(1);
  c.s.DrawLine(50, 60, 55, 70, 0);
  const plat::DirtyRect d = c.s.TakeDirty();
  EXPECT_LE(d.left, 8);
  EXPECT_LE(d.top, 18);
  EXPECT_GE(d.right, 56);
  EXPECT_GE(d.bottom, 71);
  EXPECT_GE(d.left, 7);
  EXPECT_LE(d.right, 57);
  EXPECT_TRUE(c.s.TakeDirty().Empty());
  c.s.Clear();
  const plat::DirtyRect all = c.s.TakeDirty();
  EXPECT_EQ(all.left, 0);
  EXPECT_EQ(all.right, 100);
  EXPECT_EQ(all.bottom, 100);
}

}  // namespace

// The wide pen against the rule itself, pixel by pixel: a pixel is inked exactly when its centre
// lies within half the pen width of the segment. Only centres at that distance to within rounding
// may go either way.
TEST(Raster, WidePensInkExactlyThePixelsWithinHalfTheWidthOfTheSegment) {
  constexpr int kW = 80, kH = 60;
  auto distance = [](double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::fmax(0.0, std::fmin(1.0, t));
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
  };
  unsigned seed = 12345;
  auto uniform = [&seed](double lo, double hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + (hi - lo) * ((seed >> 8) & 0xFFFF) / 65535.0;
  };
  int lines = 0, inked = 0;
  for (int pen = 2; pen <= 10; ++pen) {
    for (int i = 0; i < 60; ++i) {
      float l[4] = {static_cast<float>(uniform(-10, kW + 10)), static_cast<float>(uniform(-10, kH + 10)), 0, 0};
      switch (i % 4) {  // any direction, level, upright, and a dot
        case 0: l[2] = static_cast<float>(uniform(-10, kW + 10)), l[3] = static_cast<float>(uniform(-10, kH + 10)); break;
        case 1: l[2] = static_cast<float>(uniform(-10, kW + 10)), l[3] = l[1]; break;
        case 2: l[2] = l[0], l[3] = static_cast<float>(uniform(-10, kH + 10)); break;
        default: l[2] = l[0], l[3] = l[1]; break;
      }
      Canvas c(kW, kH);
      c.s.SetPenWidth(static_cast<std::int16_t>(pen));
      c.s.DrawLine(l[0], l[1], l[2], l[3], 0);
      ++lines;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const double d = distance(x + 0.5, y + 0.5, l[0], l[1], l[2], l[3]);
          if (std::abs(d - pen * 0.5) < 1e-9) continue;
          const bool ink = c.s.PixelAt(x, y) == kInk;
          inked += ink;
          ASSERT_EQ(ink, d < pen * 0.5) << "pen " << pen << " line " << l[0] << "," << l[1] << " " << l[2] << ","
                                        << l[3] << " pixel " << x << "," << y << " at " << d;
        }
    }
  }
  EXPECT_EQ(lines, 9 * 60);
  EXPECT_GT(inked, 10000);  // the lines did reach the canvas
}
