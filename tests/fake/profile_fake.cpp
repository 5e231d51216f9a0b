/*
 * Keeps INI files as nested maps in one ProfileState and serves the profile calls from them,
 * logging reads and writes to the shared log. Both forms of ReadIniString end in the same lookup,
 * and a write that lands is seen by the next read. Scripted throws and failures take effect after
 * the call is logged, so a failed call still shows.
 */
#include "tests/fake/profile_fake.h"

#include <stdexcept>

#include "platform/profile.h"
#include "tests/fake/fake_platform.h"

namespace fake {

ProfileState& Profile() {
  static ProfileState state;
  return state;
}

void ResetProfile() { Profile() = ProfileState(); }

}  // namespace fake

namespace plat {

// The fake's snapshot holds the file's name, by which its keys are found in the store.
IniSnapshot ReadIniFile(const std::string& file) {
  // No contents are copied: a value written after this call is found through the older snapshot
  // too.
  fake::S().log.push_back("ReadIniFile " + file);
  return IniSnapshot{file};
}

std::uint32_t ReadIniString(const IniSnapshot& ini, const std::string& section, const std::string& key,
                           const std::string& default_value, std::string& buffer, std::uint32_t size) {
  return ReadIniString(section, key, default_value, buffer, size, ini.bytes.value_or(""));
}

std::uint32_t ReadIniString(const std::string& section, const std::string& key,
                           const std::string& default_value, std::string& buffer, std::uint32_t size,
                           const std::string& file) {
  fake::S().log.push_back("ReadIniString " + section + "|" + key + "|" + default_value + "|" +
                          std::to_string(size) + "|" + file);
  // The empty default stands for no scripted failure, so a read with an empty key must not match
  // it.
  if (!key.empty() && key == fake::Profile().throw_on_read_key) throw std::runtime_error("scripted read failure");
  std::string value = default_value;
  const auto& files = fake::Profile().files;
  if (auto f = files.find(file); f != files.end())
    if (auto s = f->second.find(section); s != f->second.end())
      if (auto k = s->second.find(key); k != s->second.end()) value = k->second;
  // The real functions cut at size - 1 bytes and always end with a NUL.
  if (size == 0) return 0;
  // For "abcdef" and size 4 the buffer becomes "abc" and a NUL, and the result is 3. Size 0 has
  // returned already, as size - 1 would wrap round.
  if (value.size() > size - 1) value.resize(size - 1);
  buffer.assign(size, '\0');
  buffer.replace(0, value.size(), value);
  return static_cast<std::uint32_t>(value.size());
}

IniWrite WriteIniString(const std::string& section, const std::string& key, const std::string& value,
                       const std::string& file) {
  fake::S().log.push_back("WriteIniString " + section + "|" + key + "|" + value + "|" + file);
  auto& p = fake::Profile();
  p.writes.push_back(section + "|" + key + "|" + value + "|" + file);
  bool lands = !p.writes_fail;
  // Queued results win over writes_fail: with {true} queued and writes_fail set, the first write
  // lands and the second fails.
  if (!p.write_results.empty()) {
    lands = p.write_results.front();
    p.write_results.erase(p.write_results.begin());
  }
  if (!lands) return p.failure;
  fake::Profile().files[file][section][key] = value;
  return IniWrite::kDone;
}

bool CanOpenForReading(const std::string& path) {
  fake::S().log.push_back("CanOpenForReading " + path);
  if (!path.empty() && path == fake::Profile().throw_on_open_path) throw std::runtime_error("scripted open failure");
  return fake::Profile().readable.count(path) != 0;
}

std::optional<std::string> StorablePath(const std::string& path) {
  fake::S().log.push_back("StorablePath " + path);
  const auto& p = fake::Profile();
  // Checked first, so a path listed in both sets has no storable form.
  if (p.unstorable.count(path)) return std::nullopt;
  if (const auto it = p.short_paths.find(path); it != p.short_paths.end()) return it->second;
  return path;
}

char PathSeparator() { return fake::Profile().separator; }
std::string SettingsFolder() {
  return fake::S().settings_folder.empty() ? fake::S().program_folder : fake::S().settings_folder;
}

}  // namespace plat
