// The event loop and timers. Handlers run on the one user-interface thread, inside the loop that
// RunEventLoop runs after Main has returned, or inside YieldToEvents.
#pragma once
#include <cstdint>
#include <functional>

namespace plat {

// Runs every waiting event (timer ticks, input, painting) and returns. Wake timers (below) do not
// tick inside it.
void YieldToEvents();

// A monotonic clock in nanoseconds, for the drawing's pace (ClockSeconds is too coarse for it and
// jumps at midnight).
std::int64_t SteadyNanoseconds();

// Runs the event loop until no window of the program is left (or the process ends): it sleeps in
// the system until an event comes or a wake timer's moment, and runs what comes.
void RunEventLoop();

// Timers are numbered from 1 in the order they are made, on every platform; 0 is no timer.
using TimerId = int;

// A timer that ticks every interval while enabled; ticks run in the event loop and in yields.
// Enabling a timer that is enabled already does not restart its interval.
TimerId CreateTimer(int interval_ms, bool enabled, std::function<void()> on_tick);
void SetTimerEnabled(TimerId timer, bool enabled);
bool TimerEnabled(TimerId timer);

// A single-shot timer on the steady clock, made unset: once set by WakeAt, it ticks once from the
// event loop, never before the moment (at once, after the events already waiting, when the moment
// has passed), and is unset again until the next WakeAt. Setting it again replaces the moment.
TimerId CreateWakeTimer(std::function<void()> on_wake);
void WakeAt(TimerId wake_timer, std::int64_t moment);

}  // namespace plat
