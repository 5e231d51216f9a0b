// The drawing's frames: whatever a wake drew is on the screen before the drawing sleeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "runtime/random.h"
#include "saver/drawing.h"
#include "tests/fake/fake_platform.h"

namespace {

using fake::S;

// Runs one wake; true when it drew and then sleeps without a frame after its last drawing.
bool SleepsOnUnshownDrawing(brisalo::Drawing& drawing, std::int64_t* next) {
  const std::size_t before = S().log.size();
  const std::int64_t woke = S().steady_ns;
  *next = drawing.Wake();
  bool unshown = false;
  for (std::size_t i = before; i < S().log.size(); ++i) unshown = S().log[i] != "frame" && S().log[i] != "yield";
  return *next > woke && unshown;
}

TEST(Drawing, EveryWakeShowsWhatItDrewBeforeItSleeps) {
  fake::Reset();
  S().saver_width = 1024;
  S().saver_height = 768;
  S().steady_ns = 1'000'000'000;
  const double scheme = 3;
  brisalo::Drawing drawing(scheme, &plat::ClockSeconds, &plat::SteadyNanoseconds);
  plat::MixingRandom random(7);
  drawing.Cover({&S().surface}, random);
  // A second of wakes on the pace's grid: each draws the branches due and shows them.
  std::int64_t next = 0, last_wake = 0;
  for (int wakes = 0; S().steady_ns < 2'000'000'000; ++wakes) {
    S().steady_ns = std::max(next, S().steady_ns);
    last_wake = S().steady_ns;
    ASSERT_FALSE(SleepsOnUnshownDrawing(drawing, &next)) << "wake " << wakes;
  }
  ASSERT_GT(S().lines, 0);
  // A wake that comes soon after a frame, with something to draw (here new trees, as after a
  // change of the desktop, 5 ms after the last frame): its drawing is shown too, not left unseen
  // for the sleep of a step because a frame was shown a moment ago.
  const long lines = S().lines;
  drawing.Cover({&S().surface}, random);
  S().steady_ns = last_wake + 5'000'000;
  ASSERT_FALSE(SleepsOnUnshownDrawing(drawing, &next));
  EXPECT_GT(S().lines, lines);
  EXPECT_GT(next, S().steady_ns);
}

}  // namespace
