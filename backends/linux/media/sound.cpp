// The sound player: one sound at a time, played in the background; a looping sound sets the
// same file again as it is about to finish, which joins the passes without a gap.
#include <gst/gst.h>

#include "backends/linux/media/gst_util.h"
#include "backends/linux/media/media_linux.h"
#include "backends/shared/media_stops.h"
#include "platform/media.h"

namespace linuxmedia {

namespace {

struct Sound {
  GstElement* player = nullptr;
  std::string uri;  // read by the streaming thread; fixed while the sound lives
};

Sound*& Current() {
  static Sound* sound = nullptr;
  return sound;
}

void StopCurrent() {
  Sound* sound = Current();
  if (!sound) return;
  Current() = nullptr;
  gst_element_set_state(sound->player, GST_STATE_NULL);  // waits for the streaming thread
  gst_object_unref(sound->player);
  delete sound;
}

void OnAboutToFinish(GstElement* player, gpointer data) {
  g_object_set(player, "uri", static_cast<Sound*>(data)->uri.c_str(), nullptr);
}

// Plays once, waiting for the end.
bool PlayToEnd(GstElement* player) {
  if (gst_element_set_state(player, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) return false;
  GstBus* bus = gst_element_get_bus(player);
  GstMessage* m = gst_bus_timed_pop_filtered(bus, GST_CLOCK_TIME_NONE,
                                             static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  const bool ok = m && GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS;
  if (m) gst_message_unref(m);
  gst_object_unref(bus);
  return ok;
}

}  // namespace

}  // namespace linuxmedia

namespace plat {

bool PlaySoundFile(const std::optional<std::string>& name, std::uint32_t flags) {
  using namespace linuxmedia;
  if (StopLeftBehind()) return false;
  if (!name) return RunStop(StopCurrent, mediastop::kStopWaitMs);
  StopCurrent();
  const bool async = (flags & kSndAsync) != 0, loop = (flags & kSndLoop) != 0;
  if (loop && !async) return false;
  // Only files are known here; a name that cannot be played stays silent.
  if (!IsRegularFile(*name) || !GstReady()) return false;
  auto* sound = new Sound;
  sound->player = MakeFilePlayer(*name, sound->uri);
  if (!sound->player) {
    delete sound;
    return false;
  }
  if (!async) {
    const bool ok = PlayToEnd(sound->player);
    gst_element_set_state(sound->player, GST_STATE_NULL);
    gst_object_unref(sound->player);
    delete sound;
    return ok;
  }
  if (loop) g_signal_connect(sound->player, "about-to-finish", G_CALLBACK(OnAboutToFinish), sound);
  {
    // Nobody reads this bus: drop its messages.
    GstBus* bus = gst_element_get_bus(sound->player);
    gst_bus_set_flushing(bus, TRUE);
    gst_object_unref(bus);
  }
  Current() = sound;
  if (gst_element_set_state(sound->player, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    StopCurrent();
    return false;
  }
  return true;
}

}  // namespace plat
