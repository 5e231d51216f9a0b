// The Linux program's entry: start-up, then the event loop of whatever window it left open.
#include <cstdlib>

#include "platform/events.h"
#include "backends/linux/qt_app.h"
#include "platform/system.h"
#include "startup/startup.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "xcb", 1);  // before any Qt object exists
  plat::linux_qt::SetArguments(argc, argv);
  brisalo::Program program;  // kept until the process ends, which never returns here
  brisalo::Main(program);
  plat::RunEventLoop();
  plat::EndProcess();
}
