// saver_bench: the saver's drawing on the real Linux platform (its window, back buffer, yields and
// frames), on an X display (Xvfb in bench/run).
//   saver_bench throughput [MILLION]  whole saver vs bare rasteriser on the same lines (at least
//                                     MILLION branches, 4 unless given)
//   saver_bench yield                the cost of one YieldToEvents when nothing waits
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

#include "platform/events.h"
#include "backends/linux/qt_app.h"
#include "runtime/random.h"
#include "backends/shared/raster.h"
#include "platform/saver_window.h"
#include "platform/system.h"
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
// draw exactly the same lines afterwards. The copy costs a few nanoseconds a line and is counted
// against the whole saver.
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

plat::DrawingSurface& ShowSaverWindow() {
  plat::LoadSaverWindow({"Talvane_Main", plat::Rgb(224, 224, 224), plat::Rgb(128, 128, 255)}, {});
  const int w = plat::ScreenWidthPixels(), h = plat::ScreenHeightPixels();
  plat::SaverWindowMove(0, 0);
  plat::SaverWindowResize(w, h);
  plat::SaverDisplayPlace(0, 0, plat::SaverWindowInnerWidth(), plat::SaverWindowInnerHeight());
  plat::SaverWindowShow();
  plat::SaverWindowMakeTopmost();
  // Let the window map and paint once before anything is timed.
  const auto until = Clock::now() + std::chrono::milliseconds(300);
  while (Clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return plat::SaverDisplay();
}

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

// Runs the generator to the end of its tree, each yield through `yield` (told the pace's wake).
long GrowTree(brisalo::TreeGenerator& trees, void (*yield)(std::int64_t wake)) {
  long yields = 0;
  do {
    yield(trees.DrawTrees());
    ++yields;
  } while (trees.YieldsInTree() != trees.TreeBranches() + 1);
  return yields;
}

void (*g_inner_yield)() = nullptr;
void InnerYield(std::int64_t) { g_inner_yield(); }

// Draws trees from the same starting state: `trees` of them, or when that is 0 as many as
// reach min_branches (and sets `trees`).
// With paced, the yields go through the pace and the saver's paced yield, as in the program, but
// with the pace turned off: the unpaced rate of the very same code.
Run TimeTrees(plat::DrawingSurface& surface, void (*yield)(), long min_branches, int& trees, bool paced = false) {
  double scheme = 0;
  plat::MixingRandom random(0x1234567ULL);
  brisalo::TreePace pace(&plat::SteadyNanoseconds, false);
  brisalo::TreeGenerator generator(surface, random, &ReadClockFixed, scheme, paced ? &pace : nullptr);
  g_inner_yield = yield;
  brisalo::PickColourScheme(random, &ReadClockFixed, scheme);
  const bool fixed = trees > 0;
  int t = 0;
  long yields = 0;
  const auto start = Clock::now();
  for (; fixed ? t < trees : yields - t < min_branches; ++t)
    yields += GrowTree(generator, paced ? &plat::YieldToEventsUntil : &InnerYield);
  const double seconds = Seconds(Clock::now() - start);
  trees = t;
  return {seconds, yields - t};
}

int Throughput(double min_million_branches) {
  plat::DrawingSurface& display = ShowSaverWindow();
  const int w = static_cast<int>(display.Width()), h = static_cast<int>(display.Height());
  std::vector<std::uint32_t> buffer(static_cast<std::size_t>(w) * h);
  plat::RasterSurface plain;
  plain.Attach(buffer.data(), w, h, w);
  plain.SetBackColour(plat::Rgb(128, 128, 255));

  // The machine may be shared: every run is made three times, alternating, and the fastest counts.
  std::vector<Op> ops;
  int trees = 0;
  Run saver{1e300, 0}, no_frames{1e300, 0}, no_platform{1e300, 0};
  double bare_s = 1e300;
  auto best = [](Run& keep, const Run& r) {
    if (r.seconds < keep.seconds) keep = r;
  };
  for (int round = 0; round < 3; ++round) {
    // 1. The whole saver: the real window's back buffer, real yields and frames.
    best(saver,
         TimeTrees(display, &plat::YieldToEvents, static_cast<long>(min_million_branches * 1e6), trees, true));
    // 1b. The same without showing frames: what the dispatches cost alone.
    std::function<void()> frames = plat::linux_qt::TakeFrameHandler();
    best(no_frames, TimeTrees(display, &plat::YieldToEvents, 0, trees, true));
    plat::linux_qt::SetFrameHandler(std::move(frames));
    // 2. The same trees with no platform at all: a plain buffer and no yields.
    best(no_platform, TimeTrees(plain, &NoYield, 0, trees));
    // 3. The bare rasteriser drawing the same lines, recorded once.
    if (ops.empty()) {
      Tee tee(plain, ops);
      TimeTrees(tee, &NoYield, 0, trees);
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
  row("whole saver (window, yields, frames)", saver.seconds);
  row("  the same without showing frames", no_frames.seconds);
  std::printf("platform's share of the saver's time: %.1f %%\n",
              100.0 * (saver.seconds - no_platform.seconds) / saver.seconds);
  return 0;
}

int Yield() {
  ShowSaverWindow();
  constexpr long kCalls = 50'000'000;
  for (int round = 0; round < 3; ++round) {
    const auto start = Clock::now();
    for (long i = 0; i < kCalls; ++i) plat::YieldToEvents();
    const double s = Seconds(Clock::now() - start);
    std::printf("YieldToEvents, nothing waiting: %.1f ns a call (%ld calls)\n", s * 1e9 / kCalls, kCalls);
  }
  constexpr long kDispatches = 200'000;
  const auto start = Clock::now();
  for (long i = 0; i < kDispatches; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
  std::printf("for comparison, processEvents: %.0f ns a call\n", Seconds(Clock::now() - start) * 1e9 / kDispatches);
  constexpr long kClockReads = 20'000'000;
  volatile float sink = 0;
  const auto clock_start = Clock::now();
  for (long i = 0; i < kClockReads; ++i) sink = plat::ClockSeconds();
  (void)sink;
  std::printf("ClockSeconds (read twice a branch): %.1f ns a call\n", Seconds(Clock::now() - clock_start) * 1e9 / kClockReads);
  return 0;
}

int Shapes() {
  plat::DrawingSurface& display = ShowSaverWindow();
  double scheme = 0;
  plat::MixingRandom random;
  brisalo::TreeGenerator trees(display, random, &plat::ClockSeconds, scheme);
  brisalo::PickColourScheme(random, &plat::ClockSeconds, scheme);
  std::printf("one tree on the real platform (LengthScale 12), ms:\n");
  std::printf("ForkCount  Depth 6    Depth 7    Depth 8\n");
  for (std::int16_t fork = 4; fork <= 6; ++fork) {
    std::printf("%9d", fork);
    for (std::int16_t depth = 6; depth <= 8; ++depth) {
      const int repeats = brisalo::BranchCount(fork, depth) < 100000 ? 9 : 3;
      std::vector<double> times;
      for (int r = 0; r < repeats; ++r) {
        const auto start = Clock::now();
        trees.StartTree(fork, depth, 12.0);
        GrowTree(trees, &InnerYield);
        times.push_back(Seconds(Clock::now() - start) * 1e3);
      }
      std::sort(times.begin(), times.end());
      std::printf("  %9.1f", times[times.size() / 2]);
    }
    std::printf("\n");
  }
  return 0;
}

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// utime + stime of another process, from /proc; 0 when it cannot be read.
double OtherCpuSeconds(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (pid <= 0 || !std::getline(in, line)) return 0;
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  // Fields after the name: state is the 3rd of the line; utime and stime the 14th and 15th.
  std::size_t at = close + 2;
  long long utime = 0, stime = 0;
  for (int field = 3; field <= 15 && at < line.size(); ++field) {
    const std::size_t end = line.find(' ', at);
    if (field == 14) utime = std::atoll(line.c_str() + at);
    if (field == 15) stime = std::atoll(line.c_str() + at);
    at = end == std::string::npos ? line.size() : end + 1;
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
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
// else: what the waits alone cost, through the saver's yield or through a bare sleep.
void WaitOnly(std::int64_t branches, void (*wait_until)(std::int64_t)) {
  const std::int64_t start = plat::SteadyNanoseconds(), end = start + brisalo::TreeDurationNs(branches);
  for (std::int64_t wake = start + brisalo::kPaceStepNs; wake < end; wake += brisalo::kPaceStepNs) wait_until(wake);
  wait_until(end);
}

// CPU ns a branch, or "-" when no branch was drawn.
std::string PerBranch(bool drawn, double cpu_seconds, std::int64_t branches) {
  return drawn ? std::to_string(std::llround(cpu_seconds * 1e9 / static_cast<double>(branches))) : "-";
}

// Each of the nine shapes once (LengthScale 12, the mean), paced as the program paces them: the
// real steady clock, the real paced yield and frames, about 92 s in all. The shapes are equally
// likely in the program, so this is the program's mean load; the clock the re-seeds see is fixed,
// so every run draws the same lines and two builds can be compared tree for tree. Drawn into a
// plain buffer or nowhere, the same waits show what the generator and the rasteriser cost alone
// when the caches are cold after each sleep; `waits` and `sleeps` draw no tree at all and only
// wake as often, through the saver's yield or a bare sleep: the floor under all of it.
int Paced(long x_pid, const std::string& where) {
  if (where != "window" && where != "buffer" && where != "nowhere" && where != "waits" && where != "sleeps") {
    std::fprintf(stderr, "paced: WHERE is window, buffer, nowhere, waits or sleeps\n");
    return 2;
  }
  const bool draws = where != "waits" && where != "sleeps";
  plat::DrawingSurface& window = ShowSaverWindow();
  const int w = static_cast<int>(window.Width()), h = static_cast<int>(window.Height());
  std::vector<std::uint32_t> buffer(static_cast<std::size_t>(w) * h);
  plat::RasterSurface plain;
  plain.Attach(buffer.data(), w, h, w);
  NoSurface nowhere(window.Width(), window.Height());
  plat::DrawingSurface& display = where == "window" ? window : where == "buffer" ? static_cast<plat::DrawingSurface&>(plain) : nowhere;
  double scheme = 0;
  plat::MixingRandom random(0x1234567ULL);
  brisalo::TreePace pace(&plat::SteadyNanoseconds);
  brisalo::TreeGenerator trees(display, random, &ReadClockFixed, scheme, &pace);
  brisalo::PickColourScheme(random, &ReadClockFixed, scheme);
  std::printf("tree       seconds  CPU %% (this process, X server)  CPU ns a branch\n");
  double all_wall = 0, all_cpu = 0, all_x = 0;
  std::int64_t all_branches = 0;
  for (std::int16_t fork = 4; fork <= 6; ++fork) {
    for (std::int16_t depth = 6; depth <= 8; ++depth) {
      const std::int64_t branches = brisalo::BranchCount(fork, depth);
      const double cpu0 = ProcessCpuSeconds(), x0 = OtherCpuSeconds(x_pid);
      const auto start = Clock::now();
      if (where == "waits") {
        WaitOnly(branches, &plat::YieldToEventsUntil);
      } else if (where == "sleeps") {
        WaitOnly(branches, &SleepUntilNs);
      } else {
        trees.StartTree(fork, depth, 12.0);  // paced: it starts the pace for this tree
        GrowTree(trees, &plat::YieldToEventsUntil);
      }
      const double wall = Seconds(Clock::now() - start);
      const double cpu = ProcessCpuSeconds() - cpu0, x = OtherCpuSeconds(x_pid) - x0;
      std::printf("%d x %d %12.1f  %6.2f %6.2f %20s\n", fork, depth, wall, 100 * cpu / wall, 100 * x / wall,
                  PerBranch(draws, cpu, branches).c_str());
      all_wall += wall, all_cpu += cpu, all_x += x;
      all_branches += branches;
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
  if (what == "yield") return Yield();
  if (what == "shapes") return Shapes();
  if (what == "paced") return Paced(argc > 2 ? std::atol(argv[2]) : 0, argc > 3 ? argv[3] : "window");
  std::fprintf(stderr, "usage: saver_bench throughput [MILLION] | yield | shapes | paced [XPID [WHERE]]\n");
  return 2;
}
