/*
 * Builds the maker list on first use, so static registrations can append in whatever order files
 * initialise.
 */
#include "assets/makers.h"

namespace assets {
std::vector<Maker>& AllMakers() {
  static std::vector<Maker> makers;
  return makers;
}
}  // namespace assets
