#include "startup/startup.h"

#include "runtime/convert.h"
#include "platform/system.h"
#include "saver/saver_form.h"
#include "settings_ui/settings_dialog.h"
#include "startup/preview.h"

namespace brisalo {

Program::Program() = default;
Program::~Program() = default;

plat::WindowHandle SettingsOwner(const std::string& args) {
  // The display settings pass their window as /c:HWND or /c HWND; without one the dialog belongs
  // to the window the user works in, as the system's own screen-saver library does it.
  const auto handle = plat::RoundToInt32(plat::LenientNumber(HandleText(args)));
  if (handle && *handle != 0) return *handle;
  return plat::ForegroundWindow();
}

bool TakesInstanceGuard(const std::string& args) {
  const std::string letter = ModeLetter(args);
  return args.empty() || letter == "S" || letter == "C";
}

namespace {

// The saver in the host's window: the settings, then the saver form with the cursor as it is.
void RunHostedSaver(Program& program, const Launch& launch) {
  LoadSettings(program.settings);
  const std::int16_t chosen = program.settings.BgmMode;
  if (!launch.plays_music || launch.fitted_preview) program.settings.BgmMode = 0;
  program.session = Session();
  program.session.FittedPreview = launch.fitted_preview;
  SaverForm& form = LoadSaverForm(program);
  if (launch.plays_music || launch.fitted_preview || !launch.await_music_turn) return;
  // The daemon restarts its hacks: the one that played may still be ending while this one starts.
  launch.await_music_turn([&program, &form, chosen] {
    program.settings.BgmMode = chosen;
    form.StartMusic();
  });
}

}  // namespace

void Main(Program& program, const Launch& launch) {
  if (launch.hosted_saver) {
    RunHostedSaver(program, launch);
    return;
  }
  // The search for the program's windows cannot see one that a start made at the same instant
  // has not made yet, so the saver and the dialog first claim a guard that only one process can
  // hold. The claim goes first; a start that loses it ends with the searches.
  const std::string args = plat::CommandLine();
  const bool guard_lost = TakesInstanceGuard(args) && !plat::ClaimInstanceGuard();

  // Both searches are always made, in this order.
  // Only the program's own windows count: another program's window may carry either title.
  const bool saver_running = plat::FindOwnWindow(kSaverTitle);
  const bool dialog_open = plat::FindOwnWindow(kDialogTitle);
  // A second "Settings" click while the dialog is open shows that dialog instead of nothing.
  if (dialog_open) plat::BringOwnWindowToFront(kDialogTitle);
  if (saver_running || dialog_open || guard_lost) plat::EndProcess();

  if (ModeLetter(args) == "P") {
    // A handle beyond 32 bits names no window; it reads as 0.
    const auto host = plat::RoundToInt32(plat::LenientNumber(HandleText(args)));
    ShowPreview(host.value_or(0));
    return;
  }

  LoadSettings(program.settings);

  if (ModeLetter(args) == "A") {
    if (!IsWindowsNT()) {
      // A handle text that is no number, or too large, gives no owner.
      const auto owner_number = plat::WholeNumber(HandleText(args));
      const auto owner = owner_number ? plat::RoundToInt32(*owner_number) : std::nullopt;
      plat::ChangeSaverPassword(owner.value_or(0));
    }
    plat::EndProcess();
  }

  if (ModeLetter(args) == "C") {
    ShowSettingsDialogModal(program, SettingsOwner(args));
    plat::EndProcess();
  }

  if (!args.empty() && ModeLetter(args) != "S") plat::EndProcess();

  Session session;
  session.SaverCommand = ModeLetter(args) == "S";
  if (ModeLetter(args) == "S") session.CursorCounter = plat::ShowCursor(false);
  program.session = session;

  LoadSaverForm(program);
}

}  // namespace brisalo
