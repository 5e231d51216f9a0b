// Operating-system services on Win32, through the very functions start-up and the saver name.
#include <windows.h>
// The services keep their own names; the A/W macros of windows.h would rename them here only.
#undef GetVersionEx
#undef SystemParametersInfo

#include <cstring>

#include "platform/profile.h"
#include "platform/system.h"

#include "runtime/command_line.h"
#include "backends/windows/text.h"

namespace plat {

bool FindWindowByTitle(const std::string& title) {
  return FindWindowA(nullptr, winplat::Utf8ToAnsi(title).c_str()) != nullptr;
}

std::int32_t ShowCursor(bool show) { return ::ShowCursor(show ? TRUE : FALSE); }

static_assert(sizeof(OSVERSIONINFOA) == sizeof(OsVersionInfo), "the two version records match");

std::int32_t GetVersionEx(OsVersionInfo& info) {
  OSVERSIONINFOA record;
  record.dwOSVersionInfoSize = info.dwOSVersionInfoSize;
  record.dwMajorVersion = info.dwMajorVersion;
  record.dwMinorVersion = info.dwMinorVersion;
  record.dwBuildNumber = info.dwBuildNumber;
  record.dwPlatformId = info.dwPlatformId;
  std::memcpy(record.szCSDVersion, info.szCSDVersion, sizeof record.szCSDVersion);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  const BOOL ok = GetVersionExA(&record);
#pragma GCC diagnostic pop
  info.dwOSVersionInfoSize = record.dwOSVersionInfoSize;
  info.dwMajorVersion = record.dwMajorVersion;
  info.dwMinorVersion = record.dwMinorVersion;
  info.dwBuildNumber = record.dwBuildNumber;
  info.dwPlatformId = record.dwPlatformId;
  std::memcpy(info.szCSDVersion, record.szCSDVersion, sizeof info.szCSDVersion);
  return ok;
}

void SystemParametersInfo(std::uint32_t action, std::uint32_t ui_param, std::uint32_t win_ini) {
  SystemParametersInfoA(action, ui_param, nullptr, win_ini);
}

namespace {

// The 9x password functions exist only on that family; they are looked up when first needed.
template <typename Function>
Function LibraryFunction(const char* library, const char* function) {
  HMODULE module = LoadLibraryA(library);
  FARPROC found = module ? GetProcAddress(module, function) : nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

}  // namespace

std::int32_t VerifyScreenSavePwd(WindowHandle owner) {
  using Verify = BOOL(WINAPI*)(HWND);
  static const auto verify = LibraryFunction<Verify>("password.cpl", "VerifyScreenSavePwd");
  // Without the password library there is no password to ask for: the user may leave.
  if (!verify) return 1;
  return verify(reinterpret_cast<HWND>(static_cast<INT_PTR>(owner)));
}

void PwdChangePassword(const std::string& provider, WindowHandle owner, std::uint32_t reserved1,
                       std::uint32_t reserved2) {
  using Change = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, DWORD);
  static const auto change = LibraryFunction<Change>("mpr.dll", "PwdChangePasswordA");
  if (!change) return;
  change(winplat::Utf8ToAnsi(provider).c_str(), reinterpret_cast<HWND>(static_cast<INT_PTR>(owner)), reserved1,
         reserved2);
}

std::string CommandLine() { return ArgumentText(winplat::AnsiToUtf8(GetCommandLineA())); }

std::string ProgramFolder() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  // Converted first: in code page 932 the second byte of a character may be a backslash (0x5C).
  return ProgramFolderOf(winplat::AnsiToUtf8(path));
}

// Both live beside the program, as they always have on Windows.
std::string SettingsFolder() { return ProgramFolder(); }
std::string DefaultMusicFolder() { return ProgramFolder(); }

float ClockSeconds() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return static_cast<float>(now.wHour * 3600 + now.wMinute * 60 + now.wSecond + now.wMilliseconds / 1000.0);
}

int ScreenWidthPixels() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeightPixels() { return GetSystemMetrics(SM_CYSCREEN); }

namespace {
float TwipsPerPixel(int index) {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, index) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? 1440.0f / static_cast<float>(dpi) : 15.0f;
}
}  // namespace

float TwipsPerPixelX() { return TwipsPerPixel(LOGPIXELSX); }
float TwipsPerPixelY() { return TwipsPerPixel(LOGPIXELSY); }

void EndProcess() { ExitProcess(0); }

}  // namespace plat
