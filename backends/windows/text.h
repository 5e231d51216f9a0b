// Text at the Win32 boundary: UTF-8 inside the program, UTF-16 for the W functions, code page 932
// for the settings file's bytes whatever the system's code page, and the system's ANSI code page
// (CP_ACP) only where a system interface knows no other. Characters a code page lacks become its
// default character.
#pragma once
#include <string>
#include <string_view>

namespace winplat {

std::string Utf8ToAnsi(std::string_view utf8);
std::string AnsiToUtf8(std::string_view ansi);
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
// Code page 932 as the Linux build's conversion gives it: a character it lacks and a byte sequence
// that is no character both become "?", an incomplete character at the end is dropped.
std::string Utf8ToCp932(const std::string& utf8);
std::string Cp932ToUtf8(const std::string& bytes);
// True when code page 932 holds every character of the text (it comes back unchanged).
bool FitsCp932(const std::string& utf8);

}  // namespace winplat
