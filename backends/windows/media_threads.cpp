#include "backends/windows/media_threads.h"

#include <deque>
#include <map>
#include <memory>

namespace winplat {

namespace {

struct DeviceThread {
  CRITICAL_SECTION lock;
  HANDLE wake = nullptr;  // set when a job is queued
  std::deque<std::function<void()>> jobs;
};

DWORD WINAPI Serve(void* data) {
  auto* thread = static_cast<DeviceThread*>(data);
  for (;;) {
    // A driver may make windows of its own on this thread: their messages are served between jobs.
    MsgWaitForMultipleObjects(1, &thread->wake, FALSE, INFINITE, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    for (;;) {
      std::function<void()> job;
      EnterCriticalSection(&thread->lock);
      if (!thread->jobs.empty()) {
        job = std::move(thread->jobs.front());
        thread->jobs.pop_front();
      }
      LeaveCriticalSection(&thread->lock);
      if (!job) break;
      job();
    }
  }
}

// The threads by device. Process-wide: a thread holds its devices until the process ends, and
// the media functions that reach it are free functions. Only the user-interface thread asks.
std::map<std::string, DeviceThread*>& Threads() {
  static std::map<std::string, DeviceThread*> threads;
  return threads;
}

// The device's thread, started at its first request; null when no thread can be had.
DeviceThread* ThreadOf(const std::string& device) {
  auto& threads = Threads();
  const auto found = threads.find(device);
  if (found != threads.end()) return found->second;
  auto* thread = new DeviceThread;
  InitializeCriticalSection(&thread->lock);
  thread->wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE handle = thread->wake ? CreateThread(nullptr, 0, Serve, thread, 0, nullptr) : nullptr;
  if (!handle) {
    if (thread->wake) CloseHandle(thread->wake);
    DeleteCriticalSection(&thread->lock);
    delete thread;
    return nullptr;
  }
  CloseHandle(handle);
  threads[device] = thread;
  return thread;
}

}  // namespace

void PostToDeviceThread(const std::string& device, std::function<void()> job) {
  DeviceThread* thread = ThreadOf(device);
  if (!thread) {
    job();  // no thread to be had: the request runs here, as it would without threads
    return;
  }
  EnterCriticalSection(&thread->lock);
  thread->jobs.push_back(std::move(job));
  LeaveCriticalSection(&thread->lock);
  SetEvent(thread->wake);
}

bool RunOnDeviceThread(const std::string& device, std::function<void()> job, DWORD wait_ms) {
  HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!raw) {
    job();
    return true;
  }
  const std::shared_ptr<void> finished(raw, CloseHandle);
  PostToDeviceThread(device, [job = std::move(job), finished] {
    job();
    SetEvent(finished.get());
  });
  return WaitForSingleObject(finished.get(), wait_ms) == WAIT_OBJECT_0;
}

bool RunOnEveryDeviceThread(const std::function<void(const std::string& device)>& job, DWORD wait_ms,
                            const std::string& except) {
  const ULONGLONG deadline = GetTickCount64() + wait_ms;
  for (const auto& entry : Threads()) {
    if (entry.first == except) continue;
    const ULONGLONG now = GetTickCount64();
    const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
    if (!RunOnDeviceThread(entry.first, [job, device = entry.first] { job(device); }, left)) return false;
  }
  return true;
}

}  // namespace winplat
