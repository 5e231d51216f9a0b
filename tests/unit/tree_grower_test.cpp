// The resumable tree drawing of the monitors other than the primary: the same calls in the same
// order as DrawTrees and Branches, one step to each yield.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "runtime/random.h"
#include "saver/tree_grower.h"
#include "saver/trees.h"
#include "tests/fake/fake_platform.h"
#include "tests/fake/logged_random.h"

using fake::LoggedRandom;
using fake::S;

namespace {

struct Ended {};

// The log of DrawTrees' drawing over the first `yields` yields, with a clock that moves on a
// little at every reading, so that the re-seeds differ.
std::vector<std::string> DrawerLog(std::uint64_t seed, long yields, double scheme) {
  fake::Reset();
  S().saver_width = 1280;
  S().saver_height = 1024;
  static float t;
  t = 10;
  S().clock = [] { return t += 0.001f; };
  S().on_yield = [yields] {
    if (S().yields == yields) throw Ended{};
  };
  LoggedRandom random(seed);
  brisalo::TreeState state;
  state.ColourScheme = scheme;
  brisalo::TreeDrawer drawer({&S().surface, &random, &plat::ClockSeconds, &plat::YieldToEvents}, state);
  EXPECT_THROW(drawer.DrawTrees(), Ended);
  return S().log;
}

std::vector<std::string> GrowerLog(std::uint64_t seed, long yields, double scheme, long* branches_of_first_tree) {
  fake::Reset();
  S().saver_width = 1280;
  S().saver_height = 1024;
  static float t;
  t = 10;
  S().clock = [] { return t += 0.001f; };
  LoggedRandom random(seed);
  const double colour_scheme = scheme;
  brisalo::TreeGrower grower(S().surface, random, &plat::ClockSeconds, colour_scheme);
  for (long i = 0; i < yields; ++i) {
    grower.Step();
    if (i == 0) *branches_of_first_tree = static_cast<long>(grower.TreeBranches());
    S().log.push_back("yield");
  }
  return S().log;
}

TEST(TreeGrower, SameCallsInTheSameOrderAsTheDrawingLoop) {
  // Whole trees and the start of the next one, for a few seeds and schemes (the first tree's shape
  // depends on the seed; scheme 7 draws no line, like DrawTrees').
  // The seeds are the first ones whose first tree is small enough for a quick test.
  const double schemes[] = {1, 5, 7, 3};
  int tried = 0;
  for (std::uint64_t seed = 1; tried < 4 && seed < 100; ++seed) {
    SCOPED_TRACE(seed);
    const double scheme = schemes[tried];
    long first = 0;
    GrowerLog(seed, 1, scheme, &first);
    if (first > 25000) continue;
    ++tried;
    // The first tree, its final yield, and the first few branches of the second tree.
    const long yields = first + 1 + 50;
    const auto grown = GrowerLog(seed, yields, scheme, &first);
    const auto drawn = DrawerLog(seed, yields, scheme);
    ASSERT_EQ(grown.size(), drawn.size());
    for (std::size_t i = 0; i < grown.size(); ++i) ASSERT_EQ(grown[i], drawn[i]) << "entry " << i;
    EXPECT_EQ(std::count(grown.begin(), grown.end(), "clear"), 2);
  }
  EXPECT_EQ(tried, 4);
}

TEST(TreeGrower, CountsTheYieldsOfItsTreeAndStartsAgainOnRequest) {
  fake::Reset();
  S().saver_width = 800;
  S().saver_height = 600;
  S().log_drawing = false;
  plat::MixingRandom random(1);
  const double scheme = 2;
  brisalo::TreeGrower grower(S().surface, random, &plat::ClockSeconds, scheme);
  grower.Step();
  const std::int64_t n = grower.TreeBranches();
  std::vector<std::int64_t> shapes;
  for (int f = 4; f <= 6; ++f)
    for (int d = 6; d <= 8; ++d) shapes.push_back(brisalo::BranchCount(f, d));
  EXPECT_NE(std::find(shapes.begin(), shapes.end(), n), shapes.end()) << n;
  EXPECT_EQ(grower.YieldsInTree(), 1);
  for (std::int64_t k = 1; k <= n; ++k) grower.Step();
  EXPECT_EQ(grower.YieldsInTree(), n + 1);  // one after every branch, then the tree's own
  S().log_drawing = true;
  grower.Step();
  ASSERT_FALSE(S().log.empty());
  EXPECT_EQ(S().log.front(), "clear");  // the next tree begins
  EXPECT_EQ(grower.YieldsInTree(), 1);

  grower.Step();
  grower.Step();
  S().log.clear();
  grower.StartAgain();
  grower.Step();
  ASSERT_GE(S().log.size(), 3u);
  EXPECT_EQ(S().log[0], "clear");  // a new tree at once, not the rest of the old one
  EXPECT_EQ(S().log[2], "line 400,600 400,500 fore");  // its trunk at the bottom centre
  EXPECT_EQ(grower.YieldsInTree(), 1);
}

}  // namespace
