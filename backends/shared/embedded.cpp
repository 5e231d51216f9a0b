/*
 * Keeps one name-to-bytes map that Registration constructors fill and Find reads.
 */
#include "backends/shared/embedded.h"

#include <map>

namespace assets {
namespace {
// Built on first use, so static registrations work in any order.
std::map<std::string, Blob>& Table() {
  static std::map<std::string, Blob> table;
  return table;
}
}  // namespace

Registration::Registration(const char* name, const unsigned char* data, std::size_t size) {
  Table()[name] = Blob{data, size};
}

const Blob* Find(const std::string& name) {
  const auto it = Table().find(name);
  return it == Table().end() ? nullptr : &it->second;
}

}  // namespace assets
