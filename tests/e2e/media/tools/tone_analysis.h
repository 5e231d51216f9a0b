// What a recording holds, as runs of 10 ms windows labelled with the nearest expected tone,
// "silence", or "?" for sound that is none of them. Shared by tone_segments and its unit test.
#pragma once
#include <string>
#include <vector>

namespace tone {

struct Run {
  std::string label;
  long start_ms, end_ms;
};

// mono: samples at 44100 Hz; tones: the frequencies to tell apart.
// Runs shorter than 40 ms are joined to the run before them, so that the edges of a tone do not
// split it. Unlabelled sound ("?") of at most kGlitchMs that touches a run of a tone and
// otherwise only that tone or silence is taken as part of that tone: on a loaded machine the
// sound server or the recorder may mangle a few windows of a steady tone. Longer unlabelled
// sound, another tone and silence are never taken in.
std::vector<Run> Analyse(const std::vector<double>& mono, const std::vector<double>& tones);

inline constexpr long kGlitchMs = 250;

}  // namespace tone
