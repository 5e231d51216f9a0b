// One thread for each media device, which runs that device's requests in the order they come:
// Wine's multimedia library knows an alias only on the thread that opened it, and a request that
// takes long (the open of a large file, a stop that a driver never answers) then holds up only
// that device, not the user-interface thread.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

namespace winplat {

// Queues job on the device's thread, after every job queued there before, and returns at once.
void PostToDeviceThread(const std::string& device, std::function<void()> job);

// The same, then waits for the job at most wait_ms (INFINITE: until it is done). False when it
// has not finished by then: it finishes later on its own, so it must keep what it writes alive.
bool RunOnDeviceThread(const std::string& device, std::function<void()> job, DWORD wait_ms);

// Runs job(device) on every device's thread but the one named except, after all it was given
// before, and waits at most wait_ms in all; true when every one has finished.
bool RunOnEveryDeviceThread(const std::function<void(const std::string& device)>& job, DWORD wait_ms,
                            const std::string& except);

}  // namespace winplat
