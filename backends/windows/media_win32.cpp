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

}  // namespace

namespace winplat {
bool MediaStopLeftBehind() { return InterlockedCompareExchange(&g_stop_left_behind, 0, 0) != 0; }
void LeaveMediaStopBehind() { InterlockedExchange(&g_stop_left_behind, 1); }

// A stop left behind may only have waited for an open that was still running: once it is done,
// the device is closed after all, on its own thread. Wine crashes when its process ends with
// a file device open whose close was skipped. The sound player's thread is not waited for: it
// opens no such device, and what holds it (a device count, a sound the server does not take)
// may never return.
bool CloseMediaDevices(DWORD wait_ms) {
  return RunOnEveryDeviceThread([](const std::string& device) {
    ::mciSendStringW(Utf8ToWide("close " + device).c_str(), nullptr, 0, nullptr);
  }, wait_ms, kSoundThread);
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

// The answer of a request that was not awaited, on its way to the user-interface thread.
using Answer = std::function<void()>;
constexpr UINT kAnswerMessage = WM_APP + 0x4D;

LRESULT CALLBACK AnswerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kAnswerMessage) return DefWindowProcW(window, message, wparam, lparam);
  std::unique_ptr<Answer> answer(reinterpret_cast<Answer*>(lparam));
  (*answer)();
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

}  // namespace plat

namespace winplat {
bool AnswersWindowReady() { return plat::AnswerWindow() != nullptr; }

void PostAnswer(std::function<void()> answer) {
  auto* heap = new std::function<void()>(std::move(answer));
  // Without the window (the process is ending) nobody waits for the answer any more.
  if (!PostMessageW(plat::AnswerWindow(), plat::kAnswerMessage, 0, reinterpret_cast<LPARAM>(heap))) delete heap;
}
}  // namespace winplat

namespace plat {

// Winmm's wide function, on the device's own thread: a file name of any language reaches the
// device unchanged, and every command of one alias runs on the thread that opened it (Wine's
// multimedia library knows an alias nowhere else). An open is awaited to its end (the saver
// opens with MciSendStringThen), a stop or close kStopWaitMs, any other command kCommandWaitMs.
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
  const DWORD wait = mediastop::IsOpenCommand(command)    ? INFINITE
                     : mediastop::IsStopCommand(command) ? mediastop::kStopWaitMs
                                                         : mediastop::kCommandWaitMs;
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
  if (winplat::MediaStopLeftBehind() || !winplat::AnswersWindowReady()) {
    done(MciSendString(command, nullptr, 0));
    return;
  }
  winplat::PostToDeviceThread(mediastop::CommandDevice(command), [wide = winplat::Utf8ToWide(command), done = std::move(done)]() mutable {
    const auto code = static_cast<std::int32_t>(::mciSendStringW(wide.c_str(), nullptr, 0, nullptr));
    winplat::PostAnswer([done = std::move(done), code] { done(code); });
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
