// The settings dialog: the load sequence, the sources, the file chooser, saving, cancelling,
// the close box and the link.
#include <gtest/gtest.h>

#include "program/program.h"
#include "program/settings.h"
#include "runtime/convert.h"
#include "settings_ui/settings_dialog.h"
#include "tests/fake/fake_dialog.h"
#include "tests/fake/fake_platform.h"
#include "tests/fake/profile_fake.h"

namespace {

using namespace brisalo;
using fake::Control;
using fake::D;
using fake::S;

// Each test drives a real SettingsDialog against the fake platform: it presets fake state and
// settings, calls Load, fires handlers or methods, then reads back the fake controls, the call log
// and the recorded writes. The dialog works on the fixture's own Settings object, so a selection
// made in the dialog shows up in `settings` at once, and a field changed between Fresh and Load is
// seen by Load.
class Dialog : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(0, 0, ""); }

  // Starts over within a test, so one test can run many rows. The old dialog is destroyed before
  // `settings` is overwritten, because it works on that object. Anything preset in the fakes must
  // be set after this call, since both resets come first.
  void Fresh(int mode, int repeat, const std::string& file) {
    fake::Reset();
    fake::ResetDialog();
    S().program_folder = "C:\\Prog";
    dialog.reset();
    settings = Settings();
    settings.BgmMode = static_cast<std::int16_t>(mode);
    settings.BgmRepeat = static_cast<std::int16_t>(repeat);
    settings.BgmFile = file;
    settings.BgmDir = "C:\\Prog";
    dialog = std::make_unique<SettingsDialog>(settings);
  }

  // Runs a handler that may end the process; true when it did.
  template <typename F>
  bool Ends(F f) {
    // The fake ends the process by throwing, so control comes back here and the test can still
    // inspect the log and the writes. Any other exception passes through and fails the test.
    try {
      f();
    } catch (const fake::ProcessEnded&) {
      return true;
    }
    return false;
  }

  // The skin buttons show their state through the caption's enabled flag, while the repeat list
  // and the labels are checked through the control's own `enabled`.
  bool ButtonEnabled(plat::ControlId id) { return fake::Control(id).caption_enabled; }

  // Declared before `dialog`, so it is destroyed after it and outlives the dialog that uses it.
  Settings settings;
  std::unique_ptr<SettingsDialog> dialog;
};

