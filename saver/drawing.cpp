#include "saver/drawing.h"

#include <algorithm>

#include "platform/saver_window.h"

namespace brisalo {

Drawing::Monitor::Monitor(plat::DrawingSurface& surface, plat::RandomSource* shared_random, std::uint64_t seed,
                          const double& colour_scheme, float (*clock_seconds)(), SteadyClock steady, bool paced)
    : own_random(seed),
      pace(steady, paced),
      trees(surface, shared_random ? *shared_random : own_random, clock_seconds, colour_scheme, &pace) {}

void Drawing::Cover(const std::vector<plat::DrawingSurface*>& areas, plat::RandomSource& primary_random) {
  monitors_.clear();
  const std::int64_t grid = steady_();
  // Distinct starting states for the others: the clock-based re-seeds alone would give every
  // monitor the same tree.
  for (std::size_t i = 0; i < areas.size(); ++i)
    monitors_.push_back(std::make_unique<Monitor>(*areas[i], i == 0 ? &primary_random : nullptr,
                                                  0x9E3779B97F4A7C15ULL * (i + 1), colour_scheme_, clock_seconds_,
                                                  steady_, paced_));
  // Every monitor's waits end on one grid: one wake-up and one frame a step for all of them (a
  // fifth less processor time than waking for each monitor's grid on its own, measured with two).
  for (auto& m : monitors_) m->pace.SetGrid(grid);
}

std::int64_t Drawing::Wake() {
  const std::int64_t now = steady_();
  // The last frame was read meanwhile, in the sleep before this wake: usually no wait at all.
  plat::SaverDisplayBeginDrawing();
  // Rounds of a few steps for each monitor that is due, so that one far behind does not keep the
  // others waiting, until none is due or the slice is over. The clock is read once a round.
  constexpr int kStepsARound = 64;
  bool due = true;
  while (due) {
    due = false;
    for (auto& m : monitors_) {
      if (m->wake <= now) m->wake = m->trees.DrawTrees(kStepsARound, now);
      due = due || m->wake <= now;
    }
    if (due && steady_() - now >= kDrawingSliceNs) break;
  }
  std::int64_t next = INT64_MAX;
  for (auto& m : monitors_) next = std::min(next, m->wake);
  if (due) next = now;
  // Every monitor's changes in one frame: before the sleep, so that the screen is as current as
  // the drawing while it sleeps, and once a displayed frame while the drawing runs without one.
  const bool sleeps = next > now;
  if (sleeps || now - last_frame_ >= kPaceFrameNs) {
    plat::SaverDisplayShowFrame();
    last_frame_ = now;
  }
  return sleeps ? next : now;
}

}  // namespace brisalo
