// The argument text as the forms runtime delivers it, taken from a process's full command line.
#pragma once
#include <string>

namespace plat {

// Skips the program's path (quoted, or up to the first blank) and the blanks after it; the rest,
// trailing blanks included, is the argument text.
std::string ArgumentText(const std::string& full_command_line);

}  // namespace plat
