/*
 * Conversions pass through UTF-16: ToWide decodes bytes from a code page, FromWide encodes into
 * one, and the exported functions use one or both. The code page 932 pair does its 932 half
 * itself, to choose what replaces a character that will not convert. Empty input or a failed size
 * query gives an empty string.
 */
#include "backends/windows/text.h"

#include <windows.h>

namespace winplat {

namespace {

std::wstring ToWide(UINT code_page, std::string_view text) {
  if (text.empty()) return {};
  // This call only measures. With an explicit length no terminator is counted, so n is the exact
  // string size.
  const int n = MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string FromWide(UINT code_page, std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                    nullptr, nullptr);
  if (n <= 0) return {};
  std::string text(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
  return text;
}

}  // namespace

std::string Utf8ToCp932(const std::string& utf8) {
  const std::wstring wide = ToWide(CP_UTF8, utf8.substr(0, utf8.find('\0')));
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, "?", nullptr);
  if (n <= 0) return {};
  std::string bytes(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), n, "?", nullptr);
  return bytes;
}

std::string Cp932ToUtf8(const std::string& bytes) {
  // One character at a time: the system's own stand-in for a bad sequence differs from "?".
  std::wstring wide;
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // A lead byte takes the next byte with it: 41 82 A0 is read as one byte, then two.
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    if (lead && i + 1 >= bytes.size()) break;
    const int len = lead ? 2 : 1;
    wchar_t out[2];
    // The flag makes an invalid sequence return 0, so a bad pair becomes one "?" and both its
    // bytes are skipped.
    const int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data() + i, len, out, 2);
    if (n > 0) wide.append(out, static_cast<std::size_t>(n));
    else wide += L'?';
    i += static_cast<std::size_t>(len);
  }
  return FromWide(CP_UTF8, wide);
}

// Cut at the first NUL as Utf8ToCp932 does, or text holding one would never match.
bool FitsCp932(const std::string& utf8) { return Cp932ToUtf8(Utf8ToCp932(utf8)) == utf8.substr(0, utf8.find('\0')); }

std::string Utf8ToAnsi(std::string_view utf8) { return FromWide(CP_ACP, ToWide(CP_UTF8, utf8)); }
std::string AnsiToUtf8(std::string_view ansi) { return FromWide(CP_UTF8, ToWide(CP_ACP, ansi)); }
std::wstring Utf8ToWide(std::string_view utf8) { return ToWide(CP_UTF8, utf8); }
std::string WideToUtf8(std::wstring_view wide) { return FromWide(CP_UTF8, wide); }

}  // namespace winplat