TEST_F(Dialog, TheFormAndItsControlsAsDesigned) {
  dialog->Load();
  EXPECT_EQ(D().look.caption, "Brisalo");
  EXPECT_EQ(D().look.width, 7350);
  EXPECT_EQ(D().look.height, 3405);
  EXPECT_EQ(D().look.back, plat::Rgb(224, 224, 224));
  EXPECT_FALSE(D().look.in_taskbar);
  // Positions and sizes are in twips, 15 to the pixel, relative to the container; container 0 is
  // the form itself. The two option pictures start at 7560 and 7800, beyond the form's width of
  // 7350, so they are never seen in place and only lend their pictures to the source marks.
  struct Expect {
    plat::ControlId id;
    plat::ControlId in;
    int l, t, w, h;
    const char* text;
  } rows[] = {
      {kPicC, 0, 180, 180, 6915, 2415, ""},
      {kImgTT1, kPicC, 120, 120, 1425, 330, ""},
      {kLbl1, kPicC, 120, 180, 1425, 195, "BGM"},
      {kImgBgm0 + 1, kPicC, 360, 600, 195, 195, ""},
      {kLblBgm0 + 1, kPicC, 600, 600, 645, 195, "音楽CD"},
      {kBgmRepeat, kPicC, 1560, 540, 615, 300, ""},
      {kLbl2, kPicC, 2280, 600, 990, 195, "曲目をﾘﾋﾟｰﾄ"},
      {kImgBgm0 + 0, kPicC, 360, 900, 195, 195, ""},
      {kLblBgm0 + 0, kPicC, 600, 900, 345, 195, "無し"},
      {kImgBgm0 + 2, kPicC, 360, 1200, 195, 195, ""},
      {kLblBgm0 + 2, kPicC, 600, 1200, 900, 195, "MP3、WAV"},
      {kCmdBgm, kPicC, 600, 1500, 435, 315, ""},
      {kLblFname, kPicC, 1080, 1500, 5595, 315, ""},
      {kLbl9, 0, 180, 2700, 2475, 195, "Designed by Quorren Ver.1.0.0"},
      {kCmdSet, 0, 4980, 2700, 1035, 435, ""},
      {kCmdCan, 0, 6060, 2700, 1035, 435, ""},
      {kLblUrl, 0, 180, 2940, 3210, 195, kMakerAddress},
      {kImgOptOn, 0, 7560, 1320, 180, 180, ""},
      {kImgOptOff, 0, 7800, 1320, 180, 180, ""},
  };
  for (const auto& r : rows) {
    const auto& look = Control(r.id).look;
    EXPECT_EQ(look.container, r.in) << r.id;
    EXPECT_EQ(look.left, r.l) << r.id;
    EXPECT_EQ(look.top, r.t) << r.id;
    EXPECT_EQ(look.width, r.w) << r.id;
    EXPECT_EQ(look.height, r.h) << r.id;
    EXPECT_EQ(look.text, r.text) << r.id;
    // The repeat list keeps the default font, which is checked on its own below the loop.
    if (r.id != kBgmRepeat) {
      EXPECT_EQ(look.font.face, "ＭＳ Ｐゴシック") << r.id;
      EXPECT_EQ(look.font.charset, 128) << r.id;
      EXPECT_FLOAT_EQ(look.font.points, 9.75f) << r.id;
    }
  }
  EXPECT_TRUE(Control(kBgmRepeat).look.default_font);
  EXPECT_TRUE(Control(kLblFname).look.locked);
  EXPECT_TRUE(Control(kLblUrl).look.font.underline);
  EXPECT_EQ(Control(kPicC).look.back, plat::Rgb(192, 192, 192));
  EXPECT_EQ(Control(kCmdBgm).caption, "...");
  EXPECT_EQ(Control(kCmdSet).caption, "設定");
  EXPECT_EQ(Control(kCmdCan).caption, "ｷｬﾝｾﾙ");
  EXPECT_EQ(Control(kCmdSet).caption_font, DialogFont());
}

// The mode alone decides the mark and what is enabled: the repeat list goes with source 1, the
// file button with source 2. The repeat count and the path are shown whatever the mode. Mode 7
// matches no source, so nothing is marked and both controls stay disabled.
TEST_F(Dialog, LoadSequenceForEachSourceAndRepeat) {
  struct Row {
    int mode, repeat;
    int marked;  // -1: none
    bool repeat_enabled, file_button_enabled;
    const char* repeat_text;
  } rows[] = {
      {0, 0, 0, false, false, ""},  {1, 0, 1, true, false, ""},  {2, 0, 2, false, true, ""},
      {7, 0, -1, false, false, ""}, {0, 5, 0, false, false, "5"}, {1, 5, 1, true, false, "5"},
      {2, 5, 2, false, true, "5"},  {7, 5, -1, false, false, "5"},
  };
  for (const auto& r : rows) {
    Fresh(r.mode, r.repeat, "D:\\Music\\a.mp3");
    dialog->Load();
    const std::string row = "mode " + std::to_string(r.mode) + " repeat " + std::to_string(r.repeat);
    // A mark has no state of its own to read; it is told by which of the two option pictures it
    // was copied from.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Control(kImgBgm0 + i).picture_from, i == r.marked ? kImgOptOn : kImgOptOff) << row << " mark " << i;
    EXPECT_EQ(Control(kBgmRepeat).enabled, r.repeat_enabled) << row;
    EXPECT_EQ(ButtonEnabled(kCmdBgm), r.file_button_enabled) << row;
    EXPECT_EQ(fake::LastPicture(kCmdBgm), r.file_button_enabled ? "skin_normal.bmp" : "skin_disable.bmp") << row;
    EXPECT_TRUE(ButtonEnabled(kCmdSet)) << row;
    EXPECT_EQ(Control(kBgmRepeat).text, r.repeat_text) << row;
    EXPECT_EQ(Control(kLblFname).text, "D:\\Music\\a.mp3") << row;
    // The list holds 21 entries, a blank one and then 1 to 20. A stored repeat of 0 shows as the
    // blank entry, 5 as "5".
    std::vector<std::string> items{""};
    for (int n = 1; n <= 20; ++n) items.push_back(std::to_string(n));
    EXPECT_EQ(Control(kBgmRepeat).items, items) << row;
    EXPECT_EQ(Control(kLblUrl).pointer, "hand.cur") << row;
    // Loading must not correct the stored mode: an unknown 7 is still 7 afterwards.
    EXPECT_EQ(settings.BgmMode, r.mode) << row;
  }
}

