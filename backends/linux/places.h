// Where an installed program keeps a user's things on Linux: the XDG base folders. Inline, so
// that the profile engine and the small test programs built from it need no other source.
#pragma once
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace plat::linux_places {

inline std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  if (const passwd* pw = getpwuid(getuid()))
    if (pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return "/";
}

// $XDG_CONFIG_HOME, or ~/.config when it is unset or not an absolute path (as the XDG rules say).
inline std::string ConfigHome() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return config;
  const std::string home = HomeFolder();
  return (home == "/" ? "" : home) + "/.config";
}

// The program's own folder in the user's configuration.
inline std::string UserSettingsFolder() { return ConfigHome() + "/brisalo"; }

// Creates the folder and any missing parents, private to the user as configuration folders are.
inline bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace plat::linux_places
