// Start-up: the instance guard and the mode dispatch, which fill the program's values.
#pragma once
#include <string>

#include "platform/types.h"
#include "program/program.h"
#include "startup/command_line.h"

namespace brisalo {

// The owner of the settings dialog for an argument text with the letter C: the window whose
// handle follows the letter, else the window the user works in.
plat::WindowHandle SettingsOwner(const std::string& args);

// True for the modes that only one process may run at a time: the saver (letter S, or no
// argument text at all) and the settings dialog (letter C). Preview and the other letters run
// beside anything.
bool TakesInstanceGuard(const std::string& args);

// The program's own entry. Returns only in preview and saver modes, leaving the process to the
// event loop of the window it loaded; every other case ends the process.
void Main(Program& program);

}  // namespace brisalo
