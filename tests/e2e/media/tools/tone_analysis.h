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
// split it. Unlabelled sound ("?") of at most kGlitchMs is taken as part of a tone when that
// tone, and no other, lies within kReachMs of it on either side, with only silence and other
// short unlabelled sound between: on a loaded machine a starved output or recorder mangles a
// few windows of a steady tone around its dropouts. Longer unlabelled sound, unlabelled sound
// far from any tone or between two different tones, and silence are never taken in.
std::vector<Run> Analyse(const std::vector<double>& mono, const std::vector<double>& tones);

inline constexpr long kGlitchMs = 250;
inline constexpr long kReachMs = 500;

}  // namespace tone
