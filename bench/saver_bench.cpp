// saver_bench: the saver's drawing on the real Linux platform (its window, back buffer, wake timer,
// event loop and frames), on an X display (Xvfb in bench/run).
//   saver_bench throughput [MILLION]  the saver's drawing unpaced vs the bare rasteriser on the
//                                     same lines (at least MILLION branches, 4 unless given)
//   saver_bench shapes               time of one tree of each ForkCount x Depth
//   saver_bench paced [XPID [WHERE]] each shape once, paced as in the program: CPU % of a core of
//                                     this process (and of the X server XPID), CPU time a branch;
//                                     WHERE: window (the real one, the default), buffer (a plain
//                                     buffer, no frames), nowhere (no pixels at all), or only the
//                                     wake-ups: waits (the saver's yield), sleeps (a bare sleep)
#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "bench/cpu_time.h"
#include "bench/draw/forwarding_surface.h"
#include "bench/shown_window.h"
#include "platform/events.h"
#include "backends/linux/qt_app.h"
#include "runtime/random.h"
#include "backends/shared/raster.h"
#include "platform/saver_window.h"
#include "platform/system.h"
#include "saver/drawing.h"
#include "saver/pace.h"
#include "saver/trees.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One drawing call, as the generator made it.
struct Op {
  enum Kind : std::uint8_t { kClear, kPen, kLine, kFore } kind;
  std::int16_t pen;
  plat::Colour colour;
  float x1, y1, x2, y2;
};

// Passes every call on to the real surface and keeps a copy, so that the bare rasteriser can
// draw exactly the same lines afterwards. The copy is made once, in a run that is not timed.
class Tee final : public plat::DrawingSurface {
 public:
  Tee(plat::DrawingSurface& to, std::vector<Op>& ops) : to_(to), ops_(ops) {}
  void Clear() override {
    ops_.push_back({Op::kClear, 0, 0, 0, 0, 0, 0});
    to_.Clear();
  }
  void SetPenWidth(std::int16_t w) override {
    ops_.push_back({Op::kPen, w, 0, 0, 0, 0, 0});
    to_.SetPenWidth(w);
  }
  void DrawLine(float x1, float y1, float x2, float y2, plat::Colour c) override {
    ops_.push_back({Op::kLine, 0, c, x1, y1, x2, y2});
    to_.DrawLine(x1, y1, x2, y2, c);
  }
  void DrawLineFore(float x1, float y1, float x2, float y2) override {
    ops_.push_back({Op::kFore, 0, 0, x1, y1, x2, y2});
    to_.DrawLineFore(x1, y1, x2, y2);
  }
  float Width() const override { return to_.Width(); }
  float Height() const override { return to_.Height(); }

 private:
  plat::DrawingSurface& to_;
  std::vector<Op>& ops_;
};

long CountLines(const std::vector<Op>& ops) {
  return static_cast<long>(std::count_if(ops.begin(), ops.end(), [](const Op& o) { return o.kind == Op::kLine; }));
}

// The real clock is read, as the saver reads it, but a fixed value is returned: the three runs
// below then draw exactly the same trees.
float ReadClockFixed() {
  volatile float real = plat::ClockSeconds();
  (void)real;
  return 43210.5f;
}

void NoYield() {}

struct Run {
  double seconds;
  long branches;
};

// Runs the generator to the end of its tree, each yield through `yield`.
long GrowTree(brisalo::TreeGenerator& trees, void (*yield)()) {
  long yields = 0;
  do {
    trees.DrawTrees();
    yield();
    ++yields;
  } while (trees.YieldsInTree() != trees.TreeBranches() + 1);
  return yields;
}

// The generator alone on a surface, with no platform at all: `trees` trees from the same starting
// state as the saver's run below.
Run TimeTrees(plat::DrawingSurface& surface, int trees) {
  double scheme = 0;
  plat::MixingRandom random(0x1234567ULL);
  brisalo::TreeGenerator generator(surface, random, &ReadClockFixed, scheme);
  brisalo::PickColourScheme(random, &ReadClockFixed, scheme);
  long yields = 0;
  const auto start = Clock::now();
  for (int t = 0; t < trees; ++t) yields += GrowTree(generator, &NoYield);
  return {Seconds(Clock::now() - start), yields - trees};
}

