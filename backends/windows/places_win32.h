// Where a program installed for every user keeps each user's things on Windows: the user's
// roaming application data, and the user's music. Inline, so that the profile functions and the
// small test programs built from them need no other source.
#pragma once
#include <windows.h>
#include <shlobj.h>
#include <knownfolders.h>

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

// The file chooser's first folder when no music file is stored: the user's Music folder, else
// Documents, else the profile; never the program's folder, which after an install is the system
// folder. Empty when the shell knows none of them.
inline std::string UserMusicFolder() {
  for (const KNOWNFOLDERID& id : {FOLDERID_Music, FOLDERID_Documents, FOLDERID_Profile}) {
    wchar_t* path = nullptr;
    const HRESULT got = SHGetKnownFolderPath(id, 0, nullptr, &path);
    std::wstring folder = got == S_OK && path ? path : L"";
    CoTaskMemFree(path);
    const DWORD attributes = folder.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return WideToUtf8(folder);
  }
  return {};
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
