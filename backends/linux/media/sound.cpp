// The sound player: one sound at a time, played in the background. A looping sound plays as a
// segment that a thread of its own starts again, without a flush, each time it ends: the passes
// join without a gap, and the player keeps its decoders (building them anew for every pass cost
// a core's third on a sound of a few milliseconds).
#include <gst/gst.h>

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

#include "backends/linux/media/device_threads.h"
#include "backends/linux/media/gst_util.h"
#include "backends/linux/media/media_linux.h"
#include "backends/shared/media_stops.h"
#include "platform/media.h"

namespace linuxmedia {

namespace {

struct Sound {
  GstElement* player = nullptr;
  std::string uri;
  std::thread looper;  // a looping sound's
  std::atomic<bool> stopping{false};
};

Sound*& Current() {
  static Sound* sound = nullptr;
  return sound;
}

void StopCurrent() {
  Sound* sound = Current();
  if (!sound) return;
  Current() = nullptr;
  sound->stopping = true;
  if (sound->looper.joinable()) {
    // The loop sleeps on the player's bus until something comes: a word of ours wakes it.
    gst_element_post_message(sound->player,
                             gst_message_new_application(GST_OBJECT(sound->player), gst_structure_new_empty("stop")));
    sound->looper.join();
  }
  gst_element_set_state(sound->player, GST_STATE_NULL);  // waits for the streaming thread
  gst_object_unref(sound->player);
  delete sound;
}

GstBusSyncReply PassLoopMessages(GstBus*, GstMessage* message, gpointer) {
  const GstMessageType type = GST_MESSAGE_TYPE(message);
  if (type == GST_MESSAGE_SEGMENT_DONE || type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR ||
      type == GST_MESSAGE_APPLICATION)
    return GST_BUS_PASS;
  gst_message_unref(message);
  return GST_BUS_DROP;
}

bool SeekToStart(GstElement* player, GstSeekFlags flags) {
  return gst_element_seek(player, 1.0, GST_FORMAT_TIME, static_cast<GstSeekFlags>(flags | GST_SEEK_FLAG_SEGMENT),
                          GST_SEEK_TYPE_SET, 0, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
}

// Waits until the player has reached the state it was sent to; its state then, or NULL once the
// sound is stopped.
GstState Settled(Sound* sound) {
  GstState state = GST_STATE_NULL;
  while (!sound->stopping && gst_element_get_state(sound->player, &state, nullptr, 100 * GST_MSECOND) ==
                                 GST_STATE_CHANGE_ASYNC) {
  }
  return sound->stopping ? GST_STATE_NULL : state;
}

// The looping sound's own thread: once the file has started, the whole file becomes the segment;
// each end of it starts the segment again. Ends with an error, or when the sound is stopped. It
// waits on the bus without a time-out: a poll would wake it ten times a second for the whole run.
void Loop(Sound* sound) {
  if (Settled(sound) < GST_STATE_PAUSED || !SeekToStart(sound->player, GST_SEEK_FLAG_FLUSH)) return;
  // The flush takes the player back to PAUSED until the output has its first sound again; a
  // seek sent before it is PLAYING again (a short file's first end comes that soon) leaves it
  // PAUSED for good, silent.
  if (Settled(sound) < GST_STATE_PAUSED) return;
  GstBus* bus = gst_element_get_bus(sound->player);
  while (!sound->stopping) {
    GstMessage* m = gst_bus_timed_pop(bus, GST_CLOCK_TIME_NONE);
    if (!m) continue;
    const GstMessageType type = GST_MESSAGE_TYPE(m);
    gst_message_unref(m);
    // A short file may end before its first segment was set: it starts again with a flush.
    const bool again = type == GST_MESSAGE_SEGMENT_DONE ? SeekToStart(sound->player, GST_SEEK_FLAG_NONE)
                       : type == GST_MESSAGE_EOS        ? SeekToStart(sound->player, GST_SEEK_FLAG_FLUSH)
                                                        : false;
    if (!again) break;
  }
  gst_object_unref(bus);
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

namespace {
// The sound player's thread. No media command names a device with a capital letter (their
// names are compared in lower case), so no device shares it.
constexpr const char* kSoundThread = "Sound";

bool Play(const std::string& name, std::uint32_t flags) {
  using namespace linuxmedia;
  StopCurrent();
  const bool async = (flags & kSndAsync) != 0, loop = (flags & kSndLoop) != 0;
  if (loop && !async) return false;
  // Only files are known here; a name that cannot be played stays silent.
  if (!IsRegularFile(name) || !GstReady()) return false;
  auto* sound = new Sound;
  sound->player = MakeFilePlayer(name, sound->uri);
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
  {
    GstBus* bus = gst_element_get_bus(sound->player);
    if (loop)
      gst_bus_set_sync_handler(bus, PassLoopMessages, nullptr, nullptr);
    else
      gst_bus_set_flushing(bus, TRUE);  // nobody reads this bus: drop its messages
    gst_object_unref(bus);
  }
  Current() = sound;
  if (gst_element_set_state(sound->player, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    StopCurrent();
    return false;
  }
  if (loop) {
    try {
      sound->looper = std::thread(Loop, sound);
    } catch (const std::system_error&) {
      // No thread to be had: the sound plays once.
    }
  }
  return true;
}
}  // namespace

// Every request runs on the sound player's thread, in order: starting the output waits for the
// sound server. An asynchronous sound is not waited for; a stop is, for kStopWaitMs.
bool PlaySoundFile(const std::optional<std::string>& name, std::uint32_t flags) {
  using namespace linuxmedia;
  if (LeftBehind()) return false;
  if (!name) return RunOnDeviceThread(kSoundThread, StopCurrent, static_cast<int>(mediastop::kStopWaitMs));
  if (flags & kSndAsync) {
    PostToDeviceThread(kSoundThread, [name = *name, flags] { Play(name, flags); });
    return true;
  }
  auto played = std::make_shared<bool>(false);
  RunOnDeviceThread(kSoundThread, [played, name = *name, flags] { *played = Play(name, flags); }, -1);
  return *played;
}

// Counted on the sound player's thread, before the sound that follows the answer.
void WaveOutGetNumDevsThen(std::function<void(std::uint32_t count)> done) {
  using namespace linuxmedia;
  if (!AnswersDelivered()) return done(WaveOutGetNumDevs());
  PostToDeviceThread(kSoundThread, [done = std::move(done)]() mutable {
    const std::uint32_t count = WaveOutGetNumDevs();
    DeliverAnswer([done = std::move(done), count] { done(count); });
  });
}

}  // namespace plat
