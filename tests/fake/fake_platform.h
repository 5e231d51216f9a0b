// A recording stand-in for every platform service: each call is appended to a log, and
// replies are scripted through the state below.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/saver_window.h"
#include "platform/surface.h"
#include "platform/system.h"

namespace fake {

// Thrown by EndProcess so that a test regains control where the process would end.
struct ProcessEnded {};

struct Timer {
  int interval_ms;
  bool enabled;  // a wake timer: set
  std::function<void()> on_tick;
  bool wake = false;          // a wake timer, ticking once at wake_at
  std::int64_t wake_at = 0;
};

// The saver's display, or one monitor's area of it (area 0 is the primary's). An area other than
// the primary's logs its calls with "areaN " in front; its coordinates are the area's own.
class RecordingSurface final : public plat::DrawingSurface {
 public:
  explicit RecordingSurface(int area = 0) : area_(area) {}
  void Clear() override;
  void SetPenWidth(std::int16_t width) override;
  void DrawLine(float x1, float y1, float x2, float y2, plat::Colour colour) override;
  void DrawLineFore(float x1, float y1, float x2, float y2) override;
  float Width() const override;
  float Height() const override;

 private:
  void Log(const std::string& entry) const;
  int area_;
};

struct State {
  std::vector<std::string> log;
  bool log_drawing = true;   // lines, pens, clears and yields
  std::set<std::string> own_windows;  // titles of the program's windows that other processes have open
  plat::WindowHandle foreground = 0;     // what ForegroundWindow answers
  // The instance guard: held by another process or not, and the calls made before each claim
  // (the log's length then), kept apart from the log so that it shows the program's own calls alone.
  bool guard_held_elsewhere = false;
  std::vector<std::size_t> guard_claims;
  std::int32_t cursor_count = 0;
  bool legacy_password_services = false;  // false: the NT family
  std::deque<bool> password_results;      // CheckSaverPassword replies; true when empty
  std::string command_line;
  std::string program_folder = "C:\\Brisalo";
  // Where the settings file and the chooser's first folder are; the program folder when empty.
  std::string settings_folder;
  std::string music_folder;
  std::function<float()> clock = [] { return 100.0f; };
  int screen_width = 1024, screen_height = 768;
  float twips_per_pixel = 15;
  std::function<void()> on_yield;  // runs inside every yield
  long yields = 0;
  // The monotonic clock: each read advances it by steady_step (the time a branch takes), and a
  // wake timer run by RunWake moves it to its moment, as the event loop's sleep would.
  std::int64_t steady_ns = 0;
  std::int64_t steady_step = 0;
  long steady_reads = 0;
  std::vector<std::int64_t> wakes;  // the moment of every WakeAt, 0 included
  long frames = 0;                  // SaverDisplayShowFrame calls
  long lines = 0;
  // Timers by id; the first place stands for no timer, so ids count from 1 as on both platforms.
  std::vector<Timer> timers = std::vector<Timer>(1, Timer{0, false, nullptr});
  bool saver_window_loaded = false;
  int saver_width = 0, saver_height = 0;
  RecordingSurface surface;
  std::vector<plat::Rect> monitors;  // what Monitors() lists
  std::vector<plat::Rect> areas;     // set by SaverDisplayAreas
  std::vector<std::unique_ptr<RecordingSurface>> area_surfaces;
  plat::SaverWindowHandlers saver_handlers;
};

State& S();
// Forgets every call and reply; a test starts with this.
void Reset();
// The log entries that start with the prefix, in order.
std::vector<std::string> Calls(const std::string& prefix);
// Runs the tick of a timer as the event loop would.
void Tick(plat::TimerId timer);
// Runs a wake timer that is set, as the event loop would at its moment (the clock moves there);
// false when it is not set.
bool RunWake(plat::TimerId timer);
// Runs every wake timer whose moment comes up to `until`, in the order of their moments, as
// often as they are set again; the number run.
long RunWakesUntil(std::int64_t until);

}  // namespace fake
