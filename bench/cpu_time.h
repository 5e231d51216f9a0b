// CPU time of this process and of another one, for the benchmarks that report CPU % of a core.
#pragma once
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

// User and system time of this process, every thread of it, in seconds.
inline double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// utime + stime of another process, from /proc; 0 when it cannot be read.
inline double OtherCpuSeconds(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (pid <= 0 || !std::getline(in, line)) return 0;
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  // Fields after the name: state is the 3rd of the line; utime and stime the 14th and 15th.
  std::size_t at = close + 2;
  long long utime = 0, stime = 0;
  for (int field = 3; field <= 15 && at < line.size(); ++field) {
    const std::size_t end = line.find(' ', at);
    if (field == 14) utime = std::atoll(line.c_str() + at);
    if (field == 15) stime = std::atoll(line.c_str() + at);
    at = end == std::string::npos ? line.size() : end + 1;
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace bench
