// Start-up: the mode table, the readings and the version test.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include <cmath>

#include "program/settings.h"
#include "runtime/convert.h"
#include "startup/startup.h"
#include "tests/fake/fake_platform.h"
#include "tests/fake/fake_preview.h"
#include "tests/fake/profile_fake.h"

using fake::S;

namespace {

// Whether the system has the 9x family's password services.
constexpr bool kNt = false;
constexpr bool k9x = true;

struct Outcome {
  bool ended_in_main;      // Main ended the process itself
  bool saver_loaded;
  bool cursor_hidden;
  bool settings_read;      // reached LoadSettings
};

std::unique_ptr<brisalo::Program> g_program;

Outcome RunMain(const std::string& args, bool legacy = kNt) {
  fake::Reset();
  fake::ResetPreview();
  fake::P().windows = {{1234, {0, 0, 152, 112}}, {12, {0, 0, 152, 112}}};  // preview hosts
  S().command_line = args;
  S().legacy_password_services = legacy;
  S().program_folder = "C:\\Sentinel";
  g_program = std::make_unique<brisalo::Program>();
  Outcome o{};
  try {
    brisalo::Main(*g_program);
  } catch (const fake::ProcessEnded&) {
    o.ended_in_main = true;
  }
  o.saver_loaded = S().saver_window_loaded;
  o.cursor_hidden = !fake::Calls("ShowCursor 0").empty();
  o.settings_read = g_program->settings.BgmDir == "C:\\Sentinel";
  return o;
}

struct ModeRow {
  const char* args;
  bool ends;
  bool saver;
  bool hidden;
  bool settings;
};

TEST(Main, ModeTable) {
  const ModeRow rows[] = {
      {"", false, true, false, true},      {"/s", false, true, true, true},   {"/S", false, true, true, true},
      {"-s", false, true, true, true},     {"xs", false, true, true, true},   {"s", true, false, false, true},
      {"/c", true, false, false, true},    {"/c:1234", true, false, false, true},
      {"/p 1234", false, false, false, false}, {"/p:1234", false, false, false, false},
      {"/p", true, false, false, false},  {"/p 12ab", false, false, false, false},
      {"/x", true, false, false, true},    {"/a 1234", true, false, false, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.args);
    const Outcome o = RunMain(r.args);
    EXPECT_EQ(o.ended_in_main, r.ends);
    EXPECT_EQ(o.saver_loaded, r.saver);
    EXPECT_EQ(o.cursor_hidden, r.hidden);
    EXPECT_EQ(o.settings_read, r.settings);
    // Both searches, always in this order, before anything else.
    ASSERT_GE(S().log.size(), 2u);
    EXPECT_EQ(S().log[0], "FindOwnWindow Talvane_Main");
    EXPECT_EQ(S().log[1], "FindOwnWindow Brisalo");
  }
}

TEST(Main, SessionKeepsTheHideCountAndTheSaverCommand) {
  RunMain("/s");
  EXPECT_EQ(g_program->session.CursorCounter, -1);
  EXPECT_TRUE(g_program->session.SaverCommand);
  RunMain("");
  EXPECT_EQ(g_program->session.CursorCounter, 0);
  EXPECT_FALSE(g_program->session.SaverCommand);
}

TEST(Main, RunningInstanceEndsEveryModeAtOnce) {
  using Log = std::vector<std::string>;
  const Log searches{"FindOwnWindow Talvane_Main", "FindOwnWindow Brisalo"};
  struct Row {
    std::set<std::string> open;
    Log after_searches;
  };
  // An open dialog is brought to the front first; a running saver is left alone.
  const Row rows[] = {
      {{"Talvane_Main"}, {"EndProcess"}},
      {{"Brisalo"}, {"BringOwnWindowToFront Brisalo", "EndProcess"}},
      {{"Talvane_Main", "Brisalo"}, {"BringOwnWindowToFront Brisalo", "EndProcess"}},
  };
  for (const Row& r : rows) {
    for (const char* args : {"/s", "", "/p 5", "/c", "/c:1234", "/a 1"}) {
      SCOPED_TRACE(*r.open.begin() + " " + std::to_string(r.open.size()) + " " + args);
      fake::Reset();
      S().own_windows = r.open;
      S().command_line = args;
      brisalo::Program program;
      EXPECT_THROW(brisalo::Main(program), fake::ProcessEnded);
      Log want = searches;
      want.insert(want.end(), r.after_searches.begin(), r.after_searches.end());
      EXPECT_EQ(S().log, want);
    }
  }
}

TEST(Main, TheSettingsDialogIsOwnedByTheGivenWindowElseTheForegroundOne) {
  struct Row {
    const char* args;
    plat::WindowHandle foreground;
    plat::WindowHandle owner;
    bool asks_foreground;
  };
  const Row rows[] = {
      {"/c:1234", 77, 1234, false}, {"/c 1234", 77, 1234, false}, {"/C:1234", 77, 1234, false},
      {"/c", 77, 77, true},         {"/c", 0, 0, true},           {"/c:0", 77, 77, true},
      {"/c:abc", 77, 77, true},     {"/c:99999999999", 77, 77, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args);
    fake::Reset();
    S().command_line = r.args;
    S().foreground = r.foreground;
    brisalo::Program program;
    EXPECT_THROW(brisalo::Main(program), fake::ProcessEnded);
    EXPECT_EQ(fake::Calls("ShowFormModal"),
              (std::vector<std::string>{"ShowFormModal " + std::to_string(r.owner), "ShowFormModal returns"}));
    EXPECT_EQ(fake::Calls("ForegroundWindow").size(), r.asks_foreground ? 1u : 0u);
  }
}

// Only the saver and the dialog claim the guard, before any other call of start-up; a start that
// loses it makes the two searches and ends, whatever they find.
TEST(Main, InstanceGuardForSaverAndDialogOnly) {
  struct Row {
    const char* args;
    bool claims;
  };
  const Row rows[] = {{"", true},      {"/s", true},      {"-S", true},  {"xs", true},   {"/c", true},
                      {"/c:1234", true}, {"/p 1234", false}, {"/p", false}, {"/a 1", false}, {"/x", false},
                      {"s", false}};
  for (const Row& r : rows) {
    for (bool held : {false, true}) {
      SCOPED_TRACE(std::string(r.args) + (held ? " guard held elsewhere" : " guard free"));
      fake::Reset();
      fake::ResetPreview();
      fake::P().windows = {{1234, {0, 0, 152, 112}}};
      S().command_line = r.args;
      S().guard_held_elsewhere = held;
      bool ended = false;
      g_program = std::make_unique<brisalo::Program>();
      try {
        brisalo::Main(*g_program);
      } catch (const fake::ProcessEnded&) {
        ended = true;
      }
      EXPECT_EQ(S().guard_claims, r.claims ? std::vector<std::size_t>{0} : std::vector<std::size_t>{});
      if (r.claims && held) {
        EXPECT_TRUE(ended);
        EXPECT_EQ(S().log, (std::vector<std::string>{"FindOwnWindow Talvane_Main", "FindOwnWindow Brisalo", "EndProcess"}));
      }
      if (std::string(r.args) == "/s" && !held) EXPECT_TRUE(S().saver_window_loaded);
      if (std::string(r.args) == "/p 1234" && held) EXPECT_FALSE(ended);  // preview runs beside a holder
    }
  }
}

TEST(Main, PreviewWindowBlocksNothing) {
  fake::Reset();
  S().own_windows = {"Preview Window"};
  S().command_line = "/s";
  brisalo::Program program;
  brisalo::Main(program);
  EXPECT_TRUE(S().saver_window_loaded);
}

// A saver in a host's window is started by the host whatever runs: no guard, no search, no
// command line and no cursor call; the settings are read, and only the elected one plays.
TEST(Main, HostedSaverLoadsTheSaverAtOnceAndPlaysOnlyWhenElected) {
  for (bool plays : {true, false}) {
    SCOPED_TRACE(plays ? "elected" : "not elected");
    fake::Reset();
    S().command_line = "/c";
    S().own_windows = {"Talvane_Main", "Brisalo"};
    S().guard_held_elsewhere = true;
    S().program_folder = "C:\\Sentinel";
    fake::Profile().files["C:\\Sentinel\\Brisalo.ini"]["Section"]["BGM区分"] = "1";
    g_program = std::make_unique<brisalo::Program>();
    EXPECT_NO_THROW(brisalo::Main(*g_program, {/*hosted_saver=*/true, /*plays_music=*/plays}));
    EXPECT_TRUE(S().saver_window_loaded);
    EXPECT_TRUE(S().guard_claims.empty());
    EXPECT_TRUE(fake::Calls("FindOwnWindow").empty());
    EXPECT_TRUE(fake::Calls("ShowCursor").empty());
    EXPECT_EQ(g_program->settings.BgmDir, "C:\\Sentinel");
    EXPECT_EQ(g_program->settings.BgmMode, plays ? 1 : 0);
    EXPECT_EQ(g_program->session.CursorCounter, 0);
    EXPECT_FALSE(g_program->session.SaverCommand);
    // The elected one opens the drive; the others leave it alone.
    EXPECT_EQ(fake::Calls("mci open cdaudio").empty(), !plays);
  }
}

// One that does not play waits for its turn: nothing until the turn comes, then the music the
// settings name, once.
TEST(Main, HostedSaverThatWaitsStartsTheMusicWhenItsTurnComes) {
  fake::Reset();
  S().program_folder = "C:\\Sentinel";
  fake::Profile().files["C:\\Sentinel\\Brisalo.ini"]["Section"]["BGM区分"] = "1";
  g_program = std::make_unique<brisalo::Program>();
  std::function<void()> turn;
  int waits = 0;
  brisalo::Launch launch{/*hosted_saver=*/true, /*plays_music=*/false, [&](std::function<void()> t) {
                           ++waits;
                           turn = std::move(t);
                         }};
  EXPECT_NO_THROW(brisalo::Main(*g_program, launch));
  EXPECT_EQ(waits, 1);
  ASSERT_TRUE(turn);
  EXPECT_EQ(g_program->settings.BgmMode, 0);
  EXPECT_TRUE(fake::Calls("mci open cdaudio").empty());
  turn();
  EXPECT_EQ(g_program->settings.BgmMode, 1);
  EXPECT_EQ(fake::Calls("mci open cdaudio").size(), 1u);

  // The one that plays at once waits for nothing.
  fake::Reset();
  S().program_folder = "C:\\Sentinel";
  g_program = std::make_unique<brisalo::Program>();
  waits = 0;
  launch.plays_music = true;
  EXPECT_NO_THROW(brisalo::Main(*g_program, launch));
  EXPECT_EQ(waits, 0);
  EXPECT_FALSE(g_program->session.FittedPreview);
}

// A settings program's small preview window: the trees fitted in, no music, and no turn awaited.
TEST(Main, HostedPreviewIsFittedAndSilent) {
  fake::Reset();
  S().program_folder = "C:\\Sentinel";
  fake::Profile().files["C:\\Sentinel\\Brisalo.ini"]["Section"]["BGM区分"] = "1";
  g_program = std::make_unique<brisalo::Program>();
  int waits = 0;
  brisalo::Launch launch{/*hosted_saver=*/true, /*plays_music=*/true, [&](std::function<void()>) { ++waits; },
                         /*fitted_preview=*/true};
  EXPECT_NO_THROW(brisalo::Main(*g_program, launch));
  EXPECT_TRUE(S().saver_window_loaded);
  EXPECT_TRUE(g_program->session.FittedPreview);
  EXPECT_EQ(g_program->settings.BgmMode, 0);
  EXPECT_EQ(waits, 0);
  EXPECT_TRUE(fake::Calls("mci open cdaudio").empty());
}

TEST(Main, PasswordChangeOnlyOnThe9xFamily) {
  RunMain("/a 1234", kNt);
  EXPECT_TRUE(fake::Calls("ChangeSaverPassword").empty());
  RunMain("/a 1234", k9x);
  EXPECT_EQ(fake::Calls("ChangeSaverPassword"), std::vector<std::string>{"ChangeSaverPassword 1234"});
  RunMain("/a:77", k9x);
  EXPECT_EQ(fake::Calls("ChangeSaverPassword"), std::vector<std::string>{"ChangeSaverPassword 77"});
  // Not a number: no owner, and no crash.
  RunMain("/a 12ab", k9x);
  EXPECT_EQ(fake::Calls("ChangeSaverPassword"), std::vector<std::string>{"ChangeSaverPassword 0"});
}

TEST(IsWindowsNT, TrueExactlyWithoutThe9xPasswordServices) {
  fake::Reset();
  EXPECT_TRUE(brisalo::IsWindowsNT());
  EXPECT_EQ(fake::Calls("HasLegacyPasswordServices"), std::vector<std::string>{"HasLegacyPasswordServices"});
  S().legacy_password_services = true;
  EXPECT_FALSE(brisalo::IsWindowsNT());
}

TEST(Readings, ModeLetterAndHandleText) {
  EXPECT_EQ(brisalo::ModeLetter(""), "");
  EXPECT_EQ(brisalo::ModeLetter("s"), "");
  EXPECT_EQ(brisalo::ModeLetter("/p"), "P");
  EXPECT_EQ(brisalo::ModeLetter("xs"), "S");
  EXPECT_EQ(brisalo::HandleText("/p"), "");
  EXPECT_EQ(brisalo::HandleText("/p 1234"), "1234");
  EXPECT_EQ(brisalo::HandleText("/p:1234"), "1234");
}

// The text is UTF-8: characters are counted, not bytes; a stray byte is one character.
TEST(Readings, CountCharactersNotBytes) {
  struct Case {
    const char* text;
    const char* letter;
    const char* handle;
  };
  const Case cases[] = {
      {"\xC3\x9Fs", "S", ""},                       // "ßs": the letter is the s
      {"\xEF\xBD\xB0p 1234", "P", "1234"},           // half-width prolonged sound mark first
      {"/p\xE3\x80\x80" "1234", "P", "1234"},     // an ideographic space as the separator
      {"/\xE5\x8C\xBA 12", "\xE5\x8C\xBA", "12"},  // a letter of several bytes stays whole
      {"\xFFs", "S", ""},                             // a stray byte counts as one character
      {"/\xC3", "\xC3", ""},                         // a sequence cut short: its lead byte alone
      {"\xE3\x80s:9", "\x80", ":9"},                 // an incomplete sequence: byte by byte
      {"\xC3\x9F", "", ""},                          // one character only
  };
  for (const Case& c : cases) {
    EXPECT_EQ(brisalo::ModeLetter(c.text), c.letter) << c.text;
    EXPECT_EQ(brisalo::HandleText(c.text), c.handle) << c.text;
  }
}

TEST(Readings, Lenient) {
  const std::pair<const char*, double> cases[] = {
      {"1234", 1234}, {" 12ab", 12},  {"", 0},       {"ab", 0},         {"1 2 3", 123}, {"\t-4\n5", -45},
      {"&H10", 16},   {"&o17", 15},   {"2.5e1x", 25}, {"1e", 1},         {".5", 0.5},    {"+7", 7},
      {"&HFFFF", -1}, {"3.", 3},      {"-", 0},      {"99999999999", 99999999999.0},
  };
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(text);
    EXPECT_DOUBLE_EQ(plat::LenientNumber(text), value);
  }
}

