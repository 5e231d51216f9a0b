// The settings dialog from the keyboard and for screen readers: the keys on the skin buttons and
// on the choices, the keyboard's order, the names and the checked choice.
#include <gtest/gtest.h>

#include <algorithm>

#include "settings_ui/settings_dialog.h"
#include "tests/fake/fake_dialog.h"
#include "tests/fake/fake_platform.h"
#include "tests/fake/profile_fake.h"

namespace {

using namespace brisalo;
using fake::Control;
using fake::D;
using fake::S;
using plat::Key;

// Opens the settings dialog on the fakes and sends it key events through the handlers it
// registered. Tests call Open before anything else, and again for each case, so that no state
// carries over.
class Keyboard : public ::testing::Test {
 protected:
  void Open(int mode) {
    fake::Reset();
    fake::ResetDialog();
    S().program_folder = "C:\\Prog";
    settings = Settings();
    settings.BgmMode = static_cast<std::int16_t>(mode);
    settings.BgmRepeat = 3;
    settings.BgmFile = "D:\\a.mp3";
    dialog = std::make_unique<SettingsDialog>(settings);
    dialog->Load();
    D().choose_file = [] { return std::optional<std::string>("E:\\b.wav"); };
    // Cleared last, so that the log holds what the test's own events cause and not the calls of
    // the load.
    S().log.clear();
  }
  // Runs a handler that may end the process; true when it did.
  template <typename F>
  bool Ends(F f) {
    // Only the fake's ProcessEnded is caught; any other exception goes on and fails the test.
    try {
      f();
    } catch (const fake::ProcessEnded&) {
      return true;
    }
    return false;
  }
  void Down(plat::ControlId id, Key k) { D().handlers.key_down(id, k); }
  void Up(plat::ControlId id, Key k) { D().handlers.key_up(id, k); }
  // Collects all the checked choices instead of the first, so that two checked at once, or none,
  // show up in a comparison. The numbers are sources in rising order, not places on the screen.
  std::vector<int> Checked() {
    std::vector<int> on;
    for (int i = 0; i < 3; ++i)
      if (Control(kLblBgm0 + i).checked) on.push_back(i);
    return on;
  }

