// The shared rasteriser against the reference (the rasteriser before thick lines were made
// cheaper): the same pixels and the same dirty area for every line of the nine tree shapes, at
// every pen width from 1 to 10, with the trees placed whole inside and across each edge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "backends/shared/raster.h"
#include "platform/surface.h"
#include "runtime/random.h"
#include "saver/trees.h"
#include "tests/unit/raster_reference.h"

namespace {

struct Line {
  float x1, y1, x2, y2;
};

// Keeps the lines the generator draws, and draws nothing.
class LineRecorder final : public plat::DrawingSurface {
 public:
  void Clear() override {}
  void SetPenWidth(std::int16_t) override {}
  void DrawLine(float x1, float y1, float x2, float y2, plat::Colour) override { lines.push_back({x1, y1, x2, y2}); }
  void DrawLineFore(float x1, float y1, float x2, float y2) override { lines.push_back({x1, y1, x2, y2}); }
  float Width() const override { return 1024; }
  float Height() const override { return 768; }
  std::vector<Line> lines;
};

float FixedClock() { return 43210.5f; }

// The lines of one tree of this shape (LengthScale 14, the longest branches the saver draws); at
// most `most` of them, taken evenly through the tree.
std::vector<Line> TreeLines(std::int16_t fork, std::int16_t depth, std::size_t most) {
  LineRecorder recorder;
  plat::MixingRandom random(0xB715A10ULL + fork * 16 + depth);
  double scheme = 1;
  brisalo::TreeGenerator trees(recorder, random, &FixedClock, scheme);
  trees.StartTree(fork, depth, 14.0);
  do trees.DrawTrees();
  while (trees.YieldsInTree() != trees.TreeBranches() + 1);
  if (recorder.lines.size() <= most) return recorder.lines;
  std::vector<Line> some;
  const double step = static_cast<double>(recorder.lines.size()) / most;
  for (std::size_t i = 0; i < most; ++i) some.push_back(recorder.lines[static_cast<std::size_t>(i * step)]);
  return some;
}

constexpr int kWidth = 400, kHeight = 300;
constexpr std::uint32_t kBack = 0xFF8080FFu;

// The tree (drawn for 1024 x 768) moved so that it lies inside a 400 x 300 surface, or across
// its left, right, top or bottom edge, or past all four.
struct Placement {
  const char* name;
  float dx, dy, scale;
};
const Placement kPlacements[] = {
    {"inside", 200 - 512 * 0.3f, 300 - 768 * 0.3f, 0.3f},
    {"across the left edge", -312, -468, 1},
    {"across the right edge", -312 + 200, -468, 1},
    {"across the top edge", -312, -300, 1},
    {"across the bottom edge", -312, -468 + 280, 1},
    {"past every edge", -200, -300, 1.5f},
};

TEST(RasterReference, EveryLineOfTheNineShapesAtEveryPenWidthInksTheReferencesPixels) {
  std::vector<std::uint32_t> ours(kWidth * kHeight, kBack), theirs(kWidth * kHeight, kBack);
  plat::RasterSurface fast;
  fast.Attach(ours.data(), kWidth, kHeight, kWidth);
  raster_reference::ReferenceRaster reference;
  reference.Attach(theirs.data(), kWidth, kHeight, kWidth);
  long compared = 0, inked = 0;
  for (std::int16_t fork = 4; fork <= 6; ++fork) {
    for (std::int16_t depth = 6; depth <= 8; ++depth) {
      const std::vector<Line> lines = TreeLines(fork, depth, 1500);
      for (const Placement& at : kPlacements) {
        for (std::int16_t pen = 1; pen <= 10; ++pen) {
          fast.SetPenWidth(pen);
          reference.SetPenWidth(pen);
          for (const Line& l : lines) {
            const float x1 = l.x1 * at.scale + at.dx, y1 = l.y1 * at.scale + at.dy;
            const float x2 = l.x2 * at.scale + at.dx, y2 = l.y2 * at.scale + at.dy;
            fast.DrawLine(x1, y1, x2, y2, plat::Rgb(0, 0, 0));
            reference.DrawLine(x1, y1, x2, y2, 0xFF000000u);
            const plat::DirtyRect a = fast.TakeDirty(), b = reference.TakeDirty();
            ASSERT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
                << "dirty area, ForkCount " << fork << " Depth " << depth << " pen " << pen << ", " << at.name
                << ", line (" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << ")";
            if (b.Empty()) continue;
            // Each line on a clean surface: a pixel that one of them inks wrongly is not hidden by
            // the next branch, which starts where this one ends.
            for (int y = b.top; y < b.bottom; ++y)
              for (int x = b.left; x < b.right; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
                ASSERT_EQ(ours[i], theirs[i])
                    << "pixel (" << x << ", " << y << "), ForkCount " << fork << " Depth " << depth << " pen " << pen
                    << ", " << at.name << ", line (" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << ")";
                inked += theirs[i] != kBack;
                ours[i] = theirs[i] = kBack;
              }
            ++compared;
          }
          // Nothing outside the dirty areas either.
          ASSERT_TRUE(ours == theirs) << "ForkCount " << fork << " Depth " << depth << " pen " << pen << ", "
                                      << at.name;
        }
      }
    }
  }
  // The placements do reach the surface: most lines ink something.
  EXPECT_GT(compared, 9 * 6 * 10 * 700);
  EXPECT_GT(inked, compared * 5);
}

// The cases where the shared rasteriser picks one way of drawing rows over another: level,
// upright and nearly so, zero and sub-pixel lengths, slopes whose span width lies just below or
// above 2, 4 and 8 pixels (where the rows' stores change), ends on pixel centres and edges, and
// lines across each edge of the surface and wholly outside it; every pen width from 1 to 10.
TEST(RasterReference, LevelUprightShortAndEdgeLinesAtEveryPenWidthInkTheReferencesPixels) {
  constexpr int kW = 64, kH = 48;
  std::vector<std::uint32_t> ours(kW * kH, kBack), theirs(kW * kH, kBack);
  plat::RasterSurface fast;
  fast.Attach(ours.data(), kW, kH, kW);
  raster_reference::ReferenceRaster reference;
  reference.Attach(theirs.data(), kW, kH, kW);
  // Directions (dx, dy) for a length of 1; for each pen, also the slopes whose span is 2, 4 or 8
  // pixels wide (pen * len / |dy|), and a hair either side.
  std::vector<std::pair<double, double>> directions = {
      {1, 0}, {0, 1}, {1, 1e-7}, {1e-7, 1}, {1, 1}, {1, -1}, {1, 0.5}, {0.5, 1}, {-1, 0.01}, {0.01, -1}, {0, 0}};
  long inked = 0, lines = 0;
  for (std::int16_t pen = 1; pen <= 10; ++pen) {
    std::vector<std::pair<double, double>> dirs = directions;
    for (double width : {2.0, 3.0, 4.0, 8.0})
      for (double hair : {-1e-7, 0.0, 1e-7}) {
        const double ratio = (width + hair) / pen;  // len / |dy|
        if (ratio <= 1) continue;
        const double t = std::sqrt(ratio * ratio - 1);  // |dx| / |dy|
        dirs.push_back({t / std::sqrt(1 + t * t), 1 / std::sqrt(1 + t * t)});
        dirs.push_back({-t / std::sqrt(1 + t * t), 1 / std::sqrt(1 + t * t)});
      }
    fast.SetPenWidth(pen);
    reference.SetPenWidth(pen);
    for (const auto& [ux, uy] : dirs)
      for (double length : {0.0, 0.3, 1.0, 2.5, 9.0, 70.0})
        // Starts inside, on a pixel's centre and on its edge, and near or past each edge.
        for (const auto& [sx, sy] : std::vector<std::pair<double, double>>{{20.5, 20.5},
                                                                           {21, 17},
                                                                           {30.25, 24.75},
                                                                           {0.2, 20},
                                                                           {-3, 30},
                                                                           {kW - 0.4, 10},
                                                                           {kW + 2, 25},
                                                                           {30, 0.3},
                                                                           {12, -4},
                                                                           {40, kH - 0.2},
                                                                           {20, kH + 3},
                                                                           {-40, -40},
                                                                           {kW + 30, kH + 30}}) {
          const float x1 = static_cast<float>(sx - ux * length / 2), y1 = static_cast<float>(sy - uy * length / 2);
          const float x2 = static_cast<float>(sx + ux * length / 2), y2 = static_cast<float>(sy + uy * length / 2);
          fast.DrawLine(x1, y1, x2, y2, plat::Rgb(0, 0, 0));
          reference.DrawLine(x1, y1, x2, y2, 0xFF000000u);
          const plat::DirtyRect a = fast.TakeDirty(), b = reference.TakeDirty();
          const std::string where = "pen " + std::to_string(pen) + ", line (" + std::to_string(x1) + ", " +
                                    std::to_string(y1) + ") to (" + std::to_string(x2) + ", " + std::to_string(y2) + ")";
          ASSERT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
              << "dirty area, " << where;
          for (std::size_t i = 0; i < ours.size(); ++i) {
            ASSERT_EQ(ours[i], theirs[i]) << "pixel (" << i % kW << ", " << i / kW << "), " << where;
            inked += theirs[i] != kBack;
          }
          std::fill(ours.begin(), ours.end(), kBack);
          std::fill(theirs.begin(), theirs.end(), kBack);
          ++lines;
        }
  }
  // Most of the lines reach the surface.
  EXPECT_GT(inked, lines * 5);
}

}  // namespace
