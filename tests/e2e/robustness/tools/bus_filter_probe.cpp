// Posts messages through the bus filter that every pipeline of the Linux media services gets,
// and prints how many references each message still has once the bus is done with it:
//   "<kind> <references>" for a dropped state message and for a passed end-of-stream message.
// A message the filter keeps alive after dropping it is memory lost on every state change, which
// adds up over a night of looping music.
#include <gst/gst.h>

#include <cstdio>

#include "backends/linux/media/gst_util.h"

namespace {

int ReferencesAfterPost(GstElement* pipeline, GstMessage* message) {
  gst_message_ref(message);  // ours, to look at it afterwards
  GstBus* bus = gst_element_get_bus(pipeline);
  gst_bus_post(bus, message);  // takes the other reference
  // A passed message waits on the bus until someone takes it off.
  while (GstMessage* waiting = gst_bus_pop(bus)) gst_message_unref(waiting);
  gst_object_unref(bus);
  const int references = GST_MINI_OBJECT_REFCOUNT_VALUE(message);
  gst_message_unref(message);
  return references;
}

}  // namespace

int main(int argc, char** argv) {
  gst_init(&argc, &argv);
  GstElement* pipeline = gst_pipeline_new(nullptr);
  linuxmedia::KeepOnlyEndAndErrors(pipeline);
  GstObject* source = GST_OBJECT(pipeline);
  std::printf("state %d\n", ReferencesAfterPost(pipeline, gst_message_new_state_changed(source, GST_STATE_NULL,
                                                                                         GST_STATE_READY,
                                                                                         GST_STATE_VOID_PENDING)));
  std::printf("application %d\n",
              ReferencesAfterPost(pipeline, gst_message_new_application(source, gst_structure_new_empty("x"))));
  std::printf("eos %d\n", ReferencesAfterPost(pipeline, gst_message_new_eos(source)));
  gst_object_unref(pipeline);
  return 0;
}
