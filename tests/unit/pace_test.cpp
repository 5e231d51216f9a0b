// The pace of the drawing: tree durations, due times of branches, waits, falling behind.
#include <gtest/gtest.h>

#include <cstdint>

#include "saver/pace.h"
#include "saver/trees.h"

namespace {

using brisalo::kPaceFrameNs;
using brisalo::kPaceStepNs;
using brisalo::TreePace;

constexpr std::int64_t kSecond = 1'000'000'000;

// A clock the test moves by hand; counts its reads.
std::int64_t g_now = 0;
int g_reads = 0;
std::int64_t Now() {
  ++g_reads;
  return g_now;
}

struct PaceTest : ::testing::Test {
  TreePace pace{&Now};
  void SetUp() override {
    g_now = 5 * kSecond;  // any start: due times are relative to it
    g_reads = 0;
  }
};

TEST_F(PaceTest, DurationIsBranchesOver20000ClampedTo3And30Seconds) {
  struct Case {
    int forks, depth;
    std::int64_t branches, duration_ns;
  };
  const Case cases[] = {
      {4, 6, 5'460, 3 * kSecond},                  // 0.273 s, raised to 3 s
      {5, 6, 19'530, 3 * kSecond},                 // 0.98 s, raised
      {6, 6, 55'986, 3 * kSecond},                 // 2.8 s, raised
      {4, 8, 87'380, 4'369'000'000},               // 87,380 x 50 us
      {5, 7, 97'655, 4'882'750'000},
      {6, 7, 335'922, 16'796'100'000},
      {5, 8, 488'280, 24'414'000'000},
      {6, 8, 2'015'538, 30 * kSecond},             // 100.8 s, lowered to 30 s
  };
  for (const Case& c : cases) {
    EXPECT_EQ(brisalo::BranchCount(c.forks, c.depth), c.branches) << c.forks << "x" << c.depth;
    EXPECT_EQ(brisalo::TreeDurationNs(c.branches), c.duration_ns) << c.branches;
  }
  // The clamps' edges: exactly 3 s and 30 s, and one branch either side.
  EXPECT_EQ(brisalo::TreeDurationNs(60'000), 3 * kSecond);
  EXPECT_EQ(brisalo::TreeDurationNs(60'001), 3 * kSecond + 50'000);
  EXPECT_EQ(brisalo::TreeDurationNs(600'000), 30 * kSecond);
  EXPECT_EQ(brisalo::TreeDurationNs(599'999), 30 * kSecond - 50'000);
}

TEST_F(PaceTest, BranchKIsDueAtStartPlusKTimesDOverN) {
  struct Case {
    std::int64_t branches, k, offset_ns;
  };
  const Case cases[] = {
      {5'460, 0, 0},                          // the smallest tree: 3 s
      {5'460, 1, 3 * kSecond / 5'460},
      {5'460, 2'730, 1'500'000'000},
      {5'460, 5'460, 3 * kSecond},            // the end of the tree's time
      {97'655, 1, 50'000},                    // a middle tree, unclamped: 50 us a branch
      {97'655, 50'000, 2'500'000'000},
      {97'655, 97'655, 4'882'750'000},
      {2'015'538, 1, 30 * kSecond / 2'015'538},  // the largest: 30 s
      {2'015'538, 1'007'769, 15 * kSecond},
      {2'015'538, 2'015'538, 30 * kSecond},
  };
  for (const Case& c : cases) {
    pace.StartTree(c.branches);
    EXPECT_EQ(pace.BranchDue(c.k), 5 * kSecond + c.offset_ns) << c.branches << " branch " << c.k;
  }
}

TEST_F(PaceTest, AheadOfTheScheduleTheYieldWaitsToTheStepAtOrAfterTheDueTime) {
  pace.StartTree(5'460);  // a branch every 549 us: about 120 a step
  // The first branch is drawn at once and was quick: the next is due 549 us after the start, and
  // the wait ends on the first step of the grid after it.
  const std::int64_t wake = pace.NextWake();
  EXPECT_EQ(wake, 5 * kSecond + kPaceStepNs);
  // Every branch due by then goes without another wait and without reading the clock.
  const int reads = g_reads;
  g_now = wake;
  int drawn_without_wait = 0;
  while (pace.BranchDue(pace.Drawn() + 1) <= wake) {
    ASSERT_EQ(pace.NextWake(), 0);
    ++drawn_without_wait;
  }
  // Branches 2 to the last due within the first step (121: 66.4 ms).
  EXPECT_EQ(drawn_without_wait, kPaceStepNs * 5'460 / 3'000'000'000 - 1);
  EXPECT_LE(g_reads, reads + drawn_without_wait / 32);  // a check every 32 branches, none a branch
  // The next one is due after the wake: wait again, one step further.
  const std::int64_t next = pace.NextWake();
  EXPECT_GE(next, pace.BranchDue(pace.Drawn()));
  EXPECT_EQ(next, wake + kPaceStepNs);
  EXPECT_EQ(pace.Restarts(), 0);
}

TEST_F(PaceTest, WholeTreeTakesItsDurationAndEndsWithAWaitForTheEnd) {
  pace.StartTree(87'380);  // 4.369 s
  std::int64_t last_wake = 0;
  int waits = 0;
  for (std::int64_t k = 1; k <= 87'380; ++k) {
    const std::int64_t wake = pace.NextWake();
    if (wake != 0) {
      ASSERT_GE(wake, pace.BranchDue(k));  // never before the due time
      ASSERT_LT(wake, pace.BranchDue(k) + kPaceStepNs);
      ASSERT_GT(wake, last_wake);
      last_wake = wake;
      g_now = wake;  // the wait ends on time
      ++waits;
    }
  }
  // One wake-up a step, not one a branch; the last wait reaches the end of the tree's time.
  EXPECT_EQ(waits, (4'369'000'000 + kPaceStepNs - 1) / kPaceStepNs);  // ceil(4.369 s / a step)
  EXPECT_GE(last_wake, 5 * kSecond + 4'369'000'000);
  EXPECT_EQ(pace.NextWake(), 0);  // the final yield of the tree does not wait
  EXPECT_EQ(pace.Restarts(), 0);
}

TEST_F(PaceTest, TheDrawingWakesFifteenTimesASecond) {
  // A step of 1/15 s, whatever the tree: the first wait of a tree ends 66.7 ms after its start,
  // and the smallest tree (3 s) takes 45 wake-ups, the largest (30 s) 450.
  struct Case {
    std::int64_t branches;
    int wakes;
  };
  for (const Case c : {Case{5'460, 45}, Case{2'015'538, 450}}) {
    pace.StartTree(c.branches);
    const std::int64_t start = g_now;
    int waits = 0;
    for (std::int64_t k = 1; k <= c.branches; ++k) {
      const std::int64_t wake = pace.NextWake();
      if (wake == 0) continue;
      if (waits++ == 0) EXPECT_EQ(wake - start, 66'666'667) << c.branches;
      g_now = wake;
    }
    EXPECT_EQ(waits, c.wakes) << c.branches;
  }
}

TEST_F(PaceTest, BehindTheScheduleItWaitsForNothingAndRestartsOnceMoreThanAFrameBehind) {
  pace.StartTree(2'015'538);  // 14.9 us a branch
  // A slow machine: every branch takes 20 us, a little more than its share.
  for (int k = 1; k <= 100; ++k) {
    g_now += 20'000;
    ASSERT_EQ(pace.NextWake(), 0);
  }
  EXPECT_EQ(pace.Restarts(), 0);  // 0.5 ms behind: within a frame, no restart yet
  // A hold-up of less than a frame: the late branches go at once, the schedule stays.
  g_now += kPaceFrameNs - 2'000'000;
  for (int k = 0; k < 64; ++k) ASSERT_EQ(pace.NextWake(), 0);
  EXPECT_EQ(pace.Restarts(), 0);
  // A busy moment: the drawing is held up for 200 ms. The next branch goes at once, and the
  // schedule starts again from it instead of rushing through 200 ms of branches.
  // (The clock is read every few branches, so it is noticed within a few.)
  g_now += 200'000'000;
  int noticed_after = 0;
  while (pace.Restarts() == 0 && noticed_after < 100) {
    ASSERT_EQ(pace.NextWake(), 0);
    ++noticed_after;
  }
  EXPECT_EQ(pace.Restarts(), 1);
  EXPECT_LE(noticed_after, 32);
  const std::int64_t k = pace.Drawn();
  EXPECT_EQ(pace.BranchDue(k), g_now);
  // From there the branches are spread as before: a quick branch waits again.
  const std::int64_t wake = pace.NextWake();
  EXPECT_GE(wake, pace.BranchDue(k + 1));
  EXPECT_LE(wake, g_now + kPaceStepNs);
  EXPECT_GT(wake, g_now);
}

TEST_F(PaceTest, AMachineThatCannotKeepUpDrawsAsFastAsItCan) {
  pace.StartTree(5'460);
  for (int k = 1; k <= 5'460; ++k) {
    g_now += 1'000'000;  // 1 ms a branch, twice its share
    ASSERT_EQ(pace.NextWake(), 0) << "branch " << k;
  }
  EXPECT_GT(pace.Restarts(), 0);
}

TEST_F(PaceTest, OffForBenchmarksItNeverWaitsNorReadsTheClock) {
  TreePace off(&Now, false);
  EXPECT_FALSE(off.On());
  EXPECT_TRUE(pace.On());
  off.StartTree(5'460);
  for (int k = 1; k <= 5'460; ++k) ASSERT_EQ(off.NextWake(), 0);
  EXPECT_EQ(g_reads, 0);
}

}  // namespace
