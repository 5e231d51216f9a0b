// Stands in until the Linux backend of these services lands, so that the program links meanwhile.
// It is linked after everything else and only where nothing else defines a function: once the
// real backend is there, this file is no longer used; delete it then.
// Writing reports failure: no value lands before the profile functions exist.
#include "platform/system.h"
#include "startup/settings.h"

namespace brisalo {

std::string IniFileName() {
  const std::string folder = plat::ProgramFolder();
  return folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + "Brisalo.ini";
}

bool WriteIniValue(const std::string&, const std::string&, const std::string&, const std::string&) { return false; }

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace brisalo
