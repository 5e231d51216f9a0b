// The saver form: the full-screen window, its four timers, the input that ends it.
#pragma once
#include <cstdint>
#include <string>

#include "music/players.h"
#include "platform/events.h"
#include "runtime/random.h"
#include "saver/trees.h"
#include "startup/startup.h"

namespace brisalo {

inline constexpr plat::Colour kSaverFormBack = plat::Rgb(224, 224, 224);
inline constexpr plat::Colour kSaverDisplayBack = plat::Rgb(128, 128, 255);

class SaverForm {
 public:
  // The form plays what the settings name and keeps the session's cursor count.
  SaverForm(const Settings& settings, Session& session);

  // The Load event: sizes the window to the screen, starts the music, shows the window.
  void Load();
  void Click();
  void MouseMove();
  void KeyDown();
  void Timer1Tick();
  void Timer2Tick();
  void Timer3Tick();
  void Timer4Tick();
  // Ends the saver (after the 9x password check) and the process.
  void ExitSaver();

  TreeState trees;
  std::int16_t MouseMoves = 0;
  plat::TimerId Timer1 = 0;  // MP3 loop, 1000 ms
  plat::TimerId Timer2 = 0;  // CD monitor, 200 ms
  plat::TimerId Timer3 = 0;  // starts the drawing, 100 ms
  plat::TimerId Timer4 = 0;  // colour scheme, 1000 ms

  Music music;

  TreeDrawer& Drawer() { return drawer_; }
  TreePace& Pace() { return pace_; }

 private:
  const Settings& settings_;
  Session& session_;
  TreePace pace_;
  TreeDrawer drawer_;
};

// The random generator of the forms runtime; process-wide because the runtime has exactly one.
plat::RandomSource& ProcessRandom();

// "MP3", "WAV" or anything else: the upper-cased last three characters of the music file.
std::string MusicFileKind(const std::string& file);

// Loads the saver form into the program: creates its window hidden with its timers, then runs
// its Load event.
SaverForm& LoadSaverForm(Program& program);

}  // namespace brisalo
