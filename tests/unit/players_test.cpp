// The CD monitor, the MP3 loop and the WAV sound against a scripted media device.
#include <gtest/gtest.h>

#include <memory>

#include <cstring>
#include <map>

#include "music/mci.h"
#include "music/players.h"
#include "program/settings.h"
#include "saver/saver_form.h"
#include "tests/fake/fake_media.h"
#include "tests/fake/fake_platform.h"
#include "tests/unit/music_fixtures.h"

using fake::M;
using fake::S;
using Cmds = std::vector<std::string>;

namespace {

// Fresh settings and players for each case.
struct Players {
  // Declared before music because members are constructed in order and music is built from it.
  // Fresh fills in the repeat and the file name after that, so the players have to read them when
  // they are called, not when they are constructed.
  brisalo::Settings settings;
  brisalo::Music music{settings};
};
// Owns the players that Fresh hands out by reference. The next call of Fresh replaces them, so a
// reference kept from an earlier call dangles.
std::unique_ptr<Players> g_players;

// Clears the fakes first and then builds new players. A case installs its replies and files after
// this call, since the reset comes before the new players exist.
brisalo::Music& Fresh(std::int16_t repeat = 0, const std::string& file = "") {
  fake::Reset();
  fake::ResetMedia();
  g_players = std::make_unique<Players>();
  g_players->settings.BgmRepeat = repeat;
  g_players->settings.BgmFile = file;
  return g_players->music;
}

// A disc in a drive as the media interface reports it: a current track, a mode word, and
// positions only for the tracks the disc has.
struct Disc {
  int tracks = 10;
  std::optional<std::string> current = std::string("1");  // none: the query fails
  bool count_fails = false;
  std::optional<std::string> mode = std::string("stopped");  // none: the buffer is left alone
  // Sent together with mode but set on its own, so a case can pair a failure code with text, with
  // empty text or with an untouched buffer.
  std::int32_t mode_code = 0;

