// The "cdaudio" device: the disc's table of contents from libcdio, its sound read digitally
// (drives today cannot play to an analog output on their own) and played through GStreamer.
// The position is the one the output has played, so the track reported is the track heard.
#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "backends/linux/media/gst_util.h"
#include "backends/linux/media/media_linux.h"

namespace linuxmedia {

namespace {

std::string& ImageForTests() {
  static std::string path;
  return path;
}

constexpr std::uint32_t kSectorBytes = CDIO_CD_FRAMESIZE_RAW;  // 2352: 588 stereo 16-bit samples
constexpr std::int32_t kSectorsPerPush = 7;                      // about 93 ms of sound

class GstCdOutput final : public mcieng::CdOutput {
 public:
  // data: the sectors of tracks that are not audio, [first, end) each; they play as silence.
  GstCdOutput(CdIo_t* cd, GstElement* pipeline, GstElement* source, std::vector<std::pair<std::int32_t, std::int32_t>> data)
      : cd_(cd), pipeline_(pipeline), src_(source), data_(std::move(data)) {
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = [](GstAppSrc*, guint, gpointer self) { static_cast<GstCdOutput*>(self)->Feed(); };
    gst_app_src_set_callbacks(GST_APP_SRC(src_), &callbacks, this, nullptr);
  }
  ~GstCdOutput() override {
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(pipeline_);
    cdio_destroy(cd_);
  }

  bool Start(std::int32_t from, std::int32_t to) override {
    gst_element_set_state(pipeline_, GST_STATE_READY);  // stops the feeding thread
    DrainEnd(pipeline_);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      start_ = cursor_ = from;
      end_ = to;
    }
    finished_ = false;
    return gst_element_set_state(pipeline_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
  }

  void Stop() override { gst_element_set_state(pipeline_, GST_STATE_READY); }

  std::optional<std::int32_t> Position() override {
    if (DrainEnd(pipeline_)) finished_ = true;
    if (finished_) return std::nullopt;
    gint64 played = 0;
    if (!gst_element_query_position(pipeline_, GST_FORMAT_TIME, &played) || played < 0) played = 0;
    const std::int32_t sector =
        start_ + static_cast<std::int32_t>(gst_util_uint64_scale(played, mcieng::kSectorsPerSecond, GST_SECOND));
    return std::min(sector, std::max(start_, end_ - 1));
  }

 private:
  // On GStreamer's streaming thread: the next few sectors, or the end.
  void Feed() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (cursor_ >= end_) {
      lock.unlock();
      gst_app_src_end_of_stream(GST_APP_SRC(src_));
      return;
    }
    const std::int32_t n = std::min(kSectorsPerPush, end_ - cursor_);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, static_cast<gsize>(n) * kSectorBytes, nullptr);
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
      // A sector that cannot be read plays as silence, keeping the time right.
      if (cdio_read_audio_sectors(cd_, map.data, cursor_, static_cast<std::uint32_t>(n)) != DRIVER_OP_SUCCESS)
        std::memset(map.data, 0, map.size);
      // A data track read as sound would be loud noise.
      for (const auto& [first, end] : data_) {
        const std::int32_t from = std::max(first, cursor_), to = std::min(end, cursor_ + n);
        if (from < to)
          std::memset(map.data + static_cast<std::size_t>(from - cursor_) * kSectorBytes, 0,
                      static_cast<std::size_t>(to - from) * kSectorBytes);
      }
      gst_buffer_unmap(buffer, &map);
    }
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(cursor_ - start_, GST_SECOND, mcieng::kSectorsPerSecond);
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(n, GST_SECOND, mcieng::kSectorsPerSecond);
    cursor_ += n;
    lock.unlock();
    gst_app_src_push_buffer(GST_APP_SRC(src_), buffer);
  }

  CdIo_t* cd_;
  GstElement* pipeline_;
  GstElement* src_;
  const std::vector<std::pair<std::int32_t, std::int32_t>> data_;
  std::mutex mutex_;  // start_, cursor_ and end_ are read by the feeding thread
  std::int32_t start_ = 0, cursor_ = 0, end_ = 0;
  bool finished_ = false;
};

