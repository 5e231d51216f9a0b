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
#include "saver/fitted_surface.h"
#include "saver/trees.h"

namespace brisalo {

inline constexpr plat::Colour kSaverFormBack = plat::Rgb(224, 224, 224);
inline constexpr plat::Colour kSaverDisplayBack = plat::Rgb(128, 128, 255);

class SaverForm {
 public:
  // The form plays what the settings name and keeps the session's cursor count.
  SaverForm(const Settings& settings, Session& session);

  // The Load event: sizes the window to the screen, starts the music, shows the window.
  void Load();
  // The Load event's music: what the settings name. A hosted saver that waited for its turn to
  // play starts it again once its settings name the music.
  void StartMusic();
  void Click();
  void MouseMove();
  void KeyDown();
  void Timer1Tick();
  void Timer2Tick();
  void Timer3Tick();
  void Timer4Tick();
  // Ends the saver (after the 9x password check) and the process.
  void ExitSaver();
  // A monitor came, went or changed: the window covers the new desktop, and every monitor
  // starts a new tree.
  void DesktopChanged();

  // The state the drawing shares with the form: the scheme every monitor's branches are drawn in.
  double ColourScheme = 0;  // one of the whole numbers 1 to 6
  std::int16_t MouseMoves = 0;
  plat::TimerId Timer1 = 0;  // MP3 loop, 1000 ms
  plat::TimerId Timer2 = 0;  // CD monitor, 200 ms
  plat::TimerId Timer3 = 0;  // starts the drawing, 100 ms
  plat::TimerId Timer4 = 0;  // colour scheme, 1000 ms

  Music music;

  // Every monitor's drawing, the primary's first, in the order of their areas.
  int MonitorCount() const { return static_cast<int>(monitors_.size()); }
  TreeGenerator& Trees(int monitor) { return monitors_.at(monitor)->trees; }
  TreePace& Pace(int monitor) { return monitors_.at(monitor)->pace; }
  // Draws on every monitor what is due now; returns the earliest moment one of them is due again
  // (0: at once).
  std::int64_t DrawDue();

 private:
  // Each monitor's drawing over its own area: its own pace and tree. The primary draws with the
  // process's random source, as the colour scheme does; every other monitor with one of its own.
  struct Monitor {
    Monitor(plat::DrawingSurface& surface, plat::RandomSource* shared_random, std::uint64_t seed,
            const double& colour_scheme);
    plat::MixingRandom own_random;
    std::unique_ptr<FittedSurface> fitted;  // a preview's scaling of the area, which trees draws on
    TreePace pace;
    TreeGenerator trees;
    std::int64_t wake = 0;  // its next step not before this moment
  };
  // Steps 1 to 3 of the Load event over the whole desktop, and a drawing for every monitor.
  void CoverDesktop();

  const Settings& settings_;
  Session& session_;
  std::vector<std::unique_ptr<Monitor>> monitors_;
};

// The random generator of the forms runtime; process-wide because the runtime has exactly one.
plat::RandomSource& ProcessRandom();

// "MP3", "WAV" or anything else: the upper-cased last three characters of the music file.
std::string MusicFileKind(const std::string& file);

// Loads the saver form into the program: creates its window hidden with its timers, then runs
// its Load event.
SaverForm& LoadSaverForm(Program& program);

}  // namespace brisalo
