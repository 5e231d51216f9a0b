/*
 * Adapts two platform services by negating the flag each returns or takes.
 */
#include "program/program.h"

#include "platform/system.h"

namespace brisalo {

bool IsWindowsNT() { return !plat::HasLegacyPasswordServices(); }

void SetSaverRunning(bool flag) { plat::AnnounceSaverRunning(!flag); }

}  // namespace brisalo
