// What the whole run shares: the program's values that start-up makes and the forms use, the
// titles that mark a running instance, and the platform tests that start-up and the saver both
// call. Below every mode, so that the forms need nothing of start-up.
#pragma once
#include <cstdint>
#include <memory>

#include "program/settings.h"

namespace brisalo {

class SaverForm;
class SettingsDialog;

// Start-up's own values for the run.
struct Session {
  // The display count returned by the saver's last cursor call; 0 at process start.
  std::int32_t CursorCounter = 0;
  // The saver command (letter S) is in force.
  bool SaverCommand = false;
  // The saver draws in a host's preview window, smaller than a screen: the trees are made small
  // enough to fit it whole.
  bool FittedPreview = false;
};

// Everything start-up makes that outlives Main: the settings, the session and the form it
// loaded. The program's entry keeps it until the process ends, so the forms and their handlers
// hold references into it. Made and destroyed by start-up, which knows both forms.
struct Program {
  Program();
  ~Program();
  Settings settings;
  Session session;
  std::unique_ptr<SaverForm> saver;        // saver mode
  std::unique_ptr<SettingsDialog> dialog;  // configure mode
};

// Titles that mark a running instance, on the program's own windows.
inline constexpr const char* kSaverTitle = "Talvane_Main";
inline constexpr const char* kDialogTitle = "Brisalo";

// True on the NT family; a failed version query counts as the 9x family.
bool IsWindowsNT();

// Tells the system whether a screen saver runs, with the flag inverted as the original passes it
// on: true says that no saver runs any more.
void SetSaverRunning(bool flag);

}  // namespace brisalo
