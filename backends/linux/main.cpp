// The Linux program's entry: its own options first, then start-up, then the event loop of
// whatever window it left open.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/linux/display_choice.h"
#include "backends/linux/x11/hack.h"
#include "backends/linux/qt_app.h"
#include "backends/linux/runtime_folder.h"
#include "backends/linux/start_options.h"
#include "backends/linux/x11/xscreensaver_add.h"
#include "platform/events.h"
#include "platform/system.h"
#include "startup/command_line.h"
#include "startup/startup.h"

namespace {

// An idle hook may start the saver with standard input, output or error closed (xautolock closes
// 1 and 2). The X connection would then get one of those numbers, and the first warning any
// library prints would go into the X socket and hang the connection. So every closed one of them
// is opened on /dev/null before anything else can open a file: from the executable's pre-init
// array, which runs before the initialisers of every shared library, so even those cannot be first.
void OpenClosedStandardDescriptors(int, char**, char**) {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

__attribute__((section(".preinit_array"), used)) void (*const kOpenClosedStandardDescriptors)(int, char**, char**) =
    OpenClosedStandardDescriptors;

}  // namespace

int main(int argc, char** argv) {
  // A write to an X connection whose server has gone must fail with an error that the X
  // library reports (the program then ends with status 1), not kill the process with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  plat::linux_places::FindRuntimeFolder();  // before Qt and GStreamer read it
  plat::linux_qt::SetArguments(argc, argv);

  brisalo::Program program;  // kept until the process ends, which never returns here
  using plat::linux_start::Kind;
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const plat::linux_start::Start start = plat::linux_start::ReadStart(args, std::getenv("XSCREENSAVER_WINDOW"));
  // Before any Qt object exists. The hack draws into the daemon's window and the preview into its
  // host's: both are X11 windows of other processes.
  const bool needs_x11 = start.kind == Kind::kHack ||
                         (start.kind == Kind::kModes && brisalo::ModeLetter(start.argument_text) == "P");
  plat::linux_qt::SetDisplaySystem(
      plat::linux_qt::ChooseDisplaySystem(needs_x11, std::getenv("QT_QPA_PLATFORM"), std::getenv("WAYLAND_DISPLAY")));
  switch (start.kind) {
    case Kind::kHelp:
      std::fputs(plat::linux_start::UsageText().c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case Kind::kVersion:
      std::printf("brisalo %s\n", BRISALO_VERSION);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case Kind::kXScreenSaverAdd:
      return plat::linux_xss::AddToUserList();
    case Kind::kBadUsage:
      // As a Unix command does: the usage on standard error and status 2.
      std::fprintf(stderr, "brisalo: %s\n%s", start.problem.c_str(), plat::linux_start::UsageText().c_str());
      return 2;
    case Kind::kHack: {
      // The window is the daemon's, and so are input and the end; one instance may run for each
      // monitor: all draw, one plays. A preview (a settings program's small window) plays
      // nothing and takes no part in the music's election.
      plat::linux_qt::SetArgumentText("");
      plat::linux_hack::Begin(start.window);
      const bool preview = plat::linux_hack::TargetIsPreview();
      brisalo::Main(program, {/*hosted_saver=*/true, /*plays_music=*/!preview && plat::linux_hack::ElectMusicPlayer(),
                              /*await_music_turn=*/preview ? nullptr : plat::linux_hack::AwaitMusicTurn,
                              /*fitted_preview=*/preview});
      break;
    }
    case Kind::kModes:
      plat::linux_qt::SetArgumentText(start.argument_text);
      brisalo::Main(program);
      break;
  }
  plat::RunEventLoop();
  plat::EndProcess();
}
