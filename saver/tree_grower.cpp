#include "saver/tree_grower.h"

#include <cmath>

#include "saver/trees.h"

namespace brisalo {

void TreeGrower::BeginTree() {
  plat::DrawingSurface& s = surface_;
  s.Clear();
  fork_count_ = static_cast<std::int16_t>(std::floor(random_.Next() * 3.0f + 4.0f));
  tree_depth_ = static_cast<std::int16_t>(std::floor(random_.Next() * 3.0f + 6.0f));
  length_scale_ = std::floor(random_.Next() * 5.0f + 10.0f);
  tree_branches_ = BranchCount(fork_count_, tree_depth_);
  yields_ = 0;
  if (pace_) pace_->StartTree(tree_branches_);
  s.SetPenWidth(10);
  s.DrawLineFore(s.Width() / 2, s.Height(), s.Width() / 2, s.Height() - 100);
  tree_open_ = true;
  Enter(tree_depth_, s.Width() / 2, s.Height() - 100);
}

bool TreeGrower::Enter(std::int16_t depth, double x, double y) {
  random_.Reseed(clock_seconds_());
  if (depth == 0) return false;
  stack_.push_back({depth, x, y, 0});
  return true;
}

void TreeGrower::DrawBranch(Fan& fan) {
  const double angle_step = 3.14 / fork_count_;
  const double base = fan.next * angle_step;
  random_.Reseed(clock_seconds_());
  const double length = std::floor(random_.Next() * (fan.depth * length_scale_ * 2));
  const double dx = std::cos(random_.Next() * angle_step + base) * length;
  const double dy = std::sin(random_.Next() * angle_step + base) * length;
  surface_.SetPenWidth(fan.depth);
  plat::Colour colour = 0;
  if (BranchColour(colour_scheme_, fan.depth, tree_depth_, &colour))
    surface_.DrawLine(static_cast<float>(fan.x), static_cast<float>(fan.y), static_cast<float>(fan.x + dx),
                      static_cast<float>(fan.y - dy), colour);
  ++fan.next;
  const double x = fan.x + dx, y = fan.y - dy;
  Enter(static_cast<std::int16_t>(fan.depth - 1), x, y);  // may move the stack: fan is not used after it
}

std::int64_t TreeGrower::Step() {
  if (stack_.empty() && !tree_open_) BeginTree();
  // The yield after a branch: as long as the pace says.
  auto branch_done = [this] {
    ++yields_;
    return pace_ ? pace_->NextWake() : 0;
  };
  for (;;) {
    if (stack_.empty()) {  // the outermost Branches has returned: the yield that ends the tree
      tree_open_ = false;
      ++yields_;
      return 0;
    }
    Fan& fan = stack_.back();
    if (fan.next >= fork_count_) {  // this Branches returns, and its caller yields
      stack_.pop_back();
      if (stack_.empty()) continue;
      return branch_done();
    }
    const std::size_t depth_before = stack_.size();
    DrawBranch(fan);
    if (stack_.size() == depth_before) return branch_done();  // the sub-fan was depth 0: yield
    // Otherwise the sub-fan's first branch comes next, with no yield between.
  }
}

}  // namespace brisalo