TEST_F(Dialog, LoadPlacesTheDialogAndZoomsOpenFromTheCursorLast) {
  D().cursor = {300, 400};
  // Set by hand to agree with the computed place: 267 + 7350 / 15 = 757 across and 180 + 3405 / 15
  // = 407 down.
  D().window_rect = {267, 180, 757, 407};
  dialog->Load();
  // 1024 x 768 pixels: (15360 - 7350) \ 2 = 4005 twips = 267 px; (11520 - 3405) \ 3 = 2705 twips = 180 1/3 px.
  EXPECT_EQ(D().left, 4005);
  // The height is split by three, not two, so the dialog sits above the middle. The twip value
  // keeps the third of a pixel that the window rectangle drops.
  EXPECT_EQ(D().top, 2705);
  EXPECT_FLOAT_EQ(D().left / 15.0f, 267.0f);
  EXPECT_NEAR(D().top / 15.0, 180.0 + 1.0 / 3, 1e-9);
  EXPECT_EQ(dialog->CursorX, 300);
  EXPECT_EQ(dialog->CursorY, 400);
  // The zoom starts from a rectangle of no size at the cursor. Being the last log entry shows that
  // everything else in the load sequence came before it.
  EXPECT_EQ(S().log.back(), "AnimateCaption 500 300,400,300,400 -> 267,180,757,407");
  EXPECT_FALSE(D().shown);  // not visible before the load sequence ends
  // Every skin button is initialised: mode 1 and its poll running.
  for (plat::ControlId id : {kCmdBgm, kCmdSet, kCmdCan}) {
    EXPECT_EQ(dialog->Button(id).ButtonMode(), 1) << id;
    EXPECT_TRUE(dialog->Button(id).TimerRunning()) << id;
  }
}

// The first monitor in the list is taken as the primary one. Its origin in twips is added to the
// centred place: in the second case 1280 * 15 + 4005 = 23205 across, in the third 1024 * 15 + 2705
// = 18065 down.
TEST_F(Dialog, OpensOnThePrimaryMonitorWhereverItLies) {
  const struct {
    std::vector<plat::Rect> monitors;
    int left, top;
  } cases[] = {
      {{{0, 0, 1024, 768}, {1024, 0, 2304, 1024}}, 4005, 2705},
      {{{1280, 0, 2304, 768}, {0, 0, 1280, 1024}}, 1280 * 15 + 4005, 2705},
      {{{0, 1024, 1024, 1792}, {0, 0, 1280, 1024}}, 4005, 1024 * 15 + 2705},
  };
  for (const auto& c : cases) {
    S().monitors = c.monitors;
    dialog->Load();
    EXPECT_EQ(D().left, c.left);
    EXPECT_EQ(D().top, c.top);
  }
}

TEST_F(Dialog, CursorPositionThatCannotBeReadOrDoesNotFitSixteenBits) {
  D().cursor_ok = false;
  // The 9 is a marker: it tells a coordinate that was set to 0 from one that was left alone.
  dialog->CursorX = dialog->CursorY = 9;
  dialog->Load();
  EXPECT_EQ(dialog->CursorX, 0);
  EXPECT_EQ(dialog->CursorY, 0);
  EXPECT_EQ(S().log.back(), "AnimateCaption 500 0,0,0,0 -> 267,180,757,407");

  Fresh(0, 0, "");
  dialog->CursorX = dialog->CursorY = 9;
  // 40000 is above 32767, the largest signed 16-bit value, so CursorX keeps its earlier 9. The
  // coordinates are handled one by one, so 20 is still stored in CursorY.
  D().cursor = {40000, 20};
  dialog->Load();
  EXPECT_EQ(dialog->CursorX, 9);
  EXPECT_EQ(dialog->CursorY, 20);
}

