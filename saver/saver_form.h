// The saver form: the full-screen window, its four timers, the input that ends it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "music/players.h"
#include "platform/events.h"
#include "program/program.h"
#include "runtime/random.h"
#include "saver/drawing.h"
#include "saver/fitted_surface.h"
#include "saver/pointer_burst.h"
#include "saver/trees.h"

namespace brisalo {

inline constexpr plat::Colour kSaverFormBack = plat::Rgb(224, 224, 224);
inline constexpr plat::Colour kSaverDisplayBack = plat::Rgb(128, 128, 255);

enum class MusicPlayer { kNone, kCd, kMp3, kWav };

class SaverForm {
 public:
  // The form plays what the settings name and keeps the session's cursor count.
  SaverForm(const Settings& settings, Session& session);

  // The Load event: sizes the window to the screen, shows the window, starts the music.
  void Load();
  // The Load event's music: the player the settings name, picked and started once; nothing
  // when one was started already. A hosted saver that waited for its turn to play calls it
  // again once its settings name the music.
  void StartMusic();
  void Click();
  // The pointer moved over the display, to `at` in desktop pixels: a burst of the user's moves
  // (pointer_burst.h) ends the saver; a move of the system's or a slow drift does not.
  void MouseMove(plat::Point at);
  void KeyDown();
  void Timer1Tick();
  void Timer2Tick();
  void Timer3Tick();
  void Timer4Tick();
  // The drawing's wake: every monitor draws what is due, and the wake is set for the next moment.
  void WakeTick();
  // Ends the saver (after the 9x password check) and the process.
  void ExitSaver();
  // The system told of a monitor that came, went or changed: the change is taken once the
  // system's several words of one change have all come (the settle timer, 100 ms after the last).
  void DesktopChangeSeen();
  // The desktop changed: the window covers the new desktop, and every monitor starts a new tree.
  void DesktopChanged();
  // The system turned the display off or on. Off, the saver sleeps: no wake, no tick, the music
  // stopped and its device closed, so that the machine may sleep too. On, the music starts again
  // and every monitor starts a new tree.
  void DisplayPowerChanged(bool on);

  // The state the drawing shares with the form: the scheme every monitor's branches are drawn in.
  double ColourScheme = 0;  // one of the whole numbers 1 to 6
  std::int16_t MouseMoves = 0;  // the moves of the last burst (pointer_burst.h)
  plat::TimerId Timer1 = 0;  // MP3 loop, 1000 ms
  plat::TimerId Timer2 = 0;  // CD monitor, 200 ms
  plat::TimerId Timer3 = 0;  // starts the drawing, 100 ms
  plat::TimerId Timer4 = 0;  // colour scheme, 1000 ms
  plat::TimerId WakeTimer = 0;  // the drawing's next step
  plat::TimerId SettleTimer = 0;  // a desktop change settles, 100 ms

  Music music;

  // Every monitor's drawing, the primary's first, in the order of their areas.
  brisalo::Drawing& Drawing() { return drawing_; }

 private:
  // Steps 1 to 3 of the Load event over the whole desktop, and a drawing for every monitor.
  void CoverDesktop();
  void SetWake(std::int64_t moment);
  // Where the pointer is now is where it rests (the window shown or moved under it).
  void PointerRests();
  // ExitSaver's stop of the music; the display going off stops it the same way.
  void StopMusic();

  const Settings& settings_;
  Session& session_;
  brisalo::Drawing drawing_;
  std::vector<std::unique_ptr<FittedSurface>> fitted_;  // a preview's scaling of each area
  bool drawing_started_ = false;  // by the first Timer3 tick
  int yielding_ = 0;              // inside the exit's yield (or several), where nothing is drawn
  bool wake_missed_ = false;      // a wake came inside it
  MusicPlayer player_ = MusicPlayer::kNone;  // the one StartMusic started, which the exit stops
  bool display_off_ = false;      // the system turned the display off
  PointerBurst pointer_;
};

// The random generator of the forms runtime: process-wide because the runtime has exactly one,
// which the primary monitor's trees and the colour scheme draw from alike.
plat::RandomSource& ProcessRandom();

// "MP3", "WAV" or anything else: the upper-cased last three characters of the music file.
std::string MusicFileKind(const std::string& file);

// The player the settings name: the CD for music source 1; for source 2 the file's kind
// decides (MusicFileKind); none otherwise.
MusicPlayer PickPlayer(const Settings& settings);

// Loads the saver form into the program: creates its window hidden with its timers, then runs
// its Load event.
SaverForm& LoadSaverForm(Program& program);

}  // namespace brisalo
