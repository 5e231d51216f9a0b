// The media services over winmm: command strings, error texts, wave devices, the sound player.
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "backends/shared/media_device.h"
#include "backends/shared/media_stops.h"
#include "backends/windows/backend.h"
#include "backends/windows/media_threads.h"
#include "backends/windows/text.h"
#include "platform/media.h"

namespace {

// Set once a stop has been left running: the driver that holds it may hold its locks too, so no
// later request may enter winmm, and the process must end without running winmm's detach.
// Process-wide because the end of the process reads it.
volatile LONG g_stop_left_behind = 0;

DWORD WINAPI RunJob(void* job) {
  std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(job));
  (*owned)();
  return 0;
}

// Runs a stop on a thread of its own and waits for it at most wait_ms, as media_stops.h says:
// false when it has not finished by then (it is left running, and its results go to memory it
// shares with the job, never to the caller's) or when no thread can be had. (Wine's PlaySound
// with no sound, after the sound server has gone, waits in waveOutReset for ever.)
bool RunStop(std::function<void()> job, DWORD wait_ms) {
  auto* heap = new std::function<void()>(std::move(job));
  HANDLE thread = CreateThread(nullptr, 0, RunJob, heap, 0, nullptr);
  if (!thread) {
    delete heap;
    return false;  // the stop is not risked on this thread
  }
  const DWORD waited = WaitForSingleObject(thread, wait_ms);
  CloseHandle(thread);
  if (waited == WAIT_OBJECT_0) return true;
  InterlockedExchange(&g_stop_left_behind, 1);
  return false;
}

}  // namespace

namespace winplat {
bool MediaStopLeftBehind() { return InterlockedCompareExchange(&g_stop_left_behind, 0, 0) != 0; }

// A stop left behind may only have waited for an open that was still running: once it is done,
// the device is closed after all, on its own thread. Wine crashes when its process ends with
// a file device open whose close was skipped.
bool CloseMediaDevices(DWORD wait_ms) {
  return RunOnEveryDeviceThread([](const std::string& device) {
    ::mciSendStringW(Utf8ToWide("close " + device).c_str(), nullptr, 0, nullptr);
  }, wait_ms);
}
}  // namespace winplat

namespace plat {

namespace {

// Copies the UTF-8 form of a wide text into the caller's buffer with its NUL, within the
// capacity; a character that would not fit whole is left out with all after it.
void CopyOut(const wchar_t* wide, char* buffer, std::uint32_t capacity) {
  const std::string text = winplat::WideToUtf8(wide);
  std::size_t n = text.size() < capacity ? text.size() : capacity - 1;
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

// The answer of a command that was not awaited, on its way to the user-interface thread.
struct Answer {
  std::function<void(std::int32_t)> done;
  std::int32_t code;
};
constexpr UINT kAnswerMessage = WM_APP + 0x4D;

LRESULT CALLBACK AnswerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kAnswerMessage) return DefWindowProcW(window, message, wparam, lparam);
  std::unique_ptr<Answer> answer(reinterpret_cast<Answer*>(lparam));
  answer->done(answer->code);
  return 0;
}

// A message-only window of the user-interface thread that receives the answers; made at the
// first use, which is on that thread.
HWND AnswerWindow() {
  static const HWND window = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = AnswerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BrisaloMediaAnswers";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  }();
  return window;
}

}  // namespace