std::optional<mcieng::CdToc> ReadToc(CdIo_t* cd) {
  const track_t first = cdio_get_first_track_num(cd);
  const track_t count = cdio_get_num_tracks(cd);
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) return std::nullopt;
  mcieng::CdToc toc;
  toc.first_track = first;
  for (track_t t = first; t < first + count; ++t) {
    const lsn_t lsn = cdio_get_track_lsn(cd, t);
    if (lsn == CDIO_INVALID_LSN) return std::nullopt;
    toc.track_start.push_back(lsn);
  }
  toc.leadout = cdio_get_track_lsn(cd, CDIO_CDROM_LEADOUT_TRACK);
  if (toc.leadout == CDIO_INVALID_LSN || toc.leadout < toc.track_start.back()) return std::nullopt;
  return toc;
}

GstElement* MakeCdPipeline(GstElement*& source) {
  GstElement* pipeline = gst_pipeline_new(nullptr);
  source = gst_element_factory_make("appsrc", nullptr);
  GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
  GstElement* resample = gst_element_factory_make("audioresample", nullptr);
  GstElement* sink = MakeAudioSink();
  if (!pipeline || !source || !convert || !resample || !sink) {
    for (GstElement* e : {pipeline, source, convert, resample, sink})
      if (e) gst_object_unref(e);
    return nullptr;
  }
  GstCaps* caps = gst_caps_from_string("audio/x-raw,format=S16LE,layout=interleaved,rate=44100,channels=2");
  g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "max-bytes",
               static_cast<guint64>(kSectorBytes * mcieng::kSectorsPerSecond / 2), nullptr);
  gst_caps_unref(caps);
  gst_bin_add_many(GST_BIN(pipeline), source, convert, resample, sink, nullptr);
  if (!gst_element_link_many(source, convert, resample, sink, nullptr)) {
    gst_object_unref(pipeline);
    return nullptr;
  }
  KeepOnlyEndAndErrors(pipeline);
  return pipeline;
}

}  // namespace

void UseCdImageForTests(const std::string& cue_path) { ImageForTests() = cue_path; }

std::int32_t OpenCdAudio(std::unique_ptr<mcieng::Device>& device) {
  cdio_loglevel_default = CDIO_LOG_ERROR;  // a screen saver has nobody to read libcdio's warnings
  std::string source = ImageForTests();
  if (source.empty()) {
    char** drives = cdio_get_devices(DRIVER_DEVICE);
    if (drives && drives[0]) source = drives[0];
    if (drives) cdio_free_device_list(drives);
  }
  if (source.empty()) return mcieng::kCannotLoadDriver;
  CdIo_t* cd = cdio_open(source.c_str(), DRIVER_UNKNOWN);
  if (!cd) return mcieng::kCannotLoadDriver;
  if (!GstReady()) {
    cdio_destroy(cd);
    return mcieng::kCannotLoadDriver;
  }
  GstElement* src = nullptr;
  GstElement* pipeline = MakeCdPipeline(src);
  if (!pipeline) {
    cdio_destroy(cd);
    return mcieng::kCannotLoadDriver;
  }
  // The output is opened now, so that a missing sound server fails the open.
  if (gst_element_set_state(pipeline, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    cdio_destroy(cd);
    return mcieng::kInternal;
  }
  auto toc = ReadToc(cd);
  std::vector<std::pair<std::int32_t, std::int32_t>> data;
  if (toc)
    for (std::size_t i = 0; i < toc->track_start.size(); ++i)
      if (cdio_get_track_format(cd, static_cast<track_t>(toc->first_track + static_cast<int>(i))) != TRACK_FORMAT_AUDIO)
        data.emplace_back(toc->track_start[i], i + 1 < toc->track_start.size() ? toc->track_start[i + 1] : toc->leadout);
  device = std::make_unique<mcieng::CdDevice>(std::move(toc),
                                              std::make_unique<GstCdOutput>(cd, pipeline, src, std::move(data)));
  return 0;
}

}  // namespace linuxmedia
