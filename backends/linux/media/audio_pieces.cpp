#include "backends/linux/media/audio_pieces.h"

#include <gst/audio/audio.h>
#include <gst/base/gstadapter.h>

namespace {

struct AudioPieces {
  GstElement element;
  GstPad* sink;
  GstPad* src;
  GstAdapter* held;     // the sound not passed on yet; used by the streaming thread only
  GstClockTime piece;   // pass on once this much is held
  gsize piece_bytes;    // the same in bytes, once the format is known (0 before)
  gint rate;
  gint frame_bytes;
  GstClockTime start;   // the first held buffer's time
  bool discont;         // the first held buffer starts anew
  GstEvent* loop_end;   // a segment's end that came after the held sound, or null
};

struct AudioPiecesClass {
  GstElementClass parent_class;
};

GType audio_pieces_get_type();
#define AUDIO_PIECES(obj) (G_TYPE_CHECK_INSTANCE_CAST((obj), audio_pieces_get_type(), AudioPieces))

G_DEFINE_TYPE(AudioPieces, audio_pieces, GST_TYPE_ELEMENT)

GstStaticPadTemplate sink_template =
    GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS("audio/x-raw, layout = interleaved"));
GstStaticPadTemplate src_template =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS("audio/x-raw, layout = interleaved"));

// Passes on all that is held as one buffer, timed from its first part, and the segment's end
// that followed it.
GstFlowReturn PassOn(AudioPieces* self) {
  const gsize bytes = gst_adapter_available(self->held);
  GstEvent* loop_end = self->loop_end;
  self->loop_end = nullptr;
  if (bytes == 0) {
    if (loop_end) gst_pad_push_event(self->src, loop_end);
    return GST_FLOW_OK;
  }
  GstBuffer* out = gst_adapter_take_buffer(self->held, bytes);
  GST_BUFFER_PTS(out) = self->start;
  GST_BUFFER_DURATION(out) =
      self->rate > 0 ? gst_util_uint64_scale(bytes / self->frame_bytes, GST_SECOND, self->rate) : GST_CLOCK_TIME_NONE;
  if (self->discont) GST_BUFFER_FLAG_SET(out, GST_BUFFER_FLAG_DISCONT);
  else GST_BUFFER_FLAG_UNSET(out, GST_BUFFER_FLAG_DISCONT);
  self->discont = false;
  const GstFlowReturn r = gst_pad_push(self->src, out);
  if (loop_end) gst_pad_push_event(self->src, loop_end);
  return r;
}

void Drop(AudioPieces* self) {
  gst_adapter_clear(self->held);
  self->discont = false;
  if (self->loop_end) gst_event_unref(self->loop_end);
  self->loop_end = nullptr;
}

GstFlowReturn Chain(GstPad*, GstObject* parent, GstBuffer* buffer) {
  AudioPieces* self = AUDIO_PIECES(parent);
  if (GST_BUFFER_IS_DISCONT(buffer) || self->loop_end) {
    // What is held ends where this starts anew: it goes on alone.
    const GstFlowReturn r = PassOn(self);
    if (r != GST_FLOW_OK) {
      gst_buffer_unref(buffer);
      return r;
    }
    self->discont = GST_BUFFER_IS_DISCONT(buffer);
  }
  if (gst_adapter_available(self->held) == 0) self->start = GST_BUFFER_PTS(buffer);
  gst_adapter_push(self->held, buffer);
  // Without a known format (no caps yet) nothing is held back.
  if (self->piece_bytes == 0 || gst_adapter_available(self->held) >= self->piece_bytes) return PassOn(self);
  return GST_FLOW_OK;
}

gboolean SinkEvent(GstPad* pad, GstObject* parent, GstEvent* event) {
  AudioPieces* self = AUDIO_PIECES(parent);
  switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_FLUSH_STOP:
      Drop(self);
      break;
    case GST_EVENT_SEGMENT_DONE:
      // A loop's end: the reader sends it holding its stream, which the seek for the next pass
      // waits for, and the queue after us may be full for a piece's time; so the held sound and
      // this end go on with what comes next (the next pass's segment), not now.
      if (gst_adapter_available(self->held) > 0) {
        if (self->loop_end) gst_event_unref(self->loop_end);
        self->loop_end = event;
        return TRUE;
      }
      break;
    case GST_EVENT_CAPS: {
      PassOn(self);  // in the format it came in
      GstCaps* caps = nullptr;
      gst_event_parse_caps(event, &caps);
      GstAudioInfo info;
      if (gst_audio_info_from_caps(&info, caps) && GST_AUDIO_INFO_BPF(&info) > 0) {
        self->rate = GST_AUDIO_INFO_RATE(&info);
        self->frame_bytes = GST_AUDIO_INFO_BPF(&info);
        self->piece_bytes = gst_util_uint64_scale(self->piece, self->rate, GST_SECOND) * self->frame_bytes;
      } else {
        self->rate = 0;
        self->piece_bytes = 0;
      }
      break;
    }
    default:
      // An event in the stream (an end, a new segment, a loop's end) comes after the sound
      // before it.
      if (GST_EVENT_IS_SERIALIZED(event)) PassOn(self);
      break;
  }
  return gst_pad_event_default(pad, parent, event);
}

GstStateChangeReturn ChangeState(GstElement* element, GstStateChange transition) {
  const GstStateChangeReturn r = GST_ELEMENT_CLASS(audio_pieces_parent_class)->change_state(element, transition);
  if (transition == GST_STATE_CHANGE_PAUSED_TO_READY) Drop(AUDIO_PIECES(element));
  return r;
}

void Finalize(GObject* object) {
  Drop(AUDIO_PIECES(object));
  g_object_unref(AUDIO_PIECES(object)->held);
  G_OBJECT_CLASS(audio_pieces_parent_class)->finalize(object);
}

void audio_pieces_class_init(AudioPiecesClass* klass) {
  GstElementClass* element_class = GST_ELEMENT_CLASS(klass);
  gst_element_class_add_static_pad_template(element_class, &sink_template);
  gst_element_class_add_static_pad_template(element_class, &src_template);
  gst_element_class_set_static_metadata(element_class, "Audio pieces", "Filter/Audio",
                                        "Passes raw sound on in long pieces", "Brisalo");
  element_class->change_state = ChangeState;
  G_OBJECT_CLASS(klass)->finalize = Finalize;
}

void audio_pieces_init(AudioPieces* self) {
  self->sink = gst_pad_new_from_static_template(&sink_template, "sink");
  gst_pad_set_chain_function(self->sink, Chain);
  gst_pad_set_event_function(self->sink, SinkEvent);
  GST_PAD_SET_PROXY_CAPS(self->sink);
  gst_element_add_pad(GST_ELEMENT(self), self->sink);
  self->src = gst_pad_new_from_static_template(&src_template, "src");
  GST_PAD_SET_PROXY_CAPS(self->src);
  gst_element_add_pad(GST_ELEMENT(self), self->src);
  self->held = gst_adapter_new();
  self->piece = 0;
  self->piece_bytes = 0;
  self->rate = 0;
  self->frame_bytes = 1;
  self->start = GST_CLOCK_TIME_NONE;
  self->discont = false;
  self->loop_end = nullptr;
}

}  // namespace

namespace linuxmedia {

GstElement* MakeAudioPieces(GstClockTime piece) {
  auto* self = static_cast<AudioPieces*>(g_object_new(audio_pieces_get_type(), nullptr));
  if (!self) return nullptr;
  self->piece = piece;
  return GST_ELEMENT(self);
}

}  // namespace linuxmedia
