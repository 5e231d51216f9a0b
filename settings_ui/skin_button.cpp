/*
 * Runs a picture-drawn push button as a small state machine over keyboard focus and pointer
 * position. Focus and mouse events move mode_ between normal, hot, focused and hot-focused and
 * pass a picture to PaintState, which plans the face and hands it to the platform surface. A timer
 * started by Initialize notices the pointer leaving, because the move events only report it over
 * the button. Design values come from and go to a PropertyBag, with the field and the surface
 * updated together. Visible, FontColour and Enabled can repaint when they are read, so these
 * getters have side effects.
 */
#include "settings_ui/skin_button.h"

#include <cctype>

#include "runtime/convert.h"
#include "platform/dialog.h"
#include "platform/skin_button.h"

namespace brisalo {

// Orders the map keys by their lower-case letters, a shorter key before a longer one that starts
// with it. "Enabled" and "ENABLED" are each not less than the other, so the map holds them as one
// key.
bool PropertyBag::CaseLess::operator()(const std::string& a, const std::string& b) const {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // The cast keeps bytes above 127 from reaching tolower as negative numbers, for which its
    // behaviour is undefined.
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

// A missing key gives nullopt, while a stored empty text gives an empty string, so a caller's
// value_or default replaces only what was never stored. Fonts live in a second map and are not
// found here.
std::optional<std::string> PropertyBag::Text(const std::string& key) const {
  const auto it = texts_.find(key);
  if (it == texts_.end()) return std::nullopt;
  return it->second;
}

std::optional<plat::Font> PropertyBag::FontValue(const std::string& key) const {
  const auto it = fonts_.find(key);
  if (it == fonts_.end()) return std::nullopt;
  return it->second;
}

const char* PictureFile(StatePicture picture) {
  switch (picture) {
    case StatePicture::Normal: return "skin_normal.bmp";
    case StatePicture::HighLight: return "skin_highlight.bmp";
    case StatePicture::Pressed: return "skin_pressed.bmp";
    case StatePicture::Disable: return "skin_disable.bmp";
    case StatePicture::Selected: return "skin_selected.bmp";
    case StatePicture::HighLightSelect: return "skin_highlightselect.bmp";
  }
  return "";
}

const char* PictureName(StatePicture picture) {
  switch (picture) {
    case StatePicture::Normal: return "Normal";
    case StatePicture::HighLight: return "HighLight";
    case StatePicture::Pressed: return "Pressed";
    case StatePicture::Disable: return "Disable";
    case StatePicture::Selected: return "Selected";
    case StatePicture::HighLightSelect: return "HighLightSelect";
  }
  return "";
}

namespace {

// Booleans are stored as the runtime writes them: -1 true, 0 false.
std::optional<bool> ReadBoolean(const std::string& text) {
  std::string t;
  for (char c : text) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (t == "true") return true;
  if (t == "false") return false;
  // Anything but the two words must be a number, and each nonzero one counts as true: "-1" and "1"
  // give true, "0" gives false.
  const auto n = plat::WholeNumber(text);
  if (!n) return std::nullopt;
  return *n != 0;
}

// Empty when the text is no number or lies outside low to high. With the limits 0 and 255, "300"
// gives nullopt and the caller keeps its field.
std::optional<std::int64_t> ReadWhole(const std::string& text, std::int64_t low, std::int64_t high) {
  const auto n = plat::WholeNumber(text);
  if (!n) return std::nullopt;
  const auto v = plat::RoundToInt32(*n);
  if (!v) {
    // Colours above 2^31 do not fit a signed 32-bit reading; take them as unsigned.
    if (*n >= 0 && *n <= 4294967295.0 && high > 2147483647) return static_cast<std::int64_t>(*n);
    return std::nullopt;
  }
  if (*v < low || *v > high) return std::nullopt;
  return *v;
}

}  // namespace

// Until this runs mode_ is 0, a value for which OnMouseMove shows no highlight. A repeated call
// restarts the existing timer instead of creating a second one.
void Command::Initialize() {
  mode_ = ModeNormal;
  if (!timer_) {
    timer_ = plat::CreateTimer(100, true, [this] { OnTimerTick(); });
  } else {
    plat::SetTimerEnabled(*timer_, true);
  }
}

void Command::SetVisible(bool new_visible) {
  if (new_visible) {
    back_style_ = 1;
    plat::SkinSetBackStyle(id_, 1);
    ResetCaption();
  } else {
    back_style_ = 0;
    plat::SkinSetBackStyle(id_, 0);
  }
  plat::SkinPropertyChanged(id_, "Visible");
}

bool Command::Visible() {
  if (back_style_ == 1) {
    ResetCaption();
    return true;
  }
  return false;
}

void Command::SetFontColour(plat::Colour new_font_colour) {
  colour_ = new_font_colour;
  plat::SkinSetCaptionColour(id_, colour_);
  ResetCaption();
  plat::SkinPropertyChanged(id_, "FontColour");
}

plat::Colour Command::FontColour() {
  // Copied first, because ResetCaption sets colour_ to 0 on an enabled button whose first_run_ is
  // still 0.
  const plat::Colour c = colour_;
  ResetCaption();
  return c;
}

// While first_run_ is 0, the first read switches the button on and returns true, even after
// SetEnabled(false). Later reads report the field as it stands, and each read repaints.
bool Command::Enabled() {
  if (first_run_ == 0) {
    ResetCaption();
    first_run_ = 1;
    enabled_ = true;
  }
  const bool value = enabled_;
  RefreshEnabled();
  return value;
}

void Command::SetEnabled(bool new_enabled) {
  enabled_ = new_enabled;
  plat::SkinPropertyChanged(id_, "Enabled");
  RefreshEnabled();
}

void Command::SetCaption(const std::string& new_caption) {
  caption_ = new_caption;
  plat::SkinSetCaption(id_, caption_);
  plat::SkinPropertyChanged(id_, "Caption");
}

void Command::SetFont(const plat::Font& new_font) {
  font_ = new_font;
  plat::SkinSetCaptionFont(id_, font_);
  plat::SkinPropertyChanged(id_, "Font");
}

// Writes the fields directly instead of through the setters, so loading raises no property-changed
// notices. A missing key takes its default.
void Command::ReadProperties(const PropertyBag& bag, const plat::Font& ambient) {
  // A stored value that cannot be converted leaves the field as it was.
  if (const auto t = bag.Text("Enabled")) {
    if (const auto b = ReadBoolean(*t)) enabled_ = *b;
  } else {
    enabled_ = true;
  }
  caption_ = bag.Text("Caption").value_or("Command1");
  plat::SkinSetCaption(id_, caption_);
  font_ = bag.FontValue("Font").value_or(ambient);
  plat::SkinSetCaptionFont(id_, font_);
  if (const auto v = ReadWhole(bag.Text("FirstRun").value_or("1"), 0, 255)) first_run_ = static_cast<std::uint8_t>(*v);
  if (const auto v = ReadWhole(bag.Text("FontColour").value_or("0"), 0, 0xFFFFFFFFLL)) {
    colour_ = static_cast<plat::Colour>(*v);
    plat::SkinSetCaptionColour(id_, colour_);
  }
  if (const auto v = ReadWhole(bag.Text("Visible").value_or("1"), 0, 1)) {
    back_style_ = static_cast<int>(*v);
    plat::SkinSetBackStyle(id_, back_style_);
  }
  plat::SkinSetAvailable(id_, enabled_);
  // Comes last because it depends on the enabled_, first_run_ and colour_ just loaded. A disabled
  // button returns from it unpainted.
  ResetCaption();
}

// ReadProperties fills in what is left out: a hidden button stores Visible as "0", a visible one
// stores nothing and reads back as 1.
void Command::WriteProperties(PropertyBag& bag, const plat::Font& ambient) {
  // A value equal to its default is not stored.
  if (!enabled_) bag.SetText("Enabled", "0");
  if (caption_ != "Command") bag.SetText("Caption", caption_);
  if (first_run_ != 1) bag.SetText("FirstRun", std::to_string(first_run_));
  if (font_ != ambient) bag.SetFont("Font", font_);
  if (colour_ != 0) bag.SetText("FontColour", std::to_string(colour_));
  if (back_style_ != 1) bag.SetText("Visible", std::to_string(back_style_));
  ResetCaption();
}

// PaintState asks the surface for its size at each paint, so repainting is enough to fit the new
// one. mode_ stays, though the picture goes back to normal or disabled.
void Command::OnResize() { RefreshEnabled(); }

void Command::OnFocusIn() {
  if (!enabled_) return;
  if (mode_ == ModeHot) {
    mode_ = ModeHotFocused;
    PaintState(StatePicture::Pressed, mode_);
  } else {
    mode_ = ModeFocused;
    PaintState(StatePicture::Selected, mode_);
  }
}

void Command::OnFocusOut() {
  // Cleared even when disabled, so a Space released after the focus has gone raises no Click.
  space_down_ = false;
  if (!enabled_) return;
  if (mode_ != ModeNormal) {
    mode_ = ModeNormal;
    PaintState(StatePicture::Normal, mode_);
  }
}

void Command::OnButtonDown(int button, int /*shift*/) {
  if (!enabled_) return;
  if (button != plat::kLeftButton) return;
  PaintState(StatePicture::Pressed, mode_);
  // While this is set, OnMouseMove does not replace the pressed picture of a focused button with
  // the highlight.
  pressed_ = true;
}

void Command::OnMouseMove(int /*button*/, int /*shift*/) {
  if (!enabled_) return;
  if (mode_ == ModeNormal) {
    mode_ = ModeHot;
    PaintState(StatePicture::HighLight, mode_);
  } else if (mode_ == ModeFocused && !pressed_) {
    mode_ = ModeHotFocused;
    PaintState(StatePicture::HighLightSelect, mode_);
  }
}

// A release in ModeFocused raises no Click, which lets the user cancel: press in ModeHotFocused,
// drag off, and the next timer tick changes the mode to ModeFocused before the release.
void Command::OnButtonUp(int button, int /*shift*/) {
  if (!enabled_) return;
  if (button == plat::kLeftButton) {
    if (mode_ == ModeHot) {
      PaintState(StatePicture::Normal, mode_);
    } else if (mode_ == ModeHotFocused) {
      PaintState(StatePicture::HighLightSelect, mode_);
    }
    pressed_ = false;
  }
  // Raised after the release's picture is on the surface. Any button clicks.
  if (mode_ != ModeFocused && Click) {
    auto click = Click;  // the handler may replace it
    click();
  }
}

void Command::OnKeyDown(plat::Key key) {
  if (!enabled_) return;
  if (key == plat::Key::Space) space_down_ = true;
  if (key == plat::Key::Enter && Click) {
    // Calls a copy, since assigning to Click inside the handler would destroy the function while
    // it runs.
    auto click = Click;
    click();
  }
}

void Command::OnKeyUp(plat::Key key) {
  if (key != plat::Key::Space || !space_down_) return;
  space_down_ = false;
  if (enabled_ && Click) {
    auto click = Click;
    click();
  }
}

// The pointer counts as gone unless the window under it is this very control, and also when there
// is no form window. Without this poll a hot button would stay highlighted until its focus
// changed.
void Command::OnTimerTick() {
  plat::Point p;
  plat::GetCursorPos(p);
  const plat::WindowUnder under = plat::WindowFromPoint(p);
  const bool parent_known = plat::FormWindow() != 0;
  if (!parent_known || under.kind == plat::WindowUnder::Form) {
    OnMouseLeave();
  } else if (under != plat::WindowUnder{plat::WindowUnder::Control, id_}) {
    OnMouseLeave();
  }
}

void Command::OnMouseLeave() {
  if (!enabled_) return;
  if (mode_ == ModeHot) {
    mode_ = ModeNormal;
    PaintState(StatePicture::Normal, mode_);
  } else if (mode_ == ModeHotFocused) {
    mode_ = ModeFocused;
    PaintState(StatePicture::Selected, mode_);
  }
}

void Command::RefreshEnabled() {
  plat::SkinSetAvailable(id_, enabled_);
  if (enabled_) {
    PaintState(StatePicture::Normal, mode_);
    caption_enabled_ = true;
    plat::SkinSetCaptionEnabled(id_, true);
  } else {
    PaintState(StatePicture::Disable, mode_);
    caption_enabled_ = false;
    plat::SkinSetCaptionEnabled(id_, false);
  }
}

// Restores the enabled look and leaves mode_ alone; a disabled button is not touched. While
// first_run_ is 0, it also forces the caption colour to 0.
void Command::ResetCaption() {
  if (!enabled_) return;
  caption_enabled_ = true;
  plat::SkinSetCaptionEnabled(id_, true);
  if (first_run_ == 0) {
    colour_ = 0;
    plat::SkinSetCaptionColour(id_, 0);
  }
  PaintState(StatePicture::Normal, mode_);
}

void Command::PaintState(StatePicture picture, std::uint8_t mode) {
  // ModeHotFocused matches neither test and keeps the gradient it came with: inverted when reached
  // from ModeHot, not inverted when reached from ModeFocused.
  if (mode == ModeNormal || mode == ModeFocused) invert_gradient_ = false;
  if (mode == ModeHot) invert_gradient_ = true;
  const float w = plat::SkinWidthTwips(id_), h = plat::SkinHeightTwips(id_);
  const plat::FacePaint paint = PlanFace(PictureFile(picture), w, h, plat::SkinInnerWidthPixels(id_),
                                         plat::SkinInnerHeightPixels(id_), invert_gradient_, geometry_);
  plat::SkinPaint(id_, paint);
  // Placed again at each paint because the top depends on the height: for 375 twips it is (375 -
  // 195 - 20) / 2 = 80.
  plat::SkinPlaceCaption(id_, 0, CaptionTop(h, kDesignLabelHeight), w, kDesignLabelHeight);
  lines_visible_ = false;
}

}  // namespace brisalo
