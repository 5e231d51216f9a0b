// The settings dialog "Brisalo": the music source, the CD track to repeat and the music file,
// saved to the settings file or dropped.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "program/settings.h"
#include "settings_ui/skin_button.h"

namespace brisalo {

struct Program;

// The maker's web address, opened by the link label.
inline constexpr const char* kMakerAddress = "https://www.example.com/brisalo/";

// The controls of the dialog.
enum DialogControl : plat::ControlId {
  kPicC = 1,
  kImgTT1,
  kLbl1,
  kImgBgm0 = 10,  // + source
  kLblBgm0 = 20,  // + source
  kBgmRepeat = 30,
  kLbl2,
  kCmdBgm = 40,
  kLblFname,
  kLbl9 = 50,
  kCmdSet,
  kCmdCan,
  kLblUrl,
  kImgOptOn = 60,
  kImgOptOff,
};

inline constexpr int kDialogWidth = 7350;   // twips, outer
inline constexpr int kDialogHeight = 3405;

// The form and its controls as designed.
plat::FormLook DialogLook();
std::vector<plat::ControlLook> DialogControls();
// The dialog's font, also the skin buttons' ambient font.
plat::Font DialogFont();

// The form Talvane_P with its handlers. Created by ShowSettingsDialogModal; the tests drive it
// directly.
class SettingsDialog {
 public:
  // The dialog shows and changes these settings.
  explicit SettingsDialog(Settings& settings);
  // Loads the form hidden and runs the load sequence.
  void Load();
  // The handlers.
  void SelectSource(int source);
  void ChooseFile();
  void Save();
  void Cancel();
  void CloseBox();
  void OpenLink();
  // A key on a choice: Space takes it, the arrow keys the one above or below.
  void ChoiceKey(int source, plat::Key key);
  Command& Button(plat::ControlId id);

  // The mouse position recorded when the dialog loads, in screen pixels; both zoom animations
  // use it.
  std::int16_t CursorX = 0;
  std::int16_t CursorY = 0;

 private:
  // The caption animations between the recorded mouse position and the window's rectangle.
  void ZoomOpen(plat::WindowHandle window);
  void ZoomClose(plat::WindowHandle window);
  plat::Rect CursorPoint() const;
  void LoadSequence();
  void MarkChoices(int source);
  void Unload();
  void Route(plat::FormHandlers& h);

  Settings& settings_;
  Command cmd_bgm_{kCmdBgm}, cmd_set_{kCmdSet}, cmd_can_{kCmdCan};
  bool loaded_ = false;
};

// Shows the settings dialog of the program's settings modally to the owner (0: none); returns
// when it is gone. The program keeps the dialog.
void ShowSettingsDialogModal(Program& program, plat::WindowHandle owner);

}  // namespace brisalo
