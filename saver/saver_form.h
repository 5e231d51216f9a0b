// The saver form: the full-screen window, its four timers, the input that ends it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "music/players.h"
#include "platform/events.h"
#include "runtime/random.h"
#include "saver/tree_grower.h"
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
  // A monitor came, went or changed: the window covers the new desktop, and every monitor
  // starts a new tree.
  void DesktopChanged();

  TreeState trees;
  std::int16_t MouseMoves = 0;
  plat::TimerId Timer1 = 0;  // MP3 loop, 1000 ms
  plat::TimerId Timer2 = 0;  // CD monitor, 200 ms
  plat::TimerId Timer3 = 0;  // starts the drawing, 100 ms
  plat::TimerId Timer4 = 0;  // colour scheme, 1000 ms

  Music music;

  TreeDrawer& Drawer() { return drawer_; }
  TreePace& Pace() { return pace_; }
  // The drawers of the monitors other than the primary, in the order of their areas.
  int OtherMonitorCount() const { return static_cast<int>(others_.size()); }
  TreeGrower& OtherMonitor(int i) { return others_.at(i)->grower; }
  // The primary's yields: the other monitors' drawing moves on as their pace says, and the
  // events run; the paced one returns no earlier than wake, as plat::YieldToEventsUntil.
  void YieldToEvents();
  void YieldToEventsUntil(std::int64_t wake);

 private:
  // Each monitor other than the primary: its own random source and tree, over its own area.
  struct Other {
    Other(plat::DrawingSurface& surface, std::uint64_t seed, const double& colour_scheme);
    plat::MixingRandom random;
    TreePace pace;
    TreeGrower grower;
    std::int64_t wake = 0;  // its next step not before this moment
  };
  // Draws what is due on every other monitor; returns the earliest moment one of them is due
  // again (0: at once).
  std::int64_t StepOthers();
  // Steps 1 to 3 of the Load event over the whole desktop, and a drawer for every other monitor.
  void CoverDesktop();

  const Settings& settings_;
  Session& session_;
  TreePace pace_;
  TreeDrawer drawer_;
  std::vector<std::unique_ptr<Other>> others_;
};

// The random generator of the forms runtime; process-wide because the runtime has exactly one.
plat::RandomSource& ProcessRandom();

// "MP3", "WAV" or anything else: the upper-cased last three characters of the music file.
std::string MusicFileKind(const std::string& file);

// Loads the saver form into the program: creates its window hidden with its timers, then runs
// its Load event.
SaverForm& LoadSaverForm(Program& program);

}  // namespace brisalo
