/*
 * Both functions scan only the text they are given, and empty text gives an empty result.
 */
#include "runtime/command_line.h"

namespace plat {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::string ArgumentText(const std::string& full_command_line) {
  const std::string& s = full_command_line;
  std::size_t i = 0;
  if (i < s.size() && s[i] == '"') {
    // A quoted path ends at the closing quote; it may hold blanks.
    const std::size_t close = s.find('"', 1);
    // With no closing quote the whole text counts as the path and no arguments remain.
    i = close == std::string::npos ? s.size() : close + 1;
  } else {
    while (i < s.size() && !IsBlank(s[i])) ++i;
  }
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

std::string ProgramFolderOf(const std::string& program_path) {
  const std::size_t slash = program_path.find_last_of("\\/");
  if (slash == std::string::npos) return {};
  // "C:\a.exe" gives "C:\", while "C:\d\a.exe" gives "C:\d".
  const bool drive_root = slash == 2 && program_path[1] == ':';
  return program_path.substr(0, drive_root ? slash + 1 : slash);
}

}  // namespace plat