// Passes every call on and, before each clear (the start of a tree), asks whether to stop there.
class TreeWatch final : public bench::ForwardingSurface {
 public:
  TreeWatch(plat::DrawingSurface& to, std::function<void()> before_clear)
      : ForwardingSurface(to), before_clear_(std::move(before_clear)) {}
  void Clear() override {
    before_clear_();
    ++clears;
    ForwardingSurface::Clear();
  }
  void DrawLine(float x1, float y1, float x2, float y2, plat::Colour c) override {
    ++lines;
    ForwardingSurface::DrawLine(x1, y1, x2, y2, c);
  }
  long clears = 0, lines = 0;

 private:
  std::function<void()> before_clear_;
};

// The random source of the paced runs: after each clear, the three numbers that give the next
// shape of the nine (LengthScale 12), without touching the generator behind, which goes on as
// if the shape had been given: every build draws the same lines.
class ShapeRandom final : public plat::RandomSource {
 public:
  ShapeRandom() : random_(0x1234567ULL) {}
  void Force(int fork, int depth) { forced_ = {(fork - 4 + 0.5f) / 3, (depth - 6 + 0.5f) / 3, 2.5f / 5}; }
  void Reseed(float seed) override { random_.Reseed(seed); }
  float Next() override {
    if (forced_.empty()) return random_.Next();
    const float v = forced_.front();
    forced_.erase(forced_.begin());
    return v;
  }

 private:
  plat::MixingRandom random_;
  std::vector<float> forced_;
};

// The saver's own drawing of one area, as the saver form runs it: its wake timer, set for each
// next wake from the real event loop, frames shown by the wakes; until `watch` says so at a clear.
std::function<void()> g_on_wake;
void RunDrawing(TreeWatch& watch, plat::RandomSource& random, bool paced, QEventLoop& loop) {
  static const plat::TimerId wake = plat::CreateWakeTimer([] { g_on_wake(); });
  double scheme = 0;
  brisalo::PickColourScheme(random, &ReadClockFixed, scheme);
  brisalo::Drawing drawing(scheme, &ReadClockFixed, &plat::SteadyNanoseconds, paced);
  drawing.Cover({&watch}, random);
  bool running = true;
  g_on_wake = [&] {
    if (running) plat::WakeAt(wake, drawing.Wake());
  };
  plat::WakeAt(wake, 0);
  loop.exec();
  running = false;
  g_on_wake = [] {};
}

int Throughput(double min_million_branches) {
  plat::DrawingSurface& display = bench::ShowSaverWindow();
  const int w = static_cast<int>(display.Width()), h = static_cast<int>(display.Height());
  std::vector<std::uint32_t> buffer(static_cast<std::size_t>(w) * h);
  plat::RasterSurface plain;
  plain.Attach(buffer.data(), w, h, w);
  plain.SetBackColour(plat::Rgb(128, 128, 255));

  // The machine may be shared: every run is made three times, alternating, and the fastest counts.
  std::vector<Op> ops;
  int trees = 0;
  Run saver{1e300, 0}, no_platform{1e300, 0};
  double bare_s = 1e300;
  auto best = [](Run& keep, const Run& r) {
    if (r.seconds < keep.seconds) keep = r;
  };
  for (int round = 0; round < 3; ++round) {
    // 1. The saver's drawing, unpaced: the real window's back buffer, its wake timer and event
    //    loop, frames. Not the whole saver form (one monitor, the clock fixed, none of the form's
    //    timers: saver_form_bench runs that). It stops at the clear after enough branches, whole
    //    trees counted.
    {
      QEventLoop loop;
      Clock::time_point start, end;
      const long min_branches = static_cast<long>(min_million_branches * 1e6);
      long at_end = 0;
      TreeWatch* seen = nullptr;
      TreeWatch watch(display, [&] {
        if (seen->clears == 0) start = Clock::now();
        const bool enough = trees > 0 ? seen->clears == trees : seen->lines >= min_branches;
        if (seen->clears > 0 && enough && at_end == 0) {
          end = Clock::now();
          at_end = seen->lines;
          if (trees == 0) trees = static_cast<int>(seen->clears);
          loop.quit();
        }
      });
      seen = &watch;
      plat::MixingRandom random(0x1234567ULL);
      RunDrawing(watch, random, false, loop);
      best(saver, {Seconds(end - start), at_end});
    }
    // 2. The same trees with no platform at all: a plain buffer and no event loop.
    best(no_platform, TimeTrees(plain, trees));
    // 3. The bare rasteriser drawing the same lines, recorded once.
    if (ops.empty()) {
      Tee tee(plain, ops);
      TimeTrees(tee, trees);
    }
    const auto bare_start = Clock::now();
    for (const Op& o : ops) {
      switch (o.kind) {
        case Op::kClear: plain.Clear(); break;
        case Op::kPen: plain.SetPenWidth(o.pen); break;
        case Op::kLine: plain.DrawLine(o.x1, o.y1, o.x2, o.y2, o.colour); break;
        case Op::kFore: plain.DrawLineFore(o.x1, o.y1, o.x2, o.y2); break;
      }
    }
    bare_s = std::min(bare_s, Seconds(Clock::now() - bare_start));
  }
  const long branches = saver.branches;
  if (no_platform.branches != branches || CountLines(ops) != branches) {
    std::fprintf(stderr, "the runs drew different trees\n");
    return 1;
  }

  auto row = [&](const char* what, double s) {
    std::printf("%-34s %7.3f s  %6.2f M branches/s  %5.1f %% of the bare rasteriser\n", what, s, branches / s / 1e6,
                100.0 * bare_s / s);
  };
  std::printf("%d trees, %ld branches\n", trees, branches);
  row("bare rasteriser (same lines)", bare_s);
  row("generator + rasteriser, no platform", no_platform.seconds);
  row("saver's drawing, unpaced (window,", saver.seconds);
  std::printf("  wake timer, frames; one monitor)\n");
  std::printf("platform's share of the drawing's time: %.1f %%\n",
              100.0 * (saver.seconds - no_platform.seconds) / saver.seconds);
  return 0;
}

