// The media service functions of platform/media.h on Linux.
#include <gst/gst.h>

#include <cstring>

#include "backends/linux/media/media_linux.h"
#include "platform/media.h"

namespace linuxmedia {

bool GstReady() {
  static const bool ready = [] {
    GError* error = nullptr;
    const bool ok = gst_init_check(nullptr, nullptr, &error);
    if (error) g_error_free(error);
    return ok;
  }();
  return ready;
}

namespace {
mcieng::Engine& TheEngine() {
  static mcieng::Engine engine{mcieng::Opener{OpenCdAudio, OpenMediaFile}};
  return engine;
}
}  // namespace

}  // namespace linuxmedia

namespace plat {

std::int32_t MciSendString(const std::string& command, char* reply, std::uint32_t capacity) {
  return linuxmedia::TheEngine().Send(command, reply, capacity);
}

bool MciGetErrorString(std::int32_t code, char* buffer, std::uint32_t capacity) {
  if (buffer == nullptr || capacity == 0) return false;
  const char* text = mcieng::ErrorDescription(code);
  const std::size_t n = text ? std::min<std::size_t>(std::strlen(text), capacity - 1) : 0;
  if (text) std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return text != nullptr;
}

}  // namespace plat
