// The program's requests put into the exact arguments that Win32 takes. Pure functions without
// windows.h, so that the unit tests check them on the build machine.
#pragma once
#include <cstdint>

namespace winplat {

// GetVersionExA fills an OSVERSIONINFOA: five 32-bit fields and a 128-byte service-pack text.
inline constexpr std::uint32_t kVersionRecordSize = 148;
inline constexpr std::uint32_t kPlatformWin32Nt = 2;  // VER_PLATFORM_WIN32_NT
// True for the 9x family: any result of the query but 1 counts as that family too.
bool IsLegacyFamily(std::int32_t query_result, std::uint32_t platform_id);

inline constexpr std::uint32_t kSpiSetScreenSaverRunning = 97;
// SystemParametersInfoA's uiParam: the bitwise complement of the original's flag widened to 32
// bits, where that flag is -1 (true) for "no saver runs any more".
std::uint32_t SaverRunningParam(bool running);

inline constexpr std::int32_t kWsChild = 0x40000000;  // WS_CHILD
// The GWL_STYLE word of an embedded preview: WS_CHILD added, no other bit changed.
std::int32_t EmbeddedStyle(std::int32_t style);

// PwdChangePasswordA's arguments besides the owner: the screen saver's password provider and two
// reserved words.
struct PasswordChangeArgs {
  const char* provider;
  std::uint32_t reserved1, reserved2;
};
PasswordChangeArgs SaverPasswordChange();

// PlaySoundA holds the whole sound in memory: a looping sound from a larger file is streamed
// through the waveaudio device instead, opened, played with a notification and played again
// from its start at each end.
inline constexpr std::uint64_t kLargestHeldSound = 32ull * 1024 * 1024;
// True when PlaySoundA(name, flags) of a file of file_size bytes goes to the waveaudio device:
// an asynchronous loop (SND_ASYNC | SND_LOOP among the flags) of a file larger than that.
bool StreamsSound(std::uint64_t file_size, std::uint32_t flags);

}  // namespace winplat