// Winmm's wide function, on the device's own thread: a file name of any language reaches the
// device unchanged, and every command of one alias runs on the thread that opened it (Wine's
// multimedia library knows an alias nowhere else). A stop or close is awaited only briefly.
std::int32_t MciSendString(const std::string& command, char* reply, std::uint32_t capacity) {
  const bool wants_reply = reply != nullptr && capacity > 0;
  if (winplat::MediaStopLeftBehind()) {
    if (wants_reply) reply[0] = '\0';
    return MCIERR_DEVICE_NOT_READY;
  }
  struct Request {
    std::wstring command, buffer;
    MCIERROR code = 0;
  };
  auto request = std::make_shared<Request>();
  request->command = winplat::Utf8ToWide(command);
  if (wants_reply) request->buffer.assign(capacity, L'\0');
  const DWORD wait = mediastop::IsStopCommand(command) ? mediastop::kStopWaitMs : INFINITE;
  const bool finished = winplat::RunOnDeviceThread(mediastop::CommandDevice(command), [request, wants_reply, capacity] {
    request->code = ::mciSendStringW(request->command.c_str(), wants_reply ? request->buffer.data() : nullptr,
                                     wants_reply ? capacity : 0, nullptr);
  }, wait);
  if (!finished) {
    InterlockedExchange(&g_stop_left_behind, 1);
    if (wants_reply) reply[0] = '\0';
    return MCIERR_DEVICE_NOT_READY;
  }
  if (wants_reply) {
    request->buffer.back() = L'\0';
    CopyOut(request->buffer.c_str(), reply, capacity);
  }
  return static_cast<std::int32_t>(request->code);
}

// The device's thread runs the command and posts its code to a window of the user-interface
// thread, where done runs inside the next yield.
void MciSendStringThen(const std::string& command, std::function<void(std::int32_t code)> done) {
  const HWND window = AnswerWindow();
  if (winplat::MediaStopLeftBehind() || !window) {
    done(MciSendString(command, nullptr, 0));
    return;
  }
  auto* answer = new Answer{std::move(done), 0};
  winplat::PostToDeviceThread(mediastop::CommandDevice(command), [wide = winplat::Utf8ToWide(command), answer, window] {
    answer->code = static_cast<std::int32_t>(::mciSendStringW(wide.c_str(), nullptr, 0, nullptr));
    // Without the window (the process is ending) nobody waits for the answer any more.
    if (!PostMessageW(window, kAnswerMessage, 0, reinterpret_cast<LPARAM>(answer))) delete answer;
  });
}

bool MciGetErrorString(std::int32_t code, char* buffer, std::uint32_t capacity) {
  if (buffer == nullptr || capacity == 0) return false;
  std::wstring wide(capacity, L'\0');
  const BOOL found = ::mciGetErrorStringW(static_cast<MCIERROR>(code), wide.data(), capacity);
  wide.back() = L'\0';
  CopyOut(found ? wide.c_str() : L"", buffer, capacity);
  return found != FALSE;
}

std::uint32_t WaveOutGetNumDevs() { return ::waveOutGetNumDevs(); }

bool PlaySoundFile(const std::optional<std::string>& name, std::uint32_t flags) {
  if (winplat::MediaStopLeftBehind()) return false;
  if (!name) {
    auto stopped = std::make_shared<BOOL>(FALSE);
    if (!RunStop([stopped, flags] { *stopped = ::PlaySoundW(nullptr, nullptr, flags); }, mediastop::kSoundStopWaitMs))
      return false;
    return *stopped != FALSE;
  }
  return ::PlaySoundW(winplat::Utf8ToWide(*name).c_str(), nullptr, flags) != FALSE;
}

// The start of a music file for the players' check, by its wide path. Only a file on a disk:
// a pipe or device named as music would answer slowly or not at all.
std::optional<std::uint64_t> ReadFilePart(const std::string& path, std::uint64_t offset, std::size_t count,
                                          std::string& bytes) {
  bytes.clear();
  const HANDLE h = CreateFileW(winplat::Utf8ToWide(path).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  LARGE_INTEGER size{};
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size) || size.QuadPart < 0) {
    CloseHandle(h);
    return std::nullopt;
  }
  const auto total = static_cast<std::uint64_t>(size.QuadPart);
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  if (offset < total && count > 0 && SetFilePointerEx(h, at, nullptr, FILE_BEGIN)) {
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(count, total - offset)));
    std::size_t got = 0;
    while (got < bytes.size()) {
      DWORD n = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - got, 1u << 20));
      if (!ReadFile(h, bytes.data() + got, chunk, &n, nullptr) || n == 0) break;
      got += n;
    }
    bytes.resize(got);
  }
  CloseHandle(h);
  return total;
}

}  // namespace plat
