// The profile functions through kernel32's own, with every text in the ANSI code page: the
// reference that the differential test holds our INI engine against, under Wine.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/profile.h"
#include "backends/windows/text.h"

namespace plat {

std::uint32_t ReadIniString(const std::string& section, const std::string& key,
                           const std::string& default_value, std::string& buffer, std::uint32_t size,
                           const std::string& file) {
  using winplat::Utf8ToAnsi;
  std::vector<char> bytes(size + 1u, '\0');  // one more than the size: a NUL even for size 0
  const DWORD n = GetPrivateProfileStringA(Utf8ToAnsi(section).c_str(), Utf8ToAnsi(key).c_str(),
                                           Utf8ToAnsi(default_value).c_str(), bytes.data(), size,
                                           Utf8ToAnsi(file).c_str());
  const std::string text = winplat::AnsiToUtf8(bytes.data());
  buffer.assign(text.size() + 1, '\0');
  buffer.replace(0, text.size(), text);
  return n;
}

IniWrite WriteIniString(const std::string& section, const std::string& key, const std::string& value,
                       const std::string& file) {
  using winplat::Utf8ToAnsi;
  return WritePrivateProfileStringA(Utf8ToAnsi(section).c_str(), Utf8ToAnsi(key).c_str(),
                                    Utf8ToAnsi(value).c_str(), Utf8ToAnsi(file).c_str()) != FALSE
             ? IniWrite::kDone
             : IniWrite::kFailed;
}

bool CanOpenForReading(const std::string& path) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open: it is no usable file.
  const HANDLE h = CreateFileA(winplat::Utf8ToAnsi(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool ok = h != INVALID_HANDLE_VALUE;
  if (ok) CloseHandle(h);
  SetLastError(ERROR_SUCCESS);
  return ok;
}

char PathSeparator() { return '\\'; }

}  // namespace plat
