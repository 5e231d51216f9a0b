// Small GStreamer helpers shared by the file device, the CD output and the sound player.
#pragma once
#include <gst/gst.h>

#include <cstdint>
#include <string>

namespace linuxmedia {

// The sound output, named rather than chosen automatically: without a sound server the
// automatic choice falls back to a sink that swallows the sound without an error.
GstElement* MakeAudioSink();

// A playbin for sound alone, playing the file at path through MakeAudioSink; null on failure.
GstElement* MakeFilePlayer(const std::string& path, std::string& uri);

// Lets only end-of-stream and error messages onto the pipeline's bus, so that a bus nobody
// reads for a while does not grow.
void KeepOnlyEndAndErrors(GstElement* pipeline);

// The media error number for the first error message waiting on the bus: the output for a
// resource error (no sound server), the file otherwise.
std::int32_t ErrorFromBus(GstElement* pipeline);

// Takes the waiting end-of-stream and error messages off the bus; true if there was one.
bool DrainEnd(GstElement* pipeline);

bool IsRegularFile(const std::string& path);

}  // namespace linuxmedia
