// Which media requests the backends wait for only briefly.
#include <gtest/gtest.h>

#include "backends/shared/media_stops.h"

// The verb is the first whole word after any blanks, in either case. "stopped x" is a longer word,
// and the "stop" in the quoted file name comes after another verb, so neither counts.
TEST(MediaStops, StopAndCloseByTheirVerb) {
  struct Case {
    const char* command;
    bool stop;
  };
  const Case cases[] = {
      {"stop MP3Play", true},      {"close MP3Play", true},      {"STOP cdaudio", true},
      {"  Close cdaudio", true},   {"\tstop x", true},          {"stop", true},
      {"play MP3Play from 0", false}, {"status MP3Play mode", false}, {"open \"stop.mp3\" type MPEGVideo", false},
      {"stopped x", false},        {"closes x", false},          {"", false},
      {"set cdaudio time format tmsf", false},
  };
  for (const Case& c : cases) EXPECT_EQ(mediastop::IsStopCommand(c.command), c.stop) << c.command;
}

// The same rule for opening: "play open" has the word in second place and "opens x" runs on past
// it, so both are false.
TEST(MediaStops, OpenByItsVerb) {
  const std::pair<const char*, bool> cases[] = {
      {"open cdaudio", true}, {"  OPEN \"a.mp3\" type MPEGVideo Alias MP3Play", true}, {"\topen x", true},
      {"opens x", false},     {"play open", false},  {"status MP3Play mode", false},  {"", false},
  };
  for (const auto& [command, open] : cases) EXPECT_EQ(mediastop::IsOpenCommand(command), open) << command;
}
