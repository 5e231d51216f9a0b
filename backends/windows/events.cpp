// The event loop, yields and timers on Win32.
#include "platform/events.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "backends/windows/backend.h"

namespace winplat {
namespace {

int open_windows = 0;
void (*frame_presenter)() = nullptr;

}  // namespace

void ProgramWindowOpened() { ++open_windows; }

void ProgramWindowClosed() {
  --open_windows;
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);  // wakes the loop so that it can end
}

void SetFramePresenter(void (*present)()) { frame_presenter = present; }

}  // namespace winplat

namespace plat {
namespace {

struct Timer {
  UINT interval_ms;
  bool enabled;
  std::function<void()> on_tick;
};

// Ticks are looked up by id; each timer keeps its place while a tick of it runs (the drawing
// runs inside a tick for ever, and timers may be made meanwhile).
std::vector<std::unique_ptr<Timer>> timers;
HWND timer_window = nullptr;

LRESULT CALLBACK TimerWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER) {
    const std::size_t index = wparam - 1;
    if (index < timers.size() && timers[index]->enabled) {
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

LONGLONG FrameTicks(LONGLONG frequency) {
  HDC screen = GetDC(nullptr);
  int hz = screen ? GetDeviceCaps(screen, VREFRESH) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  if (hz <= 1 || hz > 480) hz = 60;  // 0 and 1 mean "the hardware's default"
  return frequency / hz;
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

LONGLONG g_last_dispatch = 0, g_last_frame = 0;

void ShowFrame(LONGLONG now) {
  g_last_frame = now;
  if (winplat::frame_presenter) winplat::frame_presenter();
}

std::int64_t ToNanoseconds(LONGLONG ticks, LONGLONG frequency) {
  return static_cast<std::int64_t>(ticks / frequency) * 1000000000 +
         static_cast<std::int64_t>(ticks % frequency) * 1000000000 / frequency;
}

}  // namespace

void YieldToEvents() {
  // The drawing yields after every branch, up to millions of times a tree: a real dispatch costs
  // far more than a branch, so it happens at most once a millisecond, and nothing waits longer.
  static const LONGLONG frequency = Frequency();
  static const LONGLONG dispatch_ticks = frequency / 1000;
  static const LONGLONG frame_ticks = FrameTicks(frequency);
  // Even the clock costs more than a thin branch under some systems (well over 100 ns under
  // Wine): it is read on every 64th call only, some ten microseconds of drawing apart.
  static unsigned calls = 0;
  if (++calls % 64 != 0) return;
  const LONGLONG now = Now();
  if (now - g_last_dispatch < dispatch_ticks) return;
  g_last_dispatch = now;
  if (GetQueueStatus(QS_ALLINPUT) != 0) DispatchWaiting();
  if (now - g_last_frame >= frame_ticks) ShowFrame(now);
}

std::int64_t SteadyNanoseconds() {
  static const LONGLONG frequency = Frequency();
  return ToNanoseconds(Now(), frequency);
}

void YieldToEventsUntil(std::int64_t wake) {
  if (wake <= 0) return YieldToEvents();
  std::int64_t now = SteadyNanoseconds();
  if (now >= wake) return YieldToEvents();
  // The next branch is not due yet: show the frame and sleep in the system until a message comes
  // or the wake; messages run at once, then the sleep goes on. Input already waiting ends the
  // wait at once (MWMO_INPUTAVAILABLE), as do other messages that came since the last look.
  bool messages = true;
  ShowFrame(Now());
  while (now < wake) {
    // Whole milliseconds, rounded up, so that the wait never ends early.
    const auto ms = static_cast<DWORD>((wake - now + 999999) / 1000000);
    if (messages)
      MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    else
      SleepEx(ms, FALSE);  // a quit message waits for the event loop: it would wake the wait at once
    messages = DispatchWaiting();
    now = SteadyNanoseconds();
  }
  // The screen is as current as the drawing: the step's branches that follow are shown by the
  // next wait, not by a frame of their own in the middle, unless drawing them takes longer than
  // a displayed frame.
  g_last_dispatch = g_last_frame = Now();
}

void RunEventLoop() {
  MSG msg;
  while (winplat::open_windows > 0) {
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

TimerId CreateTimer(int interval_ms, bool enabled, std::function<void()> on_tick) {
  timers.push_back(std::make_unique<Timer>(Timer{static_cast<UINT>(interval_ms), enabled, std::move(on_tick)}));
  const auto id = static_cast<TimerId>(timers.size());
  Arm(id);
  return id;
}

void SetTimerEnabled(TimerId timer, bool enabled) {
  if (timer < 1 || static_cast<std::size_t>(timer) > timers.size()) return;
  if (timers[timer - 1]->enabled == enabled) return;  // enabling again does not restart the interval
  timers[timer - 1]->enabled = enabled;
  Arm(timer);
}

bool TimerEnabled(TimerId timer) {
  return timer >= 1 && static_cast<std::size_t>(timer) <= timers.size() && timers[timer - 1]->enabled;
}

}  // namespace plat