int Shapes() {
  plat::DrawingSurface& display = bench::ShowSaverWindow();
  double scheme = 0;
  plat::MixingRandom random;
  brisalo::TreeGenerator trees(display, random, &plat::ClockSeconds, scheme);
  brisalo::PickColourScheme(random, &plat::ClockSeconds, scheme);
  std::printf("one tree into the real window's buffer (LengthScale 12), ms:\n");
  std::printf("ForkCount  Depth 6    Depth 7    Depth 8\n");
  for (std::int16_t fork = 4; fork <= 6; ++fork) {
    std::printf("%9d", fork);
    for (std::int16_t depth = 6; depth <= 8; ++depth) {
      const int repeats = brisalo::BranchCount(fork, depth) < 100000 ? 9 : 3;
      std::vector<double> times;
      for (int r = 0; r < repeats; ++r) {
        const auto start = Clock::now();
        trees.StartTree(fork, depth, 12.0);
        GrowTree(trees, &NoYield);
        times.push_back(Seconds(Clock::now() - start) * 1e3);
      }
      std::sort(times.begin(), times.end());
      std::printf("  %9.1f", times[times.size() / 2]);
    }
    std::printf("\n");
  }
  return 0;
}

// Takes every call and draws nothing: the generator's own cost.
class NoSurface final : public plat::DrawingSurface {
 public:
  NoSurface(float w, float h) : w_(w), h_(h) {}
  void Clear() override {}
  void SetPenWidth(std::int16_t) override {}
  void DrawLine(float, float, float, float, plat::Colour) override {}
  void DrawLineFore(float, float, float, float) override {}
  float Width() const override { return w_; }
  float Height() const override { return h_; }

 private:
  float w_, h_;
};

