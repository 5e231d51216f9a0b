#include "music/players.h"

#include <cstring>
#include <optional>
#include <string>

#include "music/mci.h"
#include "music/music_file.h"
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

// The music file, read through the media services; a file that cannot be opened is empty.
FileBytes MusicFile(const std::string& path) {
  FileBytes file;
  std::string none;
  file.size = plat::ReadFilePart(path, 0, 0, none).value_or(0);
  file.read = [path](std::uint64_t offset, std::size_t count) {
    std::string bytes;
    plat::ReadFilePart(path, offset, count, bytes);
    return bytes;
  };
  return file;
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
  // The open waits for the drive and the sound output: the saver draws meanwhile. The time
  // format is set once it has answered, whatever its code.
  cd_opening_ = true;
  plat::MciSendStringThen("open cdaudio", [this](std::int32_t) {
    cd_opening_ = false;
    Mci.SendMciPlain("set cdaudio time format tmsf");
  });
}

void Music::CdMonitorTick() {
  CdKeepPolling = true;
  // While the open runs, every command to the device would wait for it; the next tick looks.
  if (cd_opening_) return;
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
  // A file that is no MP3 is not opened, as if its open had failed: the device's own reader
  // would take seconds over a large one, or choke on it.
  if (!HoldsMpegAudio(MusicFile(settings_.BgmFile))) return;
  const std::string open = "open \"" + settings_.BgmFile + "\" type MPEGVideo Alias " + kMp3Alias;
  // Opening a long file can take seconds: the saver draws meanwhile, and plays once it is open.
  mp3_opening_ = true;
  plat::MciSendStringThen(open, [this](std::int32_t code) {
    mp3_opening_ = false;
    if (code == 0) Mci.SendMciPlain(std::string("play ") + kMp3Alias);
  });
}

bool Music::Mp3IsPlaying() {
  plat::MciSendString(std::string("status ") + kMp3Alias + " mode", Mp3ModeBuffer, kMp3ModeBufferLength);
  return StartsWithWord(Mp3ModeBuffer, "playing");
}

void Music::Mp3LoopTick() {
  // While the open runs, every command to the device would wait for it.
  if (mp3_opening_) return;
  if (Mp3IsPlaying()) return;
  Mci.SendMciPlain(std::string("stop ") + kMp3Alias);
  Mci.SendMciPlain(std::string("play ") + kMp3Alias + " from 0");
}

void Music::Mp3Close() {
  Mci.SendMciPlain(std::string("stop ") + kMp3Alias);
  Mci.SendMciPlain(std::string("close ") + kMp3Alias);
}

void Music::WavStart() {
  // Counting the devices asks the sound server, which may be slow to answer: the sound starts
  // once it has, unless it has been stopped meanwhile.
  wav_stopped_ = false;
  plat::WaveOutGetNumDevsThen([this](std::uint32_t devices) {
    if (devices == 0 || wav_stopped_) return;
    // A file the sound player cannot read safely, or a sound so short that its loop would
    // restart it without pause, is not played.
    const std::optional<std::int64_t> ms = WaveSoundMs(MusicFile(settings_.BgmFile));
    if (!ms || *ms < kShortestLoopMs) return;
    plat::PlaySoundFile(settings_.BgmFile, plat::kSndAsync | plat::kSndLoop);
  });
}

void Music::WavStop() {
  wav_stopped_ = true;
  plat::PlaySoundFile(std::nullopt, plat::kSndSync);
}

}  // namespace brisalo
