// The media command interface of systems without one: parsing, the device table, the replies
// and the CD and file devices' logic, against recording outputs.
#include <gtest/gtest.h>

#include <cstring>

#include "backends/linux/media/mci_engine.h"

namespace {

using mcieng::CdToc;

// The test and the fake outputs share this record: outputs append their calls, and the test sets
// the other fields to steer what the devices see next.
struct Recorder {
  std::vector<std::string> calls;
  std::optional<std::int32_t> cd_position;  // what the CD output reports
  bool ended = false;                       // what the file stream reports
  // Makes the CD's start and the stream's play, pause and seek report failure; the call is still
  // recorded.
  bool fail = false;
};

class RecordingCd final : public mcieng::CdOutput {
 public:
  explicit RecordingCd(Recorder& r) : r_(r) {}
  // Both ends are disc frames, 75 to a second. The position jumps to the start at once, so a
  // status query right after a play finds the disc running.
  bool Start(std::int32_t from, std::int32_t to) override {
    r_.calls.push_back("start " + std::to_string(from) + " " + std::to_string(to));
    r_.cd_position = from;
    return !r_.fail;
  }
  void Stop() override { r_.calls.push_back("stop"); }
  std::optional<std::int32_t> Position() override { return r_.cd_position; }

 private:
  Recorder& r_;
};

class RecordingStream final : public mcieng::FileStream {
 public:
  explicit RecordingStream(Recorder& r) : r_(r) {}
  bool Play() override { return Log("play"); }
  bool Pause() override { return Log("pause"); }
  // Seeking away clears the end mark; without this, "play from 0" after the end of the file would
  // still read as stopped.
  bool Seek(std::int64_t ms) override {
    r_.ended = false;
    return Log("seek " + std::to_string(ms));
  }
  bool Ended() override { return r_.ended; }
  std::int64_t PositionMs() override { return 1234; }
  // Fixed at one minute, the bound that "from 70000" exceeds.
  std::int64_t LengthMs() override { return 60000; }

 private:
  // Recording comes before the result, so failed calls appear in the list too.
  bool Log(const std::string& s) {
    r_.calls.push_back(s);
    return !r_.fail;
  }
  Recorder& r_;
};

// Three tracks of ten seconds each.
CdToc ThreeTracks() { return CdToc{1, {0, 750, 1500}, 2250}; }

// The engine is declared last and therefore destroyed first, while the recorder its devices refer
// to still exists. The openers capture this, so a Rig must stay where it was built.
struct Rig {
  Recorder rec;
  // Read when cdaudio is opened; a test that wants no disc must reset it before that.
  std::optional<CdToc> toc = ThreeTracks();
  // Any value but 0 makes the CD opener return that code without creating a device.
  std::int32_t cd_open_code = 0;
  std::vector<std::string> opened_files;
  mcieng::Engine engine{mcieng::Opener{
      [this](std::unique_ptr<mcieng::Device>& d) {
        if (cd_open_code) return cd_open_code;
        d = std::make_unique<mcieng::CdDevice>(toc, std::make_unique<RecordingCd>(rec));
        return 0;
      },
      [this](const std::string& path, std::unique_ptr<mcieng::Device>& d) {
        opened_files.push_back(path);
        d = std::make_unique<mcieng::FileDevice>(std::make_unique<RecordingStream>(rec));
        return 0;
      }}};
  char buffer[64];

