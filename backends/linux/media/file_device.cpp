// A media file opened with type MPEGVideo: a playbin that we drive; no main loop runs, so the
// end of the file is read off the bus whenever the device is asked.
#include <gst/gst.h>

#include "backends/linux/media/gst_util.h"
#include "backends/linux/media/media_linux.h"

namespace linuxmedia {

namespace {

class GstFileStream final : public mcieng::FileStream {
 public:
  explicit GstFileStream(GstElement* player) : player_(player) {}
  ~GstFileStream() override {
    gst_element_set_state(player_, GST_STATE_NULL);
    gst_object_unref(player_);
  }

  bool Play() override { return gst_element_set_state(player_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE; }
  bool Pause() override { return gst_element_set_state(player_, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE; }

  bool Seek(std::int64_t ms) override {
    DrainEnd(player_);  // an end seen before the seek belongs to the old position
    ended_ = false;
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (gst_element_seek_simple(player_, GST_FORMAT_TIME, flags, ms * GST_MSECOND)) return true;
    // A state change still under way refuses the seek; wait for it once.
    gst_element_get_state(player_, nullptr, nullptr, GST_SECOND);
    return gst_element_seek_simple(player_, GST_FORMAT_TIME, flags, ms * GST_MSECOND);
  }

  bool Ended() override {
    if (DrainEnd(player_)) ended_ = true;
    return ended_;
  }

  std::int64_t PositionMs() override {
    gint64 at = 0;
    return gst_element_query_position(player_, GST_FORMAT_TIME, &at) ? at / GST_MSECOND : 0;
  }
  std::int64_t LengthMs() override {
    gint64 length = 0;
    return gst_element_query_duration(player_, GST_FORMAT_TIME, &length) ? length / GST_MSECOND : 0;
  }

 private:
  GstElement* player_;
  bool ended_ = false;
};

}  // namespace

std::int32_t OpenMediaFile(const std::string& path, std::unique_ptr<mcieng::Device>& device) {
  if (!IsRegularFile(path)) return mcieng::kFileNotFound;
  if (!GstReady()) return mcieng::kCannotLoadDriver;
  std::string uri;
  GstElement* player = MakeFilePlayer(path, uri);
  if (!player) return mcieng::kCannotLoadDriver;
  // Opening prepares the file up to its first sound, so a file or an output that cannot play
  // fails here, as the open of the media control interface does.
  GstStateChangeReturn r = gst_element_set_state(player, GST_STATE_PAUSED);
  if (r == GST_STATE_CHANGE_ASYNC) r = gst_element_get_state(player, nullptr, nullptr, 5 * GST_SECOND);
  if (r == GST_STATE_CHANGE_FAILURE || r == GST_STATE_CHANGE_ASYNC) {
    const std::int32_t code = ErrorFromBus(player);
    gst_element_set_state(player, GST_STATE_NULL);
    gst_object_unref(player);
    return code;
  }
  device = std::make_unique<mcieng::FileDevice>(std::make_unique<GstFileStream>(player));
  return 0;
}

}  // namespace linuxmedia
