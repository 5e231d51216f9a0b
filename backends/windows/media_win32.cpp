// The media services over winmm: command strings, error texts, wave devices, the sound player.
#include <windows.h>
#include <mmsystem.h>

#include <cstring>
#include <string>

#include "platform/media.h"
#include "backends/windows/text.h"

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

}  // namespace

// The wide functions: a file name of any language reaches the device unchanged.
std::int32_t MciSendString(const std::string& command, char* reply, std::uint32_t capacity) {
  const std::wstring wide = winplat::Utf8ToWide(command);
  if (reply == nullptr || capacity == 0)
    return static_cast<std::int32_t>(::mciSendStringW(wide.c_str(), nullptr, 0, nullptr));
  std::wstring buffer(capacity, L'\0');
  const MCIERROR code = ::mciSendStringW(wide.c_str(), buffer.data(), capacity, nullptr);
  buffer.back() = L'\0';
  CopyOut(buffer.c_str(), reply, capacity);
  return static_cast<std::int32_t>(code);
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
  if (!name) return ::PlaySoundW(nullptr, nullptr, flags) != FALSE;
  return ::PlaySoundW(winplat::Utf8ToWide(*name).c_str(), nullptr, flags) != FALSE;
}

}  // namespace plat
