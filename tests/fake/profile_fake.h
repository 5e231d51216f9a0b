// The recording stand-in for the profile functions: an in-memory INI store per file name,
// the set of paths that open for reading, and scripted failures. Calls go to fake::S().log.
#pragma once
#include <map>

#include "platform/profile.h"
#include <set>
#include <string>
#include <vector>

namespace fake {

struct ProfileState {
  // file -> section -> key -> value, names exact (letter case is the real backends' concern).
  std::map<std::string, std::map<std::string, std::map<std::string, std::string>>> files;
  std::set<std::string> readable;   // paths CanOpenForReading accepts
  char separator = '\\';
  bool writes_fail = false;          // WriteIniString reports failure and changes nothing
  std::vector<bool> write_results;   // replies of the next writes, in order; then !writes_fail
  plat::IniWrite failure = plat::IniWrite::kFailed;  // the cause a failing write gives
  std::vector<std::string> writes;   // every write as "section|key|value|file"
  std::string throw_on_read_key;     // ReadIniString throws for this key
  std::string throw_on_open_path;    // CanOpenForReading throws for this path
  // StorablePath: a path here becomes its short form; one in `unstorable` has none; others stay.
  std::map<std::string, std::string> short_paths;
  std::set<std::string> unstorable;
};

ProfileState& Profile();
void ResetProfile();

}  // namespace fake
