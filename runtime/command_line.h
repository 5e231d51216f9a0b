// The argument text and the program folder as the forms runtime delivers them, taken from what
// the system gives a process: its full command line and the path of its program file.
#pragma once
#include <string>

namespace plat {

// Skips the program's path (quoted, or up to the first blank) and the blanks after it; the rest,
// trailing blanks included, is the argument text.
std::string ArgumentText(const std::string& full_command_line);

// The folder of a program file's path, without a trailing backslash except for a drive root
// ("C:\"); empty when the path names no folder.
std::string ProgramFolderOf(const std::string& program_path);

}  // namespace plat
