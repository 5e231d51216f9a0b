/*
 * Keeps the dialog form, its controls and its skin buttons in memory for tests. The plat functions
 * here work on the one DialogState behind D(): setters write into it, queries answer from it, and
 * many calls also add a line to the shared log, so a test can check both the resulting state and
 * the order of calls. LoadForm fills the control map that Control() reads, so it has to run before
 * code touches a control. User actions are played by callbacks the test puts in the state.
 */
#include "tests/fake/fake_dialog.h"

#include <cmath>

#include "platform/dialog.h"
#include "platform/skin_button.h"
#include "program/settings.h"
#include "tests/fake/fake_platform.h"

namespace fake {

DialogState& D() {
  static DialogState state;
  return state;
}

// Replaces the whole state, so references obtained earlier from Control() dangle afterwards.
void ResetDialog() { D() = DialogState(); }

// at() throws std::out_of_range for an id that was never loaded, where operator[] would quietly
// add an empty control and hide the mistake.
FakeControl& Control(plat::ControlId id) { return D().controls.at(id); }

std::string LastPicture(plat::ControlId id) {
  const auto& p = Control(id).paints;
  return p.empty() ? "" : p.back().picture;
}

namespace {
void Log(const std::string& s) { S().log.push_back(s); }
// Booleans pass through here too and come out as 1 or 0 in the log.
std::string I(long v) { return std::to_string(v); }
}  // namespace

}  // namespace fake

using fake::D;

