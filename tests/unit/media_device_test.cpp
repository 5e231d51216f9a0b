// The device each media command goes to: every command of one alias must reach the same thread.
#include <gtest/gtest.h>

#include "backends/shared/media_device.h"

// The answer is in lower case whatever the command's spelling, so "MP3Play" and "mp3play" meet on
// one thread. The word alias inside the quoted path of the first row does not count, an alias
// without a name falls back to the file, and a command without a device gives an empty name.
TEST(MediaDevice, TheAliasOfAnOpenAndTheWordAfterTheVerbOtherwise) {
  const struct {
    const char* command;
    const char* device;
  } rows[] = {
      {"open \"C:\\My Music\\alias x.mp3\" type MPEGVideo Alias MP3Play", "mp3play"},
      {"play MP3Play", "mp3play"},
      {"play MP3Play from 0", "mp3play"},
      {"status MP3Play mode", "mp3play"},
      {"STOP mp3play", "mp3play"},
      {"close MP3Play", "mp3play"},
      {"open cdaudio", "cdaudio"},
      {"  set   cdaudio time format tmsf", "cdaudio"},
      {"status cdaudio position track 3", "cdaudio"},
      {"open \"C:\\a b.mp3\" type MPEGVideo", "c:\\a b.mp3"},
      {"open x.mp3 alias", "x.mp3"},
      {"stop", ""},
      {"", ""},
  };
  for (const auto& row : rows) EXPECT_EQ(mediastop::CommandDevice(row.command), row.device) << row.command;
}
