// The check of music files: any bytes as a whole file. Neither check may read beyond what it
// needs of the start of a file, and a length found must be a length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "music/music_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::uint64_t asked = 0;
  const brisalo::FileBytes file{bytes.size(), [&](std::uint64_t offset, std::size_t count) {
                                  asked += count;
                                  return offset < bytes.size() ? bytes.substr(offset, count) : std::string();
                                }};
  const auto ms = brisalo::WaveSoundMs(file);
  if (ms && *ms < 0) std::abort();
  if (ms && bytes.compare(0, 4, "RIFF") != 0) std::abort();
  if (asked > 16 * 1024) std::abort();
  asked = 0;
  brisalo::HoldsMpegAudio(file);
  if (asked > 2 * 1024 * 1024) std::abort();
  return 0;
}