// The mark and its label act alike, on mouse down and with the right button too. Starting from
// source 1 means the row for i = 1 also covers choosing the source that is already selected.
TEST_F(Dialog, SelectingASourceByMarkOrLabel) {
  for (int i = 0; i < 3; ++i) {
    for (plat::ControlId base : {kImgBgm0, kLblBgm0}) {
      Fresh(1, 5, "D:\\x.wav");
      dialog->Load();
      // Differs from the loaded 5, so the check below proves that changing the source does not
      // refill the repeat text, even when the list becomes disabled.
      plat::SetControlText(kBgmRepeat, "12");
      D().handlers.mouse_down(base + i, plat::kRightButton);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(Control(kImgBgm0 + k).picture_from, k == i ? kImgOptOn : kImgOptOff);
      EXPECT_EQ(Control(kBgmRepeat).enabled, i == 1);
      EXPECT_EQ(ButtonEnabled(kCmdBgm), i == 2);
      EXPECT_EQ(settings.BgmMode, i);
      EXPECT_EQ(Control(kBgmRepeat).text, "12");
      EXPECT_EQ(Control(kLblFname).text, "D:\\x.wav");
    }
  }
}

TEST_F(Dialog, FileChooserAndAChosenFile) {
  settings.BgmDir = "C:\\Start";
  dialog->Load();
  D().choose_file = [] { return std::optional<std::string>("D:\\Music\\a.mp3"); };
  // Mode 0 leaves the "..." button disabled after Load, so the file source is selected before the
  // click.
  dialog->SelectSource(2);
  D().handlers.button_up(kCmdBgm, plat::kLeftButton, 0);  // a click on "..."
  ASSERT_EQ(D().chooser_calls.size(), 1u);
  const auto& c = D().chooser_calls[0];
  EXPECT_EQ(c.folder, "C:\\Start");
  EXPECT_EQ(c.description, "BGMﾌｧｲﾙ (MP3 WAV)");
  EXPECT_EQ(c.patterns, "*.MP3;*.WAV");
  EXPECT_EQ(c.title, "ﾌｧｲﾙを開く");
  EXPECT_EQ(settings.BgmFile, "D:\\Music\\a.mp3");
  EXPECT_EQ(Control(kLblFname).text, "D:\\Music\\a.mp3");
  // The folder follows the chosen file, and the second chooser opens there instead of in the first
  // start folder.
  EXPECT_EQ(settings.BgmDir, "D:\\Music");
  dialog->ChooseFile();
  EXPECT_EQ(D().chooser_calls[1].folder, "D:\\Music");
}

// BgmFile is empty while BgmFileAsRead holds the path as it stood in the settings file. A save
// writes the path as read unless a file was chosen since. The 612-character path must also come
// through uncut.
TEST_F(Dialog, ASaveKeepsAPathTheProgramCouldNotUseUnlessAFileWasChosen) {
  // As LoadSettings leaves a path whose file does not open: no file, the path as read kept.
  const std::string gone = "E:\\" + std::string(600, 'g') + "\\gone.mp3";
  struct Row {
    const char* name;
    std::string as_read, chosen;  // chosen: empty when the chooser is not used
    std::string written;
  };
  const Row rows[] = {
      {"nothing chosen", gone, "", gone},
      {"a file chosen", gone, "D:\\new.mp3", "D:\\new.mp3"},
      {"no path at all", "", "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Fresh(0, 0, "");
    settings.BgmFileAsRead = r.as_read;
    dialog->Load();
    // The mode as read is not set to the file source here, so the kept path is not shown, though
    // it is still saved.
    EXPECT_EQ(Control(kLblFname).text, "");
    if (!r.chosen.empty()) {
      D().choose_file = [&] { return std::optional<std::string>(r.chosen); };
      dialog->ChooseFile();
    }
    EXPECT_TRUE(Ends([&] { dialog->Save(); }));
    const auto& writes = fake::Profile().writes;
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[2], "Section|BGMﾌｧｲﾙ|" + r.written + "|C:\\Prog\\Brisalo.ini");
  }
}

