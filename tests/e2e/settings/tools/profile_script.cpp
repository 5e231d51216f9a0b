// Runs a script of profile reads and writes through plat:: and prints what each step returned.
// The same source is built for Linux (our INI engine) and for Windows (kernel32, run under Wine),
// so that both can be given the same script and their answers and files compared.
//
//   profile_script FOLDER SCRIPT OUT
//
// Script lines (UTF-8), fields split at "|", file names relative to FOLDER:
//   read|SECTION|KEY|DEFAULT|SIZE|FILE     prints: read COUNT [VALUE]
//   write|SECTION|KEY|VALUE|FILE           prints: write ok | write failed
//   exists|PATH                            prints: exists yes | exists no   (PATH relative to FOLDER)
// Lines starting with "#" and empty lines are skipped. In any field, {N*TEXT} stands for TEXT
// repeated N times and \xHH for one byte.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/profile.h"

namespace {

std::string Expand(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size();) {
    if (field[i] == '\\' && i + 3 < field.size() + 0 && field[i + 1] == 'x') {
      out += static_cast<char>(std::strtol(field.substr(i + 2, 2).c_str(), nullptr, 16));
      i += 4;
    } else if (field[i] == '{') {
      const std::size_t star = field.find('*', i), end = field.find('}', i);
      if (star == std::string::npos || end == std::string::npos || star > end) {
        out += field[i++];
        continue;
      }
      const long n = std::strtol(field.substr(i + 1, star - i - 1).c_str(), nullptr, 10);
      const std::string text = field.substr(star + 1, end - star - 1);
      for (long k = 0; k < n; ++k) out += text;
      i = end + 1;
    } else {
      out += field[i++];
    }
  }
  return out;
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = line.find('|', start);
    fields.push_back(Expand(line.substr(start, bar - start)));
    if (bar == std::string::npos) return fields;
    start = bar + 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: profile_script FOLDER SCRIPT OUT\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + plat::PathSeparator();
  std::ifstream script(argv[2], std::ios::binary);
  std::ofstream out(argv[3], std::ios::binary);
  if (!script || !out) {
    std::fprintf(stderr, "profile_script: cannot open the script or the output\n");
    return 2;
  }
  std::string line;
  int number = 0;
  while (std::getline(script, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = Split(line);
    if (f[0] == "read" && f.size() == 6) {
      std::string buffer;
      const std::uint32_t size = static_cast<std::uint32_t>(std::strtoul(f[4].c_str(), nullptr, 10));
      const std::uint32_t n = plat::ReadIniString(f[1], f[2], f[3], buffer, size, folder + f[5]);
      out << number << ": read " << n << " [" << buffer.substr(0, buffer.find('\0')) << "]\n";
    } else if (f[0] == "write" && f.size() == 5) {
      const bool ok = plat::WriteIniString(f[1], f[2], f[3], folder + f[4]) == plat::IniWrite::kDone;
      out << number << ": write " << (ok ? "ok" : "failed") << "\n";
    } else if (f[0] == "exists" && f.size() == 2) {
      out << number << ": exists " << (plat::CanOpenForReading(folder + f[1]) ? "yes" : "no") << "\n";
    } else {
      std::fprintf(stderr, "profile_script: bad line %d: %s\n", number, line.c_str());
      return 2;
    }
  }
  return 0;
}
