// The tree generator: order of re-seeds, draws, pens, lines and yields; colours; branch counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <deque>

#include "runtime/random.h"
#include "saver/trees.h"
#include "tests/fake/fake_platform.h"
#include "tests/fake/logged_random.h"

using fake::S;

namespace {

// Replays scripted numbers (then a default) and logs every call into the fake's log.
class ScriptedRandom final : public plat::RandomSource {
 public:
  std::deque<float> script;
  float fallback = 0.5f;
  void Reseed(float seed) override {
    char b[32];
    std::snprintf(b, sizeof b, "reseed %g", seed);
    S().log.push_back(b);
  }
  float Next() override {
    float v = fallback;
    if (!script.empty()) {
      v = script.front();
      script.pop_front();
    }
    char b[32];
    std::snprintf(b, sizeof b, "next %g", v);
    S().log.push_back(b);
    return v;
  }
};

struct Rig {
  ScriptedRandom random;
  double ColourScheme = 1;
  brisalo::TreeGenerator trees{S().surface, random, &plat::ClockSeconds, ColourScheme};
  explicit Rig(int width = 1024, int height = 768) {
    fake::Reset();
    S().saver_width = width;
    S().saver_height = height;
    S().clock = [] { return 7.0f; };
  }
  // The drawing up to its next yield, then the yield; the fake's yield runs the test's hook.
  void Step() {
    trees.DrawTrees();
    plat::YieldToEvents();
  }
  // One whole tree: its branches' yields and its own.
  void WholeTree() {
    do Step();
    while (trees.YieldsInTree() != trees.TreeBranches() + 1);
  }
  // A tree of this shape whose trunk ends at (x, y), drawn whole.
  void TreeFrom(std::int16_t fork, std::int16_t depth, double scale) {
    trees.StartTree(fork, depth, scale);
    WholeTree();
  }
};

std::string Colour(int r, int g) { return "#" + std::to_string(plat::Rgb(r, g, 0)); }

TEST(Trees, SmallTreeInExactOrder) {
  Rig rig;
  rig.ColourScheme = 1;
  // ForkCount 4, Depth 6, LengthScale 10 from the first three draws; then the script for the
  // first branch: r1 = 0.5 (length floor(0.5 * 120) = 60), r2 = r3 = 0.
  rig.random.script = {0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f};
  rig.random.fallback = 0.0f;  // every later branch has length 0
  S().on_yield = [] {
    if (S().yields == 1) throw fake::ProcessEnded{};  // stop after the first branch's sub-tree
  };
  EXPECT_THROW(rig.WholeTree(), fake::ProcessEnded);
  EXPECT_EQ(rig.trees.TreeDepth, 6);
  const std::vector<std::string> head(S().log.begin(), S().log.begin() + 17);
  EXPECT_EQ(head, (std::vector<std::string>{
                      "clear", "next 0", "next 0", "next 0", "pen 10", "line 512,768 512,668 fore",
                      "reseed 7",                                              // Branches, depth 6
                      "reseed 7", "next 0.5", "next 0", "next 0", "pen 6",     // branch 0
                      "line 512,668 572,668 " + Colour(60, 0),                 // along the x axis
                      "reseed 7",                                              // Branches, depth 5
                      "reseed 7", "next 0", "next 0",                          // its branch 0
                  }));
  // Every branch drawn before the first yield lies on the chain of first branches, depth 6 to 1:
  // 6 lines after the trunk, the last ones of length 0 (a dot at the end of the first branch).
  const auto lines = fake::Calls("line ");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[6], "line 572,668 572,668 " + Colour(10, 213));
  // The depth-0 call re-seeds and draws nothing: the log ends reseed (depth 0), yield.
  ASSERT_GE(S().log.size(), 2u);
  EXPECT_EQ(S().log[S().log.size() - 2], "reseed 7");
  EXPECT_EQ(S().log.back(), "yield");
}

