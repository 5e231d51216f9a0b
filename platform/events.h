// The event loop and timers. Handlers run on the one user-interface thread, inside
// YieldToEvents or inside the loop that RunEventLoop runs after Main has returned.
#pragma once
#include <cstdint>
#include <functional>

namespace plat {

// Runs every waiting event (timer ticks, input, painting) and returns. Cheap when little
// time has passed since the last real dispatch, because the drawing calls it after every branch.
void YieldToEvents();

// A monotonic clock in nanoseconds, for the drawing's pace (ClockSeconds is too coarse for it and
// jumps at midnight).
std::int64_t SteadyNanoseconds();

// YieldToEvents for a paced drawing. When wake (a moment of SteadyNanoseconds) lies ahead, it
// shows what was drawn and sleeps in the system until an event comes or wake is reached; events
// run meanwhile exactly as in YieldToEvents (and may end the process), and it returns no earlier
// than wake. With wake 0 or past it is YieldToEvents.
void YieldToEventsUntil(std::int64_t wake);

// Runs the event loop until no window of the program is left (or the process ends).
void RunEventLoop();

using TimerId = int;

// A timer that ticks every interval while enabled; ticks run inside yields and the event loop.
TimerId CreateTimer(int interval_ms, bool enabled, std::function<void()> on_tick);
void SetTimerEnabled(TimerId timer, bool enabled);
bool TimerEnabled(TimerId timer);

}  // namespace plat
