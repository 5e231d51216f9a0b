#include "startup/command_line.h"

#include "platform/convert.h"

namespace brisalo {

std::string ModeLetter(const std::string& argument_text) {
  if (argument_text.size() < 2) return "";
  return plat::UpperAscii(argument_text.substr(1, 1));
}

std::string HandleText(const std::string& argument_text) {
  if (argument_text.size() < 4) return "";
  return argument_text.substr(3);
}

}  // namespace brisalo
