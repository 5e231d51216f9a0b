// The music settings and the settings file beside the program.
#pragma once
#include <cstdint>
#include <string>

#include "platform/profile.h"

namespace brisalo {

struct Settings {
  std::int16_t BgmMode = 0;    // 0 no music, 1 audio CD, 2 MP3 or WAV file
  std::int16_t BgmRepeat = 0;  // CD track to repeat; 0 plays the whole disc
  std::string BgmFile;         // full path of the music file; empty when none
  std::string BgmDir;          // folder in which the file chooser opens; never stored
  // The music file's text as the settings file held it, usable or not. A save in which no file
  // was chosen writes it back, so that a path the program cannot use today (a drive not plugged
  // in) is not lost.
  std::string BgmFileAsRead;
  // The source as the settings file held it, before a missing music file turned source 2 into
  // none: the dialog shows that choice, and writes it back unless the user chooses another.
  std::int16_t BgmModeAsRead = 0;
};

inline constexpr const char* kSection = "Section";
inline constexpr const char* kKeyMode = "BGM区分";
inline constexpr const char* kKeyRepeat = "BGMﾘﾋﾟｰﾄ";
inline constexpr const char* kKeyFile = "BGMﾌｧｲﾙ";

// Fills the settings from the settings file; never fails.
void LoadSettings(Settings& s);

// The program folder plus the settings file's name.
std::string IniFileName();

std::string ReadIniValue(const std::string& section, const std::string& key, const std::string& file);
// The value from a file read once before.
std::string ReadIniValue(const plat::IniSnapshot& ini, const std::string& section, const std::string& key);
// kDone when the write landed, else its cause (the file's content is the same either way).
plat::IniWrite WriteIniValue(const std::string& section, const std::string& key, const std::string& value,
                             const std::string& file);
bool FileExists(const std::string& path);
std::string DirectoryOf(const std::string& path);

}  // namespace brisalo
