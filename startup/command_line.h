// Readings of the argument text (the command line without the program's path).
#pragma once
#include <string>

namespace brisalo {

// The second character of the upper-cased argument text; empty when the text is shorter.
std::string ModeLetter(const std::string& argument_text);
// The argument text from its fourth character on; empty when the text is shorter.
std::string HandleText(const std::string& argument_text);

}  // namespace brisalo