// A music file that is missing at start (a drive not yet mounted): LoadSettings falls back to
// no music, but the dialog keeps the choice: the file source marked, its path shown greyed, and a
// save with nothing changed writes source and path back as they were.
TEST_F(Dialog, AChoiceWhoseFileIsMissingIsShownAndKept) {
  // This is the state after the fallback: mode 0 and no file, with the original choice only in the
  // two AsRead fields.
  Fresh(0, 3, "");
  settings.BgmModeAsRead = 2;
  settings.BgmFileAsRead = "E:\\曲\\tone.mp3";
  dialog->Load();
  EXPECT_EQ(Control(kLblFname).text, "E:\\曲\\tone.mp3");
  EXPECT_FALSE(Control(kLblFname).enabled);
  EXPECT_TRUE(Ends([&] { dialog->Save(); }));
  // Mode 2 is written although BgmMode is 0, since no source was picked. A number that is not
  // negative is written with a leading space in the place of the sign.
  EXPECT_EQ(fake::Profile().writes, (std::vector<std::string>{"Section|BGM区分| 2|C:\\Prog\\Brisalo.ini",
                                                              "Section|BGMﾘﾋﾟｰﾄ| 3|C:\\Prog\\Brisalo.ini",
                                                              "Section|BGMﾌｧｲﾙ|E:\\曲\\tone.mp3|C:\\Prog\\Brisalo.ini"}));
  // Another source chosen is written; the path is still kept.
  Fresh(0, 0, "");
  settings.BgmModeAsRead = 2;
  settings.BgmFileAsRead = "E:\\曲\\tone.mp3";
  dialog->Load();
  // Picking a source, even the one BgmMode already holds, replaces the mode as read. The path as
  // read is not affected by it.
  dialog->SelectSource(0);
  EXPECT_TRUE(Ends([&] { dialog->Save(); }));
  ASSERT_EQ(fake::Profile().writes.size(), 3u);
  EXPECT_EQ(fake::Profile().writes[0], "Section|BGM区分| 0|C:\\Prog\\Brisalo.ini");
  EXPECT_EQ(fake::Profile().writes[2], "Section|BGMﾌｧｲﾙ|E:\\曲\\tone.mp3|C:\\Prog\\Brisalo.ini");
}

// The media command carries the path in double quotes: a name with one is refused where it is
// chosen, with a message, and nothing changes.
TEST_F(Dialog, ANameWithADoubleQuoteIsRefused) {
  Fresh(2, 0, "/m/old.wav");
  dialog->Load();
  D().choose_file = [] { return std::optional<std::string>("/m/say \"hi\".mp3"); };
  dialog->ChooseFile();
  EXPECT_EQ(settings.BgmFile, "/m/old.wav");
  EXPECT_EQ(Control(kLblFname).text, "/m/old.wav");
  ASSERT_EQ(D().messages.size(), 1u);
  EXPECT_NE(D().messages[0].find("/m/say \"hi\".mp3"), std::string::npos);
  EXPECT_NE(D().messages[0].find("再生できません"), std::string::npos);
}

// An empty result stands for both cancelling and failing, so file, folder and label stay as they
// were and no message appears.
TEST_F(Dialog, ACancelledOrFailedChooserChangesNothing) {
  Fresh(2, 0, "D:\\old.wav");
  dialog->Load();
  D().choose_file = [] { return std::optional<std::string>(); };
  dialog->ChooseFile();
  EXPECT_EQ(settings.BgmFile, "D:\\old.wav");
  EXPECT_EQ(settings.BgmDir, "C:\\Prog");
  EXPECT_EQ(Control(kLblFname).text, "D:\\old.wav");
  EXPECT_TRUE(D().messages.empty());
}

