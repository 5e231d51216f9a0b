// The recording stand-in for the profile functions: an in-memory INI store per file name,
// the set of paths that open for reading, and scripted failures. Calls go to fake::S().log.
#pragma once
#include <map>
#include <set>
#include <string>

namespace fake {

struct ProfileState {
  // file -> section -> key -> value, names exact (letter case is the real backends' concern).
  std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> files;
  std::set<std::string> readable;   // paths CanOpenForReading accepts
  char separator = '\\';
  bool writes_fail = false;          // WritePrivateProfileString reports failure and changes nothing
  std::string throw_on_read_key;     // GetPrivateProfileString throws for this key
  std::string throw_on_open_path;    // CanOpenForReading throws for this path
};

ProfileState& Profile();
void ResetProfile();

}  // namespace fake
