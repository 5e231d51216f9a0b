// Stands in for the settings file helpers until the settings file lands its Windows backend, so that Brisalo.scr links
// meanwhile. It is linked after everything else and only when something still needs it: once
// the real backend defines these functions, this file is no longer used; delete it then.
// Writing reports failure: no value lands before the profile backend exists.
#include "platform/system.h"
#include "startup/settings.h"

namespace brisalo {

std::string IniFileName() {
  const std::string folder = plat::ProgramFolder();
  return folder + (!folder.empty() && folder.back() == '\\' ? "" : "\\") + "Brisalo.ini";
}

bool WriteIniValue(const std::string&, const std::string&, const std::string&, const std::string&) { return false; }

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace brisalo
