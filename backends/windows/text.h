// Text at the Win32 boundary: UTF-8 inside the program, the system's ANSI code page (CP_ACP) for
// the A functions, UTF-16 for the W functions. Characters the ANSI code page lacks become the
// system's default character, as the A functions would show them.
#pragma once
#include <string>
#include <string_view>

namespace winplat {

std::string Utf8ToAnsi(std::string_view utf8);
std::string AnsiToUtf8(std::string_view ansi);
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

}  // namespace winplat
