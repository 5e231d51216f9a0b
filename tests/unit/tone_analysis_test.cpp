// The analysis of recorded sound that the music tests rely on, on synthetic signals: steady
// tones, glitches a loaded machine leaves in them, wrong tones and silence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/media/tools/tone_analysis.h"

namespace {

constexpr int kRate = 44100;

// A signal built piece by piece: tone (Hz), noise, silence; each piece in milliseconds.
struct Signal {
  std::vector<double> samples;
  std::uint32_t seed = 12345;

  Signal& Tone(double hz, int ms, double amplitude = 16000) {
    const std::size_t n = static_cast<std::size_t>(ms) * kRate / 1000, at = samples.size();
    for (std::size_t i = 0; i < n; ++i) samples.push_back(amplitude * std::sin(2 * M_PI * hz * double(at + i) / kRate));
    return *this;
  }
  Signal& Noise(int ms) {  // white noise: no tone's crossings
    const std::size_t n = static_cast<std::size_t>(ms) * kRate / 1000;
    for (std::size_t i = 0; i < n; ++i) {
      seed = seed * 1664525u + 1013904223u;
      samples.push_back((static_cast<double>(seed >> 8) / (1u << 24) - 0.5) * 20000);
    }
    return *this;
  }
  Signal& Silence(int ms) {
    samples.insert(samples.end(), static_cast<std::size_t>(ms) * kRate / 1000, 0.0);
    return *this;
  }
  // Every other 10 ms window replaced by noise for the length: the stutter of an underrun.
  Signal& Stutter(double hz, int ms) {
    for (int t = 0; t < ms; t += 20) Tone(hz, 10).Noise(10);
    return *this;
  }
};

std::string Labels(const std::vector<tone::Run>& runs) {
  std::string out;
  for (const auto& r : runs) out += (out.empty() ? "" : " ") + r.label;
  return out;
}

TEST(ToneAnalysis, SteadyToneIsOneRun) {
  const auto runs = tone::Analyse(Signal().Tone(523, 2000).samples, {523});
  ASSERT_EQ(Labels(runs), "523");
  EXPECT_EQ(runs[0].start_ms, 0);
  EXPECT_GE(runs[0].end_ms, 1990);
}

TEST(ToneAnalysis, ShortGlitchesInsideOrAtTheEdgeOfAToneBelongToIt) {
  struct Case {
    const char* name;
    Signal signal;
  };
  Case cases[] = {
      {"noise inside", Signal().Tone(523, 800).Noise(120).Tone(523, 800)},
      {"noise at the edge of the capture", Signal().Noise(200).Tone(523, 1000)},
      {"noise between the tone and the silence after it", Signal().Tone(523, 1000).Noise(150).Silence(500)},
      {"noise between silence and the tone", Signal().Silence(400).Noise(100).Tone(523, 1000).Silence(300)},
      {"stutter inside", Signal().Tone(523, 600).Stutter(523, 240).Tone(523, 600)},
      {"two glitches", Signal().Tone(523, 500).Noise(100).Tone(523, 500).Noise(200).Tone(523, 500)},
      {"noise inside a dropout", Signal().Tone(523, 700).Silence(100).Noise(80).Silence(100).Tone(523, 700)},
      {"noise after the tone's end", Signal().Tone(523, 700).Silence(200).Noise(100).Silence(600)},
  };
  for (auto& c : cases) {
    const auto runs = tone::Analyse(c.signal.samples, {523});
    bool only_tone_and_silence = true;
    for (const auto& r : runs) only_tone_and_silence = only_tone_and_silence && (r.label == "523" || r.label == "silence");
    EXPECT_TRUE(only_tone_and_silence) << c.name << ": " << Labels(runs);
  }
}

TEST(ToneAnalysis, WrongToneLongNoiseAndSilenceStillShow) {
  struct Case {
    const char* name;
    Signal signal;
    const char* labels;
  };
  Case cases[] = {
      {"a wrong tone", Signal().Tone(330, 1500), "?"},
      {"a wrong tone inside", Signal().Tone(523, 700).Tone(330, 600).Tone(523, 700), "523 ? 523"},
      {"long noise inside", Signal().Tone(523, 700).Noise(400).Tone(523, 700), "523 ? 523"},
      {"noise alone", Signal().Silence(300).Noise(200).Silence(300), "silence ? silence"},
      {"noise far from the tone", Signal().Tone(523, 700).Silence(800).Noise(100).Silence(300), "523 silence ? silence"},
      {"silence", Signal().Silence(2000), "silence"},
      {"a quiet tone is silence", Signal().Tone(523, 1000, 200), "silence"},
      {"a pause between passes", Signal().Tone(523, 500).Silence(300).Tone(523, 500), "523 silence 523"},
  };
  for (auto& c : cases) EXPECT_EQ(Labels(tone::Analyse(c.signal.samples, {523})), c.labels) << c.name;
}

// A glitch between two different tones is no part of either: a change of track stays visible.
TEST(ToneAnalysis, GlitchBetweenTwoTonesJoinsNeither) {
  const auto runs = tone::Analyse(Signal().Tone(330, 700).Noise(150).Tone(660, 700).samples, {330, 660});
  EXPECT_EQ(Labels(runs), "330 ? 660");
}

}  // namespace
