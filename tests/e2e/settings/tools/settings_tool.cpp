// The settings file as the program uses it, through the real backend of the platform it is built
// for: "save" writes the three keys the way the settings dialog does, "load" runs LoadSettings and
// prints the four settings. A save that fails names its cause on standard error ("failed: CAUSE").
// The program folder is the one given, so that a test can place it.
//
//   settings_tool save FOLDER MODE REPEAT MUSICFILE
//   settings_tool load FOLDER OUT
// A MUSICFILE of the form @NAME is the UTF-8 text in the file NAME: a command line carries
// other texts than UTF-8 on Windows.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/convert.h"
#include "platform/system.h"
#include "program/settings.h"

namespace {
std::string g_folder;

std::string Argument(const char* arg) {
  if (arg[0] != '@') return arg;
  std::ifstream in(arg + 1, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}
}  // namespace

namespace plat {
std::string ProgramFolder() { return g_folder; }
std::string SettingsFolder() { return g_folder; }
std::string DefaultMusicFolder() { return g_folder; }
}  // namespace plat

int main(int argc, char** argv) {
  const std::string verb = argc > 2 ? argv[1] : "";
  if (verb == "save" && argc == 6) {
    g_folder = argv[2];
    const std::string ini = brisalo::IniFileName();
    plat::IniWrite result =
        brisalo::WriteIniValue(brisalo::kSection, brisalo::kKeyMode, plat::NumberText(std::atoi(argv[3])), ini);
    if (result == plat::IniWrite::kDone)
      result = brisalo::WriteIniValue(brisalo::kSection, brisalo::kKeyRepeat, plat::NumberText(std::atoi(argv[4])), ini);
    if (result == plat::IniWrite::kDone)
      result = brisalo::WriteIniValue(brisalo::kSection, brisalo::kKeyFile, Argument(argv[5]), ini);
    static const char* const kCauses[] = {"done", "refused", "read-only", "disk full", "folder in the way",
                                          "no permission", "failed"};
    if (result == plat::IniWrite::kDone) return 0;
    std::fprintf(stderr, "failed: %s\n", kCauses[static_cast<int>(result)]);
    return 1;
  }
  if (verb == "load" && argc == 4) {
    g_folder = argv[2];
    brisalo::Settings s;
    brisalo::LoadSettings(s);
    std::ofstream out(argv[3], std::ios::binary);
    out << "BgmMode=" << s.BgmMode << "\nBgmRepeat=" << s.BgmRepeat << "\nBgmFile=" << s.BgmFile
        << "\nBgmDir=" << s.BgmDir << "\n";
    return out ? 0 : 1;
  }
  std::fprintf(stderr, "usage: settings_tool save FOLDER MODE REPEAT MUSICFILE | load FOLDER OUT\n");
  return 2;
}