TEST(Trees, DepthZeroReseedsAndDrawsNothing) {
  Rig rig;
  rig.TreeFrom(5, 0, 12);  // a tree whose first call of Branches has depth 0
  EXPECT_EQ(S().log, (std::vector<std::string>{"clear", "pen 10", "line 512,768 512,668 fore", "reseed 7", "yield"}));
}

TEST(Trees, BranchEndPointsWithZeroAngles) {
  Rig rig(200, 300);  // the trunk ends at (100, 200)
  rig.ColourScheme = 5;
  rig.random.fallback = 0.0f;
  rig.random.script = {0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 0, 0};
  rig.TreeFrom(4, 1, 10);
  // Length floor(0.5 * 20) = 10; branch i runs along i * 3.14 / 4.
  const auto lines = fake::Calls("line ");
  ASSERT_EQ(lines.size(), 5u);
  for (int i = 0; i < 4; ++i) {
    const double a = i * (3.14 / 4);
    char b[96];
    std::snprintf(b, sizeof b, "line 100,200 %g,%g #%u", static_cast<float>(100 + std::cos(a) * 10),
                  static_cast<float>(200 - std::sin(a) * 10), plat::Rgb(128, 128, 0));
    EXPECT_EQ(lines[i + 1], b);
  }
  EXPECT_EQ(fake::Calls("yield").size(), 4u + 1u);
  EXPECT_EQ(std::count(S().log.begin(), S().log.end(), "pen 1"), 4);
}

TEST(Trees, SchemeOutsideOneToSixDrawsNoLineButRecurses) {
  Rig rig;
  rig.ColourScheme = 7;
  rig.TreeFrom(4, 2, 10);
  EXPECT_EQ(fake::Calls("line ").size(), 1u);  // the trunk alone
  EXPECT_EQ(fake::Calls("yield").size(), 4u + 16u + 1u);
}

TEST(Trees, ColourTables) {
  auto f256 = [](int depth, int tree) {
    plat::Colour c = 0;
    brisalo::BranchColour(2, static_cast<std::int16_t>(depth), static_cast<std::int16_t>(tree), &c);
    return static_cast<int>(c & 0xFF);
  };
  auto f128 = [](int depth, int tree) {
    plat::Colour c = 0;
    brisalo::BranchColour(5, static_cast<std::int16_t>(depth), static_cast<std::int16_t>(tree), &c);
    return static_cast<int>(c & 0xFF);
  };
  const std::vector<int> f256_6 = {0, 43, 85, 128, 171, 213}, f256_7 = {0, 37, 73, 110, 146, 183, 219};
  const std::vector<int> f128_6 = {128, 149, 171, 192, 213, 235}, f128_7 = {128, 146, 165, 183, 201, 219, 238};
  for (int d = 6; d >= 1; --d) {
    EXPECT_EQ(f256(d, 6), f256_6[6 - d]) << d;
    EXPECT_EQ(f128(d, 6), f128_6[6 - d]) << d;
  }
  for (int d = 7; d >= 1; --d) {
    EXPECT_EQ(f256(d, 7), f256_7[7 - d]) << d;
    EXPECT_EQ(f128(d, 7), f128_7[7 - d]) << d;
  }
  plat::Colour c = 0;
  ASSERT_TRUE(brisalo::BranchColour(1, 8, 8, &c));
  EXPECT_EQ(c, plat::Rgb(80, 0, 0));
  ASSERT_TRUE(brisalo::BranchColour(1, 1, 8, &c));
  EXPECT_EQ(c, plat::Rgb(10, 224, 0));
  ASSERT_TRUE(brisalo::BranchColour(5, 8, 8, &c));
  EXPECT_EQ(c, plat::Rgb(128, 128, 0));
  ASSERT_TRUE(brisalo::BranchColour(5, 1, 8, &c));
  EXPECT_EQ(c, plat::Rgb(240, 240, 0));
  // Every scheme, depth 3 of 8: T = 30, F256 = 160, F128 = 208.
  const plat::Colour expected[] = {plat::Rgb(30, 160, 0), plat::Rgb(160, 160, 0), plat::Rgb(160, 30, 0),
                                   plat::Rgb(30, 208, 0), plat::Rgb(208, 208, 0), plat::Rgb(208, 30, 0)};
  for (int scheme = 1; scheme <= 6; ++scheme) {
    ASSERT_TRUE(brisalo::BranchColour(scheme, 3, 8, &c));
    EXPECT_EQ(c, expected[scheme - 1]) << scheme;
  }
  EXPECT_FALSE(brisalo::BranchColour(0, 3, 8, &c));
  EXPECT_FALSE(brisalo::BranchColour(6.5, 3, 8, &c));
}