// A chosen name goes through StorablePath before anything is changed. A name that does not fit may
// come back in its short form, which then replaces the chosen one everywhere: in the settings, in
// the label and as the source of the folder. Without a short form the choice is refused.
TEST_F(Dialog, ANameTheSettingsFileCannotHoldIsStoredShortOrRefused) {
  const std::string zoe = "C:\\music\\Zoë.mp3", emoji = "C:\\music\\🎵.mp3";
  struct Row {
    const char* name;
    std::string chosen;
    std::string stored;  // empty: refused
  };
  const Row rows[] = {
      {"fits code page 932", "D:\\曲\\ｻｸﾗ.mp3", "D:\\曲\\ｻｸﾗ.mp3"},
      {"its short form", zoe, "C:\\music\\ZO~1.MP3"},
      {"no short form", emoji, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Fresh(2, 0, "D:\\old.wav");
    fake::Profile().short_paths[zoe] = "C:\\music\\ZO~1.MP3";
    fake::Profile().unstorable.insert(emoji);
    dialog->Load();
    D().choose_file = [&] { return std::optional<std::string>(r.chosen); };
    dialog->ChooseFile();
    // The whole list is compared, so the path is converted exactly once per choice.
    EXPECT_EQ(fake::Calls("StorablePath"), std::vector<std::string>{"StorablePath " + r.chosen});
    if (r.stored.empty()) {
      // Nothing changes, and the user is told why, in the dialog's language.
      EXPECT_EQ(settings.BgmFile, "D:\\old.wav");
      EXPECT_EQ(Control(kLblFname).text, "D:\\old.wav");
      EXPECT_EQ(settings.BgmDir, "C:\\Prog");
      ASSERT_EQ(D().messages.size(), 1u);
      EXPECT_NE(D().messages[0].find("保存できない文字"), std::string::npos);
      EXPECT_NE(D().messages[0].find(r.chosen), std::string::npos);
    } else {
      EXPECT_EQ(settings.BgmFile, r.stored);
      EXPECT_EQ(Control(kLblFname).text, r.stored);
      EXPECT_EQ(settings.BgmDir, DirectoryOf(r.stored));
      EXPECT_TRUE(D().messages.empty());
    }
  }
}

TEST_F(Dialog, SavingWritesTheThreeKeysInOrderThenUnloadsWithTheAnimationAndEnds) {
  // The repeat text is turned into a 16-bit number on saving. Halves round to the even neighbour,
  // so "2.5" gives 2 and "3.5" gives 4. Text that is no number, or empty, gives 0. "40000" does
  // not fit, so the loaded 3 stays. A negative number has its minus where the others have a space.
  struct Row {
    const char* repeat_text;
    const char* written;
  } rows[] = {{"7", " 7"}, {"abc", " 0"}, {"2.5", " 2"}, {"3.5", " 4"}, {"40000", " 3"}, {"", " 0"}, {"-2", "-2"}};
  for (const auto& r : rows) {
    Fresh(0, 3, "D:\\a.mp3");
    dialog->Load();
    dialog->SelectSource(1);
    plat::SetControlText(kBgmRepeat, r.repeat_text);
    S().log.clear();
    EXPECT_TRUE(Ends([&] { D().handlers.button_up(kCmdSet, plat::kLeftButton, 0); })) << r.repeat_text;
    EXPECT_EQ(fake::Profile().writes, (std::vector<std::string>{"Section|BGM区分| 1|C:\\Prog\\Brisalo.ini",
                                                        std::string("Section|BGMﾘﾋﾟｰﾄ|") + r.written + "|C:\\Prog\\Brisalo.ini",
                                                        "Section|BGMﾌｧｲﾙ|D:\\a.mp3|C:\\Prog\\Brisalo.ini"}))
        << r.repeat_text;
    const auto& log = S().log;
    const auto tail = std::vector<std::string>(log.end() - 4, log.end());
    // The window rectangle is read while the form still exists, the zoom then runs back from it to
    // a point at the cursor, and only after the unload does the process end.
    EXPECT_EQ(tail, (std::vector<std::string>{"GetWindowRect 500", "AnimateCaption 500 267,180,757,407 -> 300,400,300,400",
                                              "UnloadForm", "EndProcess"}));
  }
}

TEST_F(Dialog, AFailedWriteTellsTheUserAndKeepsTheDialogOpen) {
  Fresh(2, 0, "D:\\a.mp3");
  dialog->Load();
  // One result per write in order, so only the second key fails. The first failure does not stop
  // the third write, and one failure is enough to keep the dialog open.
  fake::Profile().write_results = {true, false, true};
  EXPECT_FALSE(Ends([&] { dialog->Save(); }));
  EXPECT_EQ(fake::Profile().writes.size(), 3u);  // every key is still tried
  ASSERT_EQ(D().messages.size(), 1u);
  EXPECT_NE(D().messages[0].find("設定を保存できませんでした"), std::string::npos);
  EXPECT_NE(D().messages[0].find("C:\\Prog\\Brisalo.ini"), std::string::npos);
  ASSERT_EQ(fake::Calls("ShowErrorMessage").size(), 1u);
  // `rfind` with start 0 returning 0 is a test for the beginning of the string; the message text
  // after it is left open.
  EXPECT_EQ(fake::Calls("ShowErrorMessage")[0].rfind("ShowErrorMessage 500 Brisalo ", 0), 0u);  // owned by the dialog
  EXPECT_TRUE(D().loaded);
  EXPECT_TRUE(fake::Calls("UnloadForm").empty());
  // Nothing chosen is lost: a second try that lands ends as usual.
  fake::Profile().write_results.clear();
  EXPECT_TRUE(Ends([&] { dialog->Save(); }));
  EXPECT_EQ(fake::Profile().writes.size(), 6u);
}

TEST_F(Dialog, CancelAndTheCloseBoxWriteNothing) {
  dialog->Load();
  dialog->SelectSource(2);
  EXPECT_TRUE(Ends([&] { D().handlers.button_up(kCmdCan, plat::kLeftButton, 0); }));
  EXPECT_TRUE(fake::Profile().writes.empty());
  EXPECT_EQ(fake::Calls("UnloadForm").size(), 1u);
  // One zoom belongs to Load and one to the unload, so cancelling closes with the same animation
  // as saving.
  EXPECT_EQ(fake::Calls("AnimateCaption").size(), 2u);

  Fresh(0, 0, "");
  // Runs while the modal form is up and stands in for the user clicking the close box; without it
  // nothing would close the dialog.
  D().on_modal = [] { D().handlers.close_box(); };
  Program program;
  // The dialog shown here is a second one working for `program`; the fixture's own is built by
  // Fresh but not loaded.
  program.settings = settings;
  // Unlike Cancel, the close box only unloads the form. The process goes on and the modal call
  // returns to its caller.
  EXPECT_FALSE(Ends([&] {
    // The dialog that start-up shows.
    ShowSettingsDialogModal(program, 0);
  }));
  EXPECT_TRUE(fake::Profile().writes.empty());
  const auto zooms = fake::Calls("AnimateCaption");
  ASSERT_EQ(zooms.size(), 2u);
  EXPECT_EQ(zooms[1], "AnimateCaption 500 267,180,757,407 -> 300,400,300,400");
  EXPECT_EQ(S().log.back(), "ShowFormModal returns");
  EXPECT_FALSE(D().loaded);
}

TEST_F(Dialog, TheLinkOpensTheAddressUnderTheHourglass) {
  dialog->Load();
  S().log.clear();
  D().handlers.click(kLblUrl);
  // The full log is compared, so the hourglass (11) is set before the address is opened and the
  // default pointer (0) is restored after it, with nothing else called. The dialog stays loaded.
  EXPECT_EQ(S().log, (std::vector<std::string>{"SetScreenPointer 11",
                                               std::string("OpenAddress 500 ") + kMakerAddress,
                                               "SetScreenPointer 0"}));
  EXPECT_TRUE(D().loaded);
  EXPECT_EQ(std::string(kMakerAddress).find("https://www.example.com/"), 0u);
}

}  // namespace

