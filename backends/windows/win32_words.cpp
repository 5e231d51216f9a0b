/*
 * Computes argument values and yes-or-no decisions for Win32 calls that the callers make
 * themselves; no state is kept.
 */
#include "backends/windows/win32_words.h"

namespace winplat {

bool IsLegacyFamily(std::int32_t query_result, std::uint32_t platform_id) {
  // A result other than 1 decides alone, so platform_id may then be unfilled.
  return query_result != 1 || platform_id != kPlatformWin32Nt;
}

std::uint32_t SaverRunningParam(bool running) {
  // Running: ~0 gives 0xFFFFFFFF; stopped: ~(-1) gives 0.
  const std::int32_t flag = running ? 0 : -1;
  return static_cast<std::uint32_t>(~flag);
}

std::int32_t EmbeddedStyle(std::int32_t style) { return style | kWsChild; }

PasswordChangeArgs SaverPasswordChange() { return {"SCRSAVE", 0, 0}; }

bool StreamsSound(std::uint64_t file_size, std::uint32_t flags) {
  constexpr std::uint32_t kAsyncLoop = 0x0001 | 0x0008;  // SND_ASYNC | SND_LOOP
  // Both bits must be set; exactly 32 MiB is still held.
  return (flags & kAsyncLoop) == kAsyncLoop && file_size > kLargestHeldSound;
}

}  // namespace winplat