TEST(Trees, BranchCountsOfEveryTreeShape) {
  const std::int64_t table[3][3] = {{5460, 21844, 87380}, {19530, 97655, 488280}, {55986, 335922, 2015538}};
  for (int fork = 4; fork <= 6; ++fork) {
    for (int depth = 6; depth <= 8; ++depth) {
      SCOPED_TRACE(std::to_string(fork) + "x" + std::to_string(depth));
      EXPECT_EQ(brisalo::BranchCount(fork, depth), table[fork - 4][depth - 6]);
      if (brisalo::BranchCount(fork, depth) > 500000) continue;  // the largest ones take a while
      // The generator itself: a forced shape, counting lines and yields.
      Rig rig;
      S().log_drawing = false;
      rig.ColourScheme = 3;
      rig.random.fallback = 0.3f;
      rig.TreeFrom(static_cast<std::int16_t>(fork), static_cast<std::int16_t>(depth), 10);
      EXPECT_EQ(S().lines, table[fork - 4][depth - 6] + 1);  // and the trunk
      EXPECT_EQ(S().yields, table[fork - 4][depth - 6] + 1);  // and the tree's own
    }
  }
}

TEST(Trees, TreeShapesComeFromTheFirstThreeDraws) {
  const struct {
    float r[3];
    int fork, depth;
  } rows[] = {{{0.0f, 0.0f, 0.0f}, 4, 6}, {{0.999f, 0.0f, 0.999f}, 6, 6}, {{0.34f, 0.5f, 0.5f}, 5, 7}};
  for (const auto& row : rows) {
    Rig rig;
    S().log_drawing = false;
    rig.random.script = {row.r[0], row.r[1], row.r[2]};
    rig.random.fallback = 0.0f;
    rig.ColourScheme = 1;
    rig.WholeTree();
    EXPECT_EQ(rig.trees.TreeDepth, row.depth);
    EXPECT_EQ(rig.trees.ForkCount, row.fork);
    EXPECT_EQ(S().yields, brisalo::BranchCount(row.fork, row.depth) + 1);  // one yield per branch and tree
  }
}

TEST(Trees, SchemeChangeInsideAYieldRecoloursLaterBranchesOnly) {
  Rig rig;
  rig.ColourScheme = 1;
  S().on_yield = [&] {
    if (S().yields == 2) rig.ColourScheme = 5;  // a Timer4 tick between two steps
  };
  rig.random.fallback = 0.5f;
  rig.TreeFrom(4, 1, 10);
  auto lines = fake::Calls("line ");
  ASSERT_EQ(lines.size(), 5u);
  lines.erase(lines.begin());  // the trunk
  const std::string s1 = Colour(10, 0), s5 = Colour(128, 128);
  auto ends_with = [](const std::string& s, const std::string& t) {
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
  };
  EXPECT_TRUE(ends_with(lines[0], s1));
  EXPECT_TRUE(ends_with(lines[1], s1));
  EXPECT_TRUE(ends_with(lines[2], s5));
  EXPECT_TRUE(ends_with(lines[3], s5));
}

TEST(Trees, PickColourSchemeReseedsAndStaysInRange) {
  Rig rig;
  for (float r : {0.0f, 0.1666f, 0.5f, 0.9999f}) {
    S().log.clear();
    rig.random.script = {r};
    brisalo::PickColourScheme(rig.random, &plat::ClockSeconds, rig.ColourScheme);
    EXPECT_EQ(S().log, (std::vector<std::string>{"reseed 7", "next " + [&] {
                                                   char b[32];
                                                   std::snprintf(b, sizeof b, "%g", r);
                                                   return std::string(b);
                                                 }()}));
    EXPECT_EQ(rig.ColourScheme, std::floor(r * 6.0f) + 1);
  }
}

