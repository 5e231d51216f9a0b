// The saver form: its start sequence, timers, input handlers and the exit sequence.
#include <gtest/gtest.h>

#include <memory>

#include "music/players.h"
#include "saver/saver_form.h"
#include "startup/settings.h"
#include "startup/startup.h"
#include "tests/fake/fake_platform.h"

using fake::S;

namespace {

// Whether the system has the 9x family's password services.
constexpr bool kNt = false;
constexpr bool k9x = true;

std::unique_ptr<brisalo::Program> g_program;

// A fresh program as start-up leaves it for the saver, before the form loads.
brisalo::Program& Fresh(const std::string& args, bool legacy = kNt) {
  fake::Reset();
  S().command_line = args;
  S().legacy_password_services = legacy;
  g_program = std::make_unique<brisalo::Program>();
  brisalo::Session& session = g_program->session;
  session.SaverCommand = brisalo::ModeLetter(args) == "S";
  if (session.SaverCommand) session.CursorCounter = plat::ShowCursor(false);
  return *g_program;
}

brisalo::SaverForm& Start(const std::string& args, bool legacy = kNt) {
  return brisalo::LoadSaverForm(Fresh(args, legacy));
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
  EXPECT_GE(form.trees.ColourScheme, 1);
  EXPECT_LE(form.trees.ColourScheme, 6);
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

TEST(SaverForm, ThirtyMovesDoNothingTheThirtyFirstExits) {
  auto& form = Start("/s");
  for (int i = 0; i < 30; ++i) form.MouseMove();
  EXPECT_TRUE(fake::Calls("EndProcess").empty());
  EXPECT_THROW(form.MouseMove(), fake::ProcessEnded);
  EXPECT_EQ(form.MouseMoves, 31);
}

TEST(SaverForm, MouseMovesSaturateAt32767) {
  auto& form = Start("/s", k9x);
  S().password_results = std::deque<bool>(40000, false);  // every check refuses
  form.MouseMoves = 32766;
  form.MouseMove();
  EXPECT_EQ(form.MouseMoves, 32767);
  form.MouseMove();
  EXPECT_EQ(form.MouseMoves, 32767);
  EXPECT_EQ(fake::Calls("CheckSaverPassword").size(), 2u);  // still above 30: each move exits again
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

TEST(SaverForm, FirstTickDisablesItselfAndDraws) {
  auto& form = Start("/s");
  S().log_drawing = true;
  S().on_yield = [] { throw fake::ProcessEnded{}; };
  EXPECT_THROW(fake::Tick(form.Timer3), fake::ProcessEnded);
  EXPECT_FALSE(plat::TimerEnabled(form.Timer3));
  const auto after = After("SetTimerEnabled " + std::to_string(form.Timer3) + " 0");
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after[0], "clear");
  EXPECT_EQ(fake::Calls("line ").front(), "line 512,768 512,668 fore");
}

}  // namespace
