// The event loop, yields and timers on Win32. The saver sleeps in the loop between its wakes, in
// MsgWaitForMultipleObjectsEx until a message comes or the next wake's moment.
#include "platform/events.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "backends/windows/backend.h"

namespace winplat {
namespace {

int open_windows = 0;

}  // namespace

void ProgramWindowOpened() { ++open_windows; }

void ProgramWindowClosed() {
  --open_windows;
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);  // wakes the loop so that it can end
}

}  // namespace winplat

namespace plat {
namespace {

struct Timer {
  UINT interval_ms;
  bool enabled;  // a wake timer: set
  std::function<void()> on_tick;
  bool wake = false;  // a wake timer: run by the event loop at `moment`, not by the system
  std::int64_t moment = 0;
};

// Ticks are looked up by id (from 1); each timer keeps its place while a tick of it runs, since
// timers may be made meanwhile.
std::vector<std::unique_ptr<Timer>> timers;
HWND timer_window = nullptr;

LRESULT CALLBACK TimerWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER) {
    const std::size_t index = wparam - 1;
    if (index < timers.size() && timers[index]->enabled && !timers[index]->wake) {
      Timer& t = *timers[index];
      if (t.on_tick) t.on_tick();
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

HWND TimerWindow() {
  if (timer_window) return timer_window;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = TimerWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"BrisaloTimers";
  RegisterClassExW(&wc);
  // A message-only window: never shown, never found by a title search, not a window of the program.
  timer_window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  return timer_window;
}

void Arm(TimerId id) {
  Timer& t = *timers[id - 1];
  if (t.enabled)
    SetTimer(TimerWindow(), static_cast<UINT_PTR>(id), t.interval_ms, nullptr);
  else
    KillTimer(TimerWindow(), static_cast<UINT_PTR>(id));
}

LONGLONG Frequency() {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return f.QuadPart;
}

LONGLONG Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

// Runs every waiting message; false when a quit message is waiting (left for the event loop).
bool DispatchWaiting() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

std::int64_t ToNanoseconds(LONGLONG ticks, LONGLONG frequency) {
  return static_cast<std::int64_t>(ticks / frequency) * 1000000000 +
         static_cast<std::int64_t>(ticks % frequency) * 1000000000 / frequency;
}

}  // namespace

void YieldToEvents() {
  if (GetQueueStatus(QS_ALLINPUT) != 0) DispatchWaiting();
}

std::int64_t SteadyNanoseconds() {
  static const LONGLONG frequency = Frequency();
  return ToNanoseconds(Now(), frequency);
}

namespace {
// The wake timer that is set for the earliest moment; null when none is set.
Timer* NextWake() {
  Timer* next = nullptr;
  for (auto& t : timers)
    if (t->wake && t->enabled && (!next || t->moment < next->moment)) next = t.get();
  return next;
}
}  // namespace

void RunEventLoop() {
  while (winplat::open_windows > 0) {
    Timer* wake = NextWake();
    if (!wake) {
      MSG msg;
      if (GetMessageW(&msg, nullptr, 0, 0) <= 0) return;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      continue;
    }
    // Asleep in the system until a message comes or the wake's moment: whole milliseconds,
    // rounded up, so that the wake never comes early. Input already waiting ends the sleep at once
    // (MWMO_INPUTAVAILABLE), as do other messages that came since the last look.
    const std::int64_t now = SteadyNanoseconds();
    if (now < wake->moment) {
      const std::int64_t ms = (wake->moment - now + 999999) / 1000000;
      MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(ms < INFINITE ? ms : INFINITE - 1), QS_ALLINPUT,
                                  MWMO_INPUTAVAILABLE);
    }
    if (!DispatchWaiting()) return;
    // The messages may have set it again, or another one: the earliest that has come ticks.
    wake = NextWake();
    if (wake && SteadyNanoseconds() >= wake->moment) {
      wake->enabled = false;
      if (wake->on_tick) wake->on_tick();
    }
  }
}

TimerId CreateTimer(int interval_ms, bool enabled, std::function<void()> on_tick) {
  timers.push_back(std::make_unique<Timer>(Timer{static_cast<UINT>(interval_ms), enabled, std::move(on_tick)}));
  const auto id = static_cast<TimerId>(timers.size());
  Arm(id);
  return id;
}

void SetTimerEnabled(TimerId timer, bool enabled) {
  if (timer < 1 || static_cast<std::size_t>(timer) > timers.size() || timers[timer - 1]->wake) return;
  if (timers[timer - 1]->enabled == enabled) return;  // enabling again does not restart the interval
  timers[timer - 1]->enabled = enabled;
  Arm(timer);
}

bool TimerEnabled(TimerId timer) {
  return timer >= 1 && static_cast<std::size_t>(timer) <= timers.size() && timers[timer - 1]->enabled;
}

TimerId CreateWakeTimer(std::function<void()> on_wake) {
  timers.push_back(std::make_unique<Timer>(Timer{0, false, std::move(on_wake), true, 0}));
  return static_cast<TimerId>(timers.size());
}

void WakeAt(TimerId wake_timer, std::int64_t moment) {
  if (wake_timer < 1 || static_cast<std::size_t>(wake_timer) > timers.size()) return;
  Timer& t = *timers[wake_timer - 1];
  if (!t.wake) return;
  t.enabled = true;
  t.moment = moment;
}

}  // namespace plat
