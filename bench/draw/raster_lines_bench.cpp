// The rasteriser's lines alone, thin (a 1-pixel pen) and thick (wider pens) apart: every line of
// the nine tree shapes (ForkCount 4 to 6 x Depth 6 to 8, LengthScale 12, a fixed seed and clock),
// replayed into a 1024 x 768 buffer by the shared rasteriser ("now") and by the reference kept in
// the tests, the rasteriser as it was before ("before"). Time per line, fastest of five rounds;
// for instruction counts run it under callgrind, collecting in one Replay function at a time:
//   valgrind --tool=callgrind --toggle-collect='*ReplayNowThick*' bench/draw/raster_lines_bench 1
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "backends/shared/raster.h"
#include "runtime/random.h"
#include "saver/trees.h"
#include "tests/unit/raster_reference.h"

namespace {

struct Line {
  std::int16_t pen;
  plat::Colour colour;
  float x1, y1, x2, y2;
};

class LineRecorder final : public plat::DrawingSurface {
 public:
  void Clear() override {}
  void SetPenWidth(std::int16_t w) override { pen_ = w; }
  void DrawLine(float x1, float y1, float x2, float y2, plat::Colour c) override {
    lines.push_back({pen_, c, x1, y1, x2, y2});
  }
  void DrawLineFore(float x1, float y1, float x2, float y2) override { DrawLine(x1, y1, x2, y2, 0); }
  float Width() const override { return 1024; }
  float Height() const override { return 768; }
  std::vector<Line> lines;

 private:
  std::int16_t pen_ = 1;
};

float FixedClock() { return 43210.5f; }

constexpr int kW = 1024, kH = 768;
std::vector<std::uint32_t> g_pixels(kW * kH);

template <typename R>
__attribute__((noinline)) void Replay(R& r, const std::vector<Line>& lines) {
  for (const Line& l : lines) {
    r.SetPenWidth(l.pen);
    r.DrawLine(l.x1, l.y1, l.x2, l.y2, l.colour);
  }
}
// The reference takes a pixel, the shared rasteriser a colour that it turns into one: the
// reference's adapter does the same, so that both pay for it.
struct Before {
  raster_reference::ReferenceRaster r;
  void SetPenWidth(std::int16_t w) { r.SetPenWidth(w); }
  void DrawLine(float a, float b, float c, float d, plat::Colour colour) {
    r.DrawLine(a, b, c, d, plat::RasterSurface::ToPixel(colour));
  }
};
struct Now {
  plat::RasterSurface s;
  void SetPenWidth(std::int16_t w) { s.SetPenWidth(w); }
  void DrawLine(float a, float b, float c, float d, plat::Colour colour) { s.DrawLine(a, b, c, d, colour); }
};
__attribute__((noipa)) void ReplayNowThin(Now& r, const std::vector<Line>& l) { Replay(r, l); }
__attribute__((noipa)) void ReplayNowThick(Now& r, const std::vector<Line>& l) { Replay(r, l); }
__attribute__((noipa)) void ReplayBeforeThin(Before& r, const std::vector<Line>& l) {
  Replay(r, l);
}
__attribute__((noipa)) void ReplayBeforeThick(Before& r, const std::vector<Line>& l) {
  Replay(r, l);
}

template <typename F>
double BestNs(int rounds, std::size_t n, F f) {
  double best = 1e300;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  return n ? best / n : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  LineRecorder recorder;
  plat::MixingRandom random(0x1234567ULL);
  double scheme = 1;
  brisalo::TreeGenerator trees(recorder, random, &FixedClock, scheme);
  for (std::int16_t fork = 4; fork <= 6; ++fork)
    for (std::int16_t depth = 6; depth <= 8; ++depth) {
      trees.StartTree(fork, depth, 12.0);
      do trees.DrawTrees();
      while (trees.YieldsInTree() != trees.TreeBranches() + 1);
    }
  std::vector<Line> thin, thick;
  for (const Line& l : recorder.lines) (l.pen <= 1 ? thin : thick).push_back(l);
  Now now;
  now.s.Attach(g_pixels.data(), kW, kH, kW);
  Before before;
  before.r.Attach(g_pixels.data(), kW, kH, kW);
  const double before_thin = BestNs(rounds, thin.size(), [&] { ReplayBeforeThin(before, thin); });
  const double now_thin = BestNs(rounds, thin.size(), [&] { ReplayNowThin(now, thin); });
  const double before_thick = BestNs(rounds, thick.size(), [&] { ReplayBeforeThick(before, thick); });
  const double now_thick = BestNs(rounds, thick.size(), [&] { ReplayNowThick(now, thick); });
  std::printf("%zu thin lines, %zu thick lines (pens 2 to 10), the nine shapes\n", thin.size(), thick.size());
  std::printf("ns a line, fastest of %d    before     now\n", rounds);
  std::printf("thin (1-pixel pen)          %7.1f  %7.1f\n", before_thin, now_thin);
  std::printf("thick (pens 2 to 10)        %7.1f  %7.1f\n", before_thick, now_thick);
  return 0;
}
