// The number of wave output devices: the sinks of the PulseAudio server, none without a server.
#include <pulse/pulseaudio.h>

#include <chrono>

#include "platform/media.h"

namespace plat {

std::uint32_t WaveOutGetNumDevs() {
  pa_mainloop* loop = pa_mainloop_new();
  if (!loop) return 0;
  pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Brisalo");
  struct Count {
    std::uint32_t sinks = 0;
    bool listed = false;
  } count;
  if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
    pa_operation* op = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!count.listed && std::chrono::steady_clock::now() < deadline) {
      const pa_context_state_t state = pa_context_get_state(context);
      if (!PA_CONTEXT_IS_GOOD(state)) break;
      if (state == PA_CONTEXT_READY && !op) {
        op = pa_context_get_sink_info_list(
            context,
            [](pa_context*, const pa_sink_info* info, int eol, void* data) {
              auto* c = static_cast<Count*>(data);
              if (eol) c->listed = true;
              else if (info) ++c->sinks;
            },
            &count);
        if (!op) break;
      }
      // Waits at most 50 ms for the server, so the deadline holds.
      if (pa_mainloop_prepare(loop, 50000) < 0 || pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0) break;
    }
    if (op) pa_operation_unref(op);
    pa_context_disconnect(context);
  }
  if (context) pa_context_unref(context);
  pa_mainloop_free(loop);
  return count.listed ? count.sinks : 0;
}

}  // namespace plat