  // The buffer is filled with x first, so a reply left from an earlier command or a missing
  // terminator cannot pass as an answer.
  std::int32_t Send(const std::string& c) {
    std::memset(buffer, 'x', sizeof buffer);
    return engine.Send(c, buffer, sizeof buffer);
  }
  // The reply of a command that must succeed.
  std::string Ask(const std::string& c) {
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(Send(c), 0) << c;
    return buffer;
  }
};

TEST(MciEngine, CommandsAndTheirErrorNumbers) {
  // The verb is judged before the device: "frobnicate cdaudio" gives 261, while "play nosuch"
  // gives 263. A quote never closed is 294; a quote inside a word, or text stuck to a closing
  // quote, is 305. Alias without a name is 269 and a second Alias 295. The name "all" is refused
  // as an alias, since "close all" uses it.
  const struct {
    const char* command;
    std::int32_t code;
  } rows[] = {
      {"", 267},
      {"  \t ", 267},
      {"frobnicate cdaudio", 261},
      {"play", 292},
      {"play nosuch", 263},
      {"status MP3Play mode", 263},
      {"close nosuch", 263},
      {"open", 292},
      {"open \"/m/a b.mp3", 294},
      {"open \"/m/a\"b.mp3\" type MPEGVideo Alias MP3Play", 305},
      {"open /m/a\"b.mp3 type MPEGVideo Alias MP3Play", 305},
      {"open \"/m/a.mp3\"type MPEGVideo Alias MP3Play", 305},
      {"open \"/m/a.mp3\" type MPEGVideo Alias", 269},
      {"open \"/m/a.mp3\" type MPEGVideo Alias A Alias B", 295},
      {"open \"/m/a.mp3\" type MPEGVideo loudly", 259},
      {"open \"/m/a.mp3\" type waveaudio", 263},
      {"open \"/m/a.wav\"", 281},
      {"open \"/m/a.mp3\" type MPEGVideo Alias all", 263},
      {"open \"/m/a b.mp3\" type MPEGVideo Alias MP3Play", 0},
      {"open cdaudio", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    // A new Rig for each row keeps an earlier open from turning a later one into a duplicate.
    Rig rig;
    EXPECT_EQ(rig.Send(row.command), row.code);
    EXPECT_EQ(rig.buffer[0], '\0');  // no reply, and the empty text on failure
    if (row.code == 0) continue;
    EXPECT_NE(mcieng::ErrorDescription(row.code), nullptr);
    // A refused command must fail before the file opener is reached, not after it.
    EXPECT_TRUE(rig.opened_files.empty());
  }
  EXPECT_EQ(mcieng::ErrorDescription(0), nullptr);
  EXPECT_EQ(mcieng::ErrorDescription(12345), nullptr);
}

TEST(MciEngine, AliasesNamesAndClosing) {
  Rig rig;
  ASSERT_EQ(rig.Send("open \"/m/My Song.MP3\" type MPEGVideo Alias MP3Play"), 0);
  // The path reaches the opener without its quotes and with its case kept, although names and
  // keywords ignore case.
  EXPECT_EQ(rig.opened_files, std::vector<std::string>{"/m/My Song.MP3"});
  EXPECT_EQ(rig.Send("open \"/m/other.mp3\" type MPEGVideo Alias mp3play"), 289);
  EXPECT_EQ(rig.Ask("STATUS mp3PLAY MODE"), "stopped");  // keywords and names in any case
  ASSERT_EQ(rig.Send("open cdaudio"), 0);
  EXPECT_EQ(rig.Send("open cdaudio"), 265);
  // The extra word refuses the whole command and leaves the device open, so the next close still
  // succeeds.
  EXPECT_EQ(rig.Send("close MP3Play now"), 259);
  EXPECT_EQ(rig.Send("close MP3Play"), 0);
  EXPECT_EQ(rig.Send("status MP3Play mode"), 263);
  EXPECT_EQ(rig.Send("close all"), 0);
  EXPECT_FALSE(rig.engine.IsOpen("cdaudio"));
  rig.cd_open_code = 266;  // no drive: the code comes back and nothing is open
  EXPECT_EQ(rig.Send("open cdaudio"), 266);
  EXPECT_EQ(rig.Send("status cdaudio mode"), 263);
}

TEST(MciEngine, ReplyMustFitTheCapacity) {
  Rig rig;
  ASSERT_EQ(rig.Send("open cdaudio"), 0);
  char small[8];
  std::memset(small, 'x', sizeof small);
  EXPECT_EQ(rig.engine.Send("status cdaudio mode", small, 7), 268);  // "stopped" needs 8 bytes
  EXPECT_EQ(small[0], '\0');
  EXPECT_EQ(rig.engine.Send("status cdaudio mode", small, 8), 0);
  EXPECT_STREQ(small, "stopped");
  // With capacity 0 the command still runs and returns 0, even with a null buffer; only the reply
  // is dropped.
  EXPECT_EQ(rig.engine.Send("status cdaudio mode", nullptr, 0), 0);
  std::memset(small, 'x', sizeof small);
  EXPECT_EQ(rig.engine.Send("status cdaudio mode", small, 0), 0);
  EXPECT_EQ(small[0], 'x');  // capacity 0 writes nothing
}

// In msf and milliseconds, positions include the disc's two-second lead: track 2 starts at frame
// 750, which is 10 s and reads 00:12:00, and track 3 at frame 1500 reads 22000. In tmsf the time
// counts from the start of the track, so track 2 is 02:00:00:00.
TEST(MciEngine, CdStatusInEachTimeFormat) {
  Rig rig;
  ASSERT_EQ(rig.Send("open cdaudio"), 0);
  EXPECT_EQ(rig.Ask("status cdaudio time format"), "msf");
  EXPECT_EQ(rig.Ask("status cdaudio position"), "00:02:00");
  EXPECT_EQ(rig.Ask("status cdaudio position track 2"), "00:12:00");
  EXPECT_EQ(rig.Send("set cdaudio time format frames"), 293);
  ASSERT_EQ(rig.Send("set cdaudio time format milliseconds"), 0);
  EXPECT_EQ(rig.Ask("status cdaudio position track 3"), "22000");
  ASSERT_EQ(rig.Send("set cdaudio time format tmsf"), 0);
  EXPECT_EQ(rig.Ask("status cdaudio mode"), "stopped");
  EXPECT_EQ(rig.Ask("status cdaudio number of tracks"), "3");
  EXPECT_EQ(rig.Ask("status cdaudio current track"), "1");
  EXPECT_EQ(rig.Ask("status cdaudio position track 2"), "02:00:00:00");
  EXPECT_EQ(rig.Ask("status cdaudio media present"), "true");
  // A number outside tracks 1 to 3 is 282, a word that is no number 270.
  EXPECT_EQ(rig.Send("status cdaudio position track 4"), 282);
  EXPECT_EQ(rig.Send("status cdaudio position track 0"), 282);
  EXPECT_EQ(rig.Send("status cdaudio position track x"), 270);
  EXPECT_EQ(rig.Send("status cdaudio"), 273);
  EXPECT_EQ(rig.Send("status cdaudio colour"), 259);
}

TEST(MciEngine, CdPlayFromToAndPositions) {
  // Fields left out count as zero, and without "to" the play runs to the disc's end at 2250. For
  // example, 02:00:01:05 is 750 + 75 + 5 = 830. 03:00:20:00 would be 1500 + 1500 = 3000, past the
  // end, hence 282. In msf the two-second lead is taken off: 00:12:00 gives 750, and 00:01:00 lies
  // before the first track.
  const struct {
    const char* format;
    const char* args;
    std::int32_t code;
    const char* started;
  } rows[] = {
      {"tmsf", "", 0, "start 0 2250"},
      {"tmsf", " from 02:00:00:00", 0, "start 750 2250"},
      {"tmsf", " from 2", 0, "start 750 2250"},
      {"tmsf", " from 02:00:01:05", 0, "start 830 2250"},
      {"tmsf", " to 02:00:00:00", 0, "start 0 750"},
      {"tmsf", " from 01:00:02:00 to 03", 0, "start 150 1500"},
      {"tmsf", " from 03 to 02", 282, nullptr},
      {"tmsf", " from 04:00:00:00", 282, nullptr},
      {"tmsf", " from 03:00:20:00", 282, nullptr},
      {"tmsf", " from Error:282", 270, nullptr},
      {"tmsf", " from", 273, nullptr},
      {"tmsf", " from 2 from 3", 295, nullptr},
      {"tmsf", " loudly", 259, nullptr},
      {"tmsf", " from 1:2:3:4:5", 270, nullptr},
      {"msf", " from 00:12:00", 0, "start 750 2250"},
      {"msf", " from 00:01:00", 282, nullptr},
      {"milliseconds", " from 12000", 0, "start 750 2250"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.format) + row.args);
    Rig rig;
    ASSERT_EQ(rig.Send("open cdaudio"), 0);
    ASSERT_EQ(rig.Send(std::string("set cdaudio time format ") + row.format), 0);
    EXPECT_EQ(rig.Send(std::string("play cdaudio") + row.args), row.code);
    // A refused play must not touch the output at all.
    EXPECT_EQ(rig.rec.calls, row.started ? std::vector<std::string>{row.started} : std::vector<std::string>{});
    EXPECT_EQ(rig.Ask("status cdaudio mode"), row.started ? "playing" : "stopped");
  }
}

TEST(MciEngine, CdFollowsTheOutputAndLoopsTheWholeDisc) {
  Rig rig;
  ASSERT_EQ(rig.Send("open cdaudio"), 0);
  ASSERT_EQ(rig.Send("set cdaudio time format tmsf"), 0);
  ASSERT_EQ(rig.Send("play cdaudio from 02:00:00:00"), 0);
  rig.rec.cd_position = 1600;  // heard now: track 3, 1 s 25 frames in
  EXPECT_EQ(rig.Ask("status cdaudio current track"), "3");
  EXPECT_EQ(rig.Ask("status cdaudio position"), "03:00:01:25");
  EXPECT_EQ(rig.Ask("status cdaudio mode"), "playing");
  rig.rec.cd_position.reset();  // the end of the disc
  EXPECT_EQ(rig.Ask("status cdaudio mode"), "stopped");
  // Having run to the end of the disc, the position returns to track 1, which lets a bare play
  // repeat the whole disc.
  EXPECT_EQ(rig.Ask("status cdaudio current track"), "1");
  ASSERT_EQ(rig.Send("play cdaudio"), 0);  // the whole disc again, from its start
  EXPECT_EQ(rig.rec.calls.back(), "start 0 2250");
  // A play that ends before the end of the disc leaves the position at its end.
  ASSERT_EQ(rig.Send("play cdaudio from 1 to 2"), 0);
  // This play covered frames 0 to 750, and 750 is where track 2 begins.
  rig.rec.cd_position.reset();
  EXPECT_EQ(rig.Ask("status cdaudio mode"), "stopped");
  EXPECT_EQ(rig.Ask("status cdaudio current track"), "2");
}

TEST(MciEngine, CdStopPauseResumeAndSeek) {
  Rig rig;
  ASSERT_EQ(rig.Send("open cdaudio"), 0);
  ASSERT_EQ(rig.Send("set cdaudio time format tmsf"), 0);
  ASSERT_EQ(rig.Send("play cdaudio from 2"), 0);
  // Frame 800 is 50 frames into track 2, so after the stop the position reads 02:00:00:50.
  rig.rec.cd_position = 800;
  ASSERT_EQ(rig.Send("pause cdaudio"), 0);
  EXPECT_EQ(rig.Ask("status cdaudio mode"), "paused");
  ASSERT_EQ(rig.Send("resume cdaudio"), 0);
  EXPECT_EQ(rig.Ask("status cdaudio mode"), "playing");
  ASSERT_EQ(rig.Send("stop cdaudio"), 0);
  EXPECT_EQ(rig.Ask("status cdaudio mode"), "stopped");
  EXPECT_EQ(rig.Ask("status cdaudio position"), "02:00:00:50");
  ASSERT_EQ(rig.Send("seek cdaudio to 3"), 0);
  EXPECT_EQ(rig.Ask("status cdaudio current track"), "3");
  ASSERT_EQ(rig.Send("seek cdaudio to start"), 0);
  EXPECT_EQ(rig.Ask("status cdaudio current track"), "1");
  // The CD output has no pause: pausing stops it, and resuming starts it again from the remembered
  // frame 800. The seeks while stopped leave no call, as they move only the device's own position.
  EXPECT_EQ(rig.rec.calls, (std::vector<std::string>{"start 750 2250", "stop", "start 800 2250", "stop"}));
  rig.rec.fail = true;  // an output that cannot play
  EXPECT_EQ(rig.Send("play cdaudio"), 262);
  EXPECT_EQ(rig.Ask("status cdaudio mode"), "stopped");
}

// Opening and setting the time format work with an empty drive, and mode and media present still
// answer; commands that need tracks return 262.
TEST(MciEngine, CdWithoutADisc) {
  Rig rig;
  rig.toc.reset();
  ASSERT_EQ(rig.Send("open cdaudio"), 0);
  EXPECT_EQ(rig.Ask("status cdaudio mode"), "not ready");
  EXPECT_EQ(rig.Ask("status cdaudio media present"), "false");
  EXPECT_EQ(rig.Send("set cdaudio time format tmsf"), 0);
  for (const char* c : {"status cdaudio current track", "status cdaudio number of tracks", "play cdaudio",
                        "status cdaudio position track 1", "stop cdaudio"})
    EXPECT_EQ(rig.Send(c), 262) << c;
  EXPECT_TRUE(rig.rec.calls.empty());
}

TEST(MciEngine, FileModesFollowTheStream) {
  Rig rig;
  ASSERT_EQ(rig.Send("open \"/m/a.mp3\" type MPEGVideo Alias MP3Play"), 0);
  EXPECT_EQ(rig.Ask("status MP3Play mode"), "stopped");
  ASSERT_EQ(rig.Send("play MP3Play"), 0);
  EXPECT_EQ(rig.Ask("status MP3Play mode"), "playing");
  // The stream does not announce its end; the device learns of it when asked for its mode.
  rig.rec.ended = true;  // the end of the file, seen on the next query
  EXPECT_EQ(rig.Ask("status MP3Play mode"), "stopped");
  // The play itself succeeds and reaches the stream, but the stream still reports its end, so the
  // mode falls back to stopped.
  ASSERT_EQ(rig.Send("play MP3Play"), 0);  // at the end: nothing more to play
  EXPECT_EQ(rig.Ask("status MP3Play mode"), "stopped");
  ASSERT_EQ(rig.Send("stop MP3Play"), 0);
  ASSERT_EQ(rig.Send("play MP3Play from 0"), 0);
  EXPECT_EQ(rig.Ask("status MP3Play mode"), "playing");
  ASSERT_EQ(rig.Send("pause MP3Play"), 0);
  EXPECT_EQ(rig.Ask("status MP3Play mode"), "paused");
  EXPECT_EQ(rig.Ask("status MP3Play length"), "60000");
  EXPECT_EQ(rig.Send("play MP3Play from soon"), 270);
  EXPECT_EQ(rig.Send("play MP3Play from 70000"), 282);
  EXPECT_EQ(rig.Send("play MP3Play to 5000"), 274);
  EXPECT_EQ(rig.Send("set MP3Play time format tmsf"), 293);
  // The second pause-type call comes from the stop command: a stream has no stop of its own. "play
  // from 0" becomes a seek and then a play, and the refused commands before this line add nothing.
  EXPECT_EQ(rig.rec.calls, (std::vector<std::string>{"play", "play", "pause", "seek 0", "play", "pause"}));
  rig.rec.fail = true;
  EXPECT_EQ(rig.Send("play MP3Play from 0"), 262);
}

TEST(MciEngine, NoCommandCrashesTheParser) {
  // Every prefix of a few real commands, and some noise: a number comes back, never a crash.
  const std::string samples[] = {"open \"/m/a b.mp3\" type MPEGVideo Alias MP3Play",
                                 "play cdaudio from 02:00:00:00 to 03:00:00:00", "status cdaudio position track 3",
                                 "set cdaudio time format tmsf", "\"\"\"", "play \"cdaudio\" from \"\""};
  // One Rig serves all the prefixes, so state builds up: a prefix ending in "Alias MP3Pla" opens
  // one more file under that shorter name, and the full command then meets the alias already in
  // use.
  Rig rig;
  ASSERT_EQ(rig.Send("open cdaudio"), 0);
  ASSERT_EQ(rig.Send("open \"/m/x.mp3\" type MPEGVideo Alias MP3Play"), 0);
  for (const auto& s : samples)
    for (std::size_t n = 0; n <= s.size(); ++n) {
      const std::int32_t code = rig.Send(s.substr(0, n));
      // Every number other than 0 must have a description, so a code missing from the table fails
      // here as well.
      EXPECT_TRUE(code == 0 || mcieng::ErrorDescription(code)) << s.substr(0, n) << " -> " << code;
    }
}

}  // namespace