  // Makes the disc itself the reply script: it is assigned to M().mci and answers by the exact
  // command text. A test that changes its disc afterwards assigns it again.
  fake::MciReply operator()(const std::string& c) const {
    const std::string pos = "status cdaudio position track ";
    if (c == "status cdaudio current track") return current ? fake::MciReply{0, current} : fake::MciReply{262, ""};
    if (c == "status cdaudio number of tracks")
      return count_fails ? fake::MciReply{262, ""} : fake::MciReply{0, std::to_string(tracks)};
    if (c == "status cdaudio mode") return {mode_code, mode};
    if (c.compare(0, pos.size(), pos) == 0) {
      // Reads the number behind the prefix, sign included. With ten tracks, 3 passes, while 15 and
      // -1 fall outside 1 to tracks and get code 282.
      const int n = std::atoi(c.c_str() + pos.size());
      if (n < 1 || n > tracks) return {282, ""};
      char b[24];  // room for any int: the fortified build warns of a cut otherwise
      // The shape of a tmsf position (track, minute, second, frame), pointing at the start of the
      // track: track 3 gives 03:00:00:00.
      std::snprintf(b, sizeof b, "%02d:00:00:00", n);
      return {0, std::string(b)};
    }
    // A failed position query ends up as the text Error:282 in the play command that follows.
    // Refusing that command here lets the tests see what the monitor does when the play fails as
    // well.
    if (c.find("Error") != std::string::npos) return {282, ""};
    return {0, ""};
  }
};

// These are log entries, not commands: the fake's log puts "mci " in front of the text that Disc
// compares.
const char* kCur = "mci status cdaudio current track";
const char* kNum = "mci status cdaudio number of tracks";
const char* kMode = "mci status cdaudio mode";

// One tick on new players for each row. The rows show the order: current track, track count, mode,
// then a play if one is due. A failed query for the track or the count ends the tick and the
// polling. With repeat 0 only a stopped disc is started; with a repeat track, a stopped disc or
// another current track leads to a position query and a play from there.
TEST(CdMonitor, EveryPathOfTheTick) {
  const struct {
    const char* name;
    std::int16_t repeat;
    // Filled in the order tracks, current, count_fails, mode, mode_code. What a row leaves out
    // keeps its default, so {10, "1"} is a stopped disc on track 1.
    Disc disc;
    Cmds sent;
    bool keep;
  } rows[] = {
      {"no disc", 0, {10, std::nullopt}, {kCur}, false},
      {"track count fails", 0, {10, "1", true}, {kCur, kNum}, false},
      {"whole disc stopped", 0, {10, "1"}, {kCur, kNum, kMode, "mci play cdaudio"}, true},
      {"whole disc playing", 0, {10, "4", false, "playing"}, {kCur, kNum, kMode}, true},
      {"whole disc paused", 0, {10, "4", false, "paused"}, {kCur, kNum, kMode}, true},
      {"whole disc, current not a number", 0, {10, "x", false, "playing"}, {kCur, kNum, kMode}, true},
      {"repeat 3 after the open", 3, {10, "1"},
       {kCur, kNum, kMode, "mci status cdaudio position track 3", "mci play cdaudio from 03:00:00:00"}, true},
      {"repeat 3 while track 3 plays", 3, {10, "3", false, "playing"}, {kCur, kNum, kMode}, true},
      {"repeat 3 paused on track 3", 3, {10, "3", false, "paused"}, {kCur, kNum, kMode}, true},
      {"repeat 3 when track 4 begins", 3, {10, "4", false, "playing"},
       {kCur, kNum, kMode, "mci status cdaudio position track 3", "mci play cdaudio from 03:00:00:00"}, true},
      {"repeat 3 paused on track 4", 3, {10, "4", false, "paused"},
       {kCur, kNum, kMode, "mci status cdaudio position track 3", "mci play cdaudio from 03:00:00:00"}, true},
      {"repeat the last track, stopped after it", 10, {10, "10"},
       {kCur, kNum, kMode, "mci status cdaudio position track 10", "mci play cdaudio from 10:00:00:00"}, true},
      {"repeat 15 on 10 tracks", 15, {10, "1"},
       {kCur, kNum, kMode, "mci status cdaudio position track 15", "mci play cdaudio from Error:282"}, true},
      {"negative repeat", -1, {10, "1", false, "playing"},
       {kCur, kNum, kMode, "mci status cdaudio position track -1", "mci play cdaudio from Error:282"}, true},
      {"repeat, current not a number", 3, {10, "x"}, {kCur, kNum, kMode}, false},
      {"repeat, current empty", 3, {10, ""}, {kCur, kNum, kMode}, false},
      {"repeat, current as a padded number", 3, {10, " 3 ", false, "playing"}, {kCur, kNum, kMode}, true},
      {"capital Stopped is not stopped", 0, {10, "1", false, "Stopped"}, {kCur, kNum, kMode}, true},
      {"stopped not at the start", 0, {10, "1", false, " stopped"}, {kCur, kNum, kMode}, true},
      {"seven letters decide", 0, {10, "1", false, "stoppedX"}, {kCur, kNum, kMode, "mci play cdaudio"}, true},
      {"failed mode query", 0, {10, "1", false, "", 262}, {kCur, kNum, kMode}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto& music = Fresh(row.repeat);
    M().mci = row.disc;
    music.CdKeepPolling = !row.keep;  // the tick sets it either way
    music.CdMonitorTick();
    // Compares the whole list in order, so an additional query fails the row just as a missing one
    // does.
    EXPECT_EQ(fake::Calls("mci"), row.sent);
    EXPECT_EQ(music.CdKeepPolling, row.keep);
  }
}

// The mode buffer outlives a tick, and seven raw bytes of it decide. Three ticks on the same
// players show this: a written word, a query that writes nothing, and a shorter word over a longer
// one.
TEST(CdMonitor, ModeIsAskedWithCapacity255AndReadWithoutCuttingAtTheNul) {
  auto& music = Fresh(0);
  Disc disc;
  M().mci = disc;
  music.CdMonitorTick();
  // One capacity for each command of the tick, in order: current track, track count, mode, play.
  // Only the mode query uses 255.
  EXPECT_EQ(M().capacities, (std::vector<std::uint32_t>{512, 512, 255, 512}));
  // A later query that writes nothing leaves "stopped" in the buffer, which still counts.
  disc.mode = std::nullopt;
  disc.mode_code = 263;
  M().mci = disc;
  // Drops the first tick's entries, so that the play expected below can only come from the second
  // tick.
  S().log.clear();
  music.CdMonitorTick();
  EXPECT_EQ(fake::Calls("mci"), (Cmds{kCur, kNum, kMode, "mci play cdaudio"}));
  // After a shorter word the leftover letters behind the NUL do not make it "stopped".
  disc.mode = "stop";
  // Back to success, so that the missing play below is due to the buffer's bytes and not to a
  // failure code.
  disc.mode_code = 0;
  M().mci = disc;
  S().log.clear();
  music.CdMonitorTick();
  // Writing "stop" and its NUL over "stopped" replaces five bytes and leaves "ed" behind. The
  // length 7 is given on both sides because a plain C string would end at the NUL.
  EXPECT_EQ(std::string(music.CdModeBuffer, 7), std::string("stop\0ed", 7));
  EXPECT_EQ(fake::Calls("mci"), (Cmds{kCur, kNum, kMode}));
}

// Track 15 of a ten-track disc has no position, so the play is refused too. Neither failure stops
// the polling: the same attempt comes back with each tick, once per tick.
TEST(CdMonitor, RepeatFifteenKeepsFailingAndKeepsPolling) {
  auto& music = Fresh(15);
  M().mci = Disc{};
  for (int i = 0; i < 5; ++i) {
    S().log.clear();
    music.CdMonitorTick();
    EXPECT_TRUE(music.CdKeepPolling);
    EXPECT_EQ(fake::Calls("mci play").size(), 1u);
  }
}

TEST(CdPlayer, OpenAndCloseSendPlainCommands) {
  auto& music = Fresh();
  music.CdOpen();
  music.CdClose();
  EXPECT_EQ(fake::Calls("mci"), (Cmds{"mci open cdaudio", "mci set cdaudio time format tmsf", "mci stop cdaudio",
                                     "mci close cdaudio"}));
  // Parentheses matter here: four elements of value 0, one for each command. Braces would make a
  // list of the two numbers 4 and 0.
  EXPECT_EQ(M().capacities, (std::vector<std::uint32_t>(4, 0)));
}

TEST(Mp3Player, StartOpensThePathAsItStandsAndPlaysOnlyAfterASuccessfulOpen) {
  for (const bool opens : {true, false}) {
    SCOPED_TRACE(opens);
    auto& music = Fresh(0, "C:\\My Music\\Ein Lied.mP3");
    // The file has to exist with valid frames, because Mp3Start checks it before it sends the
    // open.
    M().files["C:\\My Music\\Ein Lied.mP3"] = fixtures::Mp3Frames(20);
    M().mci = [opens](const std::string& c) -> fake::MciReply {
      return {c.rfind("open", 0) == 0 && !opens ? 277 : 0, ""};
    };
    music.Mp3Start();
    // The path goes out in quotes, which keep its spaces from splitting it, and with its upper and
    // lower case unchanged.
    Cmds want{"mci open \"C:\\My Music\\Ein Lied.mP3\" type MPEGVideo Alias MP3Play"};
    if (opens) want.push_back("mci play MP3Play");
    EXPECT_EQ(fake::Calls("mci"), want);
  }
}

// The comparison is case-sensitive and looks at the start of the word only: "playingX" counts,
// "Playing" does not. A failed query with empty text counts as not playing, so the loop tick tries
// a restart.
TEST(Mp3Player, OnlyLowerCasePlayingCountsAsPlaying) {
  const struct {
    std::optional<std::string> mode;
    std::int32_t code;
    bool playing;
  } rows[] = {{"playing", 0, true},  {"Playing", 0, false}, {"PLAYING", 0, false}, {"paused", 0, false},
              {"stopped", 0, false}, {"", 277, false},      {"playingX", 0, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.mode.value_or("(none)"));
    auto& music = Fresh();
    M().mci = [&](const std::string&) -> fake::MciReply { return {row.code, row.mode}; };
    EXPECT_EQ(music.Mp3IsPlaying(), row.playing);
    EXPECT_EQ(fake::Calls("mci"), Cmds{"mci status MP3Play mode"});
    EXPECT_EQ(M().capacities, std::vector<std::uint32_t>{30});
    // The tick restarts exactly what does not play.
    S().log.clear();
    // The tick asks for the mode itself instead of using the answer above, so the status command
    // appears again in the cleared log.
    music.Mp3LoopTick();
    Cmds want{"mci status MP3Play mode"};
    if (!row.playing) want.insert(want.end(), {"mci stop MP3Play", "mci play MP3Play from 0"});
    EXPECT_EQ(fake::Calls("mci"), want);
  }
}

TEST(Mp3Player, CloseStopsAndCloses) {
  auto& music = Fresh();
  music.Mp3Close();
  EXPECT_EQ(fake::Calls("mci"), (Cmds{"mci stop MP3Play", "mci close MP3Play"}));
}

TEST(WavPlayer, LoopsTheFileOnlyWithAWaveDeviceAndStopAlwaysCalls) {
  for (const std::uint32_t devices : {0u, 2u}) {
    SCOPED_TRACE(devices);
    auto& music = Fresh(0, "C:\\a b.WAV");
    M().files["C:\\a b.WAV"] = fixtures::PcmWav(1000);
    M().wave_devices = devices;
    music.WavStart();
    // Called without asking whether a sound was started: with no device the stop is still expected
    // in the log.
    music.WavStop();
    Cmds want{"waveOutGetNumDevs"};
    if (devices) want.push_back("PlaySoundFile C:\\a b.WAV 9");
    want.push_back("PlaySoundFile (none) 0");
    // Two kinds of call are picked out of the log in one pass, which keeps their order relative to
    // each other.
    Cmds got;
    for (const auto& e : S().log)
      if (e.rfind("waveOut", 0) == 0 || e.rfind("PlaySoundFile", 0) == 0) got.push_back(e);
    EXPECT_EQ(got, want);
  }
}

// Files that the system's players would choke on, spin on or read for seconds are not handed to
// them: nothing plays, as with a file that is not there.
TEST(MusicFiles, OnlyFilesThatPassTheCheckReachTheSystem) {
  using namespace fixtures;
  // One second of sound: 44100 samples in 2 channels of 2 bytes make 176400 bytes. The length is
  // therefore acceptable, and the row that uses it fails for its format chunk's claimed size
  // alone.
  const std::string second(176400, '\0');
  const struct {
    const char* name;
    std::optional<std::string> bytes;  // none: no such file
    bool played;
  } mp3s[] = {{"MP3", Mp3Frames(20), true},
              {"missing", std::nullopt, false},
              {"random bytes", std::string(50000, '\x5A'), false},
              {"zeros", std::string(100000, '\0'), false},
              {"cut inside its second frame", Mp3Frames(3).substr(0, 600), false}},
    wavs[] = {{"one second", PcmWav(1000), true},
              {"100 ms, the shortest loop", PcmWav(100, 1, 8000, 8), true},
              {"99 ms", PcmWav(99, 1, 8000, 8), false},
              {"10 ms", PcmWav(10), false},
              {"no samples", Riff({PcmFormat(2, 44100, 16), Chunk("data", "")}), false},
              {"format chunk claims 0xFFFFFFF0",
               Riff({Chunk("fmt ", FormatBody(1, 2, 44100, 176400, 4, 16), 0xFFFFFFF0), Chunk("data", second)}), false},
              {"4 KB claiming 2 GB", Riff({PcmFormat(2, 44100, 16), Chunk("data", std::string(4052, '\0'), 0x80000000)}), false},
              {"missing", std::nullopt, false}};
  for (const auto& row : mp3s) {
    SCOPED_TRACE(std::string("mp3 ") + row.name);
    auto& music = Fresh(0, "/m/x.mp3");
    if (row.bytes) M().files["/m/x.mp3"] = *row.bytes;
    // Every command would succeed, so an empty log can only mean that the file was turned down
    // before the open.
    M().mci = [](const std::string&) -> fake::MciReply { return {0, ""}; };
    music.Mp3Start();
    Cmds want;
    if (row.played) want = {"mci open \"/m/x.mp3\" type MPEGVideo Alias MP3Play", "mci play MP3Play"};
    EXPECT_EQ(fake::Calls("mci"), want);
  }
  // The rows at 100 ms and 99 ms mark the limit from both sides; at 8000 one-byte samples a second
  // they hold 800 and 792 bytes.
  for (const auto& row : wavs) {
    SCOPED_TRACE(std::string("wav ") + row.name);
    auto& music = Fresh(0, "/m/x.wav");
    if (row.bytes) M().files["/m/x.wav"] = *row.bytes;
    music.WavStart();
    Cmds want;
    if (row.played) want = {"PlaySoundFile /m/x.wav 9"};
    EXPECT_EQ(fake::Calls("PlaySoundFile"), want);
  }
}

// The open of a long file answers later: until then the loop tick sends nothing (every command to
// the device would wait for the open), the play follows a successful answer, and the exit's stop
// and close go out as always.
TEST(Mp3Player, TheOpenIsAwaitedWithoutHoldingTheTicks) {
  for (const std::int32_t answer : {0, 277}) {
    SCOPED_TRACE(answer);
    auto& music = Fresh(0, "/m/long.mp3");
    M().files["/m/long.mp3"] = fixtures::Mp3Frames(20);
    M().hold_answers = true;
    // Everything but the open is answered with "stopped", so the first tick that gets through to
    // the device must restart the music.
    M().mci = [answer](const std::string& c) -> fake::MciReply { return {c.rfind("open", 0) == 0 ? answer : 0, "stopped"}; };
    music.Mp3Start();
    music.Mp3LoopTick();
    music.Mp3LoopTick();
    EXPECT_EQ(fake::Calls("mci"), Cmds{"mci open \"/m/long.mp3\" type MPEGVideo Alias MP3Play"});
    S().log.clear();
    fake::AnswerHeldCommands();
    music.Mp3LoopTick();
    Cmds want;
    if (answer == 0) want.push_back("mci play MP3Play");
    // Expected for both answers: once the open has been answered, even with a failure, the tick
    // goes back to asking for the mode and restarting.
    want.insert(want.end(), {"mci status MP3Play mode", "mci stop MP3Play", "mci play MP3Play from 0"});
    EXPECT_EQ(fake::Calls("mci"), want);
  }
  // The close while the open is still unanswered: stop and close are sent at once and do not wait
  // for it.
  auto& music = Fresh(0, "/m/long.mp3");
  M().files["/m/long.mp3"] = fixtures::Mp3Frames(20);
  M().hold_answers = true;
  music.Mp3Start();
  S().log.clear();
  music.Mp3Close();
  EXPECT_EQ(fake::Calls("mci"), (Cmds{"mci stop MP3Play", "mci close MP3Play"}));
}

// The CD's open and the device count answer later too: the monitor only keeps polling while
// the open runs, the time format follows the answer whatever its code, and a count that comes
// after the stop starts no sound.
TEST(CdMonitor, TheOpenIsAwaitedWithoutHoldingTheTicks) {
  for (const std::int32_t answer : {0, 266}) {
    SCOPED_TRACE(answer);
    auto& music = Fresh();
    M().hold_answers = true;
    M().mci = Disc{10, "1"};
    music.CdOpen();
    music.CdMonitorTick();
    EXPECT_TRUE(music.CdKeepPolling);
    EXPECT_EQ(fake::Calls("mci"), Cmds{"mci open cdaudio"});
    S().log.clear();
    // Disc answers the open with 0, so the code of the waiting reply is overwritten before it is
    // delivered.
    M().held.front().first = answer;
    fake::AnswerHeldCommands();
    music.CdMonitorTick();
    // The time format comes first, ahead of the tick's own queries, and the list is the same for
    // both codes.
    EXPECT_EQ(fake::Calls("mci"), (Cmds{"mci set cdaudio time format tmsf", kCur, kNum, kMode, "mci play cdaudio"}));
  }
}

TEST(WavPlayer, TheSoundStartsOnceTheCountHasComeUnlessStoppedBefore) {
  for (const bool stopped_first : {false, true}) {
    SCOPED_TRACE(stopped_first);
    auto& music = Fresh(0, "/m/a.wav");
    M().files["/m/a.wav"] = fixtures::PcmWav(1000);
    M().hold_answers = true;
    music.WavStart();
    EXPECT_EQ(fake::Calls("PlaySoundFile"), Cmds{});
    if (stopped_first) music.WavStop();
    // Also removes the entry of WavStop, so that what remains is caused by the late device count
    // alone.
    S().log.clear();
    fake::AnswerHeldCommands();
    EXPECT_EQ(fake::Calls("PlaySoundFile"), stopped_first ? Cmds{} : Cmds{"PlaySoundFile /m/a.wav 9"});
  }
}

// The saver's load, timers and exit drive the players.
TEST(SaverMusic, LoadTicksAndExitReachThePlayers) {
  const struct {
    std::int16_t mode;
    const char* file;
    Cmds load, exit;
  } rows[] = {
      {1, "", {"mci open cdaudio", "mci set cdaudio time format tmsf"}, {"mci stop cdaudio", "mci close cdaudio"}},
      {2, "/m/a.Mp3", {"mci open \"/m/a.Mp3\" type MPEGVideo Alias MP3Play", "mci play MP3Play"},
       {"mci stop MP3Play", "mci close MP3Play"}},
      {2, "/m/a.wav", {"waveOutGetNumDevs", "PlaySoundFile /m/a.wav 9"}, {"PlaySoundFile (none) 0"}},
      {2, "/m/a.wave", {}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    fake::Reset();
    fake::ResetMedia();
    // The disc is already playing, so the timer's tick sends its three queries and no play.
    M().mci = Disc{10, "1", false, "playing"};
    M().files = {{"/m/a.Mp3", fixtures::Mp3Frames(20)}, {"/m/a.wav", fixtures::PcmWav(1000)}};
    S().command_line = "/s";
    brisalo::Program program;
    program.session.SaverCommand = true;
    program.settings.BgmMode = row.mode;
    program.settings.BgmFile = row.file;
    auto music = [] {
      Cmds out;
      for (const auto& e : S().log)
        if (e.rfind("mci", 0) == 0 || e.rfind("waveOut", 0) == 0 || e.rfind("PlaySoundFile", 0) == 0) out.push_back(e);
      return out;
    };
    auto& form = brisalo::LoadSaverForm(program);
    EXPECT_EQ(music(), row.load);
    if (row.mode == 1) {
      S().log.clear();
      fake::Tick(form.Timer2);
      EXPECT_EQ(music(), (Cmds{kCur, kNum, kMode}));
      EXPECT_TRUE(plat::TimerEnabled(form.Timer2));
    }
    S().log.clear();
    // The fake ends the process by throwing, which lets the test go on. The stop and close must be
    // in the log by then, as nothing after the end of the process would run.
    EXPECT_THROW(form.ExitSaver(), fake::ProcessEnded);
    EXPECT_EQ(music(), row.exit);
  }
}

}  // namespace