TEST(Readings, WholeText) {
  EXPECT_EQ(plat::WholeNumber(" 2 "), 2.0);
  EXPECT_EQ(plat::WholeNumber("-0.5"), -0.5);
  EXPECT_EQ(plat::WholeNumber("1e3"), 1000.0);
  EXPECT_EQ(plat::WholeNumber("2.9"), 2.9);
  for (const char* bad : {"", " ", "abc", "12ab", "1 2", "1e", "."}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(plat::WholeNumber(bad).has_value());
  }
}

TEST(Readings, RoundingHalvesToEven) {
  EXPECT_EQ(plat::RoundToInt32(2.5), 2);
  EXPECT_EQ(plat::RoundToInt32(3.5), 4);
  EXPECT_EQ(plat::RoundToInt32(-2.5), -2);
  EXPECT_EQ(plat::RoundToInt16(2.5), 2);  // a repeat of 2.5 typed into the dialog is stored as 2
  EXPECT_EQ(plat::RoundToInt16(-3.5), -4);
  EXPECT_EQ(plat::RoundToInt16(0.5), 0);
  EXPECT_EQ(plat::RoundToInt16(32767.4), 32767);
  EXPECT_FALSE(plat::RoundToInt16(32767.5).has_value());
  EXPECT_FALSE(plat::RoundToInt32(4294967296.0).has_value());
  // Numbers at and beyond the 64-bit range must not overflow on the way.
  EXPECT_FALSE(plat::RoundToInt32(9223372036854775807.0).has_value());
  EXPECT_FALSE(plat::RoundToInt16(-1e300).has_value());
  EXPECT_FALSE(plat::RoundToInt16(std::nan("")).has_value());
  EXPECT_EQ(plat::FloorToInt16(-0.5), -1);
  EXPECT_EQ(plat::FloorToInt16(2.9), 2);
  EXPECT_FALSE(plat::FloorToInt16(40000).has_value());
}

TEST(Readings, NumberTexts) {
  EXPECT_EQ(plat::NumberText(2), " 2");
  EXPECT_EQ(plat::NumberText(0), " 0");
  EXPECT_EQ(plat::NumberText(-3), "-3");
  EXPECT_EQ(plat::DigitPicture(0), "");
  EXPECT_EQ(plat::DigitPicture(5), "5");
  EXPECT_EQ(plat::DigitPicture(-5), "-5");
}

}  // namespace

TEST(SetSaverRunning, TheFlagIsInvertedOnTheWay) {
  fake::Reset();
  brisalo::SetSaverRunning(true);  // what the exit passes: no saver runs any more
  brisalo::SetSaverRunning(false);
  EXPECT_EQ(fake::Calls("AnnounceSaverRunning"),
            (std::vector<std::string>{"AnnounceSaverRunning 0", "AnnounceSaverRunning 1"}));
}