// Two trees drawn with the same random history and the same scripted ClockSeconds, once unpaced
// and once paced: the pace changes when the calls happen, never which calls or in what order.
TEST(Trees, PacedAndUnpacedDrawingMakeTheSameCalls) {
  struct Run {
    std::vector<std::string> log;
    std::vector<std::int64_t> wakes;
    std::int64_t end_ns;
  };
  auto draw_two_trees = [](bool paced) {
    Rig rig;
    static int clock_calls;
    clock_calls = 0;
    S().clock = [] { return 40000.0f + 0.001f * static_cast<float>(clock_calls++); };
    S().steady_ns = 1'000'000'000;
    S().steady_step = 2'000;  // 2 us pass between two clock reads: a fast machine
    fake::LoggedRandom random;
    brisalo::TreePace pace(&plat::SteadyNanoseconds, paced);
    const double scheme = 4;
    brisalo::TreeGenerator trees(S().surface, random, &plat::ClockSeconds, scheme, &pace);
    random.ReseedUnlogged(3.0f);  // the first tree: 4 forks, depth 6 (5,460 branches)
    for (int tree = 0; tree < 2; ++tree) {
      do {
        const std::int64_t wake = trees.DrawTrees();
        S().wakes.push_back(wake);
        if (wake > S().steady_ns) S().steady_ns = wake;  // a sleep until the wake
        plat::YieldToEvents();
      } while (trees.YieldsInTree() != trees.TreeBranches() + 1);
    }
    return Run{S().log, S().wakes, S().steady_ns};
  };
  const Run unpaced = draw_two_trees(false);
  const Run paced = draw_two_trees(true);
  ASSERT_GT(unpaced.log.size(), 2 * 5460u * 8);
  EXPECT_TRUE(std::all_of(unpaced.wakes.begin(), unpaced.wakes.end(), [](std::int64_t w) { return w == 0; }));
  ASSERT_EQ(paced.log.size(), unpaced.log.size());
  for (std::size_t i = 0; i < paced.log.size(); ++i) ASSERT_EQ(paced.log[i], unpaced.log[i]) << "call " << i;
  // The paced run waited, and took at least the two trees' durations (3 s or more each).
  const auto waits = std::count_if(paced.wakes.begin(), paced.wakes.end(), [](std::int64_t w) { return w != 0; });
  EXPECT_GE(waits, 2 * 3'000'000'000 / brisalo::kPaceStepNs);  // one wake-up a step
  EXPECT_GE(paced.end_ns - 1'000'000'000, 6'000'000'000);
  EXPECT_LT(unpaced.end_ns - 1'000'000'000, 1'000'000'000);
}

TEST(Random, ReseedMixesInsteadOfRestarting) {
  plat::MixingRandom a;
  a.Reseed(5.0f);
  const float first = a.Next();
  a.Reseed(5.0f);
  const float second = a.Next();
  EXPECT_NE(first, second);
  // Same history, same numbers: the generator is a pure function of its past.
  plat::MixingRandom b;
  b.Reseed(5.0f);
  EXPECT_EQ(b.Next(), first);
  // A different seed after the same history gives a different number.
  plat::MixingRandom c;
  c.Reseed(6.0f);
  EXPECT_NE(c.Next(), first);
}

TEST(Random, UniformInUnitIntervalNeverOne) {
  plat::MixingRandom r;
  int buckets[10] = {};
  for (int i = 0; i < 200000; ++i) {
    if (i % 7 == 0) r.Reseed(static_cast<float>(i % 3));
    const float v = r.Next();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    ++buckets[static_cast<int>(v * 10)];
  }
  for (int b : buckets) EXPECT_NEAR(b, 20000, 1000);
}

}  // namespace
