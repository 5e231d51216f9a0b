// The settings file's folder and the file chooser's first folder on Linux.
#include "backends/linux/places.h"

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "platform/profile.h"
#include "platform/system.h"

namespace plat {

namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The music folder of user-dirs.dirs, read as xdg-user-dir reads it: a line
// XDG_MUSIC_DIR="$HOME/..." or an absolute path in quotes. Read here rather than by starting
// xdg-user-dir, because every start of the saver loads the settings.
std::string UserMusicFolder() {
  std::ifstream in(linux_places::ConfigHome() + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_MUSIC_DIR=\"";
  while (std::getline(in, line)) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    const std::size_t from = start + key.size();
    const std::size_t end = line.find('"', from);
    if (end == std::string::npos) continue;
    std::string value = line.substr(from, end - from);
    if (value.compare(0, 5, "$HOME") == 0) {
      const std::string home = linux_places::HomeFolder();
      value = (home == "/" ? "" : home) + value.substr(5);
    }
    if (!value.empty() && value[0] == '/') return value;
  }
  return "";
}

}  // namespace

std::string SettingsFolder() {
  // A file beside the program wins: a portable copy, or a build tree that has one.
  const std::string beside = ProgramFolder();
  struct stat st {};
  if (lstat((beside + "/Brisalo.ini").c_str(), &st) == 0) return beside;
  return linux_places::UserSettingsFolder();
}

std::string DefaultMusicFolder() {
  std::string music = UserMusicFolder();
  while (music.size() > 1 && music.back() == '/') music.pop_back();
  if (!music.empty() && IsFolder(music)) return music;
  return linux_places::HomeFolder();
}

}  // namespace plat
