// The skin button "Talvane.Command": a push button drawn from state pictures that follows the
// mouse, the focus and the left button through its modes and raises Click on a button release.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/dialog.h"
#include "platform/events.h"
#include "settings_ui/skin_paint.h"

namespace brisalo {

// The host's stored design data of one control. Keys match regardless of letter case.
class PropertyBag {
 public:
  struct CaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  std::optional<std::string> Text(const std::string& key) const;
  std::optional<plat::Font> FontValue(const std::string& key) const;
  void SetText(const std::string& key, const std::string& value) { texts_[key] = value; }
  void SetFont(const std::string& key, const plat::Font& value) { fonts_[key] = value; }
  bool Has(const std::string& key) const { return texts_.count(key) || fonts_.count(key); }
  std::size_t Size() const { return texts_.size() + fonts_.size(); }

 private:
  std::map<std::string, std::string, CaseLess> texts_;
  std::map<std::string, plat::Font, CaseLess> fonts_;
};

// The six state pictures, by their embedded file names.
enum class StatePicture { Normal, HighLight, Pressed, Disable, Selected, HighLightSelect };
const char* PictureFile(StatePicture picture);
const char* PictureName(StatePicture picture);

class Command {
 public:
  static constexpr std::uint8_t ModeNormal = 1, ModeHot = 2, ModeFocused = 3, ModeHotFocused = 4;
  static constexpr float kDesignLabelLeft = 0, kDesignLabelTop = 90, kDesignLabelWidth = 1635,
                         kDesignLabelHeight = 195;

  // The control on the host's surface `id`; the parent is the form that holds it.
  explicit Command(plat::ControlId id) : id_(id) {}
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  // Public members, in the control's order.
  void Initialize();
  // Visible is the back style: true opaque, false transparent.
  void SetVisible(bool new_visible);
  bool Visible();
  void SetFontColour(plat::Colour new_font_colour);
  plat::Colour FontColour();
  bool Enabled();
  void SetEnabled(bool new_enabled);
  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& new_caption);
  plat::Font Font() const { return font_; }
  void SetFont(const plat::Font& new_font);
  std::function<void()> Click;

  // The host's property store.
  void ReadProperties(const PropertyBag& bag, const plat::Font& ambient);
  void WriteProperties(PropertyBag& bag, const plat::Font& ambient);

  // Events of the platform surface.
  void OnResize();
  void OnFocusIn();
  void OnFocusOut();
  void OnButtonDown(int button, int shift);
  void OnMouseMove(int button, int shift);
  void OnButtonUp(int button, int shift);
  void OnTimerTick();
  // The keyboard, which the control of the design did not take: as a system push button does,
  // Space released after it went down on the control, or Enter, raises Click whatever the mode.
  void OnKeyDown(plat::Key key);
  void OnKeyUp(plat::Key key);

  // What the control holds, for its host and its tests.
  plat::ControlId Id() const { return id_; }
  std::uint8_t ButtonMode() const { return mode_; }
  bool IsPressed() const { return pressed_; }
  std::uint8_t FirstRun() const { return first_run_; }
  bool InvertGradient() const { return invert_gradient_; }
  int BackStyle() const { return back_style_; }
  bool CaptionEnabled() const { return caption_enabled_; }
  bool LinesVisible() const { return lines_visible_; }
  bool TimerRunning() const { return timer_ && plat::TimerEnabled(*timer_); }
  std::optional<plat::TimerId> Timer() const { return timer_; }

 private:
  void PaintState(StatePicture picture, std::uint8_t mode);
  void OnMouseLeave();
  void RefreshEnabled();
  void ResetCaption();

  plat::ControlId id_;
  std::uint8_t mode_ = 0;
  bool pressed_ = false;
  bool space_down_ = false;
  std::uint8_t first_run_ = 0;
  bool enabled_ = false;
  bool invert_gradient_ = false;
  SliceGeometry geometry_;
  int back_style_ = 1;
  std::string caption_ = "Command";
  plat::Font font_{"ＭＳ Ｐゴシック", 9.75f, 128};
  plat::Colour colour_ = 0;
  bool caption_enabled_ = true;
  bool lines_visible_ = true;
  std::optional<plat::TimerId> timer_;
};

}  // namespace brisalo
