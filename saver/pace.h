// The pace of the tree drawing: each tree grows over a time that depends only on its size, its
// branches spread evenly over that time, whatever the machine's speed or the display's rate.
#pragma once
#include <cstdint>

namespace brisalo {

// One step of the pace: waits end on this grid, so that a large tree is drawn in batches of a
// step's branches instead of one wake-up per branch. Each wake-up costs the program and the X
// server some 350 us of CPU (a frame, the event loop, and caches gone cold while asleep), more
// than drawing a step's branches of a small tree: at 30 steps a second the wake-ups alone took
// about half a per cent of a core. 15 a second, the rate of hand-drawn animation, still shows a
// tree growing smoothly. Fixed: the pace never asks the display for its rate.
inline constexpr std::int64_t kPaceStepNs = 66'666'667;
// Drawing that has fallen more than a frame (of a 60 Hz display) behind its schedule starts the
// schedule again from where it is, instead of rushing to catch up.
inline constexpr std::int64_t kPaceFrameNs = 16'666'667;

// D = N / 20,000 seconds for a tree of N branches, at least 3 s and at most 30 s.
std::int64_t TreeDurationNs(std::int64_t branches);

class TreePace {
 public:
  using SteadyClock = std::int64_t (*)();  // nanoseconds of a monotonic clock

  // A pace that is off (benchmarks that measure the unpaced rate) never asks for a wait, and the
  // drawing runs as fast as the machine allows.
  explicit TreePace(SteadyClock now, bool on = true) : now_(now), on_(on) {}
  bool On() const { return on_; }

  // A new tree of this many branches starts now (after its clear, before its trunk).
  void StartTree(std::int64_t branches);

  // Waits end on the grid of steps from this moment of the clock, whatever the tree, instead of
  // on the grid from each tree's start: paces that share one grid wake together.
  void SetGrid(std::int64_t origin) {
    grid_ = origin;
    has_grid_ = true;
  }

  // The schedule's moment for branch k (counted from 0) of the current tree: start + k * D / N,
  // the start moving forward each time the schedule restarted.
  std::int64_t BranchDue(std::int64_t k) const;

  // Called once a branch (with everything that grows from it) is drawn, before its yield: the
  // moment before which that yield must not return, so that the next branch is not drawn before
  // it is due; 0 when it is due already. After the last branch this is the end of the tree's time,
  // so the finished tree is shown before the next clear.
  std::int64_t NextWake();

  std::int64_t Branches() const { return branches_; }
  std::int64_t Drawn() const { return drawn_; }
  int Restarts() const { return restarts_; }

 private:
  SteadyClock now_;
  bool on_;
  std::int64_t branches_ = 0;
  std::int64_t duration_ = 0;
  std::int64_t drawn_ = 0;       // branches of this tree drawn so far
  std::int64_t origin_ = 0;      // the schedule's start: the tree's start, or the last restart
  std::int64_t origin_k_ = 0;    // the branch that was due at origin_
  std::int64_t known_now_ = 0;   // a moment already passed; saves a clock read per branch
  std::int64_t last_wake_ = 0;   // where the last wait ended
  int restarts_ = 0;
  std::int64_t grid_ = 0;
  bool has_grid_ = false;
};

}  // namespace brisalo
