// The sound player and the count of wave devices over winmm, on a thread of their own: both wait
// for the sound system (Wine's first use of its audio driver waits for the sound server), and
// the user-interface thread must not. A looping sound too large to hold in memory is streamed
// through the waveaudio device instead of PlaySound, which loads the whole sound first.
#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backends/shared/media_stops.h"
#include "backends/windows/backend.h"
#include "backends/windows/media_threads.h"
#include "backends/windows/text.h"
#include "backends/windows/win32_words.h"
#include "platform/media.h"

namespace {

using winplat::kSoundThread;
constexpr const wchar_t* kWaveAlias = L"brisalowave";

// Touched only on the sound thread.
HWND g_notify_window = nullptr;
bool g_streaming = false;

LRESULT CALLBACK NotifyProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != MM_MCINOTIFY) return DefWindowProcW(window, message, wparam, lparam);
  // The end of the file: it plays again from its start. A stop's notification is not an end.
  if (g_streaming && wparam == MCI_NOTIFY_SUCCESSFUL)
    ::mciSendStringW((std::wstring(L"play ") + kWaveAlias + L" from 0 notify").c_str(), nullptr, 0, window);
  return 0;
}

// A message-only window of the sound thread, which receives the device's notifications there.
HWND NotifyWindow() {
  if (g_notify_window) return g_notify_window;
  WNDCLASSW wc{};
  wc.lpfnWndProc = NotifyProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"BrisaloWaveNotify";
  RegisterClassW(&wc);
  g_notify_window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  return g_notify_window;
}

std::uint64_t FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

void StopStreaming() {
  if (!g_streaming) return;
  g_streaming = false;
  ::mciSendStringW((std::wstring(L"stop ") + kWaveAlias).c_str(), nullptr, 0, nullptr);
  ::mciSendStringW((std::wstring(L"close ") + kWaveAlias).c_str(), nullptr, 0, nullptr);
}

// Opens the file as a waveaudio device and plays it, asking to be told of its end.
bool StartStreaming(const std::wstring& path) {
  const HWND window = NotifyWindow();
  if (!window) return false;
  const std::wstring open = L"open \"" + path + L"\" type waveaudio alias " + kWaveAlias;
  if (::mciSendStringW(open.c_str(), nullptr, 0, nullptr) != 0) return false;
  g_streaming = true;
  if (::mciSendStringW((std::wstring(L"play ") + kWaveAlias + L" notify").c_str(), nullptr, 0, window) == 0) return true;
  StopStreaming();
  return false;
}

// On the sound thread.
BOOL Play(const std::optional<std::wstring>& name, DWORD flags) {
  StopStreaming();
  if (name && winplat::StreamsSound(FileSize(*name), flags)) {
    ::PlaySoundW(nullptr, nullptr, 0);  // one sound at a time, as PlaySound keeps it
    return StartStreaming(*name);
  }
  return ::PlaySoundW(name ? name->c_str() : nullptr, nullptr, flags);
}

}  // namespace

namespace plat {

std::uint32_t WaveOutGetNumDevs() { return ::waveOutGetNumDevs(); }

void WaveOutGetNumDevsThen(std::function<void(std::uint32_t count)> done) {
  if (winplat::MediaStopLeftBehind() || !winplat::AnswersWindowReady()) return done(WaveOutGetNumDevs());
  winplat::PostToDeviceThread(kSoundThread, [done = std::move(done)]() mutable {
    const std::uint32_t count = ::waveOutGetNumDevs();
    winplat::PostAnswer([done = std::move(done), count] { done(count); });
  });
}

// An asynchronous sound is handed to the sound thread and not waited for. A stop is waited for
// kSoundStopWaitMs at most: Wine's PlaySound with no sound, after the sound server has gone,
// waits in waveOutReset for ever. A stop left behind then keeps the media shut (backend.h).
bool PlaySoundFile(const std::optional<std::string>& name, std::uint32_t flags) {
  if (winplat::MediaStopLeftBehind()) return false;
  std::optional<std::wstring> wide;
  if (name) wide = winplat::Utf8ToWide(*name);
  if (name && (flags & kSndAsync)) {
    winplat::PostToDeviceThread(kSoundThread, [wide, flags] { Play(wide, flags); });
    return true;
  }
  auto played = std::make_shared<BOOL>(FALSE);
  const DWORD wait = name ? INFINITE : mediastop::kSoundStopWaitMs;
  if (!winplat::RunOnDeviceThread(kSoundThread, [played, wide, flags] { *played = Play(wide, flags); }, wait)) {
    winplat::LeaveMediaStopBehind();
    return false;
  }
  return *played != FALSE;
}

}  // namespace plat
