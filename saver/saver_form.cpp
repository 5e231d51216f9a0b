#include "saver/saver_form.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "runtime/convert.h"
#include "saver/desktop_layout.h"
#include "platform/dialog.h"
#include "platform/saver_window.h"
#include "platform/system.h"

namespace brisalo {

plat::RandomSource& ProcessRandom() {
  static plat::MixingRandom random;
  return random;
}

std::string MusicFileKind(const std::string& file) {
  return plat::UpperAscii(file.size() <= 3 ? file : file.substr(file.size() - 3));
}

MusicPlayer PickPlayer(const Settings& settings) {
  if (settings.BgmMode == 1) return MusicPlayer::kCd;
  if (settings.BgmMode != 2) return MusicPlayer::kNone;
  const std::string kind = MusicFileKind(settings.BgmFile);
  return kind == "WAV" ? MusicPlayer::kWav : kind == "MP3" ? MusicPlayer::kMp3 : MusicPlayer::kNone;
}

SaverForm::SaverForm(const Settings& settings, Session& session)
    : music(settings),
      settings_(settings),
      session_(session),
      drawing_(ColourScheme, &plat::ClockSeconds, &plat::SteadyNanoseconds) {}

void SaverForm::CoverDesktop() {
  // Sized to the primary screen at (0, 0), the window would leave the other monitors live: it
  // covers all of them, which with one monitor at the origin is the same.
  const DesktopLayout layout = LayOutDesktop(plat::Monitors(), plat::ScreenWidthPixels(), plat::ScreenHeightPixels());
  plat::SaverWindowMove(layout.desktop.left, layout.desktop.top);
  plat::SaverWindowResize(layout.desktop.right - layout.desktop.left, layout.desktop.bottom - layout.desktop.top);
  plat::SaverDisplayPlace(0, 0, plat::SaverWindowInnerWidth(), plat::SaverWindowInnerHeight());
  plat::SaverDisplayAreas(layout.areas);
  std::vector<plat::DrawingSurface*> areas;
  fitted_.clear();
  for (int i = 0; i < plat::SaverDisplayAreaCount(); ++i) {
    plat::DrawingSurface* area = &plat::SaverDisplayArea(i);
    if (session_.FittedPreview) {
      fitted_.push_back(std::make_unique<FittedSurface>(*area));
      area = fitted_.back().get();
    }
    areas.push_back(area);
  }
  drawing_.Cover(areas, ProcessRandom());
}

void SaverForm::SetWake(std::int64_t moment) {
  if (moment != INT64_MAX) plat::WakeAt(WakeTimer, moment);
}

void SaverForm::DesktopChangeSeen() {
  pointer_.Rebase(plat::SteadyNanoseconds());
  plat::SetTimerEnabled(SettleTimer, false);  // its interval starts again
  plat::SetTimerEnabled(SettleTimer, true);
}

void SaverForm::DesktopChanged() {
  pointer_.Rebase(plat::SteadyNanoseconds());  // the window moves: the system may report the pointer anew
  CoverDesktop();
  PointerRests();
  if (drawing_started_) SetWake(0);  // every monitor's new tree at once
}

void SaverForm::Load() {
  CoverDesktop();
  MouseMoves = 0;
  PickColourScheme(ProcessRandom(), &plat::ClockSeconds, ColourScheme);
  plat::SaverWindowSetNormalState();
  plat::SaverWindowShow();
  plat::SaverWindowMakeTopmost();
  PointerRests();
  // The window first: nothing the sound system does may keep it back.
  StartMusic();
}

void SaverForm::PointerRests() {
  plat::Point at;
  if (plat::GetCursorPos(at)) pointer_.RestsAt(at);
}

void SaverForm::StartMusic() {
  if (player_ != MusicPlayer::kNone) return;  // a form plays one player, once
  if (display_off_) return;                    // it starts when the display comes on
  player_ = PickPlayer(settings_);
  switch (player_) {
    case MusicPlayer::kCd:
      music.CdOpen();
      plat::SetTimerEnabled(Timer2, true);
      break;
    case MusicPlayer::kWav:
      music.WavStart();
      break;
    case MusicPlayer::kMp3:
      music.Mp3Start();
      plat::SetTimerEnabled(Timer1, true);
      break;
    case MusicPlayer::kNone:
      break;
  }
}

void SaverForm::Click() { ExitSaver(); }

void SaverForm::MouseMove(plat::Point at) {
  // While a desktop change settles, the pointer goes where the system puts it.
  if (plat::TimerEnabled(SettleTimer)) pointer_.Rebase(plat::SteadyNanoseconds());
  const int burst = pointer_.Move(at, plat::SteadyNanoseconds());
  if (burst == 0) return;
  // Above 30 (a refused password check) the count no longer starts again: every further move of
  // the user asks again.
  if (MouseMoves > kBurstMoves) {
    if (MouseMoves < 32767) ++MouseMoves;  // the overflowing addition is skipped
  } else {
    MouseMoves = static_cast<std::int16_t>(burst);
  }
  if (MouseMoves > kBurstMoves) ExitSaver();
}

void SaverForm::DisplayPowerChanged(bool on) {
  if (display_off_ == !on) return;
  display_off_ = !on;
  plat::SetTimerEnabled(Timer4, on);
  if (!on) {
    StopMusic();  // the wake set last comes once more and sets no other (WakeTick)
    player_ = MusicPlayer::kNone;  // picked and started again when the display comes on
    return;
  }
  StartMusic();
  if (drawing_started_) DesktopChanged();  // the monitors may have changed while it slept
}

void SaverForm::KeyDown() { ExitSaver(); }

void SaverForm::Timer1Tick() { music.Mp3LoopTick(); }

void SaverForm::Timer2Tick() {
  music.CdMonitorTick();
  plat::SetTimerEnabled(Timer2, music.CdKeepPolling);
}

void SaverForm::Timer3Tick() {
  plat::SetTimerEnabled(Timer3, false);  // this tick is the only one: the drawing goes on from the wakes
  drawing_started_ = true;
  WakeTick();
}

void SaverForm::WakeTick() {
  if (display_off_) return;
  if (yielding_ > 0) {  // nothing is drawn inside a yield: the wake comes again after it
    wake_missed_ = true;
    return;
  }
  SetWake(drawing_.Wake());
}

void SaverForm::Timer4Tick() { PickColourScheme(ProcessRandom(), &plat::ClockSeconds, ColourScheme); }

void SaverForm::ExitSaver() {
  ++yielding_;
  plat::YieldToEvents();
  --yielding_;
  const bool saver_command = session_.SaverCommand;
  if (saver_command && !IsWindowsNT()) {
    session_.CursorCounter = plat::ShowCursor(session_.CursorCounter != 0);
    if (!plat::CheckSaverPassword(plat::SaverWindowHandle())) {
      session_.CursorCounter = plat::ShowCursor(false);
      if (wake_missed_) SetWake(0);  // the drawing goes on
      wake_missed_ = false;
      return;
    }
  }
  StopMusic();
  if (saver_command) {
    SetSaverRunning(true);
    session_.CursorCounter = plat::ShowCursor(session_.CursorCounter != 0);
  }
  plat::UnloadSaverWindow();
  plat::EndProcess();
}

void SaverForm::StopMusic() {
  if (plat::TimerEnabled(Timer2)) {
    plat::SetTimerEnabled(Timer2, false);
    music.CdClose();
  }
  // The player that was started, whatever the settings say by now.
  if (player_ == MusicPlayer::kWav) music.WavStop();
  if (player_ == MusicPlayer::kMp3) {
    music.Mp3Close();
    plat::SetTimerEnabled(Timer1, false);
  }
}

SaverForm& LoadSaverForm(Program& program) {
  // The window's handlers reach the form through the program, which outlives both.
  std::unique_ptr<SaverForm>& form = program.saver;
  // Each handler by its name: the list of handlers grows, and a place in a list would bind silently.
  plat::SaverWindowHandlers handlers;
  handlers.click = [&form] { form->Click(); };
  handlers.mouse_move = [&form](plat::Point at) { form->MouseMove(at); };
  handlers.key_down = [&form] { form->KeyDown(); };
  handlers.desktop_changed = [&form] { form->DesktopChangeSeen(); };
  handlers.stop = [&form] { form->ExitSaver(); };
  handlers.display_power = [&form](bool on) { form->DisplayPowerChanged(on); };
  plat::LoadSaverWindow({kSaverTitle, kSaverFormBack, kSaverDisplayBack}, std::move(handlers));
  form = std::make_unique<SaverForm>(program.settings, program.session);
  SaverForm& f = *form;
  f.Timer1 = plat::CreateTimer(1000, false, [&f] { f.Timer1Tick(); });
  f.Timer2 = plat::CreateTimer(200, false, [&f] { f.Timer2Tick(); });
  f.Timer3 = plat::CreateTimer(100, true, [&f] { f.Timer3Tick(); });
  f.Timer4 = plat::CreateTimer(1000, true, [&f] { f.Timer4Tick(); });
  f.WakeTimer = plat::CreateWakeTimer([&f] { f.WakeTick(); });
  f.SettleTimer = plat::CreateTimer(100, false, [&f] {
    plat::SetTimerEnabled(f.SettleTimer, false);
    f.DesktopChanged();
  });
  f.Load();
  return f;
}

}  // namespace brisalo
