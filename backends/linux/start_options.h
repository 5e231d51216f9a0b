// The Linux program's own options, read before the mode table: --help, --version and the
// XScreenSaver hack options (--root, --window-id ID, the XSCREENSAVER_WINDOW variable). Pure
// logic, so that its table of cases is unit-tested.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat::linux_start {

enum class Kind {
  kModes,     // everything else: the mode table reads the argument text
  kHelp,      // print the usage and end with 0
  kVersion,   // print the version and end with 0
  kXScreenSaverAdd,  // list the hack in the user's ~/.xscreensaver
  kHack,      // draw into a window a saver daemon gives
  kBadUsage,  // an unknown option, or one the program cannot follow: say why, show the usage, end with 2
};

struct Start {
  Kind kind = Kind::kModes;
  // kModes: the argument text for the mode table. A preview handle written in hexadecimal with
  // 0x, as X11 tools write window ids, is given in decimal.
  std::string argument_text;
  // kHack: the window to draw into; 0 is the root window of the screen.
  std::uint32_t window = 0;
  // kBadUsage: what is wrong.
  std::string problem;
};

// args are the arguments after the program's name; xscreensaver_window is the variable's value
// (null when unset).
Start ReadStart(const std::vector<std::string>& args, const char* xscreensaver_window);

// An X window id: decimal, or hexadecimal after 0x; none for anything else, for 0 and for more
// than 32 bits.
std::optional<std::uint32_t> WindowId(const std::string& text);

// The text that --help prints.
std::string UsageText();

}  // namespace plat::linux_start
