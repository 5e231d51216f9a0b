// The saver form: its start sequence, timers, input handlers and the exit sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "music/players.h"
#include "program/program.h"
#include "program/settings.h"
#include "saver/saver_form.h"
#include "startup/command_line.h"
#include "tests/fake/fake_dialog.h"
#include "tests/fake/fake_media.h"
#include "tests/fake/fake_platform.h"
#include "tests/unit/music_fixtures.h"

using fake::S;

namespace {

// Whether the system has the 9x family's password services.
constexpr bool kNt = false;
constexpr bool k9x = true;

std::unique_ptr<brisalo::Program> g_program;

// A fresh program as start-up leaves it for the saver, before the form loads.
brisalo::Program& Fresh(const std::string& args, bool legacy = kNt, std::vector<plat::Rect> monitors = {}) {
  fake::Reset();
  fake::D().cursor = {100, 100};  // where the pointer is when the window shows
  S().monitors = std::move(monitors);
  S().command_line = args;
  S().legacy_password_services = legacy;
  g_program = std::make_unique<brisalo::Program>();
  brisalo::Session& session = g_program->session;
  session.SaverCommand = brisalo::ModeLetter(args) == "S";
  if (session.SaverCommand) session.CursorCounter = plat::ShowCursor(false);
  return *g_program;
}

brisalo::SaverForm& Start(const std::string& args, bool legacy = kNt, std::vector<plat::Rect> monitors = {}) {
  return brisalo::LoadSaverForm(Fresh(args, legacy, std::move(monitors)));
}

std::vector<std::string> After(const std::string& entry) {
  const auto& log = S().log;
  for (std::size_t i = 0; i < log.size(); ++i)
    if (log[i] == entry) return {log.begin() + static_cast<long>(i) + 1, log.end()};
  return {};
}

TEST(SaverForm, LoadSizesShowsAndSetsTimers) {
  auto& form = Start("/s");
  EXPECT_EQ(fake::Calls("Saver"), (std::vector<std::string>{
                                      "SaverWindowMove 0,0",
                                      "SaverWindowResize 1024x768",
                                      "SaverDisplayPlace 0,0 1024x768",
                                      "SaverDisplayAreas 1024x768+0+0",
                                      "SaverWindowSetNormalState",
                                      "SaverWindowShow",
                                      "SaverWindowMakeTopmost",
                                  }));
  EXPECT_EQ(fake::Calls("LoadSaverWindow"),
            std::vector<std::string>{"LoadSaverWindow Talvane_Main back " + std::to_string(plat::Rgb(128, 128, 255))});
  const std::pair<plat::TimerId, std::pair<int, bool>> timers[] = {{form.Timer1, {1000, false}},
                                                                   {form.Timer2, {200, false}},
                                                                   {form.Timer3, {100, true}},
                                                                   {form.Timer4, {1000, true}}};
  for (const auto& [id, want] : timers) {
    EXPECT_EQ(S().timers.at(id).interval_ms, want.first);
    EXPECT_EQ(S().timers.at(id).enabled, want.second);
  }
  EXPECT_GE(form.ColourScheme, 1);
  EXPECT_LE(form.ColourScheme, 6);
  EXPECT_EQ(form.MouseMoves, 0);
}

TEST(SaverForm, MusicTimersFollowTheSourceAndTheFileEnding) {
  const struct {
    std::int16_t mode;
    const char* file;
    bool timer1, timer2;
  } rows[] = {{0, "C:\\a.mp3", false, false},    {1, "", false, true},           {2, "C:\\a.mp3", true, false},
              {2, "C:\\a.Mp3", true, false},     {2, "C:\\A.MP3", true, false},  {2, "C:\\a.wav", false, false},
              {2, "C:\\a.wave", false, false},   {2, "mp3", true, false},        {2, "", false, false},
              {7, "C:\\a.mp3", false, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.mode) + " " + row.file);
    brisalo::Program& program = Fresh("/s");
    program.settings.BgmMode = row.mode;
    program.settings.BgmFile = row.file;
    auto& form = brisalo::LoadSaverForm(program);
    EXPECT_EQ(plat::TimerEnabled(form.Timer1), row.timer1);
    EXPECT_EQ(plat::TimerEnabled(form.Timer2), row.timer2);
  }
  EXPECT_EQ(brisalo::MusicFileKind("x.wAv"), "WAV");
  EXPECT_EQ(brisalo::MusicFileKind("ab"), "AB");
}

