// The words that tell the user why the settings could not be saved.
#pragma once
#include <string>

#include "platform/profile.h"

namespace brisalo {

// A line that names the cause, to follow the message that the save failed; empty when the
// cause is not known.
std::string SaveProblemText(plat::IniWrite problem);

}  // namespace brisalo
