// The number and text conversions of the forms runtime.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace plat {

// Decimal digits with a leading blank when not negative (" 2", "-1").
std::string NumberText(std::int64_t value);

// The digit picture "##": no digits for 0, a minus sign when negative.
std::string DigitPicture(std::int64_t value);

// Lenient reading: blanks, tabs and line feeds are ignored wherever they stand; reading stops at
// the first character that cannot continue a number (sign, digits, fraction, exponent, or &H / &O
// with hexadecimal or octal digits); no number reads as 0.
double LenientNumber(const std::string& text);

// Whole-text reading: the whole text (blanks around it allowed) must be a number.
std::optional<double> WholeNumber(const std::string& text);

// Rounding to the nearest integer with halves to the even neighbour; empty when out of range.
std::optional<std::int16_t> RoundToInt16(double value);
std::optional<std::int32_t> RoundToInt32(double value);

// Rounding towards minus infinity into 16 bits; empty when out of range.
std::optional<std::int16_t> FloorToInt16(double value);

// ASCII upper-casing, as the comparisons of mode letters and file endings need.
std::string UpperAscii(std::string text);

}  // namespace plat
