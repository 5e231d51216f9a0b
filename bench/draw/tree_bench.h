// The drawing benchmark shared by both builds: N trees of the saver's own generator from a fixed
// seed and a fixed clock, so that every build draws exactly the same branches.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>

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
class CountingSurface final : public plat::DrawingSurface {
 public:
  explicit CountingSurface(plat::DrawingSurface& to) : to_(to) {}
  void Clear() override { to_.Clear(); }
  void SetPenWidth(std::int16_t width) override { to_.SetPenWidth(width); }
  void DrawLine(float x1, float y1, float x2, float y2, plat::Colour colour) override {
    ++lines;
    to_.DrawLine(x1, y1, x2, y2, colour);
  }
  void DrawLineFore(float x1, float y1, float x2, float y2) override { to_.DrawLineFore(x1, y1, x2, y2); }
  float Width() const override { return to_.Width(); }
  float Height() const override { return to_.Height(); }
  std::int64_t lines = 0;

 private:
  plat::DrawingSurface& to_;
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
