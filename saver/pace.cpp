#include "saver/pace.h"

#include <algorithm>

namespace brisalo {

std::int64_t TreeDurationNs(std::int64_t branches) {
  constexpr std::int64_t kNsPerBranch = 1'000'000'000 / 20'000;  // 20,000 branches a second
  return std::clamp(branches * kNsPerBranch, std::int64_t{3'000'000'000}, std::int64_t{30'000'000'000});
}

void TreePace::StartTree(std::int64_t branches) {
  branches_ = std::max<std::int64_t>(branches, 0);
  duration_ = TreeDurationNs(branches_);
  drawn_ = 0;
  origin_k_ = 0;
  restarts_ = 0;
  origin_ = on_ ? now_() : 0;
  known_now_ = last_wake_ = origin_;
}

std::int64_t TreePace::BranchDue(std::int64_t k) const {
  if (branches_ == 0) return origin_;
  return origin_ + (k - origin_k_) * duration_ / branches_;  // at most 2 million x 3e10: fits
}

std::int64_t TreePace::NextWake() {
  if (!on_ || branches_ == 0) return 0;
  const std::int64_t k = ++drawn_;  // the branch drawn next; k == branches_: the tree's end
  if (k > branches_) return 0;
  const std::int64_t due = BranchDue(k);
  // Branches due before a moment already known to have passed need no clock: in a burst after a
  // wait that is most of them. The clock is still read every few branches, so that a hold-up in
  // the middle of a burst is noticed within a few branches.
  constexpr std::int64_t kBranchesPerClockRead = 32;
  if (due <= known_now_ && k % kBranchesPerClockRead != 0) return 0;
  const std::int64_t now = now_();
  known_now_ = now;
  if (now >= due) {
    // Behind: go on at once. More than a frame behind (a slow machine, a busy moment), start the
    // schedule again from here rather than rushing through the branches that are late. A branch
    // that fell due during the last wait is late only by what came after the wait's end.
    if (now - std::max(due, last_wake_) > kPaceFrameNs) {
      origin_ = last_wake_ = now;
      origin_k_ = k;
      ++restarts_;
    }
    return 0;
  }
  // Ahead: wait, to the first step of the schedule's grid at or after the due moment, so that
  // every branch due within one step is drawn after one wake-up.
  const std::int64_t grid = has_grid_ && grid_ <= due ? grid_ : origin_;
  const std::int64_t steps = (due - grid + kPaceStepNs - 1) / kPaceStepNs;
  const std::int64_t wake = grid + steps * kPaceStepNs;
  known_now_ = last_wake_ = wake;  // the yield returns no earlier
  return wake;
}

}  // namespace brisalo
