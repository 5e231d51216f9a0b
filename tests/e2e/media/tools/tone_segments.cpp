// Reads a recording (raw 16-bit little-endian stereo, 44100 Hz) and prints what was heard, as
// runs of 10 ms windows: "LABEL START_MS END_MS", LABEL the nearest of the given tone
// frequencies, "silence", or "?" for sound that is none of them. Runs shorter than 40 ms are
// joined to the run before them, so that the edges of a tone do not split it.
//   tone_segments FILE [FREQ...]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tone_segments FILE [FREQ...]\n");
    return 2;
  }
  std::vector<double> tones;
  for (int i = 2; i < argc; ++i) tones.push_back(std::atof(argv[i]));
  FILE* f = std::fopen(argv[1], "rb");
  if (!f) {
    std::perror(argv[1]);
    return 2;
  }
  std::vector<double> mono;
  std::int16_t frame[2];
  while (std::fread(frame, sizeof frame, 1, f) == 1) mono.push_back((frame[0] + frame[1]) / 2.0);
  std::fclose(f);

  constexpr int kRate = 44100, kWindow = kRate / 100;
  struct Run {
    std::string label;
    long start, end;
  };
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
      runs.back().end = at + 10;
    else
      runs.push_back({label, at, at + 10});
  }
  // Join short runs to their predecessor, then merge equal neighbours.
  std::vector<Run> joined;
  for (const Run& r : runs) {
    if (!joined.empty() && (r.end - r.start < 40 || joined.back().label == r.label)) {
      joined.back().end = r.end;
      continue;
    }
    joined.push_back(r);
  }
  std::vector<Run> out;
  for (const Run& r : joined) {
    if (!out.empty() && out.back().label == r.label)
      out.back().end = r.end;
    else
      out.push_back(r);
  }
  for (const Run& r : out) std::printf("%s %ld %ld\n", r.label.c_str(), r.start, r.end);
  return 0;
}
