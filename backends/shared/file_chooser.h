// The file-open description that both backends hand their system's chooser, field by field as
// the 76-byte structure of the first 32-bit Windows has them. Platform-free, so that its exact
// values are tested on their own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace plat::chooser {

// The flags of the structure that the chooser is given: the name and its folder must exist (a typed
// name of none is refused and the chooser stays open), and there is no "Open as read-only" box,
// since the file is only ever read.
constexpr std::uint32_t kHideReadOnly = 0x00000004;
constexpr std::uint32_t kPathMustExist = 0x00000800;
constexpr std::uint32_t kFileMustExist = 0x00001000;

struct Description {
  std::uint32_t struct_size = 0;     // 76: the layout without the Windows 2000 fields
  std::string filter;                // description NUL patterns NUL NUL, UTF-8
  std::uint32_t max_file = 0;        // the file buffer in characters, its NUL included
  std::uint32_t max_file_title = 0;  // the file-title buffer (never read)
  std::string initial_dir;
  std::string title;
  std::uint32_t flags = 0;
};

Description Describe(const std::string& folder, const FileFilter& filter, const std::string& title);

// The filter's texts in order (description, patterns, ...), as its NULs part them.
std::vector<std::string> FilterParts(const std::string& filter);

}  // namespace plat::chooser
