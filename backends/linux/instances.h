// The program's other instances on the user's display, found without asking the display: the
// guard and the marks of the program's windows are locks on files in a folder of the user's
// own, which the kernel lets go when the process holding them ends, however it ends. So a window
// of another program never counts whatever its title, and the same works on any display server.
#pragma once
#include <functional>
#include <string>

namespace plat::linux_qt {

// The folder of the locks: $XDG_RUNTIME_DIR/brisalo, else /tmp/brisalo-UID; made when missing,
// and used only while it is a folder of this user that nobody else may enter. Empty when there
// is none (the guard then lets every start run, as a system without a guard would).
std::string InstanceFolder();

// Marks the window with this title as open in this process, until UnmarkOwnWindow or the end of
// the process. A later start that asks for it to come to the front makes the event loop call
// to_front (when given).
void MarkOwnWindow(const std::string& title, std::function<void()> to_front);
void UnmarkOwnWindow(const std::string& title);

}  // namespace plat::linux_qt
