// The resumable tree generator against the recursion it stands for: the same calls in the same
// order, with the yields in the same places and the same waits asked of them, for every shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "runtime/random.h"
#include "saver/pace.h"
#include "saver/trees.h"
#include "tests/fake/fake_platform.h"
#include "tests/unit/tree_recursion.h"

using fake::S;

namespace {

// Every call of the drawing, the random source's and the yields' folded into one digest, with
// counts; the full log of millions of calls would not fit a quick test. After a clear, the next
// three numbers drawn are the ones that give the next shape of a list (then the random source
// goes on as before), so that a run draws every shape in the list's order.
class Recorder final : public plat::DrawingSurface, public plat::RandomSource {
 public:
  Recorder(std::uint64_t seed, std::vector<std::pair<int, int>> shapes) : random_(seed), shapes_(std::move(shapes)) {}

  void Clear() override {
    Mix(1, 0, 0, 0, 0);
    ++trees;
    if (next_shape_ < shapes_.size()) {
      const auto [fork, depth] = shapes_[next_shape_++];
      // floor(r * 3 + 4) = fork, floor(r * 3 + 6) = depth, floor(r * 5 + 10) = 12 (the mean scale)
      forced_ = {(fork - 4 + 0.5f) / 3, (depth - 6 + 0.5f) / 3, 2.5f / 5};
    }
  }
  void SetPenWidth(std::int16_t w) override { Mix(2, w, 0, 0, 0); }
  void DrawLine(float x1, float y1, float x2, float y2, plat::Colour c) override {
    ++lines;
    Mix(3 + (static_cast<std::uint64_t>(c) << 8), x1, y1, x2, y2);
  }
  void DrawLineFore(float x1, float y1, float x2, float y2) override {
    ++lines;
    Mix(4, x1, y1, x2, y2);
  }
  float Width() const override { return 1280; }
  float Height() const override { return 1024; }
  void Reseed(float seed) override {
    ++reseeds;
    Mix(5, seed, 0, 0, 0);
    random_.Reseed(seed);
  }
  float Next() override {
    float v;
    if (!forced_.empty()) {
      v = forced_.front();
      forced_.pop_front();
    } else {
      v = random_.Next();
    }
    Mix(6, v, 0, 0, 0);
    return v;
  }
  void Yield(std::int64_t wake) {
    ++yields;
    if (wake != 0) ++waits;
    Mix(7, static_cast<float>(wake & 0xFFFFFF), static_cast<float>(wake >> 24), 0, 0);
  }

  std::uint64_t digest = 1469598103934665603ULL;
  long trees = 0, lines = 0, reseeds = 0, yields = 0, waits = 0;
  bool Done() const { return next_shape_ == shapes_.size(); }

