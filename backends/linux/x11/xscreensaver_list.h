// XScreenSaver's list of hacks (the "programs" resource) in a user's ~/.xscreensaver: finding an
// entry and adding one, as text in and text out, so that every other byte stays as it was. Pure
// logic, so that its table of cases is unit-tested; the file itself is in xscreensaver_add.cpp.
#pragma once
#include <optional>
#include <string>

namespace plat::linux_xss {

// True when an entry of the programs list runs this program (the first word of its command,
// without its folder), enabled or not ("-" in front).
bool ListsProgram(const std::string& init_file, const std::string& program);

// The init file with the entry appended to the end of its programs list, so that the numbers of
// the entries before it ("selected:") keep their meaning. The previous last entry gains only the
// continuation that joins the next line. None when the file has no programs list.
std::optional<std::string> WithEntryAdded(const std::string& init_file, const std::string& command);

// The programs list of the system's defaults (the app-defaults file, "*programs:") as a resource
// of the user's file, with the entry appended: for a file that has no list of its own, which the
// daemon would otherwise take from the defaults. None when the defaults have no programs list.
std::optional<std::string> ListFromDefaults(const std::string& app_defaults, const std::string& command);

}  // namespace plat::linux_xss