// The window shows before any music is asked for, whichever player the settings name.
TEST(SaverForm, MusicStartsAfterTheWindowShows) {
  const std::pair<std::int16_t, const char*> rows[] = {{1, ""}, {2, "C:\\a.mp3"}, {2, "C:\\a.wav"}};
  for (const auto& [mode, file] : rows) {
    SCOPED_TRACE(file);
    brisalo::Program& program = Fresh("/s");
    program.settings.BgmMode = mode;
    program.settings.BgmFile = file;
    fake::M().files = {{"C:\\a.mp3", fixtures::Mp3Frames(20)}, {"C:\\a.wav", fixtures::PcmWav(1000)}};
    brisalo::LoadSaverForm(program);
    const std::vector<std::string> after_show = After("SaverWindowMakeTopmost");
    const auto music = std::find_if(S().log.begin(), S().log.end(), [](const std::string& e) {
      return e.rfind("mci", 0) == 0 || e.rfind("waveOut", 0) == 0 || e.rfind("PlaySoundFile", 0) == 0;
    });
    ASSERT_NE(music, S().log.end());
    EXPECT_NE(std::find(after_show.begin(), after_show.end(), *music), after_show.end()) << *music;
  }
}

// The player is picked once, at the start: settings that change afterwards (a hosted saver's
// turn, a settings dialog meanwhile) neither start a second one nor change what the exit stops.
TEST(SaverForm, ThePlayerStartedIsTheOneStopped) {
  const struct {
    std::int16_t mode;
    const char* file;
    std::int16_t later_mode;
    const char* later_file;
    std::vector<std::string> exit;
  } rows[] = {
      {2, "C:\\a.mp3", 2, "C:\\a.wav", {"mci stop MP3Play", "mci close MP3Play"}},
      {2, "C:\\a.wav", 2, "C:\\a.mp3", {"PlaySoundFile (none) 0"}},
      {2, "C:\\a.wav", 0, "", {"PlaySoundFile (none) 0"}},
      {2, "C:\\a.mp3", 1, "", {"mci stop MP3Play", "mci close MP3Play"}},
      {2, "C:\\a.wave", 2, "C:\\a.wav", {}},
      {0, "C:\\a.mp3", 2, "C:\\a.wav", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.file) + " then " + row.later_file);
    brisalo::Program& program = Fresh("/s");
    program.settings.BgmMode = row.mode;
    program.settings.BgmFile = row.file;
    fake::M().files = {{"C:\\a.mp3", fixtures::Mp3Frames(20)}, {"C:\\a.wav", fixtures::PcmWav(1000)}};
    fake::M().mci = [](const std::string&) -> fake::MciReply { return {0, "playing"}; };
    auto& form = brisalo::LoadSaverForm(program);
    program.settings.BgmMode = row.later_mode;
    program.settings.BgmFile = row.later_file;
    const auto music = [] {
      std::vector<std::string> out;
      for (const auto& e : S().log)
        if (e.rfind("mci", 0) == 0 || e.rfind("waveOut", 0) == 0 || e.rfind("PlaySoundFile", 0) == 0) out.push_back(e);
      return out;
    };
    S().log.clear();
    if (!row.exit.empty()) {
      form.StartMusic();  // a second start of a form that plays: nothing
      EXPECT_EQ(music(), std::vector<std::string>{});
    }
    EXPECT_THROW(form.ExitSaver(), fake::ProcessEnded);
    EXPECT_EQ(music(), row.exit);
  }
  // A form that started nothing (a hosted saver before its turn) starts what its settings name
  // then, and stops that.
  brisalo::Program& program = Fresh("");
  fake::M().files = {{"C:\\a.wav", fixtures::PcmWav(1000)}};
  auto& form = brisalo::LoadSaverForm(program);
  program.settings.BgmMode = 2;
  program.settings.BgmFile = "C:\\a.wav";
  form.StartMusic();
  EXPECT_EQ(fake::Calls("PlaySoundFile"), std::vector<std::string>{"PlaySoundFile C:\\a.wav 9"});
  S().log.clear();
  EXPECT_THROW(form.ExitSaver(), fake::ProcessEnded);
  EXPECT_EQ(fake::Calls("PlaySoundFile"), std::vector<std::string>{"PlaySoundFile (none) 0"});
}

// Moves of the pointer, each `spacing_ms` after the one before on the steady clock: `step` pixels
// to the right each (0: where it was; -1: back and forth between two pixels, a jittering mouse).
struct Moves {
  int count;
  int spacing_ms;
  int step;
};

// Runs the moves from the pointer's place at the show (100, 100); the index of the move that ended the saver,
// or -1 when none did.
int EndedAt(brisalo::SaverForm& form, std::initializer_list<Moves> script) {
  plat::Point at{100, 100};
  int index = 0;
  for (const Moves& m : script)
    for (int i = 0; i < m.count; ++i, ++index) {
      S().steady_ns += std::int64_t{m.spacing_ms} * 1'000'000;
      at.x += m.step == -1 ? (at.x == 100 ? 1 : -1) : m.step;
      try {
        form.MouseMove(at);
      } catch (const fake::ProcessEnded&) {
        return index;
      }
    }
  return -1;
}

