// The private-profile (INI) functions and the plain file check the settings file needs.
// Texts are UTF-8 here; each backend hands them to its file in code page 932.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace plat {

// A settings file's bytes as read once; its keys are then read from them, not from the file again.
// No bytes when there is no settings file: it is missing, cannot be read, is no plain file, or is
// larger than kMaxIniFileBytes (no settings file is that large; reading it would cost the start).
struct IniSnapshot {
  std::optional<std::string> bytes;
};
inline constexpr std::uint64_t kMaxIniFileBytes = 1024 * 1024;
IniSnapshot ReadIniFile(const std::string& file);

// GetPrivateProfileString on a snapshot, as below.
std::uint32_t ReadIniString(const IniSnapshot& ini, const std::string& section, const std::string& key,
                           const std::string& default_value, std::string& buffer, std::uint32_t size);

// GetPrivateProfileString: copies the value of key in section of file into buffer (at most
// size - 1 bytes of its code-page-932 form, then a NUL), or the default when the file, the
// section or the key is missing. Returns the count of bytes copied, without the NUL. The buffer
// receives the value converted back to UTF-8, so it is given enough room for that.
std::uint32_t ReadIniString(const std::string& section, const std::string& key,
                           const std::string& default_value, std::string& buffer,
                           std::uint32_t size, const std::string& file);

// What became of a write, with the cause of a failure as a user can mend it.
enum class IniWrite {
  kDone,
  kRefused,        // a text that code page 932 cannot hold, or one with a line break
  kReadOnly,       // the file is marked read-only, or its drive is read-only
  kDiskFull,       // no room left on the drive
  kFolderInTheWay, // a folder has the settings file's name
  kNoPermission,   // the user may not write the file or its folder
  kFailed,         // any other cause
};

// WritePrivateProfileString: sets key in section of file to value, creating the file, the
// section and the key as needed; kDone when the file now holds the value. A file larger than
// kMaxIniFileBytes is taken for no settings file and replaced by a new one.
IniWrite WriteIniString(const std::string& section, const std::string& key, const std::string& value,
                   const std::string& file);

// Opens path for reading; true when that succeeds. The file is closed again at once and no
// error state is left behind.
bool CanOpenForReading(const std::string& path);

// The form of a path that the settings file can hold and that names the same file: the path
// itself when code page 932 holds every character of it; otherwise its short (8.3) form where the
// system has one for it and code page 932 holds that. None when neither exists.
std::optional<std::string> StorablePath(const std::string& path);

// The separator of folders in paths: "\" on Windows, "/" on Linux.
char PathSeparator();

// The folder that holds the settings file, without a trailing separator: the program's folder
// when a settings file is there (a portable copy), otherwise the user's folder of the program
// (%APPDATA%\Brisalo on Windows, $XDG_CONFIG_HOME/brisalo on Linux), which the first write creates.
std::string SettingsFolder();

}  // namespace plat
