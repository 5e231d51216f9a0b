// Start-up: the instance guard, the mode dispatch and the process-wide values it owns.
#pragma once
#include <cstdint>
#include <string>

#include "startup/command_line.h"

namespace brisalo {

// The display count returned by the saver's last cursor call; 0 at process start.
extern std::int32_t CursorCounter;

// Titles that mark a running instance.
inline constexpr const char* kSaverTitle = "Talvane_Main";
inline constexpr const char* kDialogTitle = "Brisalo";

// True when the saver command (letter S) is in force.
bool SaverCommandInForce();

// True on the NT family; a failed version query counts as the 9x family.
bool IsWindowsNT();

// The program's own entry. Returns only in preview and saver modes, leaving the process to the
// event loop of the window it loaded; every other case ends the process.
void Main();

// Tells the system whether a screen saver runs, with the flag inverted as the original passes it
// on: true says that no saver runs any more.
void SetSaverRunning(bool flag);

}  // namespace brisalo