TEST(SaverForm, ABurstOfTheUsersMovesEndsItADriftOrAJitterNever) {
  const struct {
    const char* name;
    std::initializer_list<Moves> script;
    int ended_at;
    bool place_known = true;  // the system tells where the pointer is at the show
  } rows[] = {
      {"31 moves within a second end it", {{1, 0, 0}, {31, 10, 1}}, 31},
      {"the first move from where the pointer was counts", {{31, 10, 1}}, 30},
      {"30 do nothing", {{1, 0, 0}, {30, 10, 1}}, -1},
      {"a system's move where the pointer is does not count", {{3, 0, 0}, {30, 10, 1}}, -1},
      {"unknown, the first place seen is only where the pointer rests", {{31, 10, 1}}, -1, false},
      {"and the next counts", {{32, 10, 1}}, 31, false},
      {"moves to where it is never count", {{1, 0, 0}, {500, 1, 0}, {30, 10, 1}}, -1},
      {"31 spread over a second end it", {{1, 0, 0}, {31, 33, 1}}, 31},
      {"31 within 2 s end it (a loaded machine)", {{1, 0, 0}, {31, 66, 1}}, 31},
      {"31 spread over more than 2 s do not", {{1, 0, 0}, {31, 67, 1}}, -1},
      {"one pixel a second for 200 s", {{1, 0, 0}, {200, 1000, 1}}, -1},
      {"a jitter ten times a second for an hour", {{1, 0, 0}, {36000, 100, -1}}, -1},
      {"a rest of 2 s starts the count again", {{1, 0, 0}, {30, 10, 1}, {1, 2000, 1}, {29, 10, 1}}, -1},
      {"a shorter rest does not", {{1, 0, 0}, {30, 10, 1}, {1, 1500, 1}}, 31},
      {"a burst after hours of drift ends it (its last two moves still count)", {{1, 0, 0}, {3600, 1000, 1}, {31, 10, 1}}, 3629},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    brisalo::Program& program = Fresh("/s");
    fake::D().cursor_ok = row.place_known;
    auto& form = brisalo::LoadSaverForm(program);
    EXPECT_EQ(EndedAt(form, row.script), row.ended_at);
    if (row.ended_at >= 0) EXPECT_EQ(form.MouseMoves, 31);
  }
}

TEST(SaverForm, ThePointerMovedByADesktopChangeNeverCounts) {
  for (const bool ahead_of_its_word : {false, true}) {
    SCOPED_TRACE(ahead_of_its_word ? "the system's move before its word of the change" : "after it");
    auto& form = Start("/s");
    ASSERT_EQ(EndedAt(form, {{1, 0, 0}, {25, 10, 1}}), -1);
    S().steady_ns += 500'000'000;
    // The system moves the pointer (off a monitor that went) before or after it tells of the change,
    // and again when the window covers the new desktop.
    if (ahead_of_its_word) form.MouseMove({3000, 50});
    S().steady_ns += 20'000'000;
    S().saver_handlers.desktop_changed();
    for (int i = 0; i < 5; ++i) {  // while the change settles, longer than the moves taken back
      S().steady_ns += 60'000'000;
      form.MouseMove({400 + 7 * i, 300});
    }
    S().steady_ns += 100'000'000;
    fake::D().cursor = {-20, 40};  // where the system left it, as it tells once the change has settled
    fake::Tick(form.SettleTimer);
    form.MouseMove({-20, 40});
    // 25 of the user's moves so far: the sixth after the change is the 31st.
    EXPECT_EQ(EndedAt(form, {{5, 10, 1}}), -1);
    EXPECT_EQ(form.MouseMoves, 30);
    EXPECT_EQ(EndedAt(form, {{1, 10, 1}}), 0);
  }
}

TEST(SaverForm, AboveThirtyEveryFurtherMoveOfTheUserAsksAgainAndTheCountSaturates) {
  auto& form = Start("/s", k9x);
  S().password_results = std::deque<bool>(40000, false);  // every check refuses
  ASSERT_EQ(EndedAt(form, {{1, 0, 0}, {31, 10, 1}}), -1);
  EXPECT_EQ(form.MouseMoves, 31);
  EXPECT_EQ(fake::Calls("CheckSaverPassword").size(), 1u);
  S().steady_ns += 60'000'000'000;  // a long rest does not start the count again
  EndedAt(form, {{1, 10, 1}});
  EXPECT_EQ(form.MouseMoves, 32);
  EXPECT_EQ(fake::Calls("CheckSaverPassword").size(), 2u);
  form.MouseMoves = 32766;
  EndedAt(form, {{2, 10, 2}});  // from where the last move left it
  EXPECT_EQ(form.MouseMoves, 32767);  // the overflowing addition is skipped
  EXPECT_EQ(fake::Calls("CheckSaverPassword").size(), 4u);
}

