// The Linux profile reader and writer on any bytes: the INI engine on the text of a file, and the
// backend on a real file (conversion to and from code page 932, the atomic replacement).
// Input: a section line, a key line, a value line, then the file's text.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "backends/shared/ini_text.h"
#include "platform/profile.h"

namespace {

// The blanks that a profile reader strips around names and values (space, tab, carriage return,
// vertical tab, form feed), written out from that rule and not taken from the engine, so that the
// checks below cannot agree with it by construction.
constexpr const char* kBlanks = " \t\r\v\f";

std::string Trim(const std::string& s) {
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// What a reader gives back for a value written as v: blanks around it and one pair of matching
// quotes removed.
std::string ReadBack(const std::string& v) {
  const std::string t = Trim(v);
  if (t.size() >= 2 && (t[0] == '"' || t[0] == '\'') && t.back() == t[0]) return t.substr(1, t.size() - 2);
  return t;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// A name ending in the first byte of a double-byte character would swallow what follows it.
bool EndsInLeadByte(const std::string& s) {
  bool trail = false, last_lead = false;
  for (char c : s) {
    if (trail) {
      trail = false;
      last_lead = false;
      continue;
    }
    trail = last_lead = plat::ini::IsLeadByte(static_cast<unsigned char>(c));
  }
  return last_lead;
}

// Names and values that the text can carry as they are.
bool Carryable(const std::string& section, const std::string& key, const std::string& value) {
  const std::string k = Trim(key);
  return !HasLineBreak(section) && !HasLineBreak(key) && !HasLineBreak(value) && !EndsInLeadByte(Trim(section)) &&
         k.find('=') == std::string::npos && (k.empty() || (k[0] != ';' && k[0] != '['));
}

bool PlainAscii(const std::string& s) {
  for (char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Kept for the whole run (never destroyed), so that the clean-up at exit can still name it.
const std::string& Folder() {
  static const std::string& folder = *new std::string([] {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string f = std::string(base) + "/brisalo-profile-fuzz-" + std::to_string(getpid());
    if (mkdir(f.c_str(), 0700) != 0 && errno != EEXIST) std::abort();
    std::atexit([] {
      std::remove((Folder() + "/Brisalo.ini").c_str());
      rmdir(Folder().c_str());
    });
    return f;
  }());
  return folder;
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string fields[3];
  std::size_t pos = 0;
  for (std::string& f : fields) {
    const std::size_t nl = input.find('\n', pos);
    if (nl == std::string::npos) return 0;
    f = input.substr(pos, nl - pos);
    pos = nl + 1;
  }
  const std::string& section = fields[0];
  const std::string& key = fields[1];
  const std::string& value = fields[2];
  const std::string text = input.substr(pos);

  // The engine.
  (void)plat::ini::FindValue(text, section, key);
  const std::string updated = plat::ini::SetValue(text, section, key, value);
  if (Carryable(section, key, value)) {
    const auto found = plat::ini::FindValue(updated, section, key);
    Check(found.has_value(), "a written key is found");
    Check(*found == ReadBack(value), "a written key reads back its value");
    Check(plat::ini::SetValue(updated, section, key, value) == updated, "writing the same value again changes nothing");
  }

  // The backend on a real file.
  const std::string file = Folder() + "/Brisalo.ini";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::string buffer;
  const std::uint32_t n = plat::ReadIniString(section, key, "dflt", buffer, 256, file);
  Check(n <= 255, "a read copies at most 255 bytes");
  Check(buffer.find('\0') != std::string::npos, "a read ends with a NUL");
  const bool wrote = plat::WriteIniString(section, key, value, file) == plat::IniWrite::kDone;
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) Check(!wrote, "line breaks are refused");
  if (wrote && PlainAscii(section) && PlainAscii(key) && PlainAscii(value) && Carryable(section, key, value) &&
      section.find('\0') == std::string::npos) {
    plat::ReadIniString(section, key, "dflt", buffer, 256, file);
    Check(buffer.substr(0, buffer.find('\0')) == plat::ini::CutForBuffer(ReadBack(value), 256),
          "the backend reads back what it wrote");
  }
  return 0;
}
