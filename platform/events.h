// The event loop and timers. Handlers run on the one user-interface thread, inside
// YieldToEvents or inside the loop that RunEventLoop runs after Main has returned.
#pragma once
#include <cstdint>
#include <functional>

namespace plat {

// Runs every waiting event (timer ticks, input, painting) and returns. Cheap when little
// time has passed since the last real dispatch, because the drawing calls it after every branch.
void YieldToEvents();

// Runs the event loop until no window of the program is left (or the process ends).
void RunEventLoop();

using TimerId = int;

// A timer that ticks every interval while enabled; ticks run inside yields and the event loop.
TimerId CreateTimer(int interval_ms, bool enabled, std::function<void()> on_tick);
void SetTimerEnabled(TimerId timer, bool enabled);
bool TimerEnabled(TimerId timer);

}  // namespace plat
