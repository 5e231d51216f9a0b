// One thread for each media device (and one for the sound player), which runs that device's
// requests in the order they come: a request that waits for the sound server (an open, a
// state change of the output, a device count) then holds up only that device, never the
// user-interface thread. The same scheme as the Windows backend's.
#pragma once
#include <functional>
#include <string>

namespace linuxmedia {

// Queues job on the named thread, after every job queued there before, and returns at once.
// Without a thread to be had, the job runs here.
void PostToDeviceThread(const std::string& device, std::function<void()> job);

// The same, then waits for the job at most wait_ms (a negative wait: until it is done). False
// when it has not finished by then: it is left running, and until it has finished every media
// request fails at once (LeftBehind), so none waits behind it. The job must keep what it writes
// alive itself.
bool RunOnDeviceThread(const std::string& device, std::function<void()> job, int wait_ms);
bool LeftBehind();

// How an answer reaches the user-interface thread: the program sets this once, before the
// first request (Qt's queued call). Without it (tools and benchmarks without an event loop) the
// requests that answer later are made and answered before they return, as before.
void SetAnswerDelivery(std::function<void(std::function<void()>)> deliver);
bool AnswersDelivered();
void DeliverAnswer(std::function<void()> answer);

}  // namespace linuxmedia
