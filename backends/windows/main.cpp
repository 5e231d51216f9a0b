// The entry point of Brisalo.scr: start-up, then the event loop of whatever window it loaded.
#include <windows.h>

#include "platform/events.h"
#include "startup/startup.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  brisalo::Program program;  // kept until the process ends, which never returns here
  brisalo::Main(program);
  plat::RunEventLoop();
  return 0;
}
