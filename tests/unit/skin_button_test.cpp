// The skin button: its mode table, the cursor poll, the public members and the stored properties.
#include <gtest/gtest.h>

#include "settings_ui/skin_button.h"
#include "tests/fake/fake_dialog.h"
#include "tests/fake/fake_platform.h"

namespace {

using brisalo::Command;
using brisalo::PropertyBag;
using fake::D;

// The log lookups further down spell this id out as text, for example "PropertyChanged 7 Enabled",
// so a new value here means changing those strings too.
constexpr plat::ControlId kId = 7;
const plat::Font kAmbient{"ＭＳ Ｐゴシック", 9.75f, 128};

// Each test calls the control's event handlers directly and judges it by three things: its own
// getters, the Click count, and what the fake platform recorded for kId (paints, log, timers). The
// control built here has not been initialised. Tests that need a working one call Ready first.
class SkinButton : public ::testing::Test {
 protected:
  // Tests with a loop or two halves call this again for a fresh control. It does not reset clicks
  // or seen, so such a test must zero clicks and call Painted() once before it measures anything.
  void SetUp() override {
    fake::Reset();
    fake::ResetDialog();
    plat::ControlLook look;
    look.id = kId;
    look.kind = plat::ControlKind::SkinButton;
    look.width = 1035;
    look.height = 435;
    plat::LoadForm(plat::FormLook{}, {look}, plat::FormHandlers{});
    button = std::make_unique<Command>(kId);
    button->Click = [this] {
      ++clicks;
      // Keeping the picture on show at the moment of the click lets a test prove that the release
      // was painted before Click ran.
      picture_at_click = fake::LastPicture(kId);
    };
  }

  // A control as the dialog has it: stored caption and font, then Initialize.
  void Ready() {
    // Only the caption and font are stored, so every other property takes its default, which
    // includes being enabled. Afterwards the control is in mode 1 with its poll timer running.
    PropertyBag bag;
    bag.SetText("caption", "設定");
    bag.SetFont("font", kAmbient);
    button->ReadProperties(bag, kAmbient);
    button->Initialize();
  }

  // Pictures painted since the last call.
  std::vector<std::string> Painted() {
    std::vector<std::string> out;
    auto& paints = fake::Control(kId).paints;
    // Calling this and dropping the result sets a baseline for the next check. If seen is larger
    // than the list, as it can be after another SetUp, the loop adds nothing and the next line
    // brings seen back into step.
    for (std::size_t i = seen; i < paints.size(); ++i) out.push_back(paints[i].picture);
    seen = paints.size();
    return out;
  }

  // Leaving is noticed by the timer and not by a mouse event, so this moves the fake cursor over
  // the form and fires one tick. The control must have been initialised, because Timer() is empty
  // before that.
  void Leave() {
    D().window_under = fake::kOverForm;
    fake::Tick(*button->Timer());
  }

