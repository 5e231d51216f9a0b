// dispatch_bench: what one pass of the saver's event handling costs on the real Linux platform,
// with the saver window shown and nothing waiting, on an X display (Xvfb in bench/run):
//   dispatch_bench
// Each kind timed call by call, so that the slow calls show beside the mean: the exit's
// YieldToEvents (every call dispatches); a wake of the saver's wake timer with nothing to draw,
// set for at once again from each wake (the event loop's round trip); the same timer set 2 ms
// ahead, how late it comes. Then a bare processEvents and ClockSeconds for comparison.
#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "backends/linux/qt_app.h"
#include "bench/shown_window.h"
#include "platform/events.h"
#include "platform/system.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ns(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

// "mean M, median M, p99 P, max X" of nanoseconds, printed in microseconds.
void Report(const char* what, std::vector<double> ns) {
  if (ns.empty()) return;
  double sum = 0;
  for (double v : ns) sum += v;
  std::sort(ns.begin(), ns.end());
  std::printf("%-44s mean %7.2f us  median %7.2f us  p99 %7.2f us  max %8.2f us  (%zu)\n", what,
              sum / static_cast<double>(ns.size()) / 1e3, ns[ns.size() / 2] / 1e3,
              ns[std::min(ns.size() - 1, ns.size() * 99 / 100)] / 1e3, ns.back() / 1e3, ns.size());
}

std::function<void()> g_on_wake;

// Wakes of one wake timer: n of them, each set from the one before for `ahead` ns after it was
// set; the time from the setting to the wake, call by call.
std::vector<double> Wakes(plat::TimerId timer, int n, std::int64_t ahead) {
  std::vector<double> ns;
  ns.reserve(static_cast<std::size_t>(n));
  QEventLoop loop;
  std::int64_t set_at = 0;
  g_on_wake = [&] {
    const std::int64_t now = plat::SteadyNanoseconds();
    if (set_at != 0) ns.push_back(static_cast<double>(now - set_at - ahead));
    if (static_cast<int>(ns.size()) == n) return loop.quit();
    set_at = plat::SteadyNanoseconds();
    plat::WakeAt(timer, ahead > 0 ? set_at + ahead : 0);
  };
  g_on_wake();
  loop.exec();
  g_on_wake = [] {};
  return ns;
}

}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  static char name[] = "dispatch_bench";
  static char* qt_argv[] = {name, nullptr};
  plat::linux_qt::SetArguments(1, qt_argv);
  bench::ShowSaverWindow();
  const plat::TimerId timer = plat::CreateWakeTimer([] { g_on_wake(); });
  // The machine may be shared: three rounds of each, side by side.
  for (int round = 0; round < 3; ++round) {
    constexpr int kCalls = 200'000;
    std::vector<double> ns;
    ns.reserve(kCalls);
    for (int i = 0; i < kCalls; ++i) {
      const auto t0 = Clock::now();
      plat::YieldToEvents();
      ns.push_back(Ns(Clock::now() - t0));
    }
    Report("YieldToEvents (dispatches every call)", std::move(ns));
    Report("wake timer set for at once, to its wake", Wakes(timer, 200'000, 0));
    Report("wake timer set 2 ms ahead, late by", Wakes(timer, 500, 2'000'000));
  }
  constexpr long kDispatches = 200'000;
  const auto start = Clock::now();
  for (long i = 0; i < kDispatches; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
  std::printf("for comparison, processEvents: %.0f ns a call\n", Ns(Clock::now() - start) / kDispatches);
  constexpr long kClockReads = 20'000'000;
  volatile float sink = 0;
  const auto clock_start = Clock::now();
  for (long i = 0; i < kClockReads; ++i) sink = plat::ClockSeconds();
  (void)sink;
  std::printf("ClockSeconds (read twice a branch): %.1f ns a call\n", Ns(Clock::now() - clock_start) / kClockReads);
  return 0;
}
