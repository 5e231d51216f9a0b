// saver_form_bench: the whole saver as the program runs it, on an X display (Xvfb in bench/run):
// the real saver form loaded as the saver mode loads it (its window over every monitor of the
// display, its four timers, the real clocks and random source, its pace), no music.
//   saver_form_bench [SECONDS [XPID]]   (60 unless given; XPID the X server, for its CPU too)
// From 2 s after the load (the drawing started, the first tree begun) for SECONDS: the trees
// begun and the branches drawn on all monitors, CPU % of a core of this process and of the X
// server, and CPU ns a branch. The trees are the ones that happen to come, so compare only runs
// of the same length side by side, or over minutes.
#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "backends/linux/qt_app.h"
#include "bench/cpu_time.h"
#include "platform/events.h"
#include "program/program.h"
#include "saver/saver_form.h"

namespace {

using Clock = std::chrono::steady_clock;

// Branches drawn on every monitor, from the generators' own counters. A paced tree lasts at least
// 3 s, so looking ten times a second sees every tree end: one whose counters went back or changed
// has finished, with all its branches drawn.
class BranchCount {
 public:
  explicit BranchCount(brisalo::SaverForm& form) : form_(form) {}
  void Look() {
    last_.resize(static_cast<std::size_t>(form_.Drawing().MonitorCount()));
    for (std::size_t m = 0; m < last_.size(); ++m) {
      brisalo::TreeGenerator& trees = form_.Drawing().Trees(static_cast<int>(m));
      const Seen now{trees.TreeBranches(), trees.YieldsInTree(), true};
      Seen& was = last_[m];
      if (was.known && (now.yields < was.yields || now.branches != was.branches)) {
        finished_ += was.branches;
        ++trees_;
      }
      was = now;
    }
  }
  // Since the first look: the trees begun, and the branches of the finished trees and of the
  // current ones so far.
  long Trees() const { return trees_; }
  std::int64_t Branches() const {
    std::int64_t n = finished_;
    // One yield after each branch, and one more at the tree's end.
    for (const Seen& s : last_) n += s.yields < s.branches ? s.yields : s.branches;
    return n;
  }

 private:
  struct Seen {
    std::int64_t branches = 0, yields = 0;
    bool known = false;
  };
  brisalo::SaverForm& form_;
  std::vector<Seen> last_;
  std::int64_t finished_ = 0;
  long trees_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  static char name[] = "saver_form_bench";
  static char* qt_argv[] = {name, nullptr};
  plat::linux_qt::SetArguments(1, qt_argv);
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60;
  const long x_pid = argc > 2 ? std::atol(argv[2]) : 0;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: saver_form_bench [SECONDS [XPID]]\n");
    return 2;
  }

  static brisalo::Program program;  // lives until the process ends, as the program's does
  program.session.SaverCommand = true;
  brisalo::SaverForm& form = brisalo::LoadSaverForm(program);

  BranchCount count(form);
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] { count.Look(); });
  double cpu0 = 0, x0 = 0;
  std::int64_t branches0 = 0;
  long trees0 = 0;
  Clock::time_point start;
  QTimer::singleShot(2000, Qt::PreciseTimer, [&] {
    count.Look();
    cpu0 = bench::ProcessCpuSeconds(), x0 = bench::OtherCpuSeconds(x_pid);
    branches0 = count.Branches(), trees0 = count.Trees();
    start = Clock::now();
    look.start(100);
  });
  QTimer::singleShot(2000 + static_cast<int>(seconds * 1000), Qt::PreciseTimer, [&] {
    count.Look();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = bench::ProcessCpuSeconds() - cpu0, x = bench::OtherCpuSeconds(x_pid) - x0;
    const std::int64_t branches = count.Branches() - branches0;
    std::printf("saver form, %d monitor(s), %.1f s: %ld trees begun, %lld branches (%.0f a second)\n",
                form.Drawing().MonitorCount(), wall, count.Trees() - trees0, static_cast<long long>(branches), branches / wall);
    std::printf("CPU %% of a core: this process %.2f, X server %.2f; CPU ns a branch (this process) %s\n",
                100 * cpu / wall, 100 * x / wall,
                branches > 0 ? std::to_string(static_cast<long long>(cpu * 1e9 / static_cast<double>(branches))).c_str() : "-");
    std::fflush(stdout);
    std::_Exit(0);  // as the saver's own end: nothing runs after it
  });
  plat::RunEventLoop();
  return 1;  // the window went before the time was up
}
