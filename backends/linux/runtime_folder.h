// The user's runtime folder, where the sound server's socket lies. A login session names it in
// XDG_RUNTIME_DIR; a saver daemon that strips its hacks' environment (mate-screensaver keeps
// only DISPLAY, HOME, PATH, LANG, DBUS_SESSION_BUS_ADDRESS and XSCREENSAVER_WINDOW) does not.
#pragma once
#include <string>

namespace plat::linux_places {

// The folder a login session would give: /run/user/UID under run_base, when it is a folder that
// belongs to the user and only the user may enter (mode 0700); empty otherwise.
std::string SessionRuntimeFolder(const std::string& run_base, unsigned uid);

// Sets XDG_RUNTIME_DIR to the session's folder when it is unset or empty and that folder exists
// (call before the sound library starts; it reads the variable once).
void FindRuntimeFolder();

}  // namespace plat::linux_places
