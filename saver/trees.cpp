/*
 * Grows random trees one after another, a few branches per call, so the caller's thread is free in
 * between. DrawTrees resumes from the stack of open fans in calls_: the top fan draws its next
 * branch, whose end opens a smaller fan above it until depth 0 stops the growth. A fan with
 * ForkCount branches drawn is taken off, and an empty stack ends the tree, so the next call clears
 * the surface and begins another. The scheme is shared with the caller by reference, and the
 * optional pace sets the waits.
 */
#include "saver/trees.h"

#include <algorithm>
#include <cmath>

namespace brisalo {

bool BranchColour(double colour_scheme, std::int16_t depth, std::int16_t tree_depth, plat::Colour* colour) {
  // The products are 16-bit, the divisions floating point, then rounded with halves to even.
  const int t = static_cast<std::int16_t>(depth * 10);
  // In the first fan depth equals tree_depth, so q256 is 256 and f256 is 0; at depth 1 of 8 they
  // are 32 and 224. A channel built on f256 thus brightens towards the tips, while f128 runs only
  // from 128 to 240.
  const double q256 = static_cast<std::int16_t>(depth * 256) / static_cast<double>(tree_depth);
  const double q128 = static_cast<std::int16_t>(depth * 128) / static_cast<double>(tree_depth);
  const int f256 = static_cast<int>(std::nearbyint(256 - q256));
  const int f128 = static_cast<int>(std::nearbyint(256 - q128));
  int r = 0, g = 0;
  if (colour_scheme == 1) {
    r = t, g = f256;
  } else if (colour_scheme == 2) {
    r = f256, g = f256;
  } else if (colour_scheme == 3) {
    r = f256, g = t;
  } else if (colour_scheme == 4) {
    r = t, g = f128;
  } else if (colour_scheme == 5) {
    r = f128, g = f128;
  } else if (colour_scheme == 6) {
    r = f128, g = t;
  } else {
    return false;
  }
  *colour = plat::Rgb(r, g, 0);
  return true;
}

// With 4 forks and depth 6 this is 4 + 16 + 64 + 256 + 1024 + 4096 = 5460; depth 0 gives 0.
std::int64_t BranchCount(int fork_count, int depth) {
  std::int64_t total = 0, level = 1;
  for (int d = 0; d < depth; ++d) {
    level *= fork_count;
    total += level;
  }
  return total;
}

void PickColourScheme(plat::RandomSource& random, float (*clock_seconds)(), double& colour_scheme) {
  random.Reseed(clock_seconds());
  colour_scheme = std::floor(random.Next() * 6.0f) + 1;
}

void TreeGenerator::StartAgain() {
  open_calls_ = 0;
  tree_open_ = false;
}

void TreeGenerator::StartTree(std::int16_t fork_count, std::int16_t depth, double length_scale) {
  StartAgain();
  ForkCount = fork_count;
  // Each depth above 0 can hold one slot of calls_, so a depth of 20 is cut to 15 to stay within
  // the array.
  TreeDepth = std::min<std::int16_t>(depth, kMostCalls - 1);
  LengthScale = length_scale;
  shape_given_ = true;
}

void TreeGenerator::NextTree() {
  plat::DrawingSurface& s = surface_;
  s.Clear();
  if (!shape_given_) {
    ForkCount = static_cast<std::int16_t>(std::floor(random_.Next() * 3.0f + 4.0f));
    TreeDepth = static_cast<std::int16_t>(std::floor(random_.Next() * 3.0f + 6.0f));
    LengthScale = std::floor(random_.Next() * 5.0f + 10.0f);
  }
  // A given shape serves one tree; the tree after it draws its shape from the random source again.
  shape_given_ = false;
  tree_branches_ = BranchCount(ForkCount, TreeDepth);
  yields_ = 0;
  if (pace_) pace_->StartTree(tree_branches_);
  s.SetPenWidth(10);
  s.DrawLineFore(s.Width() / 2, s.Height(), s.Width() / 2, s.Height() - 100);
  tree_open_ = true;
  Branches(TreeDepth, s.Width() / 2, s.Height() - 100);
}

bool TreeGenerator::Branches(std::int16_t depth, double x, double y) {
  // The re-seed stands before the depth test, so a call that returns at once still re-seeds.
  random_.Reseed(ClockSeconds());
  if (depth == 0) return false;
  calls_[open_calls_++] = {depth, x, y, 0};
  return true;
}

void TreeGenerator::Branch(BranchesCall& call) {
  const double angle_step = 3.14 / ForkCount;  // 3.14, not pi: a fan spans a little less than a half turn
  const double base = call.i * angle_step;
  random_.Reseed(ClockSeconds());
  // At depth 6 with LengthScale 12 the length is a whole number below 144, so branches tend to
  // shorten with each level.
  const double length = std::floor(random_.Next() * (call.Depth * LengthScale * 2));
  const double dx = std::cos(random_.Next() * angle_step + base) * length;
  const double dy = std::sin(random_.Next() * angle_step + base) * length;
  surface_.SetPenWidth(call.Depth);
  plat::Colour colour = 0;
  if (BranchColour(ColourScheme, call.Depth, TreeDepth, &colour))
    surface_.DrawLine(static_cast<float>(call.X), static_cast<float>(call.Y), static_cast<float>(call.X + dx),
                      static_cast<float>(call.Y - dy), colour);
  // Counted before the next fan opens, so this call goes on with its following branch once it is
  // on top again.
  ++call.i;
  const double x = call.X + dx, y = call.Y - dy;
  Branches(static_cast<std::int16_t>(call.Depth - 1), x, y);
}

std::int64_t TreeGenerator::DrawTrees() {
  if (open_calls_ == 0 && !tree_open_) NextTree();
  // The yield after a branch: as long as the pace says.
  auto branch_done = [this] {
    ++yields_;
    return pace_ ? pace_->NextWake() : 0;
  };
  for (;;) {
    if (open_calls_ == 0) {  // the outermost Branches has returned: the yield that ends the tree
      tree_open_ = false;
      ++yields_;
      return 0;
    }
    BranchesCall& call = calls_[open_calls_ - 1];
    if (call.i >= ForkCount) {  // this Branches returns, and its caller yields
      if (--open_calls_ == 0) continue;
      return branch_done();
    }
    // An unchanged count means no fan was opened. The first step of a depth 6 tree therefore draws
    // six branches, depths 6 down to 1, before it yields.
    const int depth_before = open_calls_;
    Branch(call);
    if (open_calls_ == depth_before) return branch_done();  // the call for its end was depth 0: yield
    // Otherwise the first branch of that call comes next, with no yield between.
  }
}

std::int64_t TreeGenerator::DrawTrees(int steps, std::int64_t until) {
  std::int64_t wake = 0;
  // A tree's end returns 0, so with a non-negative until and steps left the loop runs straight on
  // into the next tree.
  for (int n = 0; n < steps && wake <= until; ++n) wake = DrawTrees();
  return wake;
}

}  // namespace brisalo
