// The saver's drawing on every monitor, stepped on the pace from the saver form's one wake timer:
// at each wake, every monitor's generator draws the branches that are due, a frame shows what
// changed, and the wake returns the moment of the next one. Between wakes the program sleeps in
// the event loop, where the timers, the input and the exit run as in every other mode.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/surface.h"
#include "runtime/random.h"
#include "saver/pace.h"
#include "saver/trees.h"

namespace brisalo {

// One wake draws for at most this long, then lets the events run before it goes on: input and
// timers wait no longer than this behind a drawing that has fallen behind (or runs unpaced).
inline constexpr std::int64_t kDrawingSliceNs = 4'000'000;

class Drawing {
 public:
  using SteadyClock = std::int64_t (*)();
  // Every tree's branches are drawn in the colour scheme of the moment each is drawn; the clocks
  // are those of the re-seeds and of the pace. Unpaced (benchmarks), every wake draws for its slice.
  Drawing(const double& colour_scheme, float (*clock_seconds)(), SteadyClock steady, bool paced = true)
      : colour_scheme_(colour_scheme), clock_seconds_(clock_seconds), steady_(steady), paced_(paced) {}

  // A drawing of its own for each area, each starting a new tree: the first (the primary
  // monitor's) with primary_random, the others with random sources of their own.
  void Cover(const std::vector<plat::DrawingSurface*>& areas, plat::RandomSource& primary_random);

  // Draws what is due on every monitor, shows a frame when the drawing will sleep or a frame's
  // time has passed since the last, and returns the moment of the next wake (a moment past: at
  // once, once the events waiting have run).
  std::int64_t Wake();

  int MonitorCount() const { return static_cast<int>(monitors_.size()); }
  TreeGenerator& Trees(int monitor) { return monitors_.at(monitor)->trees; }
  TreePace& Pace(int monitor) { return monitors_.at(monitor)->pace; }

 private:
  struct Monitor {
    Monitor(plat::DrawingSurface& surface, plat::RandomSource* shared_random, std::uint64_t seed,
            const double& colour_scheme, float (*clock_seconds)(), SteadyClock steady, bool paced);
    plat::MixingRandom own_random;
    TreePace pace;
    TreeGenerator trees;
    std::int64_t wake = 0;  // its next step not before this moment
  };

  const double& colour_scheme_;
  float (*clock_seconds_)();
  SteadyClock steady_;
  bool paced_;
  std::vector<std::unique_ptr<Monitor>> monitors_;
  std::int64_t last_frame_ = 0;
};

}  // namespace brisalo
