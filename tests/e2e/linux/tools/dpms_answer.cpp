// dpms_answer.so: preloaded into brisalo where the X server has no DPMS (Xvfb, Xorg's dummy
// driver), it answers libXext's DPMS queries in the server's place from a file that the test
// writes ("on" or "off"), so that everything from the monitor's state on (the saver's look at it,
// its sleep, the music, the wake) runs as on a server whose monitor goes off. Each DPMSInfo call
// is logged, with the monotonic time in milliseconds, to the file DPMS_ANSWER_LOG when set.
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool Off() {
  const char* path = std::getenv("DPMS_ANSWER_FILE");
  std::FILE* f = path ? std::fopen(path, "r") : nullptr;
  char word[8] = "";
  if (f) {
    if (!std::fgets(word, sizeof word, f)) word[0] = 0;
    std::fclose(f);
  }
  return std::strncmp(word, "off", 3) == 0;
}

void LogCall(bool off) {
  const char* path = std::getenv("DPMS_ANSWER_LOG");
  std::FILE* f = path ? std::fopen(path, "a") : nullptr;
  if (!f) return;
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  std::fprintf(f, "%lld %s\n", static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000, off ? "off" : "on");
  std::fclose(f);
}

}  // namespace

extern "C" {

Bool DPMSQueryExtension(Display*, int* event_base, int* error_base) {
  *event_base = 0;
  *error_base = 0;
  return True;
}

Bool DPMSCapable(Display*) { return True; }

Status DPMSInfo(Display*, CARD16* power_level, BOOL* state) {
  const bool off = Off();
  LogCall(off);
  *power_level = off ? DPMSModeOff : DPMSModeOn;
  *state = True;
  return 1;
}

}  // extern "C"