void SleepUntilNs(std::int64_t wake) {
  const timespec until{static_cast<time_t>(wake / 1000000000), static_cast<long>(wake % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

// Wakes on the pace's grid for as long as a tree of this many branches grows, and does nothing
// else: what the wake-ups alone cost, through the saver's wake timer and event loop or through a
// bare sleep.
void WakeOnly(std::int64_t branches, bool event_loop) {
  const std::int64_t start = plat::SteadyNanoseconds(), end = start + brisalo::TreeDurationNs(branches);
  if (!event_loop) {
    for (std::int64_t wake = start + brisalo::kPaceStepNs; wake < end; wake += brisalo::kPaceStepNs) SleepUntilNs(wake);
    SleepUntilNs(end);
    return;
  }
  static const plat::TimerId timer = plat::CreateWakeTimer([] { g_on_wake(); });
  QEventLoop loop;
  std::int64_t next = start;
  g_on_wake = [&] {
    if (next >= end) return loop.quit();
    plat::SaverDisplayShowFrame();  // nothing was drawn: it shows nothing, as a wake without branches
    next = std::min(next + brisalo::kPaceStepNs, end);
    plat::WakeAt(timer, next);
  };
  g_on_wake();
  loop.exec();
  g_on_wake = [] {};
}

// CPU ns a branch, or "-" when no branch was drawn.
std::string PerBranch(bool drawn, double cpu_seconds, std::int64_t branches) {
  return drawn ? std::to_string(std::llround(cpu_seconds * 1e9 / static_cast<double>(branches))) : "-";
}

// Each of the nine shapes once (LengthScale 12, the mean), paced as the program paces them: the
// saver's own drawing with its wake timer, the real steady clock, the real event loop and frames,
// about 92 s in all. The shapes are equally likely in the program, so this is the program's mean
// load; the clock the re-seeds see is fixed, so every run draws the same lines and two builds can
// be compared tree for tree. Drawn into a plain buffer or nowhere, the same wakes show what the
// generator and the rasteriser cost alone when the caches are cold after each sleep; `waits` and
// `sleeps` draw no tree at all and only wake as often, through the saver's wake timer and event
// loop or a bare sleep: the floor under all of it.
int Paced(long x_pid, const std::string& where) {
  if (where != "window" && where != "buffer" && where != "nowhere" && where != "waits" && where != "sleeps") {
    std::fprintf(stderr, "paced: WHERE is window, buffer, nowhere, waits or sleeps\n");
    return 2;
  }
  const bool draws = where != "waits" && where != "sleeps";
  plat::DrawingSurface& window = bench::ShowSaverWindow();
  const int w = static_cast<int>(window.Width()), h = static_cast<int>(window.Height());
  std::vector<std::uint32_t> buffer(static_cast<std::size_t>(w) * h);
  plat::RasterSurface plain;
  plain.Attach(buffer.data(), w, h, w);
  NoSurface nowhere(window.Width(), window.Height());
  plat::DrawingSurface& display = where == "window" ? window : where == "buffer" ? static_cast<plat::DrawingSurface&>(plain) : nowhere;
  std::printf("tree       seconds  CPU %% (this process, X server)  CPU ns a branch\n");
  double all_wall = 0, all_cpu = 0, all_x = 0;
  std::int64_t all_branches = 0;
  std::vector<std::pair<int, int>> shapes;
  for (int fork = 4; fork <= 6; ++fork)
    for (int depth = 6; depth <= 8; ++depth) shapes.push_back({fork, depth});
  // Each tree's figures from its clear to the next one's.
  double cpu0 = 0, x0 = 0;
  Clock::time_point start;
  std::size_t tree = 0;
  auto report = [&](int fork, int depth) {
    const std::int64_t branches = brisalo::BranchCount(fork, depth);
    const double wall = Seconds(Clock::now() - start);
    const double cpu = bench::ProcessCpuSeconds() - cpu0, x = bench::OtherCpuSeconds(x_pid) - x0;
    std::printf("%d x %d %12.1f  %6.2f %6.2f %20s\n", fork, depth, wall, 100 * cpu / wall, 100 * x / wall,
                PerBranch(draws, cpu, branches).c_str());
    all_wall += wall, all_cpu += cpu, all_x += x;
    all_branches += branches;
  };
  auto begin = [&] {
    cpu0 = bench::ProcessCpuSeconds(), x0 = bench::OtherCpuSeconds(x_pid);
    start = Clock::now();
  };
  if (draws) {
    ShapeRandom random;
    QEventLoop loop;
    TreeWatch watch(display, [&] {
      if (tree > 0) report(shapes[tree - 1].first, shapes[tree - 1].second);
      if (tree == shapes.size()) return loop.quit();
      random.Force(shapes[tree].first, shapes[tree].second);
      ++tree;
      begin();
    });
    RunDrawing(watch, random, true, loop);
  } else {
    for (const auto& [fork, depth] : shapes) {
      begin();
      WakeOnly(brisalo::BranchCount(fork, depth), where == "waits");
      report(fork, depth);
    }
  }
  std::printf("all %15.1f  %6.2f %6.2f %20s\n", all_wall, 100 * all_cpu / all_wall, 100 * all_x / all_wall,
              PerBranch(draws, all_cpu, all_branches).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  static char name[] = "saver_bench";
  static char* qt_argv[] = {name, nullptr};
  plat::linux_qt::SetArguments(1, qt_argv);
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "throughput") return Throughput(argc > 2 ? std::atof(argv[2]) : 4.0);
  if (what == "shapes") return Shapes();
  if (what == "paced") return Paced(argc > 2 ? std::atol(argv[2]) : 0, argc > 3 ? argv[3] : "window");
  std::fprintf(stderr, "usage: saver_bench throughput [MILLION] | shapes | paced [XPID [WHERE]]\n");
  return 2;
}