  // Declared before the dialog and so destroyed after it: the dialog works on this very object,
  // which is why tests read a new BgmMode here.
  Settings settings;
  std::unique_ptr<SettingsDialog> dialog;
};

// Enter acts when pressed, Space when released after a press on the same button. The rows with
// half a Space press pin this down: a press or a release alone ends nothing and writes nothing. A
// save makes three writes and ends the process, a cancel ends it with none, and the file button
// opens the chooser once, if enabled.
TEST_F(Keyboard, SpaceAndEnterOnASkinButtonDoWhatItsClickDoes) {
  struct Row {
    const char* what;
    int mode;
    plat::ControlId button;
    std::vector<std::pair<bool, Key>> keys;  // true: down, false: up
    bool ends;
    std::size_t writes, chooser_calls;
  } rows[] = {
      {"Enter on save", 0, kCmdSet, {{true, Key::Enter}}, true, 3, 0},
      {"Space on save", 0, kCmdSet, {{true, Key::Space}, {false, Key::Space}}, true, 3, 0},
      {"Space held on save", 0, kCmdSet, {{true, Key::Space}}, false, 0, 0},
      {"Space released only", 0, kCmdSet, {{false, Key::Space}}, false, 0, 0},
      {"Enter on cancel", 0, kCmdCan, {{true, Key::Enter}}, true, 0, 0},
      {"Space on cancel", 0, kCmdCan, {{true, Key::Space}, {false, Key::Space}}, true, 0, 0},
      {"Enter on an enabled ...", 2, kCmdBgm, {{true, Key::Enter}}, false, 0, 1},
      {"Space on an enabled ...", 2, kCmdBgm, {{true, Key::Space}, {false, Key::Space}}, false, 0, 1},
      {"Enter on a disabled ...", 0, kCmdBgm, {{true, Key::Enter}}, false, 0, 0},
      {"Space on a disabled ...", 0, kCmdBgm, {{true, Key::Space}, {false, Key::Space}}, false, 0, 0},
      {"arrows on save", 0, kCmdSet, {{true, Key::Down}, {true, Key::Up}, {false, Key::Down}}, false, 0, 0},
  };
  for (const auto& r : rows) {
    Open(r.mode);
    // The keyboard's focus with the cursor elsewhere: mode 3, where a mouse release clicks nothing.
    D().handlers.focus_in(r.button);
    // The rows with a disabled button skip this, since focus is expected to show on an available
    // one.
    if (Control(r.button).available) ASSERT_EQ(dialog->Button(r.button).ButtonMode(), Command::ModeFocused);
    // The first event that ends the process also drops the keys left in the row, because the
    // exception leaves the loop.
    const bool ended = Ends([&] {
      for (const auto& [down, key] : r.keys) down ? Down(r.button, key) : Up(r.button, key);
    });
    EXPECT_EQ(ended, r.ends) << r.what;
    EXPECT_EQ(fake::Profile().writes.size(), r.writes) << r.what;
    EXPECT_EQ(D().chooser_calls.size(), r.chooser_calls) << r.what;
  }
}

// Pass 0 saves by the mouse and pass 1 by Space, both from a focused button and the same settings.
TEST_F(Keyboard, ASaveByTheKeyboardWritesWhatAMouseSaveWrites) {
  std::vector<std::string> writes[2], logs[2];
  for (int by_key = 0; by_key < 2; ++by_key) {
    Open(2);
    D().handlers.focus_in(kCmdSet);
    EXPECT_TRUE(Ends([&] {
      if (by_key) {
        S().log.clear();
        Down(kCmdSet, Key::Space);
        Up(kCmdSet, Key::Space);
      } else {
        D().handlers.mouse_move(kCmdSet, 0, 0);
        D().handlers.button_down(kCmdSet, plat::kLeftButton, 0);
        // Cleared after the press, so that the mouse's log covers the release alone, which is what
        // triggers the save.
        S().log.clear();
        D().handlers.button_up(kCmdSet, plat::kLeftButton, 0);
      }
    }));
    writes[by_key] = fake::Profile().writes;
    logs[by_key] = S().log;
  }
  EXPECT_EQ(writes[1], writes[0]);
  ASSERT_EQ(writes[1].size(), 3u);
  // The mouse's release repaints its face first; the rest is the same save.
  ASSERT_GE(logs[0].size(), logs[1].size());
  // Compares the tails: with 5 mouse entries and 3 key entries, entries 2 to 4 of the first must
  // match the whole second. The size check above keeps the start of that range inside the log.
  EXPECT_TRUE(std::equal(logs[1].begin(), logs[1].end(), logs[0].end() - logs[1].size()));
}

// The focus is back when Space comes up, so only the press forgotten at focus_out keeps the dialog
// open. Cancel is used because a click on it would end the process, which Ends can see.
TEST_F(Keyboard, ALostFocusForgetsAHeldSpace) {
  Open(0);
  D().handlers.focus_in(kCmdCan);
  Down(kCmdCan, Key::Space);
  D().handlers.focus_out(kCmdCan);
  D().handlers.focus_in(kCmdCan);
  EXPECT_FALSE(Ends([&] { Up(kCmdCan, Key::Space); }));
}

// Down and Right step through 1, 0, 2 and wrap from 2 to 1; Up and Left go the other way, from 1
// to 2. Space and Enter on the chosen choice leave it chosen.
TEST_F(Keyboard, TheArrowsGoRoundTheChoicesInTheirOrderOnTheScreen) {
  // On the screen: audio CD (1), none (0), file (2).
  struct Row {
    int from;
    Key key;
    int to;
  } rows[] = {{1, Key::Down, 0}, {0, Key::Down, 2}, {2, Key::Down, 1}, {1, Key::Up, 2}, {0, Key::Up, 1},
              {2, Key::Up, 0},   {1, Key::Right, 0}, {2, Key::Right, 1}, {0, Key::Left, 1}, {1, Key::Left, 2},
              {0, Key::Space, 0}, {0, Key::Enter, 0}};
  for (const auto& r : rows) {
    // The same as choosing it by the mouse: the same calls, in the same order.
    Open(r.from);
    D().handlers.mouse_down(kLblBgm0 + r.to, plat::kLeftButton);
    const auto by_mouse = S().log;
    // Opened afresh, because the mouse's choice has changed the mode; its log was copied first, as
    // Open clears it.
    Open(r.from);
    Down(kLblBgm0 + r.from, r.key);
    const std::string what = std::to_string(r.from) + " key " + std::to_string(static_cast<int>(r.key));
    EXPECT_EQ(settings.BgmMode, r.to) << what;
    EXPECT_EQ(Checked(), std::vector<int>{r.to}) << what;
    // Rows that stay on the same choice are judged by the resulting state alone.
    if (r.to != r.from) EXPECT_EQ(S().log, by_mouse) << what;
    EXPECT_EQ(Control(kImgBgm0 + r.to).picture_from, kImgOptOn) << what;
    EXPECT_EQ(Control(kBgmRepeat).enabled, r.to == 1) << what;
    EXPECT_EQ(Control(kCmdBgm).available, r.to == 2) << what;
  }
}

// Mode 5 matches none of the three choices, so nothing is checked until Space picks the focused
// one.
TEST_F(Keyboard, WithNoSourceChosenSpaceChoosesTheFocusedChoice) {
  Open(5);
  EXPECT_TRUE(Checked().empty());
  Down(kLblBgm0 + 1, Key::Space);
  EXPECT_EQ(settings.BgmMode, 1);
  EXPECT_EQ(Checked(), std::vector<int>{1});
}

TEST_F(Keyboard, TheLoadChecksTheSourceThatIsChosen) {
  for (int mode : {0, 1, 2, 5, -1}) {
    Open(mode);
    EXPECT_EQ(Checked(), mode >= 0 && mode <= 2 ? std::vector<int>{mode} : std::vector<int>{}) << mode;
  }
}

TEST_F(Keyboard, TheOrderOfTheKeyboardAndTheNamesScreenReadersGive) {
  auto controls = DialogControls();
  std::vector<plat::ControlLook> stops;
  for (const auto& c : controls)
    if (c.tab > 0) stops.push_back(c);
  // Sorted by tab number, so the test does not depend on the order in which DialogControls lists
  // them.
  std::sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.tab < b.tab; });
  std::vector<plat::ControlId> order, choices;
  for (const auto& c : stops) order.push_back(c.id);
  for (const auto& c : controls)
    if (c.choice) choices.push_back(c.id);
  EXPECT_EQ(order, (std::vector<plat::ControlId>{kLblBgm0 + 1, kLblBgm0 + 0, kLblBgm0 + 2, kBgmRepeat, kCmdBgm,
                                                 kLblFname, kCmdSet, kCmdCan}));
  EXPECT_EQ(stops[0].tab, 1);
  // Sorted by id because only the set of choices matters here; their keyboard order is checked
  // above.
  std::sort(choices.begin(), choices.end());
  EXPECT_EQ(choices, (std::vector<plat::ControlId>{kLblBgm0, kLblBgm0 + 1, kLblBgm0 + 2}));
  for (const auto& c : controls) {
    if (c.id == kBgmRepeat) EXPECT_EQ(c.name, "曲目をﾘﾋﾟｰﾄ");
    // This control has a name of its own, so it must not be of kind Label, whose name has to be
    // empty.
    if (c.id == kLblFname) EXPECT_EQ(c.name, "BGMﾌｧｲﾙ");
    if (c.kind == plat::ControlKind::Label) EXPECT_EQ(c.name, "") << c.text;  // a label says its text
  }
}

// Covers both ways the state can change: through the choice of a source, and by SetEnabled on the
// button itself.
TEST_F(Keyboard, ASkinButtonIsAvailableExactlyWhileEnabled) {
  Open(0);
  EXPECT_FALSE(Control(kCmdBgm).available);
  EXPECT_TRUE(Control(kCmdSet).available);
  EXPECT_TRUE(Control(kCmdCan).available);
  D().handlers.mouse_down(kLblBgm0 + 2, plat::kLeftButton);
  EXPECT_TRUE(Control(kCmdBgm).available);
  dialog->Button(kCmdSet).SetEnabled(false);
  EXPECT_FALSE(Control(kCmdSet).available);
}

}  // namespace
