// Prints what the Win32 backend reports about this process, one key=value a line in UTF-8 on
// standard output: the argument text, the program folder, the system family, the screen and its
// twips per pixel, the clock. The Wine tests run it from folders and with arguments that cross
// the ANSI code page boundary.
#include <cstdio>

#include "platform/system.h"
#include "program/program.h"

int main() {
  std::printf("command_line=%s\n", plat::CommandLine().c_str());
  std::printf("program_folder=%s\n", plat::ProgramFolder().c_str());
  std::printf("is_windows_nt=%d\n", brisalo::IsWindowsNT() ? 1 : 0);
  std::printf("screen=%dx%d\n", plat::ScreenWidthPixels(), plat::ScreenHeightPixels());
  std::printf("twips_per_pixel=%gx%g\n", plat::TwipsPerPixelX(), plat::TwipsPerPixelY());
  std::printf("clock_seconds=%.3f\n", plat::ClockSeconds());
  return 0;
}
