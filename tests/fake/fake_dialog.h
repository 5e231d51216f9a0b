// The recording stand-in for the dialog form, the skin button surfaces and the dialog's system
// services. Calls go to the shared log of fake_platform.h; replies are scripted here.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/skin_button.h"

namespace fake {

struct FakeControl {
  plat::ControlLook look;
  bool enabled = true;
  std::string text;
  plat::ControlId picture_from = -1;  // the image whose picture was copied here last
  std::vector<std::string> items;
  std::string pointer;
  bool checked = false;  // choices
  // Skin buttons.
  bool available = true;
  std::vector<plat::FacePaint> paints;
  int back_style = 1;
  std::string caption;
  plat::Font caption_font;
  plat::Colour caption_colour = 0;
  bool caption_enabled = true;
  float caption_left = 0, caption_top = 0, caption_width = 0, caption_height = 0;
};

struct DialogState {
  bool loaded = false;
  bool shown = false;
  plat::FormLook look;
  plat::FormHandlers handlers;
  std::map<plat::ControlId, FakeControl> controls;
  int left = 0, top = 0;  // twips
  std::function<void()> on_modal;  // the user's actions while the modal loop runs
  bool cursor_ok = true;
  plat::Point cursor{300, 400};
  plat::WindowUnder window_under;  // nothing of the form
  plat::Rect window_rect{267, 180, 757, 407};
  // The file chooser: the path the user picks; null (or none) for a cancel.
  std::function<std::optional<std::string>()> choose_file;
  struct ChooserCall {
    std::string folder, description, patterns, title;
  };
  std::vector<ChooserCall> chooser_calls;
  std::vector<std::string> messages;
};

DialogState& D();
void ResetDialog();
FakeControl& Control(plat::ControlId id);
// The form's window; what the cursor poll finds over the form and over a control's window.
inline constexpr plat::WindowHandle kFormWindow = 500;
inline constexpr plat::WindowUnder kOverForm{plat::WindowUnder::Form, 0};
inline plat::WindowUnder OverControl(plat::ControlId id) { return {plat::WindowUnder::Control, id}; }
// The picture of the last paint of a skin button, by its file name; empty when never painted.
std::string LastPicture(plat::ControlId id);

}  // namespace fake
