// Start-up: the instance guard, the mode dispatch and what it makes for the rest of the run.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/types.h"
#include "startup/command_line.h"
#include "startup/settings.h"

namespace brisalo {

class SaverForm;
class SettingsDialog;

// Start-up's own values for the run.
struct Session {
  // The display count returned by the saver's last cursor call; 0 at process start.
  std::int32_t CursorCounter = 0;
  // The saver command (letter S) is in force.
  bool SaverCommand = false;
};

// Everything start-up makes that outlives Main: the settings, the session and the form it
// loaded. The program's entry keeps it until the process ends, so the forms and their handlers
// hold references into it.
struct Program {
  Program();
  ~Program();
  Settings settings;
  Session session;
  std::unique_ptr<SaverForm> saver;        // saver mode
  std::unique_ptr<SettingsDialog> dialog;  // configure mode
};

// Titles that mark a running instance.
inline constexpr const char* kSaverTitle = "Talvane_Main";
inline constexpr const char* kDialogTitle = "Brisalo";

// True on the NT family; a failed version query counts as the 9x family.
bool IsWindowsNT();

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

// Tells the system whether a screen saver runs, with the flag inverted as the original passes it
// on: true says that no saver runs any more.
void SetSaverRunning(bool flag);

}  // namespace brisalo
