#include "saver/saver_form.h"

#include <memory>

#include "runtime/convert.h"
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

SaverForm::SaverForm(const Settings& settings, Session& session)
    : music(settings),
      settings_(settings),
      session_(session),
      pace_(&plat::SteadyNanoseconds),
      drawer_({&plat::SaverDisplay(), &ProcessRandom(), &plat::ClockSeconds, &plat::YieldToEvents, &pace_,
               &plat::YieldToEventsUntil},
              trees) {}

void SaverForm::Load() {
  plat::SaverWindowMove(0, 0);
  plat::SaverWindowResize(plat::ScreenWidthPixels(), plat::ScreenHeightPixels());
  plat::SaverDisplayPlace(0, 0, plat::SaverWindowInnerWidth(), plat::SaverWindowInnerHeight());
  MouseMoves = 0;
  drawer_.PickColourScheme();
  if (settings_.BgmMode == 1) {
    music.CdOpen();
    plat::SetTimerEnabled(Timer2, true);
  }
  if (settings_.BgmMode == 2) {
    const std::string kind = MusicFileKind(settings_.BgmFile);
    if (kind == "WAV") {
      music.WavStart();
    } else if (kind == "MP3") {
      music.Mp3Start();
      plat::SetTimerEnabled(Timer1, true);
    }
  }
  plat::SaverWindowSetNormalState();
  plat::SaverWindowShow();
  plat::SaverWindowMakeTopmost();
}

void SaverForm::Click() { ExitSaver(); }

void SaverForm::MouseMove() {
  if (MouseMoves < 32767) ++MouseMoves;  // the overflowing addition is skipped
  if (MouseMoves > 30) ExitSaver();
}

void SaverForm::KeyDown() { ExitSaver(); }

void SaverForm::Timer1Tick() { music.Mp3LoopTick(); }

void SaverForm::Timer2Tick() {
  music.CdMonitorTick();
  plat::SetTimerEnabled(Timer2, music.CdKeepPolling);
}

void SaverForm::Timer3Tick() {
  plat::SetTimerEnabled(Timer3, false);  // this tick is the only one: the drawing never returns
  drawer_.DrawTrees();
}

void SaverForm::Timer4Tick() { drawer_.PickColourScheme(); }

void SaverForm::ExitSaver() {
  plat::YieldToEvents();
  const bool saver_command = session_.SaverCommand;
  if (saver_command && !IsWindowsNT()) {
    session_.CursorCounter = plat::ShowCursor(session_.CursorCounter != 0);
    if (!plat::CheckSaverPassword(plat::SaverWindowHandle())) {
      session_.CursorCounter = plat::ShowCursor(false);
      return;
    }
  }
  if (plat::TimerEnabled(Timer2)) {
    plat::SetTimerEnabled(Timer2, false);
    music.CdClose();
  }
  if (settings_.BgmMode == 2) {
    const std::string kind = MusicFileKind(settings_.BgmFile);
    if (kind == "WAV") music.WavStop();
    if (kind == "MP3") {
      music.Mp3Close();
      plat::SetTimerEnabled(Timer1, false);
    }
  }
  if (saver_command) {
    SetSaverRunning(true);
    session_.CursorCounter = plat::ShowCursor(session_.CursorCounter != 0);
  }
  plat::UnloadSaverWindow();
  plat::EndProcess();
}

SaverForm& LoadSaverForm(Program& program) {
  // The window's handlers reach the form through the program, which outlives both.
  std::unique_ptr<SaverForm>& form = program.saver;
  plat::LoadSaverWindow({kSaverTitle, kSaverFormBack, kSaverDisplayBack},
                        {[&form] { form->Click(); }, [&form] { form->MouseMove(); }, [&form] { form->KeyDown(); },
                         [&form] { form->ExitSaver(); }});
  form = std::make_unique<SaverForm>(program.settings, program.session);
  SaverForm& f = *form;
  f.Timer1 = plat::CreateTimer(1000, false, [&f] { f.Timer1Tick(); });
  f.Timer2 = plat::CreateTimer(200, false, [&f] { f.Timer2Tick(); });
  f.Timer3 = plat::CreateTimer(100, true, [&f] { f.Timer3Tick(); });
  f.Timer4 = plat::CreateTimer(1000, true, [&f] { f.Timer4Tick(); });
  f.Load();
  return f;
}

}  // namespace brisalo
