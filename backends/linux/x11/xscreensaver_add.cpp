#include "backends/linux/x11/xscreensaver_add.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "backends/linux/places.h"
#include "backends/linux/x11/xscreensaver_list.h"

namespace plat::linux_xss {

namespace {

constexpr const char* kCommand = "brisalo --root";
constexpr const char* kAppDefaults = "/etc/X11/app-defaults/XScreenSaver";

int Problem(const std::string& what) {
  std::fprintf(stderr, "brisalo: %s\n", what.c_str());
  return 1;
}

// The whole file, or none when it cannot be read; errno says why.
std::optional<std::string> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

// Replaces the file in one step: a reader (the daemon) sees the old file or the new one, never a
// part. The new file keeps the old one's permissions.
bool ReplaceAtomically(const std::string& path, const std::string& text, mode_t mode, std::string& why) {
  std::string temp = path + ".brisalo-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  bool ok = fchmod(fd, mode) == 0;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && fsync(fd) == 0;
  if (!ok) why = std::strerror(errno);
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    why = std::strerror(errno);
    ok = false;
  }
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace

int AddToUserList() {
  std::string path = linux_places::HomeFolder();
  path = (path == "/" ? "" : path) + "/.xscreensaver";
  const std::string shown = path;
  // A link (a dotfile manager's) stays a link: its target is what is replaced.
  char real[PATH_MAX];
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), real)) path = real;

  const bool exists = stat(path.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return Problem("cannot read " + shown + ": " + std::strerror(errno));
  std::string text;
  if (exists) {
    const std::optional<std::string> read = ReadAll(path);
    if (!read) return Problem("cannot read " + shown + ": " + std::strerror(errno));
    text = *read;
    if (ListsProgram(text, "brisalo")) {
      std::printf("brisalo: %s already lists brisalo; nothing changed\n", shown.c_str());
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
  }

  std::optional<std::string> updated = exists ? WithEntryAdded(text, kCommand) : std::nullopt;
  std::string how = "added \"" + std::string(kCommand) + "\" to the programs of " + shown;
  if (!updated) {
    // No list of the user's own: the daemon takes the system's, so that one is copied with the
    // entry added, or the user's list would hold Brisalo alone.
    const std::optional<std::string> defaults = ReadAll(kAppDefaults);
    if (!defaults) return Problem(std::string("cannot read XScreenSaver's defaults ") + kAppDefaults + " (is xscreensaver installed?)");
    const std::optional<std::string> list = ListFromDefaults(*defaults, kCommand);
    if (!list) return Problem(std::string("no programs list in ") + kAppDefaults);
    if (exists) {
      updated = text + (text.empty() || text.back() == '\n' ? "" : "\n") + *list;
      how += ", with the system's list from " + std::string(kAppDefaults);
    } else {
      updated = "# XScreenSaver Preferences File\n"
                "# The system's list of screen savers, with brisalo added by brisalo --xscreensaver-add.\n\n" +
                *list;
      how = "created " + shown + " with the system's list from " + kAppDefaults + " and \"" + kCommand + "\"";
    }
  }
  std::string why;
  const mode_t mask = umask(0);
  umask(mask);
  if (!ReplaceAtomically(path, *updated, exists ? (st.st_mode & 07777) : (0666 & ~mask), why))
    return Problem("cannot write " + shown + ": " + why);
  std::printf("brisalo: %s\n", how.c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace plat::linux_xss
