// Stands in for the media services until the music lands its Windows backend, so that Brisalo.scr links
// meanwhile. It is linked after everything else and only when something still needs it: once
// the real backend defines these functions, this file is no longer used; delete it then.
#include <windows.h>
#include <mmsystem.h>
#undef PlaySound

#include "platform/media.h"
#include "platform/windows/text.h"

namespace plat {

std::int32_t MciSendString(const std::string& command, char* reply, std::uint32_t capacity) {
  if (reply && capacity) reply[0] = '\0';
  std::string ansi_reply(capacity, '\0');
  const MCIERROR error = mciSendStringA(winplat::Utf8ToAnsi(command).c_str(), capacity ? ansi_reply.data() : nullptr,
                                        capacity, nullptr);
  if (reply && capacity && error == 0) {
    const std::string text = winplat::AnsiToUtf8(ansi_reply.c_str());
    const std::size_t n = text.size() < capacity ? text.size() : capacity - 1;
    text.copy(reply, n);
    reply[n] = '\0';
  }
  return static_cast<std::int32_t>(error);
}

bool MciGetErrorString(std::int32_t code, char* buffer, std::uint32_t capacity) {
  if (!buffer || !capacity) return false;
  std::string ansi(capacity, '\0');
  if (!mciGetErrorStringA(static_cast<MCIERROR>(code), ansi.data(), capacity)) return false;
  const std::string text = winplat::AnsiToUtf8(ansi.c_str());
  const std::size_t n = text.size() < capacity ? text.size() : capacity - 1;
  text.copy(buffer, n);
  buffer[n] = '\0';
  return true;
}

std::uint32_t WaveOutGetNumDevs() { return waveOutGetNumDevs(); }

bool PlaySound(const std::optional<std::string>& name, std::uint32_t flags) {
  const std::string ansi = name ? winplat::Utf8ToAnsi(*name) : std::string();
  return PlaySoundA(name ? ansi.c_str() : nullptr, nullptr, flags) != FALSE;
}

}  // namespace plat
