// The endless tree drawing, DrawTrees with its recursive Branches, as a resumable generator: each
// call runs the drawing up to its next yield and returns there, so that the saver form runs it
// from its wake timer on the one user-interface thread, as many times as branches are due, for
// any number of monitors. The order of re-seeds, random draws, pen widths, lines and yields is
// exactly that of the loop and the recursion: the calls in progress of Branches are kept on a
// stack of their own instead of the machine's.
#pragma once
#include <cstdint>

#include "platform/surface.h"
#include "platform/types.h"
#include "runtime/random.h"
#include "saver/pace.h"

namespace brisalo {

// The colour of a branch at depth in a tree that started at tree_depth; false for a scheme
// outside 1 to 6, whose branch is not drawn.
bool BranchColour(double colour_scheme, std::int16_t depth, std::int16_t tree_depth, plat::Colour* colour);

// Number of branches of one tree: fork_count + fork_count^2 + ... + fork_count^depth.
std::int64_t BranchCount(int fork_count, int depth);

// Re-seeds from the clock and picks the scheme 1 to 6.
void PickColourScheme(plat::RandomSource& random, float (*clock_seconds)(), double& colour_scheme);

class TreeGenerator {
 public:
  // The colour scheme is read at the moment each branch is drawn: a scheme changed between two
  // steps colours the branches after it. With a pace, each tree is told to it and every yield
  // after a branch asks it for the moment of the next step.
  TreeGenerator(plat::DrawingSurface& surface, plat::RandomSource& random, float (*clock_seconds)(),
                const double& colour_scheme, TreePace* pace = nullptr)
      : surface_(surface), random_(random), ClockSeconds(clock_seconds), ColourScheme(colour_scheme), pace_(pace) {}

  // DrawTrees from where it stopped up to its next yield: the clear, the trunk and the first
  // branch of a tree, one more branch with everything that grows from it, or the end of a tree.
  // Returns the moment of the steady clock before which the next call must not come (the pace's
  // wake after a branch), or 0 when it may come at once.
  std::int64_t DrawTrees();
  // DrawTrees again and again, as long as each next call may come by `until`, at most `steps`
  // times: the wake of the last. The same calls, with the loop next to the drawing.
  std::int64_t DrawTrees(int steps, std::int64_t until);
  // The next call begins a new tree (the desktop changed), not the rest of this one.
  void StartAgain();
  // The next call begins a tree of this shape after its clear, instead of drawing the shape from
  // the random source (benchmarks and tests that want every shape); a depth of at most 15.
  void StartTree(std::int16_t fork_count, std::int16_t depth, double length_scale);

  // The current tree: its branch count, and how many of its yields have been reached (one after
  // every branch; the final yield of the tree makes it one more than the count).
  std::int64_t TreeBranches() const { return tree_branches_; }
  std::int64_t YieldsInTree() const { return yields_; }

  // The values of one tree, named as in the drawing they come from.
  std::int16_t ForkCount = 0;
  std::int16_t TreeDepth = 0;  // the Depth the current tree started with
  double LengthScale = 0;

 private:
  struct BranchesCall {  // one call of Branches in progress
    std::int16_t Depth;
    double X, Y;
    int i;  // the branch to draw next
  };
  // One turn of DrawTrees up to its call of Branches; the shape from the random source unless
  // one was asked for.
  void NextTree();
  // The call of Branches: its re-seed, and false when it returns at once (depth 0).
  bool Branches(std::int16_t depth, double x, double y);
  // Branch i of a call: steps 1 to 9, the call of Branches for its end included.
  void Branch(BranchesCall& call);

  plat::DrawingSurface& surface_;
  plat::RandomSource& random_;
  float (*ClockSeconds)();
  const double& ColourScheme;
  TreePace* pace_;
  // The calls in progress, the outermost first: as many as the tree's depth (8 at most, the
  // recursion's nine calls less the last, which returns at once), in the object itself, as a
  // recursion keeps them on its stack.
  static constexpr int kMostCalls = 16;
  BranchesCall calls_[kMostCalls];
  int open_calls_ = 0;
  bool tree_open_ = false;    // the final yield of the tree is still to come
  bool shape_given_ = false;  // StartTree chose the next tree's shape
  std::int64_t tree_branches_ = 0, yields_ = 0;
};

}  // namespace brisalo