namespace {

// Runs the same session twice, first with the Cancel button and then with the key, and compares
// everything recorded. A changed source is pending in both runs, so the empty write list shows
// that it is dropped.
TEST_F(Dialog, EscDoesWhatCancelDoes) {
  std::vector<std::string> logs[2], writes[2];
  bool ended[2];
  for (int by_key = 0; by_key < 2; ++by_key) {
    Fresh(2, 4, "D:\\a.mp3");
    dialog->Load();
    dialog->SelectSource(1);
    // Drops the load entries, leaving only what closing does to be compared.
    S().log.clear();
    ended[by_key] = Ends([&] {
      if (by_key) D().handlers.cancel_key();
      else D().handlers.button_up(kCmdCan, plat::kLeftButton, 0);
    });
    // Copied out, because the next Fresh resets the fakes that hold the log and the writes.
    logs[by_key] = S().log;
    writes[by_key] = fake::Profile().writes;
  }
  EXPECT_TRUE(ended[0] && ended[1]);
  EXPECT_EQ(logs[1], logs[0]);
  EXPECT_TRUE(writes[1].empty());
  EXPECT_EQ(writes[1], writes[0]);
  // Equal logs alone could both be too short; this makes sure that the key really goes as far as
  // ending the process.
  EXPECT_EQ(logs[1].back(), "EndProcess");
}

}  // namespace
