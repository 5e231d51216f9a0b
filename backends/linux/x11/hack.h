// The program as an XScreenSaver hack: it draws into a window that the daemon (or its settings
// preview) owns, and leaves input, grabs, locking and the end to the daemon.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/types.h"

namespace plat::linux_hack {

// From now on the saver window is this window of another program; 0 is the root window.
// Also catches SIGTERM, SIGINT and SIGHUP, so that the saver can end cleanly when it is told to.
void Begin(std::uint32_t window);
bool Active();

// The window drawn into, the root window resolved; needs the application.
std::uint32_t TargetWindow();

// A window's place on the root window, in the X server's pixels; false when the server cannot say
// (the window is gone). Needs the application.
bool WindowPlace(std::uint32_t window, Rect& place);

// True when the window drawn into is smaller than the monitor it lies on, in both directions: a
// settings program's preview, not a saver daemon's window (which covers its monitor).
bool TargetIsPreview();

// True for the one process on this display that plays the music: several instances run at
// once when the daemon starts one for each monitor. The choice holds for the process's life.
bool ElectMusicPlayer();
// For an instance that lost the election: waits, without waking, until the player ends, then
// claims the music for this process and calls on_turn (once; from the event loop, or at once
// when the player has gone already). Another waiting instance may win that claim instead; this
// one then waits on.
void AwaitMusicTurn(std::function<void()> on_turn);

// Calls on_end from the event loop (inside a yield) when a termination signal came, even one
// that came before this call. Without a handler the process simply ends.
void OnTermination(std::function<void()> on_end);

}  // namespace plat::linux_hack
