// Which media requests stop something. A sound system that no longer answers can keep such a
// request waiting for ever (a stop that waits for a dead output device to drain), so the
// backends wait for these requests only a short while; see kStopWaitMs.
#pragma once
#include <string>

namespace mediastop {

// How long a backend waits for one stop before it leaves it running on a thread of its own.
// Long enough for any output that still answers (a stop takes a few milliseconds), short
// enough that the saver's exit still feels immediate.
inline constexpr unsigned kStopWaitMs = 200;

// True for a media command string whose verb is "stop" or "close" (any case, leading blanks
// allowed): the requests that end playing and release a device.
bool IsStopCommand(const std::string& command);

}  // namespace mediastop
