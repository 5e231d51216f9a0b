// Which device a media command string addresses: the Windows backend runs each device's commands
// on a thread of that device's own, since the multimedia library knows an alias only on the
// thread that opened it.
#pragma once
#include <string>

namespace mediastop {

// The device or alias of a command, in lower case (the media control interface ignores case):
// the name after "alias" in an open that gives one, otherwise the word after the verb. A word in
// double quotes is one word, without its quotes. Empty when the command names none.
std::string CommandDevice(const std::string& command);

}  // namespace mediastop
