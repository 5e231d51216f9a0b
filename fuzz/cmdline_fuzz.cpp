// The command-line readings: the mode letter, the handle text, the lenient and the whole-text
// number readings and their rounding, on any bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/convert.h"
#include "startup/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string letter = brisalo::ModeLetter(text);
  // One character (up to four bytes), taken from the text; the handle text is an end of it.
  if (letter.size() > 4 || (text.size() < 2 && !letter.empty())) std::abort();
  const std::string handle = brisalo::HandleText(text);
  if (handle.size() > text.size() || text.compare(text.size() - handle.size(), handle.size(), handle) != 0)
    std::abort();
  if (!handle.empty() && letter.empty()) std::abort();

  const double lenient = plat::LenientNumber(handle);
  if (std::isnan(lenient)) std::abort();
  const auto host = plat::RoundToInt32(lenient);
  if (host && std::abs(*host - lenient) > 0.5) std::abort();

  if (const auto whole = plat::WholeNumber(handle)) {
    // A whole number reads the same leniently (the lenient reading only skips more blanks).
    if (!(std::isinf(*whole) || *whole == plat::LenientNumber(handle))) std::abort();
    if (const auto owner = plat::RoundToInt32(*whole); owner && std::abs(*owner - *whole) > 0.5) std::abort();
    if (const auto small = plat::FloorToInt16(*whole); small && (*small > *whole || *small + 1 <= *whole))
      std::abort();
  }
  return 0;
}
