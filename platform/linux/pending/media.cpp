// Stands in until the Linux backend of these services lands, so that the program links meanwhile.
// It is linked after everything else and only where nothing else defines a function: once the
// real backend is there, this file is no longer used; delete it then.
// No media device exists yet: every command fails as one for a device that is not there.
#include "platform/media.h"

namespace plat {

namespace {
constexpr std::int32_t kNoSuchDevice = 263;  // MCIERR_INVALID_DEVICE_NAME
}

std::int32_t MciSendString(const std::string&, char* reply, std::uint32_t capacity) {
  if (reply && capacity) reply[0] = '\0';
  return kNoSuchDevice;
}

bool MciGetErrorString(std::int32_t, char* buffer, std::uint32_t capacity) {
  if (buffer && capacity) buffer[0] = '\0';
  return false;
}

std::uint32_t WaveOutGetNumDevs() { return 0; }

bool PlaySound(const std::optional<std::string>&, std::uint32_t) { return false; }

}  // namespace plat
