// The media service functions of platform/media.h on Linux.
#include <fcntl.h>
#include <gst/gst.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "backends/linux/media/media_linux.h"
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
// Process-wide: while a stop is left waiting, no request of any part may enter the media. A
// stop that only came late (a loaded machine, the sound server slow to answer) lets the media
// in again once it is done: the loop's next tick plays on instead of silence for the rest of
// the run.
std::atomic<int> g_stops_left_waiting{0};
}  // namespace

bool StopLeftBehind() { return g_stops_left_waiting.load() > 0; }

bool RunStop(std::function<void()> job, unsigned wait_ms) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable finished_changed;
    bool finished = false;
    bool left_behind = false;
  };
  auto shared = std::make_shared<Shared>();
  try {
    std::thread([shared, job = std::move(job)] {
      job();
      std::lock_guard<std::mutex> lock(shared->mutex);
      shared->finished = true;
      if (shared->left_behind) --g_stops_left_waiting;
      shared->finished_changed.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return false;  // no thread to be had: the stop is not risked on this one
  }
  std::unique_lock<std::mutex> lock(shared->mutex);
  if (shared->finished_changed.wait_for(lock, std::chrono::milliseconds(wait_ms),
                                        [&] { return shared->finished; }))
    return true;
  shared->left_behind = true;
  ++g_stops_left_waiting;
  return false;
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
  using namespace linuxmedia;
  const bool wants_reply = reply != nullptr && capacity > 0;
  if (StopLeftBehind()) {
    if (wants_reply) reply[0] = '\0';
    return mcieng::kDeviceNotReady;
  }
  if (!mediastop::IsStopCommand(command)) return TheEngine().Send(command, reply, capacity);
  // The engine is ours, but closing a device waits for its output to let go.
  struct Request {
    std::string buffer;
    std::int32_t code = 0;
  };
  auto request = std::make_shared<Request>();
  if (wants_reply) request->buffer.assign(reply, capacity);
  const bool finished = RunStop([request, command, wants_reply, capacity] {
    request->code = TheEngine().Send(command, wants_reply ? request->buffer.data() : nullptr, wants_reply ? capacity : 0);
  }, mediastop::kStopWaitMs);
  if (!finished) {
    if (wants_reply) reply[0] = '\0';
    return mcieng::kDeviceNotReady;
  }
  if (wants_reply) std::memcpy(reply, request->buffer.data(), capacity);
  return request->code;
}

// Our devices answer at once: a file device's open waits only for its output to start.
void MciSendStringThen(const std::string& command, std::function<void(std::int32_t code)> done) {
  done(MciSendString(command, nullptr, 0));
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
