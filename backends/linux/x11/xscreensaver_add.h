// brisalo --xscreensaver-add: lists Brisalo in the user's own XScreenSaver list (the programs of
// ~/.xscreensaver), which is what xscreensaver-settings shows. The package installs the hack; the
// list of another package's defaults is never edited.
#pragma once

namespace plat::linux_xss {

// Adds the entry, or finds it there already, and says which on standard output; problems go to
// standard error. The exit status: 0 when the entry is there afterwards, 1 otherwise.
int AddToUserList();

}  // namespace plat::linux_xss
