/*
 * Runs jobs on one detached thread per device name, started by the first job for that name and fed
 * from its own locked queue. A caller that waits shares a heap record with its job, since either
 * may outlast the other. Jobs whose callers gave up are counted process-wide until they finish.
 */
#include "backends/linux/media/device_threads.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace linuxmedia {

namespace {

struct DeviceThread {
  std::mutex mutex;
  std::condition_variable queued;
  std::deque<std::function<void()>> jobs;
};

void Serve(DeviceThread* thread) {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(thread->mutex);
      thread->queued.wait(lock, [thread] { return !thread->jobs.empty(); });
      job = std::move(thread->jobs.front());
      thread->jobs.pop_front();
    }
    // Run with the lock released, so that others can queue jobs meanwhile.
    job();
  }
}

// Process-wide, as the media functions that reach them are free functions; a thread holds its
// device until the process ends, which is immediate (nothing is torn down).
std::mutex g_threads_mutex;
std::map<std::string, DeviceThread*>& Threads() {
  static auto* threads = new std::map<std::string, DeviceThread*>;
  return *threads;
}

// The requests left running by a caller that stopped waiting for them.
std::atomic<int> g_left_behind{0};

// Read without a lock, so it must be set before device threads use it.
std::function<void(std::function<void()>)>& Delivery() {
  static auto* deliver = new std::function<void(std::function<void()>)>;
  return *deliver;
}

DeviceThread* ThreadOf(const std::string& device) {
  std::lock_guard<std::mutex> lock(g_threads_mutex);
  auto& threads = Threads();
  const auto found = threads.find(device);
  if (found != threads.end()) return found->second;
  auto* thread = new DeviceThread;
  try {
    std::thread(Serve, thread).detach();
  } catch (const std::system_error&) {
    delete thread;
    return nullptr;
  }
  // Entered only once the thread has started: after a failure the next job tries again.
  threads[device] = thread;
  return thread;
}

}  // namespace

void PostToDeviceThread(const std::string& device, std::function<void()> job) {
  DeviceThread* thread = ThreadOf(device);
  if (!thread) return job();
  {
    std::lock_guard<std::mutex> lock(thread->mutex);
    thread->jobs.push_back(std::move(job));
  }
  thread->queued.notify_one();
}

bool LeftBehind() { return g_left_behind.load() > 0; }

bool RunOnDeviceThread(const std::string& device, std::function<void()> job, int wait_ms) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable finished_changed;
    bool finished = false;
    bool left_behind = false;
  };
  auto shared = std::make_shared<Shared>();
  PostToDeviceThread(device, [shared, job = std::move(job)] {
    job();
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->finished = true;
    if (shared->left_behind) --g_left_behind;
    shared->finished_changed.notify_all();
  });
  // Locked only after the post: without a thread the job has already run here, taking this same
  // mutex.
  std::unique_lock<std::mutex> lock(shared->mutex);
  const auto done = [&] { return shared->finished; };
  if (wait_ms < 0) {
    shared->finished_changed.wait(lock, done);
    return true;
  }
  if (shared->finished_changed.wait_for(lock, std::chrono::milliseconds(wait_ms), done)) return true;
  // Still under the mutex, so the job either finished in time or will see this flag and take the
  // count back. A 500 ms job with a wait of 200 is counted from 200 to 500 ms.
  shared->left_behind = true;
  ++g_left_behind;
  return false;
}

void SetAnswerDelivery(std::function<void(std::function<void()>)> deliver) { Delivery() = std::move(deliver); }

bool AnswersDelivered() { return static_cast<bool>(Delivery()); }

// Needs a delivery to be set: calling an empty std::function throws.
void DeliverAnswer(std::function<void()> answer) { Delivery()(std::move(answer)); }

}  // namespace linuxmedia
