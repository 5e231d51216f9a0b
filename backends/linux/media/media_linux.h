// Inner parts of the Linux media services, shared by their source files and by the tools that
// test them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backends/linux/media/mci_engine.h"

namespace linuxmedia {

// Initialises GStreamer once; false when it cannot be used.
bool GstReady();

// The CD device: the first drive libcdio reports, or the image set for a test.
std::int32_t OpenCdAudio(std::unique_ptr<mcieng::Device>& device);
// A file opened with type MPEGVideo, played by GStreamer.
std::int32_t OpenMediaFile(const std::string& path, std::unique_ptr<mcieng::Device>& device);

// Test-only: the CD device opens this BIN/CUE image (an absolute path) instead of a drive; an
// empty text goes back to the drives. Only test programs call this; the saver never does, so
// nothing outside the program can point it at a file.
void UseCdImageForTests(const std::string& cue_path);

}  // namespace linuxmedia
