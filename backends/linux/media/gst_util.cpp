#include "backends/linux/media/gst_util.h"

#include <sys/stat.h>

#include "backends/linux/media/audio_pieces.h"
#include "backends/linux/media/mci_engine.h"

namespace linuxmedia {

namespace {
// Background music, not a call: a second of sound queued at the server, written in halves, so
// that the sound threads wake a few times a second instead of a hundred (the defaults, 200 ms
// in 10 ms pieces, are for speech). A stop or pause still takes effect at once. A longer queue
// (2 s or 4 s) now and then left the restart of a short looping MP3 silent: a file shorter
// than the queue only starts at its end.
constexpr gint64 kQueuedUs = 1000000, kWriteUs = 500000;
// The sound goes to the output in pieces of a write, so each write is one request to the server.
constexpr GstClockTime kPiece = kWriteUs * GST_USECOND;
}  // namespace

GstElement* MakeAudioSink() {
  GstElement* sink = gst_element_factory_make("pulsesink", nullptr);
  if (sink) g_object_set(sink, "client-name", "Brisalo", "buffer-time", kQueuedUs, "latency-time", kWriteUs, nullptr);
  return sink;
}

GstElement* MakeFilePlayer(const std::string& path, std::string& uri) {
  GError* error = nullptr;
  gchar* u = gst_filename_to_uri(path.c_str(), &error);
  if (error) g_error_free(error);
  if (!u) return nullptr;
  uri = u;
  g_free(u);
  GstElement* player = gst_element_factory_make("playbin", nullptr);
  GstElement* sink = MakeAudioSink();
  GstElement* pieces = MakeAudioPieces(kPiece);
  if (!player || !sink || !pieces) {
    if (player) gst_object_unref(player);
    if (sink) gst_object_unref(sink);
    if (pieces) gst_object_unref(pieces);
    return nullptr;
  }
  constexpr guint kAudio = 0x2, kSoftVolume = 0x10;  // playbin's flags: sound only
  // playbin puts its filter before its queue, so the decoding thread too wakes once a piece.
  g_object_set(player, "uri", uri.c_str(), "audio-sink", sink, "audio-filter", pieces, "flags", kAudio | kSoftVolume,
               nullptr);
  KeepOnlyEndAndErrors(player);
  return player;
}

namespace {
// Runs on the thread that posts the message, often a streaming thread, so it works on the message
// alone.
GstBusSyncReply Filter(GstBus*, GstMessage* message, gpointer) {
  const GstMessageType type = GST_MESSAGE_TYPE(message);
  if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) return GST_BUS_PASS;
  // A message the handler drops is the handler's to release: the bus does not unref it.
  gst_message_unref(message);
  return GST_BUS_DROP;
}
}  // namespace

void KeepOnlyEndAndErrors(GstElement* pipeline) {
  GstBus* bus = gst_element_get_bus(pipeline);
  gst_bus_set_sync_handler(bus, Filter, nullptr, nullptr);
  gst_object_unref(bus);
}

std::int32_t ErrorFromBus(GstElement* pipeline) {
  std::int32_t code = mcieng::kInternal;
  GstBus* bus = gst_element_get_bus(pipeline);
  if (GstMessage* m = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
    GError* error = nullptr;
    gst_message_parse_error(m, &error, nullptr);
    // With no error message waiting, the code stays kInternal, as it does for a resource error.
    if (error && error->domain != GST_RESOURCE_ERROR) code = mcieng::kInvalidFile;
    if (error) g_error_free(error);
    gst_message_unref(m);
  }
  gst_object_unref(bus);
  return code;
}

bool DrainEnd(GstElement* pipeline) {
  bool ended = false;
  GstBus* bus = gst_element_get_bus(pipeline);
  // An error counts as an end, since no more sound follows it. All waiting messages go, so none is
  // left to end the next playback.
  while (GstMessage* m = gst_bus_pop_filtered(bus, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
    ended = true;
    gst_message_unref(m);
  }
  gst_object_unref(bus);
  return ended;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace linuxmedia
