// Sound gathered into long pieces on its way to the output. Decoders hand their sound over a few
// milliseconds at a time (an MP3 frame is 26 ms, a WAV file's reader gives 40 ms), and the
// PulseAudio output writes each buffer it is given as a request of its own, each waking the
// sound server's client thread; background music needs neither.
#pragma once
#include <gst/gst.h>

namespace linuxmedia {

// An element that passes raw sound on in pieces of at least `piece` (the last one before an
// end, a new segment or another event that follows the sound may be shorter). A flush drops
// what it holds. Null if it cannot be made.
GstElement* MakeAudioPieces(GstClockTime piece);

}  // namespace linuxmedia
