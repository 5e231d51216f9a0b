// Operating-system services used by start-up and the saver: window search, cursor, version,
// the screen-saver notifications, the command line, the clock and the end of the process.
// Each backend defines these functions; the unit tests link a recording fake instead.
#pragma once
#include <cstdint>
#include <string>

#include "platform/types.h"

namespace plat {

// FindWindowA with a null class: true when a top-level window of any process has exactly this title.
bool FindWindowByTitle(const std::string& title);

// ShowCursor: raises (show) or lowers (hide) the display count and returns the new count.
std::int32_t ShowCursor(bool show);

// The 148-byte OSVERSIONINFOA record.
struct OsVersionInfo {
  std::uint32_t dwOSVersionInfoSize = 0;
  std::uint32_t dwMajorVersion = 0;
  std::uint32_t dwMinorVersion = 0;
  std::uint32_t dwBuildNumber = 0;
  std::uint32_t dwPlatformId = 0;
  char szCSDVersion[128] = {};
};
static_assert(sizeof(OsVersionInfo) == 148, "OSVERSIONINFOA is 148 bytes");

// GetVersionExA: returns 1 on success.
std::int32_t GetVersionEx(OsVersionInfo& info);

// SystemParametersInfoA(action, ui_param, null, win_ini); the result is dropped by every caller.
void SystemParametersInfo(std::uint32_t action, std::uint32_t ui_param, std::uint32_t win_ini);

// VerifyScreenSavePwd of the 9x family: non-zero lets the user leave the saver.
std::int32_t VerifyScreenSavePwd(WindowHandle owner);

// PwdChangePasswordA of the 9x family.
void PwdChangePassword(const std::string& provider, WindowHandle owner, std::uint32_t reserved1,
                       std::uint32_t reserved2);

// The argument text of the command line, without the program's own path.
std::string CommandLine();

// The program's folder, without a trailing separator except for a drive or file-system root.
std::string ProgramFolder();

// The folder in which the file chooser opens while no music file is chosen: the program's folder
// on Windows, the user's music folder on Linux (the home folder when there is none).
std::string DefaultMusicFolder();

// Seconds since local midnight.
float ClockSeconds();

// The primary screen in pixels, and twips per pixel (15 at 96 dots per inch).
int ScreenWidthPixels();
int ScreenHeightPixels();
float TwipsPerPixelX();
float TwipsPerPixelY();

// Ends the process at once: no destructor, handler or waiting event runs after it.
[[noreturn]] void EndProcess();

}  // namespace plat
