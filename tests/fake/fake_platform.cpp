/*
 * Answers the platform calls of the program under test from one shared State and notes many of
 * them in its log. A test calls Reset, scripts replies in S(), runs the program's code, which
 * lands in the plat functions here, and then reads the log, counters and stored handlers. Timers
 * do not fire by themselves: the test drives them with Tick, RunWake and RunWakesUntil. The steady
 * clock moves when it is read or when RunWake jumps to a wake. RecordingSurface takes its size
 * from the areas or the window size in the same State.
 */
#include "tests/fake/fake_platform.h"

#include <algorithm>
#include <cstdio>

#include "platform/events.h"
#include "platform/saver_window.h"
#include "platform/system.h"
#include "tests/fake/fake_media.h"
#include "tests/fake/profile_fake.h"

namespace fake {

State& S() {
  static State state;
  return state;
}

// Destroys the timers, handlers and area surfaces, so no reference to them may be kept across a
// call; S().surface is assigned in place and keeps its address. The dialog and preview fakes have
// resets of their own.
void Reset() {
  S() = State();
  ResetMedia();
  ResetProfile();
}

std::vector<std::string> Calls(const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : S().log)
    if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
  return out;
}

bool RunWake(plat::TimerId timer) {
  Timer& t = S().timers.at(timer);
  if (!t.wake || !t.enabled) return false;
  // Cleared before the handler runs, so that a WakeAt inside it stays set for the next wake.
  t.enabled = false;
  if (t.wake_at > S().steady_ns) S().steady_ns = t.wake_at;  // the loop sleeps until then
  auto fn = t.on_tick;
  fn();
  return true;
}

// With the clock at 0, wakes at 30 and 10 and `until` 20, the first pass runs the wake at 10, the
// second finds 30 too late, and the result is 1. A handler that keeps setting itself again must
// get past `until`, or the loop does not end.
long RunWakesUntil(std::int64_t until) {
  long ran = 0;
  for (;;) {
    plat::TimerId next = 0;
    for (std::size_t i = 1; i < S().timers.size(); ++i) {
      const Timer& t = S().timers[i];
      // The strict comparison lets the lower id go first when two moments are equal.
      if (t.wake && t.enabled && (next == 0 || t.wake_at < S().timers[next].wake_at)) next = static_cast<plat::TimerId>(i);
    }
    // An overdue wake runs at the present clock, so the later of the two moments counts: with the
    // clock at 50 and `until` 40, a wake set for 30 stays unrun.
    if (next == 0 || std::max(S().timers[next].wake_at, S().steady_ns) > until) return ran;
    RunWake(next);
    ++ran;
  }
}

// Runs the handler even when the timer is disabled and leaves the flag alone; an id out of range
// throws.
void Tick(plat::TimerId timer) {
  auto fn = S().timers.at(timer).on_tick;  // a copy: the handler may create timers
  fn();
}

namespace {
void Log(const std::string& s) { S().log.push_back(s); }
std::string F(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}
}  // namespace

void RecordingSurface::Log(const std::string& entry) const {
  if (!S().log_drawing) return;
  S().log.push_back(area_ == 0 ? entry : "area" + std::to_string(area_) + " " + entry);
}
void RecordingSurface::Clear() { Log("clear"); }
void RecordingSurface::SetPenWidth(std::int16_t width) {
  if (S().log_drawing) Log("pen " + std::to_string(width));
}
void RecordingSurface::DrawLine(float x1, float y1, float x2, float y2, plat::Colour colour) {
  // Counted ahead of the check, so that S().lines holds even while drawing is not logged.
  ++S().lines;
  if (S().log_drawing) Log("line " + F(x1) + "," + F(y1) + " " + F(x2) + "," + F(y2) + " #" + std::to_string(colour));
}
void RecordingSurface::DrawLineFore(float x1, float y1, float x2, float y2) {
  ++S().lines;
  if (S().log_drawing) Log("line " + F(x1) + "," + F(y1) + " " + F(x2) + "," + F(y2) + " fore");
}
// An area without an entry in S().areas, such as area 0 before any are set, has the whole window's
// width.
float RecordingSurface::Width() const {
  const auto& a = S().areas;
  return static_cast<float>(static_cast<std::size_t>(area_) < a.size() ? a[area_].right - a[area_].left : S().saver_width);
}
float RecordingSurface::Height() const {
  const auto& a = S().areas;
  return static_cast<float>(static_cast<std::size_t>(area_) < a.size() ? a[area_].bottom - a[area_].top : S().saver_height);
}

}  // namespace fake

using fake::S;

