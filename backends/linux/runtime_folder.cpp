/*
 * Fills in a missing XDG_RUNTIME_DIR from the user's numeric id, once the folder's type, owner and
 * mode have been checked.
 */
#include "backends/linux/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace plat::linux_places {

std::string SessionRuntimeFolder(const std::string& run_base, unsigned uid) {
  const std::string folder = run_base + "/user/" + std::to_string(uid);
  struct stat st {};
  // lstat: a link in its place could lead anywhere.
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  // The mask includes the setuid, setgid and sticky bits, so 01700 fails just as 0750 does.
  if (st.st_uid != uid || (st.st_mode & 07777) != 0700) return "";
  return folder;
}

void FindRuntimeFolder() {
  const char* given = std::getenv("XDG_RUNTIME_DIR");
  if (given != nullptr && given[0] != '\0') return;
  const std::string folder = SessionRuntimeFolder("/run", static_cast<unsigned>(getuid()));
  // Overwriting (1) matters when the variable is set but empty; with 0 it would stay empty.
  if (!folder.empty()) setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

}  // namespace plat::linux_places
