#include "music/players.h"

#include <cstring>
#include <string>

#include "music/mci.h"
#include "runtime/convert.h"
#include "platform/media.h"
#include "startup/settings.h"

namespace brisalo {

std::int16_t CdKeepPolling = 0;
char CdModeBuffer[kCdModeBufferLength] = {};
char Mp3ModeBuffer[kMp3ModeBufferLength] = {};

namespace {

constexpr const char* kMp3Alias = "MP3Play";

bool Failed(const std::string& answer) { return plat::UpperAscii(answer).find("ERR") != std::string::npos; }

// The first seven characters of a mode buffer, read as they stand: the NUL is not looked for.
bool StartsWithWord(const char* buffer, const char* word) { return std::memcmp(buffer, word, 7) == 0; }

struct NotANumber {};

double AsNumber(const std::string& text) {
  const auto value = plat::WholeNumber(text);
  if (!value) throw NotANumber{};
  return *value;
}

void CdMonitorSteps() {
  const std::string current = MciQuery("status cdaudio current track");
  if (Failed(current)) {
    CdKeepPolling = 0;
    return;
  }
  const std::string count = MciQuery("status cdaudio number of tracks");
  if (Failed(count)) {
    CdKeepPolling = 0;
    return;
  }
  plat::MciSendString("status cdaudio mode", CdModeBuffer, kCdModeCapacity);
  const bool stopped = StartsWithWord(CdModeBuffer, "stopped");
  const std::int16_t repeat = g_settings.BgmRepeat;
  if (repeat != 0) {
    // Both sides are evaluated: a current track that is not a number fails even on a stopped disc.
    const bool other_track = AsNumber(current) != repeat;
    if (other_track || stopped) {
      const std::string position = MciQuery("status cdaudio position track " + std::to_string(repeat));
      MciPlay("cdaudio", position, "");
    }
  } else if (stopped) {
    MciPlay("cdaudio", "", "");
  }
}

}  // namespace

void CdOpen() {
  SendMciPlain("open cdaudio");
  SendMciPlain("set cdaudio time format tmsf");
}

void CdMonitorTick() {
  CdKeepPolling = -1;
  try {
    CdMonitorSteps();
  } catch (...) {
    CdKeepPolling = 0;
  }
}

void CdClose() {
  SendMciPlain("stop cdaudio");
  SendMciPlain("close cdaudio");
}

void Mp3Start() {
  const std::string open = "open \"" + g_settings.BgmFile + "\" type MPEGVideo Alias " + kMp3Alias;
  if (SendMciPlain(open) == 0) SendMciPlain(std::string("play ") + kMp3Alias);
}

bool Mp3IsPlaying() {
  plat::MciSendString(std::string("status ") + kMp3Alias + " mode", Mp3ModeBuffer, kMp3ModeBufferLength);
  return StartsWithWord(Mp3ModeBuffer, "playing");
}

void Mp3LoopTick() {
  if (Mp3IsPlaying()) return;
  SendMciPlain(std::string("stop ") + kMp3Alias);
  SendMciPlain(std::string("play ") + kMp3Alias + " from 0");
}

void Mp3Close() {
  SendMciPlain(std::string("stop ") + kMp3Alias);
  SendMciPlain(std::string("close ") + kMp3Alias);
}

void WavStart() {
  if (plat::WaveOutGetNumDevs() == 0) return;
  plat::PlaySoundFile(g_settings.BgmFile, plat::kSndAsync | plat::kSndLoop);
}

void WavStop() { plat::PlaySoundFile(std::nullopt, plat::kSndSync); }

}  // namespace brisalo
