#include "backends/shared/file_chooser.h"

namespace plat::chooser {

Description Describe(const std::string& folder, const FileFilter& filter, const std::string& title) {
  Description d;
  d.struct_size = 76;
  d.filter = filter.description + '\0' + filter.patterns + '\0' + '\0';
  // The longest path the system takes (32,767 characters) and its NUL: with the 255 of the first
  // design a longer pick failed the chooser and was lost without a word.
  d.max_file = 32768;
  // The longest name of a file (255 characters) and its NUL.
  d.max_file_title = 256;
  d.initial_dir = folder;
  d.title = title;
  d.flags = kFileMustExist | kPathMustExist | kHideReadOnly;
  return d;
}

std::vector<std::string> FilterParts(const std::string& filter) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at < filter.size()) {
    const std::size_t end = filter.find('\0', at);
    const std::string part = filter.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (part.empty()) break;  // two NULs end the list
    parts.push_back(part);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return parts;
}

}  // namespace plat::chooser