TEST(SaverForm, ClickAndKeyExit) {
  EXPECT_THROW(Start("/s").Click(), fake::ProcessEnded);
  EXPECT_THROW(Start("/s").KeyDown(), fake::ProcessEnded);
  EXPECT_THROW(Start("").Click(), fake::ProcessEnded);
}

TEST(SaverForm, ExitOnNtShowsCursorAndTellsTheSystem) {
  auto& form = Start("/s", kNt);
  S().log.clear();
  EXPECT_THROW(form.ExitSaver(), fake::ProcessEnded);
  EXPECT_EQ(S().log, (std::vector<std::string>{
                         "yield",
                         "HasLegacyPasswordServices",
                         "AnnounceSaverRunning 0",
                         "ShowCursor 1 -> 0",
                         "UnloadSaverWindow",
                         "EndProcess",
                     }));
  EXPECT_EQ(g_program->session.CursorCounter, 0);
}

TEST(SaverForm, ExitOn9xAcceptedCheck) {
  auto& form = Start("/s", k9x);
  S().password_results = {true};
  S().log.clear();
  EXPECT_THROW(form.ExitSaver(), fake::ProcessEnded);
  EXPECT_EQ(S().log, (std::vector<std::string>{
                         "yield",
                         "HasLegacyPasswordServices",
                         "ShowCursor 1 -> 0",
                         "CheckSaverPassword 4242",
                         "AnnounceSaverRunning 0",
                         "ShowCursor 0 -> -1",  // CursorCounter is 0 now: the call passes false
                         "UnloadSaverWindow",
                         "EndProcess",
                     }));
}

TEST(SaverForm, ExitOn9xRefusedCheckGoesOnDrawing) {
  auto& form = Start("/s", k9x);
  S().password_results = {false};
  S().log.clear();
  form.ExitSaver();  // returns: the saver goes on
  EXPECT_EQ(S().log, (std::vector<std::string>{
                         "yield",
                         "HasLegacyPasswordServices",
                         "ShowCursor 1 -> 0",
                         "CheckSaverPassword 4242",
                         "ShowCursor 0 -> -1",
                     }));
  EXPECT_EQ(g_program->session.CursorCounter, -1);
  EXPECT_TRUE(S().saver_window_loaded);
}

TEST(SaverForm, ExitWithoutSaverCommandSkipsCheckNotificationAndCursor) {
  for (bool family : {k9x, kNt}) {
    auto& form = Start("", family);
    S().log.clear();
    EXPECT_THROW(form.ExitSaver(), fake::ProcessEnded);
    EXPECT_EQ(S().log, (std::vector<std::string>{"yield", "UnloadSaverWindow", "EndProcess"}));
  }
}

TEST(SaverForm, SecondExitInsideTheFirstOnesYieldEndsTheProcess) {
  auto& form = Start("/s", kNt);
  S().log.clear();
  int depth = 0;
  S().on_yield = [&] {
    if (depth++ == 0) form.KeyDown();  // a waiting key event runs the exit again
  };
  EXPECT_THROW(form.ExitSaver(), fake::ProcessEnded);
  // The inner call runs the whole sequence and ends the process; the outer one never resumes.
  EXPECT_EQ(S().log, (std::vector<std::string>{
                         "yield",
                         "yield",
                         "HasLegacyPasswordServices",
                         "AnnounceSaverRunning 0",
                         "ShowCursor 1 -> 0",
                         "UnloadSaverWindow",
                         "EndProcess",
                     }));
}

TEST(SaverForm, CdTimerStopsItselfWhenTheMonitorGivesUp) {
  brisalo::Program& program = Fresh("/s");
  program.settings.BgmMode = 1;
  auto& form = brisalo::LoadSaverForm(program);
  ASSERT_TRUE(plat::TimerEnabled(form.Timer2));
  form.music.CdKeepPolling = true;
  fake::Tick(form.Timer2);  // no drive here: the tick gives up
  EXPECT_FALSE(form.music.CdKeepPolling);
  EXPECT_FALSE(plat::TimerEnabled(form.Timer2));
  S().log.clear();
  EXPECT_THROW(form.ExitSaver(), fake::ProcessEnded);
  EXPECT_TRUE(fake::Calls("SetTimerEnabled " + std::to_string(form.Timer2)).empty());
}

