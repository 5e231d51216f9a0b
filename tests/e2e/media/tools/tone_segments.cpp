// Reads a recording (raw 16-bit little-endian stereo, 44100 Hz) and prints what was heard, as
// runs of 10 ms windows: "LABEL START_MS END_MS", LABEL the nearest of the given tone
// frequencies, "silence", or "?" for sound that is none of them (tone_analysis.h says how runs
// are joined, and which short glitches count as part of a tone).
//   tone_segments FILE [FREQ...]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/media/tools/tone_analysis.h"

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

  const std::vector<tone::Run> out = tone::Analyse(mono, tones);
  for (const tone::Run& r : out) std::printf("%s %ld %ld\n", r.label.c_str(), r.start_ms, r.end_ms);
  return 0;
}
