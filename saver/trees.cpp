#include "saver/trees.h"

#include <cmath>

namespace brisalo {

bool BranchColour(double colour_scheme, std::int16_t depth, std::int16_t tree_depth, plat::Colour* colour) {
  // The products are 16-bit, the divisions floating point, then rounded with halves to even.
  const int t = static_cast<std::int16_t>(depth * 10);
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

std::int64_t BranchCount(int fork_count, int depth) {
  std::int64_t total = 0, level = 1;
  for (int d = 0; d < depth; ++d) {
    level *= fork_count;
    total += level;
  }
  return total;
}

void TreeDrawer::Branches(std::int16_t fork_count, std::int16_t depth, double length_scale, double x, double y) {
  with_.random->Reseed(with_.clock_seconds());
  if (depth == 0) return;
  const double angle_step = 3.14 / fork_count;  // 3.14, not pi: a fan spans a little less than a half turn
  for (int i = 0; i < fork_count; ++i) {
    const double base = i * angle_step;
    with_.random->Reseed(with_.clock_seconds());
    const double length = std::floor(with_.random->Next() * (depth * length_scale * 2));
    const double dx = std::cos(with_.random->Next() * angle_step + base) * length;
    const double dy = std::sin(with_.random->Next() * angle_step + base) * length;
    with_.surface->SetPenWidth(depth);
    plat::Colour colour = 0;
    if (BranchColour(state_.ColourScheme, depth, state_.TreeDepth, &colour))
      with_.surface->DrawLine(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + dx),
                              static_cast<float>(y - dy), colour);
    Branches(fork_count, static_cast<std::int16_t>(depth - 1), length_scale, x + dx, y - dy);
    YieldAfterBranch();
    if (start_again_) return;
  }
}

void TreeDrawer::DrawOneTree() {
  with_.surface->Clear();
  const auto fork_count = static_cast<std::int16_t>(std::floor(with_.random->Next() * 3.0f + 4.0f));
  const auto depth = static_cast<std::int16_t>(std::floor(with_.random->Next() * 3.0f + 6.0f));
  const double length_scale = std::floor(with_.random->Next() * 5.0f + 10.0f);
  DrawTree(fork_count, depth, length_scale);
}

void TreeDrawer::DrawTree(std::int16_t fork_count, std::int16_t depth, double length_scale) {
  plat::DrawingSurface& s = *with_.surface;
  state_.TreeDepth = depth;
  if (with_.pace) with_.pace->StartTree(BranchCount(fork_count, depth));
  s.SetPenWidth(10);
  s.DrawLineFore(s.Width() / 2, s.Height(), s.Width() / 2, s.Height() - 100);
  Branches(fork_count, depth, length_scale, s.Width() / 2, s.Height() - 100);
  with_.yield_to_events();
}

void TreeDrawer::YieldAfterBranch() {
  if (with_.pace && with_.yield_until)
    with_.yield_until(with_.pace->NextWake());
  else
    with_.yield_to_events();
}

void TreeDrawer::DrawTrees() {
  for (;;) {
    start_again_ = false;
    DrawOneTree();
  }
}

void TreeDrawer::PickColourScheme() {
  with_.random->Reseed(with_.clock_seconds());
  state_.ColourScheme = std::floor(with_.random->Next() * 6.0f) + 1;
}

}  // namespace brisalo
