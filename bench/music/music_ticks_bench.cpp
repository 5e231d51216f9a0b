// One CdMonitorTick and one Mp3LoopTick, as the saver's timers run them inside the drawing's
// yields, on the real media layer: a CD image playing, an MP3 playing, and the restart paths.
//   music_ticks_bench CUE MP3 [benchmark options]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "music/mci.h"
#include "music/players.h"
#include "backends/linux/media/media_linux.h"
#include "platform/media.h"
#include "program/settings.h"

namespace {

// Set here rather than read from a settings file.
brisalo::Settings g_settings;
brisalo::Music g_music(g_settings);

std::string g_cue, g_mp3;

void CdTick(benchmark::State& state) {
  g_settings.BgmRepeat = static_cast<std::int16_t>(state.range(0));
  linuxmedia::UseCdImageForTests(g_cue);
  g_music.CdOpen();
  g_music.CdMonitorTick();  // starts the disc (or the repeated track)
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (auto _ : state) {
    g_music.CdMonitorTick();
    if (!g_music.CdKeepPolling) state.SkipWithError("the monitor gave up");
  }
  g_music.CdClose();
}
BENCHMARK(CdTick)->Arg(0)->Arg(2)->ArgName("repeat")->Unit(benchmark::kMicrosecond);

void Mp3TickPlaying(benchmark::State& state) {
  g_settings.BgmFile = g_mp3;
  g_music.Mp3Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (auto _ : state) {
    g_music.Mp3LoopTick();
    if (!g_music.Mp3IsPlaying()) state.SkipWithError("not playing");
  }
  g_music.Mp3Close();
}
BENCHMARK(Mp3TickPlaying)->Unit(benchmark::kMicrosecond);

// The tick that finds the file at its end and starts it again.
void Mp3TickRestart(benchmark::State& state) {
  g_settings.BgmFile = g_mp3;
  g_music.Mp3Start();
  for (auto _ : state) {
    state.PauseTiming();
    g_music.Mci.SendMciPlain("stop MP3Play");  // what the end of the file leaves
    state.ResumeTiming();
    g_music.Mp3LoopTick();
  }
  g_music.Mp3Close();
}
BENCHMARK(Mp3TickRestart)->Unit(benchmark::kMicrosecond)->Iterations(200);

// What WavStart asks first: the number of wave output devices (PulseAudio's sinks).
void WaveDevices(benchmark::State& state) {
  for (auto _ : state)
    if (plat::WaveOutGetNumDevs() == 0) state.SkipWithError("no wave device");
}
BENCHMARK(WaveDevices)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: music_ticks_bench CUE MP3 [benchmark options]\n");
    return 2;
  }
  g_cue = argv[1];
  g_mp3 = argv[2];
  argv[2] = argv[0];
  int rest = argc - 2;
  benchmark::Initialize(&rest, argv + 2);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
