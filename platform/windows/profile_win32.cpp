// The profile functions on Windows: kernel32's own, with every text in the ANSI code page.
#include <windows.h>
// windows.h maps these names onto its A or W functions; ours keep their own names.
#undef GetPrivateProfileString
#undef WritePrivateProfileString

#include <string>
#include <vector>

#include "platform/profile.h"

namespace {

// The first call, given no output, returns the length needed, and the second fills a string of
// that size. Empty text returns early because the system call rejects a zero length; a failed
// conversion also gives empty text.
std::wstring Widen(const std::string& text, UINT code_page) {
  if (text.empty()) return std::wstring();
  const int n = MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
  return out;
}

// Mirrors Widen. The last two arguments stay null because CP_UTF8 accepts nothing else there.
std::string Narrow(const std::wstring& text, UINT code_page) {
  if (text.empty()) return std::string();
  const int n = WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
  return out;
}

// The platform sees a text up to its first NUL, as a C string would end it.
std::string Ansi(const std::string& utf8) { return Narrow(Widen(utf8.substr(0, utf8.find('\0')), CP_UTF8), CP_ACP); }
std::string Utf8(const std::string& ansi) { return Narrow(Widen(ansi, CP_ACP), CP_UTF8); }

}  // namespace

namespace plat {

// The count is in ANSI bytes, while the buffer is resized to the UTF-8 text plus a NUL. Under code
// page 932, three half-width katakana return 3 but fill 9 bytes before the NUL.
std::uint32_t GetPrivateProfileString(const std::string& section, const std::string& key,
                                      const std::string& default_value, std::string& buffer, std::uint32_t size,
                                      const std::string& file) {
  const std::string s = Ansi(section), k = Ansi(key), d = Ansi(default_value), f = Ansi(file);
  // The spare zero byte keeps the text terminated, even for size 0.
  std::vector<char> bytes(size + 1u, '\0');
  const DWORD n = GetPrivateProfileStringA(s.c_str(), k.c_str(), d.c_str(), bytes.data(), size, f.c_str());
  const std::string text = Utf8(std::string(bytes.data()));
  buffer.assign(text.size() + 1, '\0');
  buffer.replace(0, text.size(), text);
  return n;
}

bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& file) {
  // No pointer is null here, so an empty value is stored as empty; a null one would delete the
  // key.
  return WritePrivateProfileStringA(Ansi(section).c_str(), Ansi(key).c_str(), Ansi(value).c_str(),
                                    Ansi(file).c_str()) != FALSE;
}

bool CanOpenForReading(const std::string& path) {
  // Sharing lets a file that another program has open for writing still pass, and OPEN_EXISTING
  // keeps the check from creating one. A folder fails.
  const HANDLE h = CreateFileA(Ansi(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool ok = h != INVALID_HANDLE_VALUE;
  if (ok) CloseHandle(h);
  SetLastError(ERROR_SUCCESS);
  return ok;
}

char PathSeparator() { return '\\'; }

}  // namespace plat
