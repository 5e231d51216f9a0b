// The endless tree drawing: a trunk, then recursive fans of branches, a yield after every branch.
#pragma once
#include <cstdint>

#include "platform/surface.h"
#include "runtime/random.h"
#include "saver/pace.h"
#include "platform/types.h"

namespace brisalo {

// State of the saver form that the drawing reads and writes.
struct TreeState {
  std::int16_t TreeDepth = 0;  // the Depth the current tree started with
  double ColourScheme = 0;     // one of the whole numbers 1 to 6
};

struct TreeCollaborators {
  plat::DrawingSurface* surface;
  plat::RandomSource* random;
  float (*clock_seconds)();
  void (*yield_to_events)();
  // The pace, when the drawing has one: the yield after each branch is then yield_until, told the
  // moment the next branch is due. The order and number of calls stay the same either way.
  TreePace* pace = nullptr;
  void (*yield_until)(std::int64_t wake_steady_ns) = nullptr;
};

// The colour of a branch at depth in a tree that started at tree_depth; false for a scheme
// outside 1 to 6, whose branch is not drawn.
bool BranchColour(double colour_scheme, std::int16_t depth, std::int16_t tree_depth, plat::Colour* colour);

// Number of branches of one tree: fork_count + fork_count^2 + ... + fork_count^depth.
std::int64_t BranchCount(int fork_count, int depth);

class TreeDrawer {
 public:
  TreeDrawer(TreeCollaborators with, TreeState& state) : with_(with), state_(state) {}

  // One fan at depth from (x, y) and, through recursion, everything above it.
  void Branches(std::int16_t fork_count, std::int16_t depth, double length_scale, double x, double y);
  // Draws trees without end. The timer tick that runs it disables its timer first.
  [[noreturn]] void DrawTrees();
  // One tree: clear, trunk, fans, yield.
  void DrawOneTree();
  // The same after the clear, for a shape already chosen: trunk, fans, yield.
  void DrawTree(std::int16_t fork_count, std::int16_t depth, double length_scale);
  void PickColourScheme();
  // The tree being drawn ends at the next yield, and the next one begins (the desktop changed).
  void StartAgain() { start_again_ = true; }

 private:
  void YieldAfterBranch();

  TreeCollaborators with_;
  TreeState& state_;
  bool start_again_ = false;
};

}  // namespace brisalo
