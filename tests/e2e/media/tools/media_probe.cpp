// Drives the real Linux media services and the music players as the saver does, one step per
// argument group, and prints what they answer (with milliseconds since the start):
//   --cd-image CUE          the CD device opens this image (absolute path)
//   mci COMMAND             sends a command with a 128-byte reply buffer: "mci CODE REPLY"
//   sleep MS
//   devices                 waveOutGetNumDevs: "devices N"
//   sound PATH|- FLAGS      PlaySoundFile ("-": no name): "sound 0|1"
//   cd REPEAT SECONDS       CdOpen, then CdMonitorTick every 200 ms while it keeps polling, then
//                           CdClose if it still does: "tick MS KEEP" per tick
//   mp3 PATH SECONDS        Mp3Start, Mp3LoopTick every 1000 ms, Mp3Close
//   wav PATH SECONDS        WavStart, wait, WavStop
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "music/players.h"
#include "backends/linux/media/device_threads.h"
#include "backends/linux/media/media_linux.h"
#include "platform/media.h"
#include "program/settings.h"

namespace {
// Set from the arguments: this tool reads no settings file.
brisalo::Settings g_settings;
brisalo::Music g_music(g_settings);
}  // namespace

namespace {

const auto kStart = std::chrono::steady_clock::now();

long Ms() {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kStart).count());
}

// The media devices' answers, run on this thread as the saver's event loop runs them.
std::mutex g_answers_mutex;
std::vector<std::function<void()>> g_answers;

void RunAnswers() {
  std::vector<std::function<void()>> answers;
  {
    std::lock_guard<std::mutex> lock(g_answers_mutex);
    answers.swap(g_answers);
  }
  for (auto& answer : answers) answer();
}

// Sleeps until the moment, running the answers that come meanwhile.
void SleepUntil(std::chrono::steady_clock::time_point moment) {
  while (std::chrono::steady_clock::now() < moment) {
    RunAnswers();
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        std::chrono::milliseconds(5), moment - std::chrono::steady_clock::now()));
  }
  RunAnswers();
}

void Every(int interval_ms, double seconds, const std::function<bool()>& step) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval_ms);
  while (next <= end) {
    SleepUntil(next);
    if (!step()) return;
    next += std::chrono::milliseconds(interval_ms);
  }
  SleepUntil(end);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brisalo;
  linuxmedia::SetAnswerDelivery([](std::function<void()> answer) {
    std::lock_guard<std::mutex> lock(g_answers_mutex);
    g_answers.push_back(std::move(answer));
  });
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs more arguments\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--cd-image") {
      linuxmedia::UseCdImageForTests(next());
    } else if (a == "mci") {
      const std::string command = next();
      char reply[128] = {};
      const std::int32_t code = plat::MciSendString(command, reply, sizeof reply);
      std::printf("%ld mci %d %s\n", Ms(), code, reply);
    } else if (a == "sleep") {
      SleepUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atol(next().c_str())));
    } else if (a == "devices") {
      std::printf("%ld devices %u\n", Ms(), plat::WaveOutGetNumDevs());
    } else if (a == "sound") {
      const std::string name = next();
      const auto flags = static_cast<std::uint32_t>(std::atol(next().c_str()));
      const bool ok = plat::PlaySoundFile(name == "-" ? std::nullopt : std::optional<std::string>(name), flags);
      std::printf("%ld sound %d\n", Ms(), ok ? 1 : 0);
    } else if (a == "cd") {
      g_settings.BgmRepeat = static_cast<std::int16_t>(std::atoi(next().c_str()));
      const double seconds = std::atof(next().c_str());
      g_music.CdOpen();
      bool polling = true;
      Every(200, seconds, [&] {
        g_music.CdMonitorTick();
        polling = g_music.CdKeepPolling;
        std::printf("%ld tick %d\n", Ms(), polling ? -1 : 0);  // as the forms runtime shows a boolean
        std::fflush(stdout);
        return polling;
      });
      if (polling) g_music.CdClose();
      std::printf("%ld cd done\n", Ms());
    } else if (a == "mp3") {
      g_settings.BgmFile = next();
      const double seconds = std::atof(next().c_str());
      g_music.Mp3Start();
      std::printf("%ld mp3 started\n", Ms());
      Every(1000, seconds, [] {
        g_music.Mp3LoopTick();
        return true;
      });
      g_music.Mp3Close();
      std::printf("%ld mp3 closed\n", Ms());
    } else if (a == "wav") {
      g_settings.BgmFile = next();
      const double seconds = std::atof(next().c_str());
      g_music.WavStart();
      SleepUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
      g_music.WavStop();
      std::printf("%ld wav stopped\n", Ms());
    } else {
      std::fprintf(stderr, "unknown step %s\n", a.c_str());
      return 2;
    }
    std::fflush(stdout);
  }
  return 0;
}
