#include "saver/saver_form.h"

#include <memory>

#include "music/players.h"
#include "runtime/convert.h"
#include "platform/saver_window.h"
#include "platform/system.h"
#include "startup/settings.h"
#include "startup/startup.h"

namespace brisalo {

plat::RandomSource& ProcessRandom() {
  static plat::MixingRandom random;
  return random;
}

std::string MusicFileKind(const std::string& file) {
  return plat::UpperAscii(file.size() <= 3 ? file : file.substr(file.size() - 3));
}

SaverForm::SaverForm()
    : drawer_({&plat::SaverDisplay(), &ProcessRandom(), &plat::ClockSeconds, &plat::YieldToEvents}, trees) {}

void SaverForm::Load() {
  plat::SaverWindowMove(0, 0);
  plat::SaverWindowResize(plat::ScreenWidthPixels(), plat::ScreenHeightPixels());
  plat::SaverDisplayPlace(0, 0, plat::SaverWindowInnerWidth(), plat::SaverWindowInnerHeight());
  MouseMoves = 0;
  drawer_.PickColourScheme();
  if (g_settings.BgmMode == 1) {
    CdOpen();
    plat::SetTimerEnabled(Timer2, true);
  }
  if (g_settings.BgmMode == 2) {
    const std::string kind = MusicFileKind(g_settings.BgmFile);
    if (kind == "WAV") {
      WavStart();
    } else if (kind == "MP3") {
      Mp3Start();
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

void SaverForm::Timer1Tick() { Mp3LoopTick(); }

void SaverForm::Timer2Tick() {
  CdMonitorTick();
  plat::SetTimerEnabled(Timer2, CdKeepPolling != 0);
}

void SaverForm::Timer3Tick() {
  plat::SetTimerEnabled(Timer3, false);  // this tick is the only one: the drawing never returns
  drawer_.DrawTrees();
}

void SaverForm::Timer4Tick() { drawer_.PickColourScheme(); }

void SaverForm::ExitSaver() {
  plat::YieldToEvents();
  const bool saver_command = SaverCommandInForce();
  if (saver_command && !IsWindowsNT()) {
    CursorCounter = plat::ShowCursor(CursorCounter != 0);
    if (plat::VerifyScreenSavePwd(plat::SaverWindowHandle()) == 0) {
      CursorCounter = plat::ShowCursor(false);
      return;
    }
  }
  if (plat::TimerEnabled(Timer2)) {
    plat::SetTimerEnabled(Timer2, false);
    CdClose();
  }
  if (g_settings.BgmMode == 2) {
    const std::string kind = MusicFileKind(g_settings.BgmFile);
    if (kind == "WAV") WavStop();
    if (kind == "MP3") {
      Mp3Close();
      plat::SetTimerEnabled(Timer1, false);
    }
  }
  if (saver_command) {
    SetSaverRunning(-1);
    CursorCounter = plat::ShowCursor(CursorCounter != 0);
  }
  plat::UnloadSaverWindow();
  plat::EndProcess();
}

SaverForm& LoadSaverForm() {
  static std::unique_ptr<SaverForm> form;  // lives until the process ends
  plat::LoadSaverWindow({kSaverTitle, kSaverFormBack, kSaverDisplayBack},
                        {[] { form->Click(); }, [] { form->MouseMove(); }, [] { form->KeyDown(); },
                         [] { form->ExitSaver(); }});
  form = std::make_unique<SaverForm>();
  SaverForm& f = *form;
  f.Timer1 = plat::CreateTimer(1000, false, [&f] { f.Timer1Tick(); });
  f.Timer2 = plat::CreateTimer(200, false, [&f] { f.Timer2Tick(); });
  f.Timer3 = plat::CreateTimer(100, true, [&f] { f.Timer3Tick(); });
  f.Timer4 = plat::CreateTimer(1000, true, [&f] { f.Timer4Tick(); });
  f.Load();
  return f;
}

}  // namespace brisalo
