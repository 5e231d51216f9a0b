#include "program/settings.h"

#include <cstddef>
#include <optional>

#include "runtime/convert.h"
#include "platform/profile.h"
#include "platform/system.h"

namespace brisalo {

namespace {

// A value is read whole: a first buffer of 1,024 bytes of code page 932 holds every usual path,
// and a value that fills it is read again into one twice as large. A cut path names no file, and
// the music would be lost (a buffer of 256, as first designed, cut a 140-character Japanese path).
constexpr std::uint32_t kFirstReadBufferSize = 1025;
constexpr std::size_t kNameFieldChars = 128;
// Positions in a path are counted in 16 bits; a longer path is not scanned at all.
constexpr std::size_t kMaxScannedChars = 32767;

// A failing step is skipped and the next one runs; nothing is reported.
template <typename Step>
void Try(Step step) {
  try {
    step();
  } catch (...) {
  }
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first `chars` characters (not bytes) of a UTF-8 text.
std::string FirstChars(const std::string& text, std::size_t chars) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuationByte(text[i])) continue;
    if (seen == chars) return text.substr(0, i);
    ++seen;
  }
  return text;
}

std::size_t CharCount(const std::string& text) {
  std::size_t n = 0;
  for (char c : text)
    if (!IsContinuationByte(c)) ++n;
  return n;
}

// Ends the folder part of a path. Drive letters exist only where folders are separated by "\".
bool EndsFolderPart(char c) {
  const char sep = plat::PathSeparator();
  return c == sep || (sep == '\\' && c == ':');
}

// The number a key holds: the whole text a number, rounded down into 16 bits; otherwise none.
std::optional<std::int16_t> SmallNumber(const std::string& text) {
  const std::optional<double> v = plat::WholeNumber(text);
  if (!v) return std::nullopt;
  return plat::FloorToInt16(*v);
}

void SetNumber(std::int16_t& field, const std::string& text) {
  if (text.empty()) {
    field = 0;
    return;
  }
  if (const auto n = SmallNumber(text)) field = *n;
}

}  // namespace

std::string IniFileName() { return plat::SettingsFolder() + plat::PathSeparator() + "Brisalo.ini"; }

void LoadSettings(Settings& s) {
  // The file is read once; its three keys come from those bytes.
  plat::IniSnapshot ini;
  Try([&] { ini = plat::ReadIniFile(IniFileName()); });
  std::string t;
  Try([&] { t = ReadIniValue(ini, kSection, kKeyMode); });
  Try([&] { SetNumber(s.BgmMode, t); });
  s.BgmModeAsRead = s.BgmMode;
  t.clear();
  Try([&] { t = ReadIniValue(ini, kSection, kKeyRepeat); });
  Try([&] { SetNumber(s.BgmRepeat, t); });
  Try([&] { s.BgmDir = plat::DefaultMusicFolder(); });
  t.clear();
  Try([&] { t = ReadIniValue(ini, kSection, kKeyFile); });
  Try([&] { s.BgmFileAsRead = t; });
  Try([&] {
    if (t.empty()) {
      s.BgmFile.clear();
      if (s.BgmMode == 2) s.BgmMode = 0;
      return;
    }
    s.BgmFile = t;
    if (!FileExists(s.BgmFile)) {
      s.BgmFile.clear();
      if (s.BgmMode == 2) s.BgmMode = 0;
      return;
    }
    s.BgmDir = DirectoryOf(s.BgmFile);
  });
}

std::string ReadIniValue(const std::string& section, const std::string& key, const std::string& file) {
  return ReadIniValue(plat::ReadIniFile(file), section, key);
}

std::string ReadIniValue(const plat::IniSnapshot& ini, const std::string& section, const std::string& key) {
  std::string buffer;
  for (std::uint32_t size = kFirstReadBufferSize;; size = (size - 1) * 2 + 1) {
    buffer.assign(size, '\0');
    const std::uint32_t copied = plat::ReadIniString(ini, section, key, "", buffer, size);
    // Short of the buffer's end: the whole value is in it.
    if (copied < size - 1 || size > 0x7FFFFFFFu / 2) break;
  }
  return buffer.substr(0, buffer.find('\0'));
}

plat::IniWrite WriteIniValue(const std::string& section, const std::string& key, const std::string& value,
                             const std::string& file) {
  // The names travel in fixed fields of 128 characters; what lies behind their end never
  // reaches the platform.
  return plat::WriteIniString(FirstChars(section, kNameFieldChars), FirstChars(key, kNameFieldChars),
                                         value, file);
}

bool FileExists(const std::string& path) {
  std::string p = path;
  if (!p.empty() && p.back() == plat::PathSeparator()) p.pop_back();
  try {
    return plat::CanOpenForReading(p);
  } catch (...) {
    return false;
  }
}

std::string DirectoryOf(const std::string& path) {
  if (CharCount(path) > kMaxScannedChars) return "";
  // UTF-8 never uses the bytes of ":", "\" or "/" inside a character, so a byte scan finds the
  // same separators as a scan over characters.
  std::size_t last = 0;
  for (std::size_t i = 0; i < path.size(); ++i)
    if (EndsFolderPart(path[i])) last = i + 1;
  std::string dir = path.substr(0, last);
  // The root of a file system keeps its "/": without it the folder would be no folder at all.
  const bool fs_root = plat::PathSeparator() == '/' && dir == "/";
  if (!dir.empty() && dir.back() == plat::PathSeparator() && !fs_root) dir.pop_back();
  return dir;
}

}  // namespace brisalo
