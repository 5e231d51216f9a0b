// Start-up: the instance guard and the mode dispatch, which fill the program's values.
#pragma once
#include <functional>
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

// How the program was started, in its own words; by default by the system's saver machinery,
// whose argument text Main reads itself.
struct Launch {
  // The saver draws into a window that a host program owns (a screen-saver daemon): the host
  // decides when it runs and when it ends, so neither the command line nor the instance guard
  // applies, and the cursor and the input are the host's.
  bool hosted_saver = false;
  // Of the hosted savers on one display (one for each monitor) only one plays the music.
  bool plays_music = true;
  // For one that does not play: calls its argument once, when this saver's turn to play comes
  // (the one that played has ended). Empty: the turn never comes.
  std::function<void(std::function<void()>)> await_music_turn;
  // The host's window is a preview, smaller than a screen (a settings program's): the trees are
  // fitted in whole, and no music plays.
  bool fitted_preview = false;
};

// The program's own entry. Returns only in preview and saver modes, leaving the process to the
// event loop of the window it loaded; every other case ends the process.
void Main(Program& program, const Launch& launch = {});

}  // namespace brisalo
