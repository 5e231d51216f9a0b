// The preview's fitted drawing: the largest tree the generator can grow stays inside windows of
// any shape, and the scaling reaches the window's lines and pens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "runtime/random.h"
#include "saver/fitted_surface.h"
#include "saver/trees.h"

namespace {

// Where the lines went, with half a pen around them.
class Bounds final : public plat::DrawingSurface {
 public:
  Bounds(float w, float h) : w_(w), h_(h) {}
  void Clear() override {}
  void SetPenWidth(std::int16_t width) override {
    pen = width;
    widest = std::max(widest, static_cast<int>(width));
  }
  void DrawLine(float x1, float y1, float x2, float y2, plat::Colour) override { Take(x1, y1, x2, y2); }
  void DrawLineFore(float x1, float y1, float x2, float y2) override { Take(x1, y1, x2, y2); }
  float Width() const override { return w_; }
  float Height() const override { return h_; }
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  int pen = 1, widest = 0;
  long lines = 0;

 private:
  void Take(float x1, float y1, float x2, float y2) {
    ++lines;
    const double r = pen / 2.0;
    left = std::min({left, x1 - r, x2 - r});
    right = std::max({right, x1 + r, x2 + r});
    top = std::min({top, y1 - r, y2 - r});
    bottom = std::max({bottom, y1 + r, y2 + r});
  }
  float w_, h_;
};

// Every draw just below 1: six forks, depth 8, length factor 14, every branch at its longest and
// at the far end of its angle, so that one fan of each level points straight up and one flat to
// the side: the largest tree, reaching furthest both ways.
class Largest final : public plat::RandomSource {
 public:
  void Reseed(float) override {}
  float Next() override { return 0.99999f; }
};

float NoClock() { return 0.0f; }

TEST(FittedSurface, TheLargestTreeFitsWindowsOfAnyShapeWhole) {
  const struct {
    float w, h;
  } windows[] = {{475, 266}, {200, 100}, {152, 112}, {1600, 300}, {300, 900}};
  for (const auto& win : windows) {
    SCOPED_TRACE(std::to_string(win.w) + " x " + std::to_string(win.h));
    Bounds window(win.w, win.h);
    brisalo::FittedSurface fitted(window);
    Largest random;
    double scheme = 1;
    brisalo::TreeGenerator trees(fitted, random, &NoClock, scheme);
    do {
      trees.DrawTrees();
    } while (trees.YieldsInTree() != trees.TreeBranches() + 1);
    EXPECT_GE(window.left, 0);
    EXPECT_LE(window.right, win.w);
    EXPECT_GE(window.top, 0);
    EXPECT_LE(window.bottom, win.h + fitted.Scale() * 5 + 1);  // the trunk's round foot, below the edge
    // The fit is tight: the tree reaches the window's full height or width, not a corner of it.
    EXPECT_TRUE(window.top < win.h * 0.05 || window.left < win.w * 0.05 || window.right > win.w * 0.95);
    // The trunk's pen scaled with the lines, never below a pixel.
    EXPECT_EQ(window.widest, std::max(1L, std::lround(10 * fitted.Scale())));
    EXPECT_GT(window.lines, 1000000);
  }
}

TEST(FittedSurface, ScaleAndSize) {
  EXPECT_DOUBLE_EQ(brisalo::FittedScale(475, 266), 474 / 2010.0);   // the width decides
  EXPECT_DOUBLE_EQ(brisalo::FittedScale(2000, 200), 199 / 1105.0);  // the height decides
  EXPECT_DOUBLE_EQ(brisalo::FittedScale(4000, 3000), 1.0);          // never enlarged
  EXPECT_DOUBLE_EQ(brisalo::FittedScale(0, 100), 1.0);
  Bounds window(2000, 200);
  brisalo::FittedSurface fitted(window);
  EXPECT_NEAR(fitted.Width(), 2000 / fitted.Scale(), 1e-2);
  EXPECT_NEAR(fitted.Height(), 200 / fitted.Scale(), 1e-2);
  fitted.SetPenWidth(1);
  EXPECT_EQ(window.pen, 1);
  fitted.DrawLine(0, fitted.Height(), 1000, 0, 0);
  EXPECT_NEAR(window.right, 1000 * fitted.Scale() + 0.5, 1e-3);
  EXPECT_NEAR(window.bottom, 200 + 0.5, 1e-3);
}

}  // namespace
