// The media service functions of platform/media.h on Linux.
#include <gst/gst.h>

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
// Process-wide: once a stop is left waiting, no request of any part may enter the media again.
std::atomic<bool> g_stop_left_behind{false};
}  // namespace

bool StopLeftBehind() { return g_stop_left_behind.load(); }

bool RunStop(std::function<void()> job, unsigned wait_ms) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable finished_changed;
    bool finished = false;
  };
  auto shared = std::make_shared<Shared>();
  try {
    std::thread([shared, job = std::move(job)] {
      job();
      std::lock_guard<std::mutex> lock(shared->mutex);
      shared->finished = true;
      shared->finished_changed.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return false;  // no thread to be had: the stop is not risked on this one
  }
  std::unique_lock<std::mutex> lock(shared->mutex);
  if (shared->finished_changed.wait_for(lock, std::chrono::milliseconds(wait_ms),
                                        [&] { return shared->finished; }))
    return true;
  g_stop_left_behind = true;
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

bool MciGetErrorString(std::int32_t code, char* buffer, std::uint32_t capacity) {
  if (buffer == nullptr || capacity == 0) return false;
  const char* text = mcieng::ErrorDescription(code);
  const std::size_t n = text ? std::min<std::size_t>(std::strlen(text), capacity - 1) : 0;
  if (text) std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return text != nullptr;
}

}  // namespace plat
