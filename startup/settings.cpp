#include "startup/settings.h"

#include "platform/system.h"

namespace brisalo {

Settings g_settings;

// The settings file itself is read here once the profile functions exist; until then every
// setting keeps its default and the chooser opens in the program folder.
void LoadSettings() { g_settings.BgmDir = plat::ProgramFolder(); }

}  // namespace brisalo
