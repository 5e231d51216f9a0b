// The private-profile (INI) functions and the plain file check the settings file needs.
// Texts are UTF-8 here; each backend hands them to its file in code page 932.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace plat {

// GetPrivateProfileString: copies the value of key in section of file into buffer (at most
// size - 1 bytes of its code-page-932 form, then a NUL), or the default when the file, the
// section or the key is missing. Returns the count of bytes copied, without the NUL. The buffer
// receives the value converted back to UTF-8, so it is given enough room for that.
std::uint32_t ReadIniString(const std::string& section, const std::string& key,
                           const std::string& default_value, std::string& buffer,
                           std::uint32_t size, const std::string& file);

// WritePrivateProfileString: sets key in section of file to value, creating the file, the
// section and the key as needed. Returns whether the file now holds the value; a text that
// code page 932 cannot hold, or one with a line break, is refused.
bool WriteIniString(const std::string& section, const std::string& key, const std::string& value,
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