 private:
  void Mix(std::uint64_t kind, float a, float b, float c, float d) {
    auto fold = [this](std::uint64_t v) { digest = (digest ^ v) * 1099511628211ULL; };
    fold(kind);
    for (float f : {a, b, c, d}) {
      std::uint32_t bits;
      std::memcpy(&bits, &f, sizeof bits);
      fold(bits);
    }
  }
  plat::MixingRandom random_;
  std::vector<std::pair<int, int>> shapes_;
  std::size_t next_shape_ = 0;
  std::deque<float> forced_;
};

// Scripted clocks, the same script for both drawings: the seconds move on a little at every
// reading; the steady clock moves 20 us a reading and now and then jumps 40 ms (a busy moment,
// so that the pace falls behind and starts its schedule again), and a wait moves it to its wake.
float g_seconds = 0;
std::int64_t g_steady = 0;
long g_steady_reads = 0;
float ScriptedSeconds() { return g_seconds += 0.0001f; }
std::int64_t ScriptedSteady() {
  g_steady += 20'000;
  if (++g_steady_reads % 997 == 0) g_steady += 40'000'000;
  return g_steady;
}
void StartClocks() {
  g_seconds = 30000;
  g_steady = 1'000'000'000;
  g_steady_reads = 0;
}
void Wait(std::int64_t wake) {
  if (wake > g_steady) g_steady = wake;
}

struct Ended {};

Recorder ByRecursion(std::uint64_t seed, const std::vector<std::pair<int, int>>& shapes, bool paced) {
  StartClocks();
  Recorder r(seed, shapes);
  brisalo::TreePace pace(&ScriptedSteady, paced);
  const double scheme = 1 + static_cast<double>(seed % 6);
  oracle::TreeRecursion drawing{r, r, &ScriptedSeconds, scheme, &pace, [&r](std::int64_t wake) {
                                  r.Yield(wake);
                                  Wait(wake);
                                }};
  // The loop of DrawTrees, until the clear that would begin a tree after the list.
  while (!r.Done()) drawing.DrawOneTree();
  return r;
}

Recorder ByGenerator(std::uint64_t seed, const std::vector<std::pair<int, int>>& shapes, bool paced) {
  StartClocks();
  Recorder r(seed, shapes);
  brisalo::TreePace pace(&ScriptedSteady, paced);
  const double scheme = 1 + static_cast<double>(seed % 6);
  brisalo::TreeGenerator trees(r, r, &ScriptedSeconds, scheme, &pace);
  long trees_ended = 0;
  while (trees_ended < static_cast<long>(shapes.size())) {
    const std::int64_t wake = trees.DrawTrees();
    r.Yield(wake);
    Wait(wake);
    if (trees.YieldsInTree() == trees.TreeBranches() + 1) ++trees_ended;  // the tree's own yield
  }
  return r;
}

TEST(TreeGenerator, MakesTheCallsOfTheRecursionForEveryShapePacedAndNot) {
  std::vector<std::pair<int, int>> nine;
  for (int fork = 4; fork <= 6; ++fork)
    for (int depth = 6; depth <= 8; ++depth) nine.push_back({fork, depth});
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    // Each seed takes the shapes in another order, so that each follows another tree.
    std::rotate(nine.begin(), nine.begin() + 4, nine.end());
    for (bool paced : {false, true}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (paced ? ", paced" : ", unpaced"));
      const Recorder want = ByRecursion(seed, nine, paced);
      const Recorder got = ByGenerator(seed, nine, paced);
      EXPECT_EQ(want.trees, 9);
      EXPECT_EQ(want.lines, 3'127'595 + 9);  // every branch and every trunk
      EXPECT_EQ(want.yields, 3'127'595 + 9);  // one a branch and one a tree
      if (paced)
        EXPECT_GT(want.waits, 9 * 3'000'000'000LL / brisalo::kPaceStepNs);  // a wait a step at least
      else
        EXPECT_EQ(want.waits, 0);
      EXPECT_EQ(got.trees, want.trees);
      EXPECT_EQ(got.lines, want.lines);
      EXPECT_EQ(got.reseeds, want.reseeds);
      EXPECT_EQ(got.yields, want.yields);
      EXPECT_EQ(got.waits, want.waits);
      EXPECT_EQ(got.digest, want.digest);
    }
  }
}

TEST(TreeGenerator, CountsTheYieldsOfItsTreeAndStartsAgainOnRequest) {
  fake::Reset();
  S().saver_width = 800;
  S().saver_height = 600;
  S().log_drawing = false;
  plat::MixingRandom random(1);
  const double scheme = 2;
  brisalo::TreeGenerator grower(S().surface, random, &plat::ClockSeconds, scheme);
  grower.DrawTrees();
  const std::int64_t n = grower.TreeBranches();
  std::vector<std::int64_t> shapes;
  for (int f = 4; f <= 6; ++f)
    for (int d = 6; d <= 8; ++d) shapes.push_back(brisalo::BranchCount(f, d));
  EXPECT_NE(std::find(shapes.begin(), shapes.end(), n), shapes.end()) << n;
  EXPECT_EQ(grower.YieldsInTree(), 1);
  for (std::int64_t k = 1; k <= n; ++k) grower.DrawTrees();
  EXPECT_EQ(grower.YieldsInTree(), n + 1);  // one after every branch, then the tree's own
  S().log_drawing = true;
  grower.DrawTrees();
  ASSERT_FALSE(S().log.empty());
  EXPECT_EQ(S().log.front(), "clear");  // the next tree begins
  EXPECT_EQ(grower.YieldsInTree(), 1);

  grower.DrawTrees();
  grower.DrawTrees();
  S().log.clear();
  grower.StartAgain();
  grower.DrawTrees();
  ASSERT_GE(S().log.size(), 3u);
  EXPECT_EQ(S().log[0], "clear");  // a new tree at once, not the rest of the old one
  EXPECT_EQ(S().log[2], "line 400,600 400,500 fore");  // its trunk at the bottom centre
  EXPECT_EQ(grower.YieldsInTree(), 1);

  // A shape asked for: the next tree has it, without drawing it from the random source.
  S().log.clear();
  grower.StartTree(5, 7, 12);
  grower.DrawTrees();
  EXPECT_EQ(grower.TreeBranches(), brisalo::BranchCount(5, 7));
  EXPECT_EQ(grower.TreeDepth, 7);
  EXPECT_EQ(S().log.front(), "clear");
  EXPECT_EQ(S().log[1], "pen 10");
}

}  // namespace
