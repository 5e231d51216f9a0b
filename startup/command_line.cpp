#include "startup/command_line.h"

#include <cstddef>

#include "runtime/convert.h"

namespace brisalo {

namespace {

// The argument text is UTF-8, and its characters are counted, not its bytes: "ß/s" has the
// letter "/" and "ｰp 12" the letter "P". A byte that starts no valid sequence counts as one
// character, so any bytes have a defined reading.
std::size_t NextCharacter(const std::string& text, std::size_t at) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  if (at + n > text.size()) return at + 1;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return at + 1;
  return at + n;
}

// Where the character with this 0-based index starts; the text's size when it has fewer.
std::size_t CharacterStart(const std::string& text, int index) {
  std::size_t at = 0;
  for (int i = 0; i < index && at < text.size(); ++i) at = NextCharacter(text, at);
  return at;
}

}  // namespace

std::string ModeLetter(const std::string& argument_text) {
  const std::size_t start = CharacterStart(argument_text, 1);
  if (start >= argument_text.size()) return "";
  return plat::UpperAscii(argument_text.substr(start, NextCharacter(argument_text, start) - start));
}

std::string HandleText(const std::string& argument_text) {
  return argument_text.substr(CharacterStart(argument_text, 3));
}

}  // namespace brisalo
