#include "settings_ui/settings_dialog.h"

#include "runtime/convert.h"
#include "settings_ui/save_problem.h"
#include "platform/dialog.h"
#include "platform/profile.h"
#include "platform/system.h"
#include "program/program.h"

namespace brisalo {

namespace {

constexpr plat::Colour kDialogBack = plat::Rgb(224, 224, 224);
constexpr plat::Colour kPanelBack = plat::Rgb(192, 192, 192);

// The three skin buttons' stored design data: only their caption and font.
PropertyBag DesignData(const std::string& caption) {
  // Whatever the bag lacks, ReadProperties fills in: the button starts enabled and visible, with
  // colour 0 and its first run already done.
  PropertyBag bag;
  bag.SetText("caption", caption);
  bag.SetFont("font", DialogFont());
  return bag;
}

}  // namespace

// A rectangle of no size at the recorded mouse position, the small end of both zooms.
plat::Rect SettingsDialog::CursorPoint() const {
  plat::Rect r;
  r.left = r.right = CursorX;
  r.top = r.bottom = CursorY;
  return r;
}

// Reads the window's rectangle as it stands, so the form must already have been moved to its final
// place.
void SettingsDialog::ZoomOpen(plat::WindowHandle window) {
  const plat::Rect from = CursorPoint();
  plat::Rect to;
  plat::GetWindowRect(window, to);
  plat::AnimateCaption(window, from, to);
}

// Needs the window's rectangle, so it has to run before the form is unloaded.
void SettingsDialog::ZoomClose(plat::WindowHandle window) {
  plat::Rect from;
  plat::GetWindowRect(window, from);
  plat::AnimateCaption(window, from, CursorPoint());
}

plat::Font DialogFont() { return plat::Font{"ＭＳ Ｐゴシック", 9.75f, 128}; }

plat::FormLook DialogLook() {
  plat::FormLook f;
  f.caption = "Brisalo";
  f.width = kDialogWidth;
  f.height = kDialogHeight;
  f.back = kDialogBack;
  f.icon = "brisalo.ico";
  f.in_taskbar = false;
  return f;
}

std::vector<plat::ControlLook> DialogControls() {
  using K = plat::ControlKind;
  std::vector<plat::ControlLook> c;
  auto add = [&](plat::ControlId id, K kind, plat::ControlId in, int l, int t, int w, int h,
                 const std::string& text = "") -> plat::ControlLook& {
    plat::ControlLook x;
    x.id = id;
    x.kind = kind;
    x.container = in;
    x.left = l;
    x.top = t;
    x.width = w;
    x.height = h;
    x.text = text;
    x.font = DialogFont();
    x.back = kDialogBack;
    c.push_back(x);
    return c.back();
  };
  add(kPicC, K::PictureBox, 0, 180, 180, 6915, 2415).back = kPanelBack;
  add(kImgTT1, K::Image, kPicC, 120, 120, 1425, 330).picture = "title_plate.bmp";
  add(kLbl1, K::Label, kPicC, 120, 180, 1425, 195, "BGM").centred = true;
  add(kImgBgm0 + 1, K::Image, kPicC, 360, 600, 195, 195);
  add(kLblBgm0 + 1, K::Label, kPicC, 600, 600, 645, 195, "音楽CD");
  add(kBgmRepeat, K::ComboBox, kPicC, 1560, 540, 615, 300).default_font = true;
  add(kLbl2, K::Label, kPicC, 2280, 600, 990, 195, "曲目をﾘﾋﾟｰﾄ");
  add(kImgBgm0 + 0, K::Image, kPicC, 360, 900, 195, 195);
  add(kLblBgm0 + 0, K::Label, kPicC, 600, 900, 345, 195, "無し");
  add(kImgBgm0 + 2, K::Image, kPicC, 360, 1200, 195, 195);
  add(kLblBgm0 + 2, K::Label, kPicC, 600, 1200, 900, 195, "MP3、WAV");
  add(kCmdBgm, K::SkinButton, kPicC, 600, 1500, 435, 315);
  add(kLblFname, K::TextBox, kPicC, 1080, 1500, 5595, 315).locked = true;
  add(kLbl9, K::Label, 0, 180, 2700, 2475, 195, "Designed by Quorren Ver.1.0.0").auto_size = true;
  add(kCmdSet, K::SkinButton, 0, 4980, 2700, 1035, 435);
  add(kCmdCan, K::SkinButton, 0, 6060, 2700, 1035, 435);
  auto& url = add(kLblUrl, K::Label, 0, 180, 2940, 3210, 195, kMakerAddress);
  url.auto_size = true;
  url.font.underline = true;
  // The keyboard's order: the choices as one group from the top, the track, the file, save,
  // cancel. The boxes are named after their label, the file box, which has none, after its key.
  const plat::ControlId order[] = {kLblBgm0 + 1, kLblBgm0 + 0, kLblBgm0 + 2, kBgmRepeat,
                                   kCmdBgm,      kLblFname,    kCmdSet,      kCmdCan};
  for (auto& x : c) {
    for (int i = 0; i < 8; ++i)
      if (x.id == order[i]) x.tab = i + 1;
    x.choice = x.id >= kLblBgm0 && x.id <= kLblBgm0 + 2;
    if (x.id == kBgmRepeat) x.name = "曲目をﾘﾋﾟｰﾄ";
    if (x.id == kLblFname) x.name = "BGMﾌｧｲﾙ";
  }
  add(kImgOptOn, K::Image, 0, 7560, 1320, 180, 180).picture = "option_on.bmp";
  add(kImgOptOff, K::Image, 0, 7800, 1320, 180, 180).picture = "option_off.bmp";
  return c;
}

// The handlers keep this object's address, so the dialog must stay where it is while they can be
// called.
SettingsDialog::SettingsDialog(Settings& settings) : settings_(settings) {
  cmd_bgm_.Click = [this] { ChooseFile(); };
  cmd_set_.Click = [this] { Save(); };
  cmd_can_.Click = [this] { Cancel(); };
}

// An id that is neither of the two tested gives the file button, so callers check first that the
// id belongs to a button.
Command& SettingsDialog::Button(plat::ControlId id) {
  if (id == kCmdSet) return cmd_set_;
  if (id == kCmdCan) return cmd_can_;
  return cmd_bgm_;
}

void SettingsDialog::Route(plat::FormHandlers& h) {
  auto is_button = [](plat::ControlId id) { return id == kCmdBgm || id == kCmdSet || id == kCmdCan; };
  h.mouse_down = [this](plat::ControlId id, int) {
    if (id >= kImgBgm0 && id <= kImgBgm0 + 2) SelectSource(id - kImgBgm0);
    if (id >= kLblBgm0 && id <= kLblBgm0 + 2) SelectSource(id - kLblBgm0);
  };
  h.click = [this](plat::ControlId id) {
    if (id == kLblUrl) OpenLink();
  };
  h.close_box = [this] { CloseBox(); };
  h.cancel_key = [this] { Cancel(); };  // what ｷｬﾝｾﾙ does
  h.resize = [this, is_button](plat::ControlId id) {
    if (is_button(id)) Button(id).OnResize();
  };
  h.focus_in = [this, is_button](plat::ControlId id) {
    if (is_button(id)) Button(id).OnFocusIn();
  };
  h.focus_out = [this, is_button](plat::ControlId id) {
    if (is_button(id)) Button(id).OnFocusOut();
  };
  h.button_down = [this, is_button](plat::ControlId id, int b, int s) {
    if (is_button(id)) Button(id).OnButtonDown(b, s);
  };
  h.mouse_move = [this, is_button](plat::ControlId id, int b, int s) {
    if (is_button(id)) Button(id).OnMouseMove(b, s);
  };
  h.button_up = [this, is_button](plat::ControlId id, int b, int s) {
    if (is_button(id)) Button(id).OnButtonUp(b, s);
  };
  h.key_down = [this, is_button](plat::ControlId id, plat::Key k) {
    if (is_button(id)) Button(id).OnKeyDown(k);
    if (id >= kLblBgm0 && id <= kLblBgm0 + 2) ChoiceKey(id - kLblBgm0, k);
  };
  h.key_up = [this, is_button](plat::ControlId id, plat::Key k) {
    if (is_button(id)) Button(id).OnKeyUp(k);
  };
}

void SettingsDialog::Load() {
  plat::FormHandlers h;
  Route(h);
  plat::LoadForm(DialogLook(), DialogControls(), std::move(h));
  // From here on Unload has a form to close.
  loaded_ = true;
  cmd_bgm_.ReadProperties(DesignData("..."), DialogFont());
  cmd_set_.ReadProperties(DesignData("設定"), DialogFont());
  cmd_can_.ReadProperties(DesignData("ｷｬﾝｾﾙ"), DialogFont());
  // Runs after ReadProperties, which would otherwise set the file button back to enabled after the
  // source had disabled it.
  LoadSequence();
}

void SettingsDialog::LoadSequence() {
  Settings& s = settings_;
  // InitSkinButtons: every skin button of the form, those inside the panel included.
  cmd_bgm_.Initialize();
  cmd_set_.Initialize();
  cmd_can_.Initialize();

  // Centred across, a third of the free height from the top, on the primary monitor wherever it
  // lies on the desktop of several.
  const plat::Rect screen = plat::PrimaryMonitorTwips();
  const int free_w = screen.right - screen.left - kDialogWidth;
  const int free_h = screen.bottom - screen.top - kDialogHeight;
  plat::MoveForm(screen.left + free_w / 2, screen.top + free_h / 3);

  // A music file that is missing today (a drive not yet mounted) stays chosen: its path shows,
  // greyed, and a save writes the choice back unless the user makes another.
  const bool file_missing = s.BgmModeAsRead == 2 && s.BgmFile.empty() && !s.BgmFileAsRead.empty();
  if (file_missing) s.BgmMode = 2;
  for (int i = 0; i < 3; ++i) plat::CopyPicture(kImgBgm0 + i, kImgOptOff);
  cmd_bgm_.SetEnabled(false);
  plat::SetControlEnabled(kBgmRepeat, false);
  if (s.BgmMode >= 0 && s.BgmMode <= 2) plat::CopyPicture(kImgBgm0 + s.BgmMode, kImgOptOn);
  MarkChoices(s.BgmMode);
  if (s.BgmMode == 1) plat::SetControlEnabled(kBgmRepeat, true);
  if (s.BgmMode == 2) cmd_bgm_.SetEnabled(true);
  plat::SetControlText(kBgmRepeat, plat::DigitPicture(s.BgmRepeat));
  plat::SetControlText(kLblFname, file_missing ? s.BgmFileAsRead : s.BgmFile);
  if (file_missing) plat::SetControlEnabled(kLblFname, false);
  for (int n = 0; n <= 20; ++n) plat::ComboAddItem(kBgmRepeat, plat::DigitPicture(n));
  plat::SetControlPointer(kLblUrl, "hand.cur");

  plat::Point p;
  if (plat::GetCursorPos(p)) {
    if (p.x >= -32768 && p.x <= 32767) CursorX = static_cast<std::int16_t>(p.x);
    if (p.y >= -32768 && p.y <= 32767) CursorY = static_cast<std::int16_t>(p.y);
  } else {
    CursorX = 0;
    CursorY = 0;
  }
  ZoomOpen(plat::FormWindow());
}

void SettingsDialog::SelectSource(int source) {
  cmd_bgm_.SetEnabled(false);
  plat::SetControlEnabled(kBgmRepeat, false);
  for (int i = 0; i < 3; ++i) plat::CopyPicture(kImgBgm0 + i, kImgOptOff);
  plat::CopyPicture(kImgBgm0 + source, kImgOptOn);
  MarkChoices(source);
  if (source == 1) plat::SetControlEnabled(kBgmRepeat, true);
  if (source == 2) cmd_bgm_.SetEnabled(true);
  settings_.BgmMode = static_cast<std::int16_t>(source);
}

// The marks as screen readers and the keyboard see them; a source other than 0 to 2 checks none.
void SettingsDialog::MarkChoices(int source) {
  for (int i = 0; i < 3; ++i) plat::SetChoiceChecked(kLblBgm0 + i, i == source);
}

void SettingsDialog::ChoiceKey(int source, plat::Key key) {
  if (key == plat::Key::Space) {
    SelectSource(source);
    return;
  }
  // The arrows go round the choices in their order on the screen, as the system's radio buttons do.
  static constexpr int kScreenOrder[3] = {1, 0, 2};
  int step = 0;
  if (key == plat::Key::Up || key == plat::Key::Left) step = 2;
  if (key == plat::Key::Down || key == plat::Key::Right) step = 1;
  if (step == 0) return;
  int at = 0;
  while (at < 2 && kScreenOrder[at] != source) ++at;
  SelectSource(kScreenOrder[(at + step) % 3]);
}

void SettingsDialog::ChooseFile() {
  const std::optional<std::string> chosen =
      plat::ChooseMusicFile(settings_.BgmDir, {"BGMﾌｧｲﾙ (MP3 WAV)", "*.MP3;*.WAV"}, "ﾌｧｲﾙを開く");
  if (!chosen) return;
  // The media command quotes the path in double quotes, so a name with one cannot be played.
  if (chosen->find('"') != std::string::npos) {
    plat::ShowErrorMessage(plat::FormWindow(),
                           "このファイルのパスには「\"」が含まれているため、再生できません。\n" + *chosen +
                               "\nフォルダーかファイルの名前を変えるか、別のファイルを選んでください。",
                           "Brisalo");
    return;
  }
  // The settings file holds code page 932 only: a name outside it is stored by its short form,
  // or refused, never stored as another file's name.
  const std::optional<std::string> stored = plat::StorablePath(*chosen);
  if (!stored) {
    plat::ShowErrorMessage(plat::FormWindow(),
                           "このファイルの名前には、設定ファイルに保存できない文字が含まれています。\n" + *chosen +
                               "\nファイルの名前を変えるか、別のファイルを選んでください。",
                           "Brisalo");
    return;
  }
  settings_.BgmFile = *stored;
  plat::SetControlText(kLblFname, settings_.BgmFile);
  plat::SetControlEnabled(kLblFname, true);
  settings_.BgmDir = DirectoryOf(plat::ControlText(kLblFname));
}

void SettingsDialog::Save() {
  Settings& s = settings_;
  const std::string file = IniFileName();
  // The first failure says why; the later writes are still tried, as each key stands alone.
  plat::IniWrite problem = plat::IniWrite::kDone;
  const auto note = [&problem](plat::IniWrite w) {
    if (problem == plat::IniWrite::kDone) problem = w;
  };
  note(WriteIniValue(kSection, kKeyMode, plat::NumberText(s.BgmMode), file));
  if (const auto n = plat::WholeNumber(plat::ControlText(kBgmRepeat))) {
    // Out of the 16-bit range: the number is kept as it was.
    if (const auto r = plat::RoundToInt16(*n)) s.BgmRepeat = *r;
  } else {
    s.BgmRepeat = 0;
  }
  note(WriteIniValue(kSection, kKeyRepeat, plat::NumberText(s.BgmRepeat), file));
  // No file chosen and none usable: the file keeps the path it had.
  const std::string& music = s.BgmFile.empty() ? s.BgmFileAsRead : s.BgmFile;
  note(WriteIniValue(kSection, kKeyFile, music, file));
  if (problem != plat::IniWrite::kDone) {
    // Ending now would lose what the user chose without a word; say so, and why, and stay open.
    plat::ShowErrorMessage(plat::FormWindow(), "設定を保存できませんでした。\n" + file + SaveProblemText(problem),
                           "Brisalo");
    return;
  }
  Unload();
  plat::EndProcess();
}

// Writes nothing: choices made since loading exist only in memory and go with the process.
void SettingsDialog::Cancel() {
  Unload();
  plat::EndProcess();
}

// The process goes on, so changes to Settings made in the dialog stay in memory although they were
// not saved.
void SettingsDialog::CloseBox() { Unload(); }

void SettingsDialog::OpenLink() {
  plat::SetScreenPointer(plat::kPointerHourglass);
  // The address is taken from the label itself, so what opens is what the user sees.
  plat::OpenAddress(plat::FormWindow(), plat::ControlText(kLblUrl));
  plat::SetScreenPointer(plat::kPointerDefault);
}

void SettingsDialog::Unload() {
  // A second call finds loaded_ false and does nothing, so neither the zoom nor the unloading is
  // repeated.
  if (!loaded_) return;
  ZoomClose(plat::FormWindow());
  // Cleared before UnloadForm, so a close handler reached from within that call would return at
  // the test above.
  loaded_ = false;
  plat::UnloadForm();
}

void ShowSettingsDialogModal(Program& program, plat::WindowHandle owner) {
  // Kept by the program until the process ends: its controls' timers may still tick while the
  // form goes.
  program.dialog = std::make_unique<SettingsDialog>(program.settings);
  // The opening zoom plays inside Load, before ShowFormModal shows the form.
  program.dialog->Load();
  plat::ShowFormModal(owner);
}

}  // namespace brisalo
