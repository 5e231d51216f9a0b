#include "tests/e2e/media/tools/tone_analysis.h"

#include <cmath>

namespace tone {

namespace {

bool IsTone(const std::string& label) { return label != "silence" && label != "?"; }

std::vector<Run> MergeEqualNeighbours(const std::vector<Run>& runs) {
  std::vector<Run> out;
  for (const Run& r : runs) {
    if (!out.empty() && out.back().label == r.label)
      out.back().end_ms = r.end_ms;
    else
      out.push_back(r);
  }
  return out;
}

}  // namespace

std::vector<Run> Analyse(const std::vector<double>& mono, const std::vector<double>& tones) {
  constexpr int kRate = 44100, kWindow = kRate / 100;
  std::vector<Run> runs;
  for (std::size_t w = 0; (w + 1) * kWindow <= mono.size(); ++w) {
    const double* s = &mono[w * kWindow];
    double energy = 0;
    int crossings = 0;
    for (int i = 0; i < kWindow; ++i) {
      energy += s[i] * s[i];
      if (i > 0 && (s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    }
    const double rms = std::sqrt(energy / kWindow);
    std::string label = "silence";
    if (rms > 300) {  // about -40 dB below full scale
      const double freq = crossings * 100.0 / 2;
      label = "?";
      for (double t : tones)
        if (std::fabs(freq - t) <= t * 0.12 + 50) label = std::to_string(static_cast<int>(t));
    }
    const long at = static_cast<long>(w) * 10;
    if (!runs.empty() && runs.back().label == label)
      runs.back().end_ms = at + 10;
    else
      runs.push_back({label, at, at + 10});
  }
  // Join short runs to their predecessor, then merge equal neighbours.
  std::vector<Run> joined;
  for (const Run& r : runs) {
    if (!joined.empty() && (r.end_ms - r.start_ms < 40 || joined.back().label == r.label)) {
      joined.back().end_ms = r.end_ms;
      continue;
    }
    joined.push_back(r);
  }
  std::vector<Run> out = MergeEqualNeighbours(joined);

  // A short unlabelled stretch is a glitch of the tone nearest to it, when within kReachMs on
  // either side, across silence and other short unlabelled stretches only, there is that tone
  // and no other (a dropout of a starved output mangles the sound around its gaps).
  auto short_glitch = [&](std::size_t i) { return out[i].label == "?" && out[i].end_ms - out[i].start_ms <= kGlitchMs; };
  auto nearest_tone = [&](std::size_t i, int step) -> std::string {
    for (long j = static_cast<long>(i) + step; j >= 0 && j < static_cast<long>(out.size()); j += step) {
      const Run& r = out[static_cast<std::size_t>(j)];
      const long distance = step < 0 ? out[i].start_ms - r.end_ms : r.start_ms - out[i].end_ms;
      if (distance > kReachMs) return "";
      if (IsTone(r.label)) return r.label;
      if (r.label == "?" && !short_glitch(static_cast<std::size_t>(j))) return "";
    }
    return "";
  };
  std::vector<std::string> labels(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    labels[i] = out[i].label;
    if (!short_glitch(i)) continue;
    const std::string before = nearest_tone(i, -1), after = nearest_tone(i, +1);
    if (!before.empty() && (after.empty() || after == before)) labels[i] = before;
    else if (before.empty() && !after.empty()) labels[i] = after;
  }
  for (std::size_t i = 0; i < out.size(); ++i) out[i].label = labels[i];
  return MergeEqualNeighbours(out);
}

}  // namespace tone
