// The shared rasteriser against the reference (the rasteriser before thick lines were made
// cheaper): the same pixels and the same dirty area for every line of the nine tree shapes, at
// every pen width from 1 to 10, with the trees placed whole inside and across each edge.
#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