namespace plat {

bool ClaimInstanceGuard() {
  S().guard_claims.push_back(S().log.size());
  return !S().guard_held_elsewhere;
}

bool FindOwnWindow(const std::string& title) {
  S().log.push_back("FindOwnWindow " + title);
  return S().own_windows.count(title) != 0;
}

void BringOwnWindowToFront(const std::string& title) { S().log.push_back("BringOwnWindowToFront " + title); }

WindowHandle ForegroundWindow() {
  S().log.push_back("ForegroundWindow");
  return S().foreground;
}

std::int32_t ShowCursor(bool show) {
  S().cursor_count += show ? 1 : -1;
  S().log.push_back("ShowCursor " + std::to_string(show ? 1 : 0) + " -> " + std::to_string(S().cursor_count));
  return S().cursor_count;
}

bool HasLegacyPasswordServices() {
  S().log.push_back("HasLegacyPasswordServices");
  return S().legacy_password_services;
}

void AnnounceSaverRunning(bool running) {
  S().log.push_back(std::string("AnnounceSaverRunning ") + (running ? "1" : "0"));
}

// Uses up one scripted reply per call: with {false} queued, the first check fails and the second
// passes.
bool CheckSaverPassword(WindowHandle owner) {
  S().log.push_back("CheckSaverPassword " + std::to_string(owner));
  if (S().password_results.empty()) return true;
  const bool r = S().password_results.front();
  S().password_results.pop_front();
  return r;
}

void ChangeSaverPassword(WindowHandle owner) { S().log.push_back("ChangeSaverPassword " + std::to_string(owner)); }

std::string CommandLine() { return S().command_line; }
std::string ProgramFolder() { return S().program_folder; }
std::string DefaultMusicFolder() { return S().music_folder.empty() ? S().program_folder : S().music_folder; }
float ClockSeconds() { return S().clock(); }
int ScreenWidthPixels() { return S().screen_width; }
int ScreenHeightPixels() { return S().screen_height; }
std::vector<Rect> Monitors() { return S().monitors; }
float TwipsPerPixelX() { return S().twips_per_pixel; }
float TwipsPerPixelY() { return S().twips_per_pixel; }

// The exception stops the caller at this point, as a real end would, but destructors on the way
// still run. A catch-all handler in between would swallow it.
void EndProcess() {
  S().log.push_back("EndProcess");
  throw fake::ProcessEnded{};
}

void YieldToEvents() {
  ++S().yields;
  if (S().log_drawing) S().log.push_back("yield");
  if (S().on_yield) {
    // Copied because the hook may replace or clear S().on_yield while it runs.
    auto hook = S().on_yield;
    hook();
  }
}

std::int64_t SteadyNanoseconds() {
  ++S().steady_reads;
  // The step is added before the answer: from 0 with a step of 5, the first read gives 5.
  S().steady_ns += S().steady_step;
  return S().steady_ns;
}

void RunEventLoop() { S().log.push_back("RunEventLoop"); }

TimerId CreateTimer(int interval_ms, bool enabled, std::function<void()> on_tick) {
  S().timers.push_back({interval_ms, enabled, std::move(on_tick)});
  return static_cast<TimerId>(S().timers.size() - 1);
}

void SetTimerEnabled(TimerId timer, bool enabled) {
  S().timers.at(timer).enabled = enabled;
  S().log.push_back("SetTimerEnabled " + std::to_string(timer) + " " + std::to_string(enabled ? 1 : 0));
}

bool TimerEnabled(TimerId timer) { return S().timers.at(timer).enabled; }

TimerId CreateWakeTimer(std::function<void()> on_wake) {
  S().timers.push_back({0, false, std::move(on_wake), true});
  return static_cast<TimerId>(S().timers.size() - 1);
}

void WakeAt(TimerId wake_timer, std::int64_t moment) {
  fake::Timer& t = S().timers.at(wake_timer);
  t.enabled = true;
  t.wake_at = moment;
  S().wakes.push_back(moment);
}

void LoadSaverWindow(const SaverWindowLook& look, SaverWindowHandlers handlers) {
  S().saver_window_loaded = true;
  S().saver_handlers = std::move(handlers);
  S().log.push_back("LoadSaverWindow " + look.caption + " back " + std::to_string(look.display_back));
}
void SaverWindowMove(int left, int top) {
  S().log.push_back("SaverWindowMove " + std::to_string(left) + "," + std::to_string(top));
}
void SaverWindowResize(int width, int height) {
  S().saver_width = width;
  S().saver_height = height;
  S().log.push_back("SaverWindowResize " + std::to_string(width) + "x" + std::to_string(height));
}
int SaverWindowInnerWidth() { return S().saver_width; }
int SaverWindowInnerHeight() { return S().saver_height; }
void SaverDisplayPlace(int left, int top, int width, int height) {
  S().log.push_back("SaverDisplayPlace " + std::to_string(left) + "," + std::to_string(top) + " " +
                    std::to_string(width) + "x" + std::to_string(height));
  // Placing the display makes it a single area again, so SaverDisplayAreas has to follow this
  // call, not precede it.
  S().areas.clear();
}
void SaverDisplayAreas(const std::vector<Rect>& areas) {
  std::string entry = "SaverDisplayAreas";
  for (const Rect& a : areas)
    entry += " " + std::to_string(a.right - a.left) + "x" + std::to_string(a.bottom - a.top) + "+" +
             std::to_string(a.left) + "+" + std::to_string(a.top);
  S().log.push_back(entry);
  S().areas = areas;
  // Surfaces are added but not removed here, and each is held by pointer, so a reference from
  // SaverDisplayArea outlives later changes of the areas until Reset.
  while (S().area_surfaces.size() < areas.size())
    S().area_surfaces.push_back(std::make_unique<fake::RecordingSurface>(static_cast<int>(S().area_surfaces.size())));
}
int SaverDisplayAreaCount() { return S().areas.empty() ? 1 : static_cast<int>(S().areas.size()); }
DrawingSurface& SaverDisplayArea(int index) {
  if (index == 0) return S().surface;
  return *S().area_surfaces.at(index);
}
void SaverWindowSetNormalState() { S().log.push_back("SaverWindowSetNormalState"); }
void SaverWindowShow() { S().log.push_back("SaverWindowShow"); }
void SaverWindowMakeTopmost() { S().log.push_back("SaverWindowMakeTopmost"); }
WindowHandle SaverWindowHandle() { return 4242; }
DrawingSurface& SaverDisplay() { return S().surface; }
void SaverDisplayShowFrame() {
  ++S().frames;
  if (S().log_drawing) S().log.push_back("frame");
}
void SaverDisplayBeginDrawing() {}
void UnloadSaverWindow() {
  S().saver_window_loaded = false;
  S().log.push_back("UnloadSaverWindow");
}

}  // namespace plat