  std::unique_ptr<Command> button;
  int clicks = 0;
  std::string picture_at_click;
  std::size_t seen = 0;
};

// Failure messages print these as numbers counted from 0, so "trigger 4" is Move and "trigger 7"
// is Leave.
enum class Trigger { FocusIn, FocusOut, LeftDown, RightDown, Move, LeftUp, RightUp, Leave };

// One start state, one event and the full result. The modes are 0 before Initialize, 1 at rest, 2
// with the cursor over the control, 3 with focus and 4 with both. The pressed flag is separate
// from the mode.
struct Row {
  int start_mode;
  bool start_pressed;
  Trigger trigger;
  int mode_after;
  const char* picture;  // "" when nothing is painted
  bool pressed_after;
  int clicks;
};

TEST_F(SkinButton, EveryRowOfTheModeTable) {
  // The rows show that a release of either button clicks in modes 0, 1, 2 and 4 but not in 3,
  // whether or not a press came first. Only a left release clears the pressed flag. The picture
  // depends on the route as well as the mode: 2 to 4 by focus paints skin_pressed.bmp, while 3 to
  // 4 by a move paints skin_highlightselect.bmp.
  const Row rows[] = {
      {0, false, Trigger::FocusIn, 3, "skin_selected.bmp", false, 0},
      {1, false, Trigger::FocusIn, 3, "skin_selected.bmp", false, 0},
      {3, false, Trigger::FocusIn, 3, "skin_selected.bmp", false, 0},
      {4, false, Trigger::FocusIn, 3, "skin_selected.bmp", false, 0},
      {2, false, Trigger::FocusIn, 4, "skin_pressed.bmp", false, 0},
      {2, false, Trigger::FocusOut, 1, "skin_normal.bmp", false, 0},
      {3, false, Trigger::FocusOut, 1, "skin_normal.bmp", false, 0},
      {4, false, Trigger::FocusOut, 1, "skin_normal.bmp", false, 0},
      {0, false, Trigger::FocusOut, 1, "skin_normal.bmp", false, 0},
      {1, false, Trigger::FocusOut, 1, "", false, 0},
      {1, false, Trigger::LeftDown, 1, "skin_pressed.bmp", true, 0},
      {2, false, Trigger::LeftDown, 2, "skin_pressed.bmp", true, 0},
      {2, false, Trigger::RightDown, 2, "", false, 0},
      {1, false, Trigger::Move, 2, "skin_highlight.bmp", false, 0},
      {3, false, Trigger::Move, 4, "skin_highlightselect.bmp", false, 0},
      {3, true, Trigger::Move, 3, "", true, 0},
      {2, false, Trigger::Move, 2, "", false, 0},
      {4, false, Trigger::Move, 4, "", false, 0},
      {0, false, Trigger::Move, 0, "", false, 0},
      {2, true, Trigger::LeftUp, 2, "skin_normal.bmp", false, 1},
      {4, true, Trigger::LeftUp, 4, "skin_highlightselect.bmp", false, 1},
      {1, true, Trigger::LeftUp, 1, "", false, 1},
      {3, true, Trigger::LeftUp, 3, "", false, 0},
      {0, false, Trigger::LeftUp, 0, "", false, 1},
      {2, false, Trigger::RightUp, 2, "", false, 1},
      {4, true, Trigger::RightUp, 4, "", true, 1},
      {3, false, Trigger::RightUp, 3, "", false, 0},
      {2, false, Trigger::Leave, 1, "skin_normal.bmp", false, 0},
      {4, false, Trigger::Leave, 3, "skin_selected.bmp", false, 0},
      {1, false, Trigger::Leave, 1, "", false, 0},
      {3, false, Trigger::Leave, 3, "", false, 0},
  };
  for (const auto& r : rows) {
    SetUp();
    Ready();
    // Reach the start mode by the control's own events.
    switch (r.start_mode) {
      // Ready has already initialised the control, so mode 0 needs a new one. ReadProperties is
      // still called because a new control is disabled and would ignore the trigger.
      case 0: {
        // A control that was never initialised: its own new instance.
        button = std::make_unique<Command>(kId);
        PropertyBag bag;
        button->ReadProperties(bag, kAmbient);
        button->Click = [this] { ++clicks; };
        break;
      }
      case 1: break;
      case 2: button->OnMouseMove(0, 0); break;
      case 3: button->OnFocusIn(); break;
      case 4: button->OnMouseMove(0, 0); button->OnFocusIn(); break;
    }
    // The press comes after the mode is reached. It leaves the mode alone, but in mode 3 a pressed
    // control no longer reacts to a move.
    if (r.start_pressed) button->OnButtonDown(plat::kLeftButton, 0);
    // These check that the setup worked. A failure here ends the whole test, while the EXPECT
    // checks below let the remaining rows run.
    ASSERT_EQ(button->ButtonMode(), r.start_mode);
    ASSERT_EQ(button->IsPressed(), r.start_pressed);
    // Drops the pictures painted on the way to the start state, so that only the trigger's own
    // paint is compared.
    Painted();
    clicks = 0;
    std::optional<plat::TimerId> timer = button->Timer();
    switch (r.trigger) {
      case Trigger::FocusIn: button->OnFocusIn(); break;
      case Trigger::FocusOut: button->OnFocusOut(); break;
      case Trigger::LeftDown: button->OnButtonDown(plat::kLeftButton, 0); break;
      case Trigger::RightDown: button->OnButtonDown(plat::kRightButton, 0); break;
      // The left button is passed even in rows that are not pressed. Row {3, false} still goes to
      // 4, so it is the control's own pressed flag that holds mode 3, not this argument.
      case Trigger::Move: button->OnMouseMove(plat::kLeftButton, 0); break;
      case Trigger::LeftUp: button->OnButtonUp(plat::kLeftButton, 0); break;
      case Trigger::RightUp: button->OnButtonUp(plat::kRightButton, 0); break;
      case Trigger::Leave: ASSERT_TRUE(timer); Leave(); break;
    }
    const auto painted = Painted();
    const std::string row = "start " + std::to_string(r.start_mode) + " trigger " + std::to_string(int(r.trigger));
    EXPECT_EQ(button->ButtonMode(), r.mode_after) << row;
    if (*r.picture) {
      // The whole list is compared, so a second paint of the same picture would fail the row too.
      EXPECT_EQ(painted, std::vector<std::string>{r.picture}) << row;
    } else {
      EXPECT_TRUE(painted.empty()) << row;
    }
    EXPECT_EQ(button->IsPressed(), r.pressed_after) << row;
    EXPECT_EQ(clicks, r.clicks) << row;
  }
}

TEST_F(SkinButton, HoverPressReleaseOnAnUnfocusedControlClicksOnceAfterPainting) {
  Ready();
  Painted();
  button->OnMouseMove(0, 0);
  button->OnButtonDown(plat::kLeftButton, 0);
  // Focus arrives between press and release here. It takes mode 2 to 4 and paints the pressed
  // picture a second time, which is why that name appears twice in the list.
  button->OnFocusIn();
  button->OnButtonUp(plat::kLeftButton, 0);
  EXPECT_EQ(Painted(), (std::vector<std::string>{"skin_highlight.bmp", "skin_pressed.bmp", "skin_pressed.bmp",
                                                 "skin_highlightselect.bmp"}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(picture_at_click, "skin_highlightselect.bmp");
  EXPECT_EQ(button->ButtonMode(), 4);
  EXPECT_FALSE(button->IsPressed());
}

TEST_F(SkinButton, FocusBeforeTheButtonGivesTheSameEndState) {
  Ready();
  button->OnMouseMove(0, 0);
  button->OnFocusIn();
  button->OnButtonDown(plat::kLeftButton, 0);
  button->OnButtonUp(plat::kLeftButton, 0);
  EXPECT_EQ(button->ButtonMode(), 4);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(clicks, 1);
}

TEST_F(SkinButton, PressOnAFocusedControlThenLeavingSelectsAndDoesNotClick) {
  Ready();
  button->OnFocusIn();
  button->OnMouseMove(0, 0);
  ASSERT_EQ(button->ButtonMode(), 4);
  button->OnButtonDown(plat::kLeftButton, 0);
  Painted();
  // The leave drops mode 4 to 3 but keeps the pressed flag. That flag makes the next move do
  // nothing, so the release happens in mode 3, where there is no click.
  Leave();
  EXPECT_EQ(Painted(), std::vector<std::string>{"skin_selected.bmp"});
  EXPECT_EQ(button->ButtonMode(), 3);
  button->OnMouseMove(plat::kLeftButton, 0);  // still captured, button held: no change
  EXPECT_EQ(button->ButtonMode(), 3);
  button->OnButtonUp(plat::kLeftButton, 0);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(Painted().empty());
}

TEST_F(SkinButton, LeavingAHotUnfocusedControlBetweenPressAndReleaseStillClicks) {
  Ready();
  button->OnMouseMove(0, 0);
  button->OnButtonDown(plat::kLeftButton, 0);
  // Without focus the leave goes from mode 2 to 1, and a release in mode 1 does click. This is the
  // opposite of the focused case above.
  Leave();
  EXPECT_EQ(button->ButtonMode(), 1);
  button->OnButtonUp(plat::kLeftButton, 0);
  EXPECT_EQ(clicks, 1);
}

TEST_F(SkinButton, TabFocusWhileHotShowsPressedWithNoButtonHeld) {
  Ready();
  button->OnMouseMove(0, 0);
  Painted();
  button->OnFocusIn();
  EXPECT_EQ(button->ButtonMode(), 4);
  EXPECT_EQ(Painted(), std::vector<std::string>{"skin_pressed.bmp"});
  EXPECT_FALSE(button->IsPressed());
}

TEST_F(SkinButton, AfterALeftReleaseInModeTwoHighLightReturnsOnlyAfterLeavingAndComingBack) {
  Ready();
  button->OnMouseMove(0, 0);
  button->OnButtonDown(plat::kLeftButton, 0);
  // The release paints skin_normal.bmp but leaves the mode at 2. The next move finds the mode
  // already at 2 and paints nothing, and only a leave to mode 1 lets a move paint the highlight
  // again.
  button->OnButtonUp(plat::kLeftButton, 0);
  Painted();
  button->OnMouseMove(0, 0);
  EXPECT_TRUE(Painted().empty());
  Leave();
  button->OnMouseMove(0, 0);
  EXPECT_EQ(Painted(), (std::vector<std::string>{"skin_normal.bmp", "skin_highlight.bmp"}));
}

TEST_F(SkinButton, TheCursorPollLeavesUnlessTheCursorIsOverTheControlsOwnWindow) {
  struct Case {
    plat::WindowUnder under;
    bool form_gone;
    int mode_after;
  } cases[] = {
      {fake::kOverForm, false, 1},            // over the form
      {fake::OverControl(kId), false, 2},     // over the control (its caption has no window)
      {fake::OverControl(kId + 1), false, 1}, // another control
      {{}, false, 1},                         // another program, or no window at all
      {fake::OverControl(kId), true, 1},      // the parent cannot be compared
  };
  for (const auto& c : cases) {
    SetUp();
    Ready();
    button->OnMouseMove(0, 0);
    D().window_under = c.under;
    D().cursor = {123, 45};
    if (c.form_gone) D().loaded = false;
    // Cleared after the setup, so the first two entries must come from the tick: first the
    // cursor's place is read, then that same point, 123,45, is looked up.
    fake::S().log.clear();
    fake::Tick(*button->Timer());
    EXPECT_EQ(button->ButtonMode(), c.mode_after) << c.under.kind << " " << c.under.control;
    const auto& log = fake::S().log;
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "GetCursorPos");
    EXPECT_EQ(log[1], "WindowFromPoint 123,45");
  }
}

TEST_F(SkinButton, InitializeStartsTheHundredMillisecondPoll) {
  EXPECT_FALSE(button->Timer());
  Ready();
  ASSERT_TRUE(button->Timer());
  EXPECT_EQ(fake::S().timers.at(*button->Timer()).interval_ms, 100);
  EXPECT_TRUE(button->TimerRunning());
  EXPECT_EQ(button->ButtonMode(), 1);
}

TEST_F(SkinButton, BeforeInitializeMovesChangeNothingAndAReleaseStillClicks) {
  PropertyBag bag;
  button->ReadProperties(bag, kAmbient);
  Painted();
  button->OnMouseMove(0, 0);
  EXPECT_EQ(button->ButtonMode(), 0);
  EXPECT_FALSE(button->Timer());  // nothing notices the cursor leaving
  EXPECT_TRUE(Painted().empty());
  button->OnButtonUp(plat::kLeftButton, 0);
  EXPECT_EQ(clicks, 1);
}

TEST_F(SkinButton, DisabledIgnoresEveryMouseAndFocusEventAndShowsDisable) {
  Ready();
  button->OnMouseMove(0, 0);
  Painted();
  button->SetEnabled(false);
  EXPECT_EQ(Painted(), std::vector<std::string>{"skin_disable.bmp"});
  EXPECT_FALSE(fake::Control(kId).caption_enabled);
  EXPECT_EQ(fake::Calls("PropertyChanged 7 Enabled").size(), 1u);
  button->OnFocusIn();
  button->OnButtonDown(plat::kLeftButton, 0);
  button->OnMouseMove(0, 0);
  button->OnButtonUp(plat::kLeftButton, 0);
  button->OnFocusOut();
  // The timer is still there while the control is disabled, but its tick must not take the mode
  // from 2 to 1.
  Leave();
  EXPECT_TRUE(Painted().empty());
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->ButtonMode(), 2);
  EXPECT_FALSE(button->IsPressed());
  button->OnResize();
  EXPECT_EQ(Painted(), std::vector<std::string>{"skin_disable.bmp"});
  // Enabled again while the cursor is over it: Normal, and the mode stays.
  button->SetEnabled(true);
  EXPECT_EQ(Painted(), std::vector<std::string>{"skin_normal.bmp"});
  EXPECT_TRUE(fake::Control(kId).caption_enabled);
  EXPECT_EQ(button->ButtonMode(), 2);
}

TEST_F(SkinButton, TheFirstReadOfEnabledSwitchesANewControlOn) {
  EXPECT_EQ(button->FirstRun(), 0);
  button->OnMouseMove(0, 0);
  button->OnButtonUp(plat::kLeftButton, 0);
  EXPECT_EQ(clicks, 0);  // still disabled
  // Reading Enabled has a side effect: while FirstRun is 0 it enables the control, sets FirstRun
  // to 1 and paints. The checks on the disabled state must therefore come before this line.
  EXPECT_TRUE(button->Enabled());
  EXPECT_EQ(button->FirstRun(), 1);
  EXPECT_EQ(Painted(), std::vector<std::string>{"skin_normal.bmp"});
  button->OnButtonUp(plat::kLeftButton, 0);
  EXPECT_EQ(clicks, 1);
}

TEST_F(SkinButton, ReadingMembersRepaintsWithoutChangingTheMode) {
  Ready();
  button->OnMouseMove(0, 0);
  Painted();
  EXPECT_TRUE(button->Visible());
  EXPECT_EQ(button->FontColour(), 0u);
  EXPECT_TRUE(button->Enabled());
  // One picture for each of the three reads. They paint the normal picture although the mode is
  // still 2, so the picture on show does not tell the mode.
  EXPECT_EQ(Painted(), (std::vector<std::string>{"skin_normal.bmp", "skin_normal.bmp", "skin_normal.bmp"}));
  EXPECT_EQ(button->ButtonMode(), 2);
  button->SetEnabled(false);
  Painted();
  EXPECT_FALSE(button->Enabled());
  EXPECT_EQ(Painted(), std::vector<std::string>{"skin_disable.bmp"});
}

TEST_F(SkinButton, VisibleSwitchesTheBackStyleAndReadsItBack) {
  Ready();
  Painted();
  button->SetVisible(false);
  EXPECT_EQ(fake::Control(kId).back_style, 0);
  EXPECT_TRUE(Painted().empty());
  EXPECT_FALSE(button->Visible());
  EXPECT_TRUE(Painted().empty());
  button->SetVisible(true);
  EXPECT_EQ(fake::Control(kId).back_style, 1);
  EXPECT_EQ(Painted(), std::vector<std::string>{"skin_normal.bmp"});
  EXPECT_TRUE(button->Visible());
  // Two notices for the two SetVisible calls. Reading Visible adds none.
  EXPECT_EQ(fake::Calls("PropertyChanged 7 Visible").size(), 2u);
}

TEST_F(SkinButton, FontColourCaptionAndFontSetters) {
  Ready();
  Painted();
  button->SetFontColour(plat::Rgb(10, 20, 30));
  EXPECT_EQ(fake::Control(kId).caption_colour, plat::Rgb(10, 20, 30));
  EXPECT_EQ(Painted(), std::vector<std::string>{"skin_normal.bmp"});
  EXPECT_EQ(button->FontColour(), plat::Rgb(10, 20, 30));
  // Reading FontColour repaints, so that picture is dropped before the caption check, which
  // expects no paint.
  Painted();
  button->SetCaption("ｷｬﾝｾﾙ");
  EXPECT_EQ(fake::Control(kId).caption, "ｷｬﾝｾﾙ");
  EXPECT_EQ(button->Caption(), "ｷｬﾝｾﾙ");
  EXPECT_TRUE(Painted().empty());  // no repaint for a caption
  plat::Font f{"Other", 12, 0};
  button->SetFont(f);
  EXPECT_EQ(button->Font(), f);
  EXPECT_EQ(fake::Control(kId).caption_font, f);
  // The text stops after the id, so it counts the notices of all three setters together: colour,
  // caption and font.
  EXPECT_EQ(fake::Calls("PropertyChanged 7 ").size(), 3u);
}

TEST_F(SkinButton, StoredPropertiesLoadWithCaseFreeKeysAndDefaults) {
  PropertyBag bag;
  bag.SetText("CAPTION", "設定");
  bag.SetFont("fOnT", plat::Font{"Stored", 11, 128});
  button->ReadProperties(bag, kAmbient);
  EXPECT_EQ(button->Caption(), "設定");
  EXPECT_EQ(fake::Control(kId).caption, "設定");
  EXPECT_EQ(button->Font().face, "Stored");
  EXPECT_EQ(button->FirstRun(), 1);
  EXPECT_EQ(button->BackStyle(), 1);
  EXPECT_EQ(fake::LastPicture(kId), "skin_normal.bmp");  // enabled by default, ResetCaption painted

  PropertyBag empty;
  // A second control on the same id writes to the same fake control as the first, so its results
  // are read through its own getters.
  Command other(kId);
  other.ReadProperties(empty, kAmbient);
  EXPECT_EQ(other.Caption(), "Command1");
  EXPECT_EQ(other.Font(), kAmbient);
  EXPECT_TRUE(other.Enabled());
}

TEST_F(SkinButton, SavingDropsDefaultsAndACaptionCommandReadsBackAsCommand1) {
  PropertyBag in;
  in.SetText("Caption", "Command");
  button->ReadProperties(in, kAmbient);
  PropertyBag out;
  button->WriteProperties(out, kAmbient);
  // "Command" is the default when saving but "Command1" is the default when loading. The caption
  // is therefore left out here and comes back changed. The font is left out because it equals the
  // ambient one.
  EXPECT_EQ(out.Size(), 0u);
  Command back(kId);
  back.ReadProperties(out, kAmbient);
  EXPECT_EQ(back.Caption(), "Command1");

  // Values other than the defaults survive the round trip.
  PropertyBag odd;
  odd.SetText("enabled", "0");
  odd.SetText("caption", "x");
  odd.SetText("firstrun", "3");
  odd.SetText("fontcolour", "255");
  odd.SetText("visible", "0");
  odd.SetFont("font", plat::Font{"Stored", 11, 128});
  Command c(kId);
  c.ReadProperties(odd, kAmbient);
  PropertyBag saved;
  c.WriteProperties(saved, kAmbient);
  for (const char* key : {"Enabled", "Caption", "FirstRun", "FontColour", "Visible"})
    EXPECT_EQ(saved.Text(key), odd.Text(key)) << key;
  EXPECT_EQ(saved.FontValue("Font")->face, "Stored");
  EXPECT_EQ(c.BackStyle(), 0);
  // FirstRun was stored as 3, not 0, so this read reports the stored 0 and does not switch the
  // control on.
  EXPECT_FALSE(c.Enabled());
}

// A missing key takes its default, but a value that does not convert leaves what the control had.
// FirstRun stays 0 here, while a bag without that key gives 1. 300 is refused, though 3 loads in
// the test above.
TEST_F(SkinButton, StoredValuesThatDoNotConvertAreSkipped) {
  PropertyBag bag;
  bag.SetText("FirstRun", "300");
  bag.SetText("Visible", "7");
  bag.SetText("FontColour", "abc");
  button->ReadProperties(bag, kAmbient);
  EXPECT_EQ(button->FirstRun(), 0);    // kept
  EXPECT_EQ(button->BackStyle(), 1);   // kept
  EXPECT_EQ(fake::Control(kId).caption_colour, 0u);
}

TEST_F(SkinButton, ModeFourKeepsTheGradientOrderOfTheModeBefore) {
  Ready();
  // From mode 2: inverted (shade on top).
  button->OnMouseMove(0, 0);
  button->OnFocusIn();
  ASSERT_EQ(button->ButtonMode(), 4);
  EXPECT_TRUE(button->InvertGradient());
  // Vertex channels hold the 8-bit colour times 256: the shade's red is 198 * 256 = 50688, and the
  // light end's 0xFF00 is 255 * 256.
  EXPECT_EQ(fake::Control(kId).paints.back().vertex[0].red, 198 * 256);
  // From mode 3: normal (light on top).
  SetUp();
  Ready();
  button->OnFocusIn();
  button->OnMouseMove(0, 0);
  ASSERT_EQ(button->ButtonMode(), 4);
  EXPECT_FALSE(button->InvertGradient());
  EXPECT_EQ(fake::Control(kId).paints.back().vertex[0].red, 0xFF00);
}

// The fixture's control is 1035 x 435 twips. The caption takes the full width, and its top of 110
// is a little above the exact middle, which would be (435 - 195) / 2 = 120.
TEST_F(SkinButton, EveryPaintPlacesTheCaptionAndHidesTheLines) {
  Ready();
  EXPECT_FALSE(button->LinesVisible());
  const auto& c = fake::Control(kId);
  EXPECT_FLOAT_EQ(c.caption_top, 110);
  EXPECT_FLOAT_EQ(c.caption_left, 0);
  EXPECT_FLOAT_EQ(c.caption_width, 1035);
  EXPECT_FLOAT_EQ(c.caption_height, 195);
}

}  // namespace
