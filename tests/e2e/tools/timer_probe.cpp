// timer_probe: the timer contract of the backend it is built with, one key=value a line, so that
// the end-to-end tests hold both backends to the same one: the ids of the first timers made
// (from 1, in order), a regular timer's ticks in the event loop, and ten wakes of a wake timer
// set 7.3 ms ahead each time, with the earliest and the latest each came (never before its moment).
#include <climits>
#include <cstdint>
#include <cstdio>

#include "platform/events.h"
#include "platform/saver_window.h"
#ifdef __linux__
#include "backends/linux/qt_app.h"
#endif

int main(int argc, char** argv) {
#ifdef __linux__
  plat::linux_qt::SetArguments(argc, argv);
#else
  (void)argc, (void)argv;
#endif
  int ticks = 0, wakes = 0;
  std::int64_t moment = 0, earliest = LLONG_MAX, latest = LLONG_MIN;
  const plat::TimerId idle = plat::CreateTimer(50, false, [] {});
  const plat::TimerId ticking = plat::CreateTimer(20, true, [&ticks] { ++ticks; });
  plat::TimerId wake = 0;
  wake = plat::CreateWakeTimer([&] {
    const std::int64_t late = plat::SteadyNanoseconds() - moment;
    earliest = late < earliest ? late : earliest;
    latest = late > latest ? late : latest;
    if (++wakes == 10) return plat::UnloadSaverWindow();  // the event loop ends with the window
    moment = plat::SteadyNanoseconds() + 7'300'000;
    plat::WakeAt(wake, moment);
  });
  plat::LoadSaverWindow({"timer probe", plat::Rgb(224, 224, 224), plat::Rgb(128, 128, 255)}, {});
  plat::SaverWindowResize(64, 64);
  plat::SaverWindowShow();
  moment = plat::SteadyNanoseconds() + 7'300'000;
  plat::WakeAt(wake, moment);
  plat::RunEventLoop();
  const bool idle_off = !plat::TimerEnabled(idle);
  plat::SetTimerEnabled(idle, true);
  std::printf("first_timer=%d\nsecond_timer=%d\nwake_timer=%d\nno_timer_enabled=%d\n", idle, ticking, wake,
              plat::TimerEnabled(0) ? 1 : 0);
  std::printf("idle_was_off=%d\nidle_now_on=%d\nticks=%d\nwakes=%d\n", idle_off ? 1 : 0,
              plat::TimerEnabled(idle) ? 1 : 0, ticks, wakes);
  std::printf("earliest_ns=%lld\nlatest_ns=%lld\n", static_cast<long long>(earliest), static_cast<long long>(latest));
  std::fflush(stdout);
  return 0;
}
