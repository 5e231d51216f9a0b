// The background music of the saver window: the audio CD monitor, the looping MP3 device and the
// looping WAV sound.
#pragma once
#include <cstdint>

#include "music/mci.h"
#include "program/settings.h"

namespace brisalo {

inline constexpr std::uint32_t kCdModeBufferLength = 256;
inline constexpr std::uint32_t kCdModeCapacity = 255;
inline constexpr std::uint32_t kMp3ModeBufferLength = 30;
// The shortest WAV sound that is looped; a shorter one plays nothing.
inline constexpr std::int64_t kShortestLoopMs = 100;

// The players of one saver form, playing what the settings name.
class Music {
 public:
  explicit Music(const Settings& settings) : settings_(settings) {}

  // Opens "cdaudio" and, once the open has answered, sets its time format to track, minute,
  // second, frame.
  void CdOpen();
  // Restarts the disc or the repeated track when needed; clears CdKeepPolling when the device is
  // unusable. Nothing but setting CdKeepPolling while the open runs.
  void CdMonitorTick();
  // Stops and closes "cdaudio".
  void CdClose();

  // Opens the music file under the alias MP3Play, when it holds MPEG audio, and plays it once
  // it is open.
  void Mp3Start();
  // True while "status MP3Play mode" answers "playing".
  bool Mp3IsPlaying();
  // Starts the file again from its beginning when it is not playing; nothing while it opens.
  void Mp3LoopTick();
  void Mp3Close();

  // Loops the music file through the sound player until WavStop, when it holds a sound of at
  // least kShortestLoopMs that the player can read and a wave output device is there (counted
  // without waiting: the sound starts once the count has come).
  void WavStart();
  void WavStop();

  // True asks for further CD monitor ticks; set by every CdMonitorTick.
  bool CdKeepPolling = false;
  // Receive the mode replies; they keep their content from one query to the next.
  char CdModeBuffer[kCdModeBufferLength] = {};
  char Mp3ModeBuffer[kMp3ModeBufferLength] = {};
  MediaCommands Mci;

 private:
  void CdMonitorSteps();

  // True from Mp3Start until the device's open has answered; cd_opening_ likewise from CdOpen.
  bool mp3_opening_ = false;
  bool cd_opening_ = false;
  // Set by WavStop: a device count that answers after it starts nothing.
  bool wav_stopped_ = false;

  const Settings& settings_;
};

}  // namespace brisalo