TEST(SaverForm, FirstTickDisablesItselfDrawsShowsAndSetsTheWake) {
  auto& form = Start("/s");
  S().steady_ns = 5'000'000'000;
  S().log_drawing = true;
  fake::Tick(form.Timer3);
  EXPECT_FALSE(plat::TimerEnabled(form.Timer3));
  const auto after = After("SetTimerEnabled " + std::to_string(form.Timer3) + " 0");
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after[0], "clear");
  EXPECT_EQ(fake::Calls("line ").front(), "line 512,768 512,668 fore");
  // What was due is drawn, then shown, then the drawing sleeps until its next step on the grid.
  EXPECT_EQ(after.back(), "frame");
  EXPECT_EQ(S().frames, 1);
  ASSERT_EQ(S().wakes.size(), 1u);
  EXPECT_GT(S().wakes.back(), S().steady_ns);
  EXPECT_LE(S().wakes.back(), S().steady_ns + brisalo::kPaceStepNs + 1'000'000);  // a step after its due moment
  // Nothing more is drawn until the wake comes; then the branches due by then, and one frame.
  const long lines = S().lines;
  fake::Tick(form.Timer4);  // the colour scheme, between two wakes
  EXPECT_EQ(S().lines, lines);
  ASSERT_TRUE(fake::RunWake(form.WakeTimer));
  EXPECT_GT(S().lines, lines);
  EXPECT_EQ(S().frames, 2);
  EXPECT_EQ(S().wakes.size(), 2u);
}

// Two monitors, the primary (1024 x 768) on the right of a larger one (1280 x 1024).
const std::vector<plat::Rect> kPrimaryRight = {{1280, 0, 2304, 768}, {0, 0, 1280, 1024}};

// The drawing from the first Timer3 tick on, for this long on the steady clock.
void DrawFor(brisalo::SaverForm& form, std::int64_t ns) {
  const std::int64_t until = S().steady_ns + ns;
  fake::Tick(form.Timer3);
  fake::RunWakesUntil(until);
}

