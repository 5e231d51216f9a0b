// Which media requests stop something. A sound system that no longer answers can keep such a
// request waiting for ever (a stop that waits for a dead output device to drain), so the
// backends wait for these requests only a short while; see kStopWaitMs. Each backend's RunStop
// keeps one contract: the stop runs on a thread of its own, waited for at most that while; false
// when it has not finished by then (it is left running) or when no thread can be had (a stop
// that may never return is not risked on the calling thread), true once it has finished.
#pragma once
#include <string>

namespace mediastop {

// How long a backend waits for a device's stop or close before it leaves it running on a thread
// of its own. Such a request also comes while the saver plays (the loop tick's stop), and one
// left behind silences the media until it is done (under Windows for the rest of the run), so
// this is far longer than an output that still answers needs; and still short for an exit.
inline constexpr unsigned kStopWaitMs = 200;

// How long a backend waits for any other command that the saver awaits (a status query, a
// play) before it leaves it running likewise. Those answer within milliseconds while the sound
// server does; one that waits for a server that has stopped answering holds the input back no
// longer than this, once.
inline constexpr unsigned kCommandWaitMs = 500;

// The same for the stop of the looping sound under Windows, where that stop is known to hang
// (Wine's waveOutReset after the sound server has gone). Only the exit sends it, and the
// process ends right after it, which silences the sound anyway: a stop left behind costs
// nothing the user could hear, so the exit waits for it no longer than about two frames. (On
// Linux the sound player also serves the media tests' tool, which must see its stops done on
// a loaded machine; there it waits kStopWaitMs.)
inline constexpr unsigned kSoundStopWaitMs = 30;

// True for a media command string whose verb is "stop" or "close" (any case, leading blanks
// allowed): the requests that end playing and release a device.
bool IsStopCommand(const std::string& command);

// True for a command whose verb is "open": the one request a tool may await to its end (the
// saver sends its opens without waiting).
bool IsOpenCommand(const std::string& command);

}  // namespace mediastop