namespace plat {

// Controls are stored by id: a repeated id overwrites the earlier entry, and ids left from a
// previous load stay in the map.
void LoadForm(const FormLook& look, const std::vector<ControlLook>& controls, FormHandlers handlers) {
  D().loaded = true;
  D().look = look;
  D().handlers = std::move(handlers);
  for (const auto& c : controls) {
    fake::FakeControl fc;
    fc.look = c;
    fc.text = c.text;
    fc.caption_font = c.font;
    D().controls[c.id] = fc;
  }
  fake::Log("LoadForm " + look.caption);
  // A second pass, because a resize handler may ask for other controls, and these must all be in
  // the map by then. Whatever the handlers log follows the LoadForm line.
  for (const auto& c : controls)
    if (c.kind == ControlKind::SkinButton && D().handlers.resize) D().handlers.resize(c.id);
}

void MoveForm(int left_twips, int top_twips) {
  D().left = left_twips;
  D().top = top_twips;
  fake::Log("MoveForm " + fake::I(left_twips) + "," + fake::I(top_twips));
}

Rect PrimaryMonitorTwips() {
  // The primary's place from the monitor list, its size from the screen, as Windows gives them.
  const fake::State& p = fake::S();
  // Only the corner is used from this entry; right and bottom come from adding the screen size.
  // With 15 twips per pixel, a corner at 0,0 and a 1024x768 screen the result is 0,0,15360,11520.
  const Rect at = p.monitors.empty() ? Rect{} : p.monitors.front();
  auto tw = [&p](int px) { return static_cast<int>(std::lround(px * static_cast<double>(p.twips_per_pixel))); };
  return {tw(at.left), tw(at.top), tw(at.left + p.screen_width), tw(at.top + p.screen_height)};
}

// Runs the scripted user actions synchronously in place of a modal loop and returns when they end,
// or at once when there are none. Lines logged by the actions fall between the two log entries.
void ShowFormModal(WindowHandle owner) {
  D().shown = true;
  fake::Log("ShowFormModal " + fake::I(static_cast<long>(owner)));
  if (D().on_modal) {
    // Called through a copy, so the script may replace on_modal or reset the dialog without
    // destroying the function that is running.
    auto user = D().on_modal;
    user();
  }
  fake::Log("ShowFormModal returns");
}

// Controls, handlers and paints are kept, so a test can still inspect them after the form is gone.
void UnloadForm() {
  D().loaded = false;
  D().shown = false;
  fake::Log("UnloadForm");
}

// Depends on loading, not showing: the handle is already valid between LoadForm and ShowFormModal.
WindowHandle FormWindow() { return D().loaded ? fake::kFormWindow : 0; }

void SetControlEnabled(ControlId id, bool enabled) {
  fake::Control(id).enabled = enabled;
  fake::Log("SetControlEnabled " + fake::I(id) + " " + fake::I(enabled));
}

// State only, not logged: the designed sequences stay as they were.
void SetChoiceChecked(ControlId id, bool checked) { fake::Control(id).checked = checked; }

void CopyPicture(ControlId to, ControlId from) {
  fake::Control(to).picture_from = from;
  fake::Log("CopyPicture " + fake::I(to) + " <- " + fake::I(from));
}

std::string ControlText(ControlId id) { return fake::Control(id).text; }

void SetControlText(ControlId id, const std::string& text) {
  fake::Control(id).text = text;
  fake::Log("SetControlText " + fake::I(id) + " [" + text + "]");
}

void ComboAddItem(ControlId id, const std::string& text) { fake::Control(id).items.push_back(text); }

void SetControlPointer(ControlId id, const std::string& cursor) {
  fake::Control(id).pointer = cursor;
  fake::Log("SetControlPointer " + fake::I(id) + " " + cursor);
}

void SetScreenPointer(int pointer) { fake::Log("SetScreenPointer " + fake::I(pointer)); }

// Logged before the reply is chosen, so failed polls count as well; on failure the caller's point
// is left untouched.
bool GetCursorPos(Point& point) {
  fake::Log("GetCursorPos");
  if (!D().cursor_ok) return false;
  point = D().cursor;
  return true;
}

// The answer is whatever the test scripted; the point only reaches the log.
WindowUnder WindowFromPoint(Point point) {
  fake::Log("WindowFromPoint " + fake::I(point.x) + "," + fake::I(point.y));
  return D().window_under;
}

bool GetWindowRect(WindowHandle window, Rect& rect) {
  fake::Log("GetWindowRect " + fake::I(static_cast<long>(window)));
  rect = D().window_rect;
  return true;
}

void AnimateCaption(WindowHandle window, const Rect& from, const Rect& to) {
  auto r = [](const Rect& x) {
    return fake::I(x.left) + "," + fake::I(x.top) + "," + fake::I(x.right) + "," + fake::I(x.bottom);
  };
  fake::Log("AnimateCaption " + fake::I(static_cast<long>(window)) + " " + r(from) + " -> " + r(to));
}

// The request is recorded before the reply, so cancelled choices show up in chooser_calls too. An
// unset choose_file counts as a cancel.
std::optional<std::string> ChooseMusicFile(const std::string& folder, const FileFilter& filter,
                                           const std::string& title) {
  D().chooser_calls.push_back({folder, filter.description, filter.patterns, title});
  fake::Log("ChooseMusicFile " + folder);
  if (!D().choose_file) return std::nullopt;
  return D().choose_file();
}

void OpenAddress(WindowHandle owner, const std::string& address) {
  fake::Log("OpenAddress " + fake::I(static_cast<long>(owner)) + " " + address);
}

void ShowErrorMessage(WindowHandle owner, const std::string& text, const std::string& caption) {
  D().messages.push_back(text);
  fake::Log("ShowErrorMessage " + fake::I(static_cast<long>(owner)) + " " + caption + " " + text);
}

// Paints accumulate rather than replace each other, which lets a test follow the sequence of
// faces; LastPicture reads the newest.
void SkinPaint(ControlId id, const FacePaint& paint) {
  fake::Control(id).paints.push_back(paint);
  fake::Log("SkinPaint " + fake::I(id) + " " + paint.picture);
}

float SkinWidthTwips(ControlId id) { return static_cast<float>(fake::Control(id).look.width); }
float SkinHeightTwips(ControlId id) { return static_cast<float>(fake::Control(id).look.height); }
// Uses a fixed 15 twips per pixel, independent of the twips_per_pixel in the shared state, and
// integer division drops the remainder: a width of 1000 gives 66.
int SkinInnerWidthPixels(ControlId id) { return fake::Control(id).look.width / 15; }
int SkinInnerHeightPixels(ControlId id) { return fake::Control(id).look.height / 15; }

void SkinSetBackStyle(ControlId id, int style) {
  fake::Control(id).back_style = style;
  fake::Log("SkinSetBackStyle " + fake::I(id) + " " + fake::I(style));
}
void SkinSetCaption(ControlId id, const std::string& text) { fake::Control(id).caption = text; }
void SkinSetCaptionFont(ControlId id, const Font& font) { fake::Control(id).caption_font = font; }
void SkinSetCaptionColour(ControlId id, Colour colour) { fake::Control(id).caption_colour = colour; }
void SkinSetCaptionEnabled(ControlId id, bool enabled) { fake::Control(id).caption_enabled = enabled; }
void SkinPlaceCaption(ControlId id, float left, float top, float width, float height) {
  auto& c = fake::Control(id);
  c.caption_left = left;
  c.caption_top = top;
  c.caption_width = width;
  c.caption_height = height;
}
void SkinSetAvailable(ControlId id, bool available) { fake::Control(id).available = available; }
// Only logs and never looks the control up, so an id that was not loaded does not throw here.
void SkinPropertyChanged(ControlId id, const std::string& property) {
  fake::Log("PropertyChanged " + fake::I(id) + " " + property);
}

}  // namespace plat
