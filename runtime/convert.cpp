/*
 * Converts between numbers and text. Both text readings share one scanner, ReadNumber, which
 * gathers a number's characters into a compact string for the C library and reports how far it
 * got. The lenient caller ignores that count; the strict one requires it to reach the end. The
 * conversions to integers round first and then share one range check, so a value that does not fit
 * comes back empty.
 */
#include "runtime/convert.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace plat {

std::string NumberText(std::int64_t value) {
  return (value < 0 ? "" : " ") + std::to_string(value);
}

std::string DigitPicture(std::int64_t value) { return value == 0 ? "" : std::to_string(value); }

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Reads a number at the start of text; returns it with the count of characters used (0: none).
// Blanks inside are skipped only when skip_blanks is set (the lenient reading).
double ReadNumber(const std::string& text, bool skip_blanks, std::size_t* used) {
  std::string compact;  // the characters that form the number, blanks removed
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto skip = [&] {
    while (skip_blanks && i < n && IsBlank(text[i])) ++i;
  };
  *used = 0;
  skip();
  // The two prefix characters must stand together even in the lenient reading; blanks are skipped
  // only before and after them.
  if (i + 1 < n && text[i] == '&' && (text[i + 1] == 'H' || text[i + 1] == 'h' || text[i + 1] == 'O' ||
                                      text[i + 1] == 'o')) {
    const int base = (text[i + 1] == 'H' || text[i + 1] == 'h') ? 16 : 8;
    i += 2;
    std::string digits;
    for (;;) {
      skip();
      if (i >= n) break;
      const char c = text[i];
      const bool ok = base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : (c >= '0' && c <= '7');
      if (!ok) break;
      digits += c;
      ++i;
    }
    // Here *used is still 0, so the strict reading refuses the text and the lenient one yields 0.
    // Sixteen hexadecimal digits fill 64 bits, so strtoull cannot overflow; leading zeros count
    // towards the limit.
    if (digits.empty() || digits.size() > 16) return 0;
    *used = i;
    // &H values are 16- or 32-bit two's complement in the forms runtime.
    const unsigned long long v = std::strtoull(digits.c_str(), nullptr, base);
    // &HFFFF reads as -1 and &H8000 as -32768, but &H10000 stays 65536; &HFFFFFFFF is -1 again.
    if (v <= 0xFFFF) return static_cast<double>(static_cast<std::int16_t>(v));
    if (v <= 0xFFFFFFFFULL) return static_cast<double>(static_cast<std::int32_t>(v));
    return static_cast<double>(v);
  }
  // The end of the last part accepted as number; blanks or an unfinished exponent after it are not
  // counted as used.
  std::size_t last_good = 0;
  if (i < n && (text[i] == '+' || text[i] == '-')) compact += text[i++];
  bool digits = false;
  for (;;) {
    skip();
    if (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
      compact += text[i++];
      digits = true;
      last_good = i;
    } else {
      break;
    }
  }
  skip();
  // The fraction is read ahead on j and accepted only with a digit on either side of the point:
  // "5." and ".5" are numbers, a lone "." is not.
  if (i < n && text[i] == '.') {
    std::size_t j = i + 1;
    std::string frac = ".";
    bool fdigits = false;
    for (;;) {
      while (skip_blanks && j < n && IsBlank(text[j])) ++j;
      if (j < n && std::isdigit(static_cast<unsigned char>(text[j]))) {
        frac += text[j++];
        fdigits = true;
      } else {
        break;
      }
    }
    if (digits || fdigits) {
      compact += frac;
      digits = true;
      i = j;
      last_good = j;
    }
  }
  if (!digits) return 0;
  skip();
  // A 'd' exponent is stored as 'e', the form strtod understands. Without exponent digits the part
  // is dropped: "1e+" yields 1 with one character used, so WholeNumber refuses it.
  if (i < n && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    std::size_t j = i + 1;
    std::string exp = "e";
    while (skip_blanks && j < n && IsBlank(text[j])) ++j;
    if (j < n && (text[j] == '+' || text[j] == '-')) exp += text[j++];
    bool edigits = false;
    for (;;) {
      while (skip_blanks && j < n && IsBlank(text[j])) ++j;
      if (j < n && std::isdigit(static_cast<unsigned char>(text[j]))) {
        exp += text[j++];
        edigits = true;
      } else {
        break;
      }
    }
    if (edigits) {
      compact += exp;
      last_good = j;
    }
  }
  *used = last_good;
  return std::strtod(compact.c_str(), nullptr);
}

}  // namespace

double LenientNumber(const std::string& text) {
  std::size_t used = 0;
  return ReadNumber(text, true, &used);
}

std::optional<double> WholeNumber(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  const std::string core = text.substr(b, e - b);
  if (core.empty()) return std::nullopt;
  std::size_t used = 0;
  const double v = ReadNumber(core, false, &used);
  // An exponent too large, as in "1e999", makes strtod return infinity, which is refused here but
  // passed on by LenientNumber.
  if (used != core.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

namespace {
template <typename T>
std::optional<T> Fit(double v) {
  // Compared in floating point: every bound of a 16- or 32-bit type is exact there, and NaN fails.
  if (!(v >= static_cast<double>(std::numeric_limits<T>::min()) && v <= static_cast<double>(std::numeric_limits<T>::max())))
    return std::nullopt;
  return static_cast<T>(v);
}
}  // namespace

// Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range is checked after
// rounding: 32767.4 fits, 32767.5 becomes 32768 and is empty.
std::optional<std::int16_t> RoundToInt16(double value) { return Fit<std::int16_t>(std::nearbyint(value)); }
std::optional<std::int32_t> RoundToInt32(double value) { return Fit<std::int32_t>(std::nearbyint(value)); }
std::optional<std::int16_t> FloorToInt16(double value) { return Fit<std::int16_t>(std::floor(value)); }

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace plat
