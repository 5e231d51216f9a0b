// Operating-system services on Win32, through the very functions start-up and the saver name.
#include <windows.h>

#include "platform/profile.h"
#include "platform/system.h"

#include "runtime/command_line.h"
#include "backends/windows/dialog_win32.h"
#include "backends/windows/backend.h"
#include "backends/windows/media_threads.h"
#include "backends/windows/places_win32.h"
#include "backends/windows/text.h"
#include "backends/windows/win32_words.h"

namespace plat {

namespace {

// The program's saver window or dialog with exactly this title, of any process; null when none.
HWND FindOwn(const std::string& title) {
  const std::wstring text = winplat::Utf8ToWide(title);
  for (const wchar_t* own_class : {winplat::kSaverClass, winplat::kDialogClass})
    if (HWND w = FindWindowW(own_class, text.c_str())) return w;
  return nullptr;
}

}  // namespace

bool FindOwnWindow(const std::string& title) { return FindOwn(title) != nullptr; }

void BringOwnWindowToFront(const std::string& title) {
  HWND w = FindOwn(title);
  if (!w) return;
  // The window's own message or file chooser, when one is open over it, is what the user needs.
  HWND popup = GetLastActivePopup(w);
  if (!popup || !IsWindowVisible(popup)) popup = w;
  SetForegroundWindow(popup);
  BringWindowToTop(popup);
}

WindowHandle ForegroundWindow() {
  return static_cast<WindowHandle>(reinterpret_cast<INT_PTR>(GetForegroundWindow()));
}

bool ClaimInstanceGuard() {
  // A named mutex of the session: its creation is one step, and the system closes the handle
  // when the process ends. The handle is kept for the life of the process on purpose.
  HANDLE guard = CreateMutexW(nullptr, FALSE, L"Local\\Brisalo.Instance");
  const DWORD error = GetLastError();
  if (!guard) return error != ERROR_ACCESS_DENIED;  // denied: another user's process holds it
  return error != ERROR_ALREADY_EXISTS;
}

std::int32_t ShowCursor(bool show) { return ::ShowCursor(show ? TRUE : FALSE); }

static_assert(sizeof(OSVERSIONINFOA) == winplat::kVersionRecordSize, "OSVERSIONINFOA is the 148-byte record");

bool HasLegacyPasswordServices() {
  OSVERSIONINFOA record{};
  record.dwOSVersionInfoSize = winplat::kVersionRecordSize;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  const BOOL result = GetVersionExA(&record);
#pragma GCC diagnostic pop
  return winplat::IsLegacyFamily(result, record.dwPlatformId);
}

void AnnounceSaverRunning(bool running) {
  SystemParametersInfoA(winplat::kSpiSetScreenSaverRunning, winplat::SaverRunningParam(running), nullptr, 0);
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

bool CheckSaverPassword(WindowHandle owner) {
  using Verify = BOOL(WINAPI*)(HWND);
  static const auto verify = LibraryFunction<Verify>("password.cpl", "VerifyScreenSavePwd");
  // Without the password library there is no password to ask for: the user may leave.
  if (!verify) return true;
  return verify(reinterpret_cast<HWND>(static_cast<INT_PTR>(owner))) != 0;
}

void ChangeSaverPassword(WindowHandle owner) {
  using Change = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, DWORD);
  static const auto change = LibraryFunction<Change>("mpr.dll", "PwdChangePasswordA");
  if (!change) return;
  const winplat::PasswordChangeArgs args = winplat::SaverPasswordChange();
  change(args.provider, reinterpret_cast<HWND>(static_cast<INT_PTR>(owner)), args.reserved1, args.reserved2);
}

std::string CommandLine() { return ArgumentText(winplat::WideToUtf8(GetCommandLineW())); }

std::string ProgramFolder() {
  // The wide name: a folder of any language, and longer than MAX_PATH where the system allows it.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  return ProgramFolderOf(winplat::WideToUtf8(path));
}

std::string SettingsFolder() {
  // A file beside the program wins: a portable copy, or one kept from before. Otherwise each user
  // has a file of their own, which also works where the program's folder is not theirs to write.
  const std::string beside = ProgramFolder();
  const std::wstring file = winplat::Utf8ToWide(beside + (beside.empty() || beside.back() != '\\' ? "\\" : "") + "Brisalo.ini");
  if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) return beside;
  const std::string user = winplat::places::UserSettingsFolder();
  return user.empty() ? beside : user;
}

std::string DefaultMusicFolder() { return winplat::places::UserMusicFolder(); }

float ClockSeconds() {
  // The drawing reads the clock twice a branch. GetLocalTime asks the system for the time and the
  // time zone (under Wine a call into its Unix side, several times the cost of a branch), so it is
  // asked once a second; in between the tick count, which is read from memory, carries the time
  // on. Its steps (10 to 16 ms) match those of the forms runtime's timer.
  static ULONGLONG base_tick = 0;
  static double base_seconds = -1;
  const ULONGLONG tick = GetTickCount64();
  if (base_seconds < 0 || tick - base_tick >= 1000) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    base_seconds = now.wHour * 3600 + now.wMinute * 60 + now.wSecond + now.wMilliseconds / 1000.0;
    base_tick = tick;
  }
  double seconds = base_seconds + static_cast<double>(tick - base_tick) / 1000.0;
  if (seconds >= 86400) seconds -= 86400;  // past midnight since the last look
  return static_cast<float>(seconds);
}

int ScreenWidthPixels() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeightPixels() { return GetSystemMetrics(SM_CYSCREEN); }

std::vector<Rect> Monitors() {
  std::vector<Rect> out;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (!GetMonitorInfoW(monitor, &info)) return TRUE;
        auto& list = *reinterpret_cast<std::vector<Rect>*>(data);
        const Rect r{info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom};
        if (info.dwFlags & MONITORINFOF_PRIMARY)
          list.insert(list.begin(), r);
        else
          list.push_back(r);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  if (out.empty()) {
    // The virtual screen, the rectangle that holds every monitor, stands for them.
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    out.push_back({left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)});
  }
  return out;
}

namespace {
float TwipsPerPixel(int dpi) { return dpi > 0 ? 1440.0f / static_cast<float>(dpi) : 15.0f; }
}  // namespace

// The settings dialog's scale while it is loaded (its monitor's), else the system's.
float TwipsPerPixelX() { return TwipsPerPixel(winplat::dialog::DpiX()); }
float TwipsPerPixelY() { return TwipsPerPixel(winplat::dialog::DpiY()); }

// How long the end waits for the media devices' threads once a stop has been left behind: an
// open that takes longer is not waited for.
constexpr DWORD kMediaExitWaitMs = 2000;

void EndProcess() {
  // A window of another process that the settings dialog disabled must not stay so.
  winplat::dialog::ReleaseOwner();
  // With a media stop still waiting inside a sound driver, the drivers' own clean-up at
  // ExitProcess could wait on it as well: end without running it. The stop may only wait
  // behind a device's open that is still running (a long file, or Wine's first look at its
  // decoders), and Wine crashes when its process ends with that device open: the devices are
  // closed once their threads get to it, waited for a while. The window is gone already.
  if (winplat::MediaStopLeftBehind()) {
    winplat::CloseMediaDevices(kMediaExitWaitMs);
    TerminateProcess(GetCurrentProcess(), 0);
  }
  ExitProcess(0);
}

}  // namespace plat
