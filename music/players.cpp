#include "music/players.h"

#include <cstring>
#include <string>

#include "music/mci.h"
#include "runtime/convert.h"
#include "platform/media.h"

namespace brisalo {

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

}  // namespace

void Music::CdMonitorSteps() {
  const std::string current = Mci.MciQuery("status cdaudio current track");
  if (Failed(current)) {
    CdKeepPolling = false;
    return;
  }
  const std::string count = Mci.MciQuery("status cdaudio number of tracks");
  if (Failed(count)) {
    CdKeepPolling = false;
    return;
  }
  plat::MciSendString("status cdaudio mode", CdModeBuffer, kCdModeCapacity);
  const bool stopped = StartsWithWord(CdModeBuffer, "stopped");
  const std::int16_t repeat = settings_.BgmRepeat;
  if (repeat != 0) {
    // Both sides are evaluated: a current track that is not a number fails even on a stopped disc.
    const bool other_track = AsNumber(current) != repeat;
    if (other_track || stopped) {
      const std::string position = Mci.MciQuery("status cdaudio position track " + std::to_string(repeat));
      Mci.MciPlay("cdaudio", position, "");
    }
  } else if (stopped) {
    Mci.MciPlay("cdaudio", "", "");
  }
}

void Music::CdOpen() {
  Mci.SendMciPlain("open cdaudio");
  Mci.SendMciPlain("set cdaudio time format tmsf");
}

void Music::CdMonitorTick() {
  CdKeepPolling = true;
  try {
    CdMonitorSteps();
  } catch (...) {
    CdKeepPolling = false;
  }
}

void Music::CdClose() {
  Mci.SendMciPlain("stop cdaudio");
  Mci.SendMciPlain("close cdaudio");
}

void Music::Mp3Start() {
  const std::string open = "open \"" + settings_.BgmFile + "\" type MPEGVideo Alias " + kMp3Alias;
  if (Mci.SendMciPlain(open) == 0) Mci.SendMciPlain(std::string("play ") + kMp3Alias);
}

bool Music::Mp3IsPlaying() {
  plat::MciSendString(std::string("status ") + kMp3Alias + " mode", Mp3ModeBuffer, kMp3ModeBufferLength);
  return StartsWithWord(Mp3ModeBuffer, "playing");
}

void Music::Mp3LoopTick() {
  if (Mp3IsPlaying()) return;
  Mci.SendMciPlain(std::string("stop ") + kMp3Alias);
  Mci.SendMciPlain(std::string("play ") + kMp3Alias + " from 0");
}

void Music::Mp3Close() {
  Mci.SendMciPlain(std::string("stop ") + kMp3Alias);
  Mci.SendMciPlain(std::string("close ") + kMp3Alias);
}

void Music::WavStart() {
  if (plat::WaveOutGetNumDevs() == 0) return;
  plat::PlaySoundFile(settings_.BgmFile, plat::kSndAsync | plat::kSndLoop);
}

void Music::WavStop() { plat::PlaySoundFile(std::nullopt, plat::kSndSync); }

}  // namespace brisalo