TEST(SaverForm, WindowCoversEveryMonitorAndEachGrowsItsOwnTree) {
  auto& form = Start("/s", kNt, kPrimaryRight);
  EXPECT_EQ(fake::Calls("SaverWindowMove"), std::vector<std::string>{"SaverWindowMove 0,0"});
  EXPECT_EQ(fake::Calls("SaverWindowResize"), std::vector<std::string>{"SaverWindowResize 2304x1024"});
  EXPECT_EQ(fake::Calls("SaverDisplayPlace"), std::vector<std::string>{"SaverDisplayPlace 0,0 2304x1024"});
  EXPECT_EQ(fake::Calls("SaverDisplayAreas"), std::vector<std::string>{"SaverDisplayAreas 1024x768+1280+0 1280x1024+0+0"});
  ASSERT_EQ(form.Drawing().MonitorCount(), 2);
  // Nothing is drawn before the first Timer3 tick, on any monitor.
  EXPECT_TRUE(fake::Calls("area1 ").empty());
  EXPECT_TRUE(fake::Calls("line ").empty());

  // 1.5 s of drawing on the monotonic clock, each reading of it a microsecond later.
  S().steady_ns = 1'000'000'000;
  S().steady_step = 1'000;
  const std::int64_t start = S().steady_ns;
  DrawFor(form, 1'500'000'000);
  const double elapsed = (S().steady_ns - start) / 1e9;
  const long wakes = static_cast<long>(S().wakes.size());

  // Each trunk at the bottom centre of its own monitor (in the monitor's own coordinates).
  EXPECT_EQ(fake::Calls("line ").front(), "line 512,768 512,668 fore");
  const auto other = fake::Calls("area1 ");
  ASSERT_GE(other.size(), 3u);
  EXPECT_EQ(other[0], "area1 clear");
  EXPECT_EQ(other[2], "area1 line 640,1024 640,924 fore");
  // The same pace: each monitor is as far through its own tree as its size says (a tree of N
  // branches takes N / 20,000 s, 3 to 30 s), give or take a step.
  brisalo::Drawing& drawing = form.Drawing();
  const brisalo::TreeGenerator& grower = drawing.Trees(1);
  const double other_share = static_cast<double>(grower.YieldsInTree()) / grower.TreeBranches();
  const double primary_share = static_cast<double>(drawing.Pace(0).Drawn()) / drawing.Pace(0).Branches();
  const double other_due = elapsed * 1e9 / brisalo::TreeDurationNs(grower.TreeBranches());
  const double primary_due = elapsed * 1e9 / brisalo::TreeDurationNs(drawing.Pace(0).Branches());
  EXPECT_NEAR(other_share, other_due, 0.025);
  EXPECT_NEAR(primary_share, primary_due, 0.025);
  EXPECT_GT(other_share, 0.05);
  // Both monitors at the same wakes, one frame a wake: no more wakes than steps of the grid.
  EXPECT_LE(wakes, 1 + 1'500'000'000 / brisalo::kPaceStepNs + 1);
  EXPECT_EQ(S().frames, wakes);
  // Its own tree: its own random source, so its branches are not the primary's.
  const auto primary_lines = fake::Calls("line ");
  std::vector<std::string> other_lines;
  for (const auto& e : fake::Calls("area1 line ")) other_lines.push_back(e.substr(6));
  ASSERT_GE(primary_lines.size(), 10u);
  ASSERT_GE(other_lines.size(), 10u);
  EXPECT_NE(std::vector<std::string>(primary_lines.begin() + 1, primary_lines.begin() + 10),
            std::vector<std::string>(other_lines.begin() + 1, other_lines.begin() + 10));
}

TEST(Drawing, AWakeThatCannotCatchUpDrawsForItsSliceThenLetsTheEventsRun) {
  fake::Reset();
  S().saver_width = 1024;
  S().saver_height = 768;
  S().log_drawing = false;
  S().steady_ns = 1'000'000'000;
  S().steady_step = 20'000;  // a slow machine: 20 us between two readings of the clock
  // Unpaced, as a drawing that cannot keep up: every branch is due at once.
  const double scheme = 3;
  brisalo::Drawing drawing(scheme, &plat::ClockSeconds, &plat::SteadyNanoseconds, false);
  plat::MixingRandom random(7);
  drawing.Cover({&S().surface}, random);
  std::int64_t woke = S().steady_ns;
  std::int64_t next = drawing.Wake();
  EXPECT_GT(S().lines, 0);
  // At once, once the events waiting have run; no later than a slice and a round of steps after.
  EXPECT_LE(next, S().steady_ns);
  EXPECT_LE(S().steady_ns - woke, brisalo::kDrawingSliceNs + 2 * 20'000);
  EXPECT_EQ(S().frames, 1);  // the first frame at once
  // Then a frame once a displayed frame, not once a wake.
  woke = S().steady_ns;
  for (int i = 0; i < 20; ++i) next = drawing.Wake();
  const std::int64_t spent = S().steady_ns - woke;
  EXPECT_GE(spent, 20 * brisalo::kDrawingSliceNs);
  EXPECT_LE(S().frames - 1, 1 + spent / brisalo::kPaceFrameNs);
  EXPECT_GE(S().frames - 1, spent / brisalo::kPaceFrameNs - 1);
}

TEST(SaverForm, NothingIsDrawnInsideTheExitsYieldAndARefusedExitDrawsOn) {
  auto& form = Start("/s", k9x);
  S().steady_ns = 1'000'000'000;
  fake::Tick(form.Timer3);
  S().password_results = {false};
  S().log.clear();
  S().on_yield = [&form] {
    S().steady_ns += 100'000'000;
    fake::RunWake(form.WakeTimer);  // the wake's moment comes while the exit yields
  };
  form.ExitSaver();
  S().on_yield = nullptr;
  EXPECT_TRUE(fake::Calls("line ").empty());
  EXPECT_TRUE(fake::Calls("frame").empty());
  // The check refused: the drawing goes on at once from the event loop.
  const long lines = S().lines;
  ASSERT_TRUE(fake::RunWake(form.WakeTimer));
  EXPECT_GT(S().lines, lines);
}

TEST(SaverForm, OtherMonitorsShareTheColourScheme) {
  auto& form = Start("/s", kNt, kPrimaryRight);
  for (double scheme : {1.0, 4.0, 6.0}) {
    SCOPED_TRACE(scheme);
    form.ColourScheme = scheme;  // as a Timer4 tick leaves it
    S().log.clear();
    // A step that draws ends with a branch of depth 1; one that only closes a fan draws nothing.
    for (int i = 0; i < 50 && fake::Calls("area1 line ").empty(); ++i) {
      S().steady_ns += 20'000'000;  // a little later: more branches are due
      form.WakeTick();
    }
    const auto lines = fake::Calls("area1 line ");
    ASSERT_FALSE(lines.empty());
    const std::int16_t depth = form.Drawing().Trees(1).TreeDepth;
    plat::Colour want = 0;
    ASSERT_TRUE(brisalo::BranchColour(scheme, 1, depth, &want));
    EXPECT_NE(lines.back().find("#" + std::to_string(want)), std::string::npos) << lines.back();
  }
}

TEST(SaverForm, MonitorsLeftOfTheOriginAndOneMonitorAsToday) {
  Start("/s", kNt, {{0, 0, 1024, 768}, {-1280, -256, 0, 768}});
  EXPECT_EQ(fake::Calls("SaverWindowMove"), std::vector<std::string>{"SaverWindowMove -1280,-256"});
  EXPECT_EQ(fake::Calls("SaverDisplayAreas"), std::vector<std::string>{"SaverDisplayAreas 1024x768+1280+256 1280x1024+0+0"});
  auto& one = Start("/s", kNt, {{0, 0, 1024, 768}});
  EXPECT_EQ(one.Drawing().MonitorCount(), 1);
  EXPECT_EQ(fake::Calls("SaverWindowResize"), std::vector<std::string>{"SaverWindowResize 1024x768"});
}

TEST(SaverForm, MusicStartsOnceWhateverTheMonitors) {
  for (const auto& monitors : {std::vector<plat::Rect>{{0, 0, 1024, 768}}, kPrimaryRight}) {
    brisalo::Program& program = Fresh("/s", kNt, monitors);
    program.settings.BgmMode = 2;
    program.settings.BgmFile = "C:\\a.mp3";
    fake::M().files["C:\\a.mp3"] = fixtures::Mp3Frames(20);
    auto& form = brisalo::LoadSaverForm(program);
    EXPECT_EQ(fake::Calls("mci open").size(), 1u);
    DrawFor(form, 500'000'000);
    fake::Tick(form.Timer1);
    EXPECT_EQ(fake::Calls("mci open").size(), 1u);
  }
}

TEST(SaverForm, DesktopChangeFollowedAndEveryMonitorStartsANewTree) {
  auto& form = Start("/s", kNt, kPrimaryRight);
  S().log_drawing = false;
  DrawFor(form, 300'000'000);
  // Between two wakes, the second monitor goes and the primary's resolution changes.
  S().monitors = {{0, 0, 800, 600}};
  S().log_drawing = true;
  S().log.clear();
  // The system's words of one change, from the event loop as they arrive: nothing moves until
  // they have settled, then the desktop is covered once.
  for (int i = 0; i < 3; ++i) S().saver_handlers.desktop_changed();
  EXPECT_TRUE(fake::Calls("SaverWindowResize").empty());
  EXPECT_TRUE(plat::TimerEnabled(form.SettleTimer));
  EXPECT_EQ(S().timers.at(form.SettleTimer).interval_ms, 100);
  // Each word starts the interval again (disabled, then enabled).
  EXPECT_EQ(fake::Calls("SetTimerEnabled " + std::to_string(form.SettleTimer) + " 0").size(), 3u);
  fake::Tick(form.SettleTimer);
  EXPECT_FALSE(plat::TimerEnabled(form.SettleTimer));
  EXPECT_EQ(fake::Calls("SaverWindowResize"), std::vector<std::string>{"SaverWindowResize 800x600"});
  EXPECT_EQ(fake::Calls("SaverDisplayAreas"), std::vector<std::string>{"SaverDisplayAreas 800x600+0+0"});
  EXPECT_EQ(form.Drawing().MonitorCount(), 1);
  // The new tree at once: the wake is set for a moment already come.
  ASSERT_FALSE(S().wakes.empty());
  EXPECT_LE(S().wakes.back(), S().steady_ns);
  fake::RunWakesUntil(S().steady_ns + 200'000'000);
  // No line of the old tree after the change; the new tree's trunk at the new bottom centre.
  const auto& log = S().log;
  const auto change = std::find(log.begin(), log.end(), "SaverDisplayAreas 800x600+0+0");
  ASSERT_NE(change, log.end());
  const auto next_line = std::find_if(change, log.end(), [](const std::string& e) { return e.rfind("line ", 0) == 0; });
  ASSERT_NE(next_line, log.end());
  EXPECT_EQ(*next_line, "line 400,600 400,500 fore");
  EXPECT_NE(std::find(change, next_line, "clear"), next_line);

  // A monitor added: it gets a drawing of its own, starting with a tree of its own.
  S().monitors = kPrimaryRight;
  S().log.clear();
  S().saver_handlers.desktop_changed();
  fake::Tick(form.SettleTimer);
  ASSERT_EQ(form.Drawing().MonitorCount(), 2);
  ASSERT_TRUE(fake::RunWake(form.WakeTimer));
  const auto other = fake::Calls("area1 ");
  ASSERT_GE(other.size(), 3u);
  EXPECT_EQ(other[0], "area1 clear");
  EXPECT_EQ(other[2], "area1 line 640,1024 640,924 fore");
}

TEST(SaverForm, ADesktopChangeBeforeTheFirstTickDrawsNothing) {
  auto& form = Start("/s");
  S().saver_handlers.desktop_changed();
  fake::Tick(form.SettleTimer);
  EXPECT_TRUE(S().wakes.empty());
  EXPECT_TRUE(fake::Calls("line ").empty());
  fake::Tick(form.Timer3);
  EXPECT_FALSE(fake::Calls("line ").empty());
}

TEST(SaverForm, TheDisplayOffPutsTheSaverToSleepAndOnWakesIt) {
  const struct {
    std::int16_t mode;
    const char* file;
    std::vector<std::string> stop;   // the media calls when the display goes off
    std::string start;               // the first media call when it comes on
    bool timer1, timer2;             // the music's timers while on
  } rows[] = {
      {2, "C:\\a.mp3", {"mci stop MP3Play", "mci close MP3Play"}, "mci open \"C:\\a.mp3\" type MPEGVideo Alias MP3Play", true, false},
      {2, "C:\\a.wav", {"PlaySoundFile (none) 0"}, "waveOutGetNumDevs", false, false},
      {1, "", {"mci stop cdaudio", "mci close cdaudio"}, "mci open cdaudio", false, true},
      {0, "", {}, "", false, false},
  };
  const auto media = [] {
    std::vector<std::string> got;
    for (const auto& e : S().log)
      if (e.rfind("mci ", 0) == 0 || e.rfind("PlaySoundFile", 0) == 0 || e.rfind("waveOut", 0) == 0) got.push_back(e);
    return got;
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.mode) + " " + row.file);
    brisalo::Program& program = Fresh("/s");
    program.settings.BgmMode = row.mode;
    program.settings.BgmFile = row.file;
    fake::M().files["C:\\a.mp3"] = fixtures::Mp3Frames(20);
    fake::M().files["C:\\a.wav"] = fixtures::PcmWav(2000);
    auto& form = brisalo::LoadSaverForm(program);
    S().steady_ns = 1'000'000'000;
    DrawFor(form, 300'000'000);
    EXPECT_EQ(plat::TimerEnabled(form.Timer1), row.timer1);
    EXPECT_EQ(plat::TimerEnabled(form.Timer2), row.timer2);

    S().log.clear();
    S().saver_handlers.display_power(false);
    S().saver_handlers.display_power(false);  // told twice: stopped once
    EXPECT_EQ(media(), row.stop);
    for (const plat::TimerId t : {form.Timer1, form.Timer2, form.Timer4}) EXPECT_FALSE(plat::TimerEnabled(t)) << t;
    // The wake set before comes once more and sets no other: nothing is drawn, no frame shown.
    const long frames = S().frames;
    const std::size_t wakes = S().wakes.size();
    EXPECT_LE(fake::RunWakesUntil(S().steady_ns + 60'000'000'000), 1);
    EXPECT_EQ(S().wakes.size(), wakes);
    EXPECT_EQ(S().frames, frames);
    EXPECT_TRUE(fake::Calls("line ").empty());

    S().log.clear();
    S().saver_handlers.display_power(true);
    const auto started = media();
    EXPECT_EQ(started.empty() ? std::string() : started.front(), row.start);
    EXPECT_EQ(plat::TimerEnabled(form.Timer1), row.timer1);
    EXPECT_EQ(plat::TimerEnabled(form.Timer2), row.timer2);
    EXPECT_TRUE(plat::TimerEnabled(form.Timer4));
    // The drawing goes on at once, with a new tree on every monitor.
    ASSERT_TRUE(fake::RunWake(form.WakeTimer));
    EXPECT_FALSE(fake::Calls("clear").empty());
    EXPECT_FALSE(fake::Calls("line ").empty());
    EXPECT_GT(S().frames, frames);
    EXPECT_GT(fake::RunWakesUntil(S().steady_ns + 1'000'000'000), 5);
    // A key still ends it, and the music it restarted is stopped.
    S().log.clear();
    EXPECT_THROW(form.KeyDown(), fake::ProcessEnded);
    EXPECT_EQ(media(), row.stop);
  }
}

TEST(SaverForm, TheDisplayOffBeforeTheFirstTickDrawsNothingUntilItIsOn) {
  auto& form = Start("/s");
  S().saver_handlers.display_power(false);
  fake::Tick(form.Timer3);
  EXPECT_TRUE(fake::Calls("line ").empty());
  EXPECT_EQ(fake::RunWakesUntil(S().steady_ns + 10'000'000'000), 0);
  S().saver_handlers.display_power(true);
  ASSERT_TRUE(fake::RunWake(form.WakeTimer));
  EXPECT_FALSE(fake::Calls("line ").empty());
}

}  // namespace
