// The drawing benchmark shared by both builds: N trees of the saver's own generator from a fixed
// seed and a fixed clock, so that every build draws exactly the same branches.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "bench/draw/forwarding_surface.h"
#include "runtime/random.h"
#include "platform/surface.h"
#include "saver/trees.h"

namespace bench {

struct TreeRun {
  int trees = 0;
  std::int64_t branches = 0;
  double seconds = 0;
};

// Counts what the drawing asks of the surface, then passes it on.
class CountingSurface final : public ForwardingSurface {
 public:
  using ForwardingSurface::ForwardingSurface;
  void DrawLine(float x1, float y1, float x2, float y2, plat::Colour colour) override {
    ++lines;
    ForwardingSurface::DrawLine(x1, y1, x2, y2, colour);
  }
  std::int64_t lines = 0;
};

inline float FixedClock() { return 43200.0f; }  // noon

inline TreeRun DrawTrees(plat::DrawingSurface& surface, void (*yield)(), int trees, std::uint64_t seed) {
  CountingSurface counting(surface);
  plat::MixingRandom random(seed);
  double scheme = 1;
  brisalo::TreeGenerator generator(counting, random, &FixedClock, scheme);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < trees; ++i) {
    scheme = 1 + i % 6;
    do {
      generator.DrawTrees();
      yield();
    } while (generator.YieldsInTree() != generator.TreeBranches() + 1);
  }
  const auto end = std::chrono::steady_clock::now();
  return {trees, counting.lines, std::chrono::duration<double>(end - start).count()};
}

inline void Report(std::FILE* out, const char* build, const char* mode, const TreeRun& run) {
  std::fprintf(out, "build=%s mode=%s trees=%d branches=%lld seconds=%.3f branches_per_second=%.0f\n", build, mode,
               run.trees, static_cast<long long>(run.branches), run.seconds,
               run.seconds > 0 ? run.branches / run.seconds : 0.0);
}

}  // namespace bench
