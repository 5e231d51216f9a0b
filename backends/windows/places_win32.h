// Where a program installed for every user keeps each user's things on Windows: the user's
// roaming application data. Inline, so that the profile functions and the small test programs
// built from them need no other source.
#pragma once
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "backends/windows/text.h"

namespace winplat::places {

// %APPDATA%\Brisalo, asked of the shell rather than of the environment; empty when the shell
// cannot say.
inline std::string UserSettingsFolder() {
  wchar_t folder[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK || !folder[0]) return {};
  std::wstring path = folder;
  if (path.back() != L'\\') path += L'\\';
  return WideToUtf8(path + L"Brisalo");
}

// Creates the user's folder of the program; true when it is there. Its parent, the application
// data folder, is the shell's and exists.
inline bool MakeUserSettingsFolder(const std::string& folder) {
  const std::wstring wide = Utf8ToWide(folder);
  if (CreateDirectoryW(wide.c_str(), nullptr)) return true;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace winplat::places
