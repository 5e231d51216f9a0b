// The media service functions of platform/media.h on Linux.
#include <fcntl.h>
#include <gst/gst.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "backends/linux/media/device_threads.h"
#include "backends/linux/media/media_linux.h"
#include "backends/shared/media_device.h"
#include "backends/shared/media_stops.h"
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

// Each device's thread has an engine of its own, since all of a device's commands run there.
mcieng::Engine& ThreadEngine() {
  thread_local mcieng::Engine engine{mcieng::Opener{OpenCdAudio, OpenMediaFile}};
  return engine;
}

}  // namespace

}  // namespace linuxmedia

namespace plat {

// On the device's own thread. The caller waits for an open to its end (only tools send one so:
// the saver opens with MciSendStringThen), for a stop or close kStopWaitMs, for any other
// command kCommandWaitMs; one not done by then is left running, and the media refuse every
// request until it is (a loaded machine, or a sound server that answers late, then costs a
// tick's music, not the rest of the run).
std::int32_t MciSendString(const std::string& command, char* reply, std::uint32_t capacity) {
  using namespace linuxmedia;
  const bool wants_reply = reply != nullptr && capacity > 0;
  if (LeftBehind()) {
    if (wants_reply) reply[0] = '\0';
    return mcieng::kDeviceNotReady;
  }
  struct Request {
    std::string buffer;
    std::int32_t code = 0;
  };
  auto request = std::make_shared<Request>();
  if (wants_reply) request->buffer.assign(reply, capacity);
  const int wait = mediastop::IsOpenCommand(command)    ? -1
                   : mediastop::IsStopCommand(command) ? static_cast<int>(mediastop::kStopWaitMs)
                                                       : static_cast<int>(mediastop::kCommandWaitMs);
  const bool finished = RunOnDeviceThread(mediastop::CommandDevice(command), [request, command, wants_reply, capacity] {
    request->code = ThreadEngine().Send(command, wants_reply ? request->buffer.data() : nullptr, wants_reply ? capacity : 0);
  }, wait);
  if (!finished) {
    if (wants_reply) reply[0] = '\0';
    return mcieng::kDeviceNotReady;
  }
  if (wants_reply) std::memcpy(reply, request->buffer.data(), capacity);
  return request->code;
}

// The device's thread runs the command and hands its code to the user-interface thread.
void MciSendStringThen(const std::string& command, std::function<void(std::int32_t code)> done) {
  using namespace linuxmedia;
  if (LeftBehind() || !AnswersDelivered()) return done(MciSendString(command, nullptr, 0));
  PostToDeviceThread(mediastop::CommandDevice(command), [command, done = std::move(done)]() mutable {
    const std::int32_t code = ThreadEngine().Send(command, nullptr, 0);
    DeliverAnswer([done = std::move(done), code] { done(code); });
  });
}

bool MciGetErrorString(std::int32_t code, char* buffer, std::uint32_t capacity) {
  if (buffer == nullptr || capacity == 0) return false;
  const char* text = mcieng::ErrorDescription(code);
  const std::size_t n = text ? std::min<std::size_t>(std::strlen(text), capacity - 1) : 0;
  if (text) std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return text != nullptr;
}

// Reading the start of a music file for the players' check.
std::optional<std::uint64_t> ReadFilePart(const std::string& path, std::uint64_t offset, std::size_t count,
                                          std::string& bytes) {
  bytes.clear();
  // Not blocking: a named pipe given as a music file must not hold the saver until a writer comes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (offset < size) {
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(count, size - offset)));
    std::size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(offset + got));
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
  }
  ::close(fd);
  return size;
}

}  // namespace plat
