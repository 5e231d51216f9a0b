// The tree drawing of a monitor other than the primary, as a resumable generator: each Step runs
// the drawing of TreeDrawer up to its next yield and returns there, so the primary's drawing can
// drive any number of them from its own yields on the one user-interface thread. The order of
// re-seeds, random draws, pen widths, lines and yields is exactly that of DrawTrees and Branches.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/surface.h"
#include "runtime/random.h"
#include "saver/pace.h"

namespace brisalo {

class TreeGrower {
 public:
  // The colour scheme is read, like the primary's, at the moment each branch is drawn. With a
  // pace, each tree is told to it as TreeDrawer tells its own.
  TreeGrower(plat::DrawingSurface& surface, plat::RandomSource& random, float (*clock_seconds)(),
             const double& colour_scheme, TreePace* pace = nullptr)
      : surface_(surface), random_(random), clock_seconds_(clock_seconds), colour_scheme_(colour_scheme), pace_(pace) {}

  // Draws up to the next yield of DrawTrees: a clear and trunk and the first branch, one more
  // branch, or the end of a tree. Returns the moment before which the next step must not come
  // (the pace's wake after a branch), or 0 when it may come at once.
  std::int64_t Step();
  // The next step begins a new tree.
  void StartAgain() {
    stack_.clear();
    tree_open_ = false;
  }

  // The current tree: its branch count, and how many of its yields have been reached (one after
  // every branch; the final yield of the tree makes it one more than the count).
  std::int64_t TreeBranches() const { return tree_branches_; }
  std::int64_t YieldsInTree() const { return yields_; }
  std::int16_t TreeDepth() const { return tree_depth_; }

 private:
  struct Fan {  // one call of Branches in progress
    std::int16_t depth;
    double x, y;
    int next;  // the branch to draw next
  };
  void BeginTree();
  // Step 1 of Branches; false when the call returns at once (depth 0).
  bool Enter(std::int16_t depth, double x, double y);
  void DrawBranch(Fan& fan);

  plat::DrawingSurface& surface_;
  plat::RandomSource& random_;
  float (*clock_seconds_)();
  const double& colour_scheme_;
  TreePace* pace_;
  std::vector<Fan> stack_;
  bool tree_open_ = false;  // the final yield of the tree is still to come
  std::int16_t fork_count_ = 0, tree_depth_ = 0;
  double length_scale_ = 0;
  std::int64_t tree_branches_ = 0, yields_ = 0;
};

}  // namespace brisalo
